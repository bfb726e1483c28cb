#include "platform/files/file_lock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

bool lockFailure(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

std::string lockErrnoText(int err) {
    char buf[256];
    return strerror_r(err, buf, sizeof buf);
}

}  // namespace

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void FileLock::release() {
    // Closing the only descriptor of the open file lets go of its lock.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FileLock::acquire(const std::string& path, int timeoutMs, FileLock* out, std::string* error) {
    out->release();
    // Without blocking, so that a named pipe put in the file's place cannot hold the open; a lock file someone
    // else owns may still be locked through a descriptor for reading.
    constexpr int kFlags = O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDWR | kFlags, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | (kFlags & ~O_CREAT));
    if (fd < 0) return lockFailure(error, lockErrnoText(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno;
        ::close(fd);
        return lockFailure(error, S_ISDIR(st.st_mode) ? lockErrnoText(EISDIR)
                                   : st.st_mode != 0  ? "not a regular file"
                                                      : lockErrnoText(err));
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        const int err = errno;
        if (err == EINTR) continue;
        if (err != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return lockFailure(error, err == EWOULDBLOCK ? "another process holds the lock" : lockErrnoText(err));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    out->fd_ = fd;
    return true;
}

}  // namespace plat
