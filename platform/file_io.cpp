#include "platform/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

std::string errnoText(int err) {
    char buf[256];
    // The GNU strerror_r: thread-safe, returns the message (not always in buf).
    return strerror_r(err, buf, sizeof buf);
}

void fail(std::string* error, const std::string& what, const std::string& path, int err) {
    if (error) *error = what + " " + path + ": " + errnoText(err);
}

// The kernel's limit on one path component.
constexpr size_t kMaxNameBytes = 255;

// Creates a new, empty temporary file beside path and opens it for writing. Created exclusively under a fresh
// random name, like mkstemp, but with mode 0666 so that the umask shapes it as it would any new file.
int createTempBeside(const std::string& path, std::string* tempPath) {
    static std::atomic<uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};

    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // ".<base>.tmp-<16 hex>" must stay a legal name even for the longest target names.
    constexpr size_t kDecoration = 1 + 5 + 16;
    if (base.size() > kMaxNameBytes - kDecoration) base.resize(kMaxNameBytes - kDecoration);

    static const char kHex[] = "0123456789abcdef";
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint64_t bits = random() ^ counter.fetch_add(1, std::memory_order_relaxed);
        std::string suffix(16, '0');
        for (char& c : suffix) {
            c = kHex[bits & 15];
            bits >>= 4;
        }
        *tempPath = dir + "." + base + ".tmp-" + suffix;
        const int fd = ::open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

void syncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Only durability is at stake here: the rename has already happened and readers see the new file, so a
    // folder that cannot be flushed (some file systems refuse) does not make the write a failure.
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    std::string tempPath;
    const int fd = createTempBeside(path, &tempPath);
    if (fd < 0) {
        fail(error, "cannot create a temporary file for", path, errno);
        return false;
    }

    // A replaced file keeps its permissions.
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode)) {
        (void)::fchmod(fd, target.st_mode & 07777);
    }

    const char* step = nullptr;
    if (!writeAll(fd, bytes)) {
        step = "cannot write";
    } else if (::fsync(fd) != 0) {
        step = "cannot flush";
    }
    int err = step ? errno : 0;
    // close() can report a delayed write error; it counts as a failure too.
    if (::close(fd) != 0 && !step) {
        step = "cannot write";
        err = errno;
    }
    if (!step && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        step = "cannot replace";
        err = errno;
    }
    if (step) {
        ::unlink(tempPath.c_str());
        fail(error, step, path, err);
        return false;
    }
    syncFolderOf(path);
    return true;
}

bool readWholeFile(const std::string& path, std::string* bytes, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(error, "cannot open", path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        fail(error, "cannot read", path, errno);
        ::close(fd);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        fail(error, "cannot read", path, EISDIR);
        ::close(fd);
        return false;
    }

    // The size is only a hint (files under /proc report 0); read until the end.
    std::string out;
    if (S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(error, "cannot read", path, errno);
            ::close(fd);
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    bytes->swap(out);
    return true;
}

bool moveAside(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return ::rename(path.c_str(), (path + ".bad").c_str()) == 0;
}

}  // namespace plat
