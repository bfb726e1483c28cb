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

// How often a wait looks again at a lock that is held.
constexpr auto kPollInterval = std::chrono::milliseconds(2);

// Takes the exclusive flock of fd, looking again until the deadline: 0, or the errno that stopped it
// (EWOULDBLOCK when the time ran out).
int lockUntil(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        const int err = errno;
        if (err == EINTR) continue;
        if (err != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return err;
        std::this_thread::sleep_for(kPollInterval);
    }
}

// The folder of the lock file, opened for the turn its waiters take; -1 when it cannot be.
int openTurn(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        const int denied = errno;
        fd = ::open(path.c_str(), O_RDONLY | (kFlags & ~O_CREAT));
        // A lock file that is not there could not be made: why it could not is the reason to give.
        if (fd < 0) errno = denied;
    }
    if (fd < 0) return lockFailure(error, lockErrnoText(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno;
        ::close(fd);
        return lockFailure(error, S_ISDIR(st.st_mode) ? lockErrnoText(EISDIR)
                                   : st.st_mode != 0  ? "not a regular file"
                                                      : lockErrnoText(err));
    }

    // Waiters take turns. Whoever wants the lock first takes the turn, a flock on the folder, and keeps it until it
    // has the lock: a holder that lets go and comes straight back must wait for the turn, so the one waiting gets
    // the lock next instead of losing every race to a busy holder. The turn is held only while waiting; where the
    // folder cannot be locked (some network file systems), the lock is taken without turns.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const int turn = openTurn(path);
    int err = turn >= 0 ? lockUntil(turn, deadline) : 0;
    if (err != EWOULDBLOCK) err = lockUntil(fd, deadline);
    if (turn >= 0) ::close(turn);
    if (err != 0) {
        ::close(fd);
        return lockFailure(error, err == EWOULDBLOCK ? "another process holds the lock" : lockErrnoText(err));
    }
    out->fd_ = fd;
    return true;
}

}  // namespace plat
