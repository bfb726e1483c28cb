#include "platform/files/folder_handle.h"

#include "platform/files/file_io.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Errors name the reason only: the names come from the caller, who knows how to show them safely.
bool fail(std::string* error, int err) {
    if (error) {
        char buf[256];
        *error = strerror_r(err, buf, sizeof buf);
    }
    return false;
}

bool failWith(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

bool plainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Why a name that should have been a folder could not be opened as one.
bool failNotAFolder(int dirFd, const std::string& name, int err, std::string* error) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) return failWith(error, "it is a symbolic link, which is not followed");
        if (!S_ISDIR(st.st_mode)) return failWith(error, "a file of that name is in the way");
    }
    return fail(error, err);
}

// Creates a new, empty temporary file beside the name, exclusively and under a fresh random name, with mode
// 0666 so that the umask shapes it as it would any new file.
int createTemp(int dirFd, std::string_view name, std::string* tempName) {
    static std::atomic<uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    // ".<name>.tmp-<16 hex>" must stay within the kernel's 255-byte limit on a name.
    constexpr size_t kDecoration = 1 + 5 + 16;
    const std::string_view base = name.substr(0, 255 - kDecoration);
    static const char kHex[] = "0123456789abcdef";
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint64_t bits = random() ^ counter.fetch_add(1, std::memory_order_relaxed);
        std::string suffix(16, '0');
        for (char& c : suffix) {
            c = kHex[bits & 15];
            bits >>= 4;
        }
        *tempName = "." + std::string(base) + ".tmp-" + suffix;
        const int fd = ::openat(dirFd, tempName->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Whole seconds go through the system clock on their own, so that no time the file clock holds overflows on
// the way (the two clocks need not share an epoch).
timespec toTimespec(std::filesystem::file_time_type time) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time - seconds);
    const auto sys = std::chrono::file_clock::to_sys(seconds);
    timespec spec{};
    spec.tv_sec = static_cast<time_t>(sys.time_since_epoch().count());
    spec.tv_nsec = static_cast<long>(nanoseconds.count());
    return spec;
}

}  // namespace

FolderHandle::~FolderHandle() {
    if (fd_ >= 0) ::close(fd_);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool FolderHandle::open(const std::string& path, FolderHandle* out, std::string* error) {
    if (path.empty()) return failWith(error, "no folder named");
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail(error, errno);
    *out = FolderHandle(fd);
    return true;
}

bool FolderHandle::openSubfolder(std::string_view name, FolderHandle* out, std::string* error) const {
    if (!isOpen()) return fail(error, EBADF);
    if (!plainName(name)) return failWith(error, "not a plain name");
    const std::string text(name);
    if (::mkdirat(fd_, text.c_str(), 0777) != 0 && errno != EEXIST) return fail(error, errno);
    const int fd = ::openat(fd_, text.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return failNotAFolder(fd_, text, errno, error);
    *out = FolderHandle(fd);
    return true;
}

bool FolderHandle::writeFile(std::string_view name, std::string_view bytes,
                             const std::optional<std::filesystem::file_time_type>& modified,
                             std::string* error) const {
    if (!isOpen()) return fail(error, EBADF);
    if (!plainName(name)) return failWith(error, "not a plain name");
    const std::string text(name);

    struct stat existing {};
    const bool exists = ::fstatat(fd_, text.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return failWith(error, "a folder of that name is in the way");

    std::string tempName;
    const int fd = createTemp(fd_, name, &tempName);
    if (fd < 0) return fail(error, errno);
    // A replaced file keeps its permissions (a replaced link does not lend its target's).
    if (exists && S_ISREG(existing.st_mode)) (void)::fchmod(fd, existing.st_mode & 07777);

    int err = 0;
    if (!writeAll(fd, bytes)) err = errno;
    if (!err && modified) {
        const timespec times[2] = {{0, UTIME_OMIT}, toTimespec(*modified)};
        if (::futimens(fd, times) != 0) err = errno;
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    // close() can report a delayed write error; it counts as a failure too.
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::renameat(fd_, tempName.c_str(), fd_, text.c_str()) != 0) err = errno;
    if (err) {
        ::unlinkat(fd_, tempName.c_str(), 0);
        return fail(error, err);
    }
    // Durability only: the new file is already in place, and some file systems refuse to flush a folder.
    (void)::fsync(fd_);
    return true;
}

}  // namespace plat
