#include "platform/files/file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/debug_output.h"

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
// Hex digits of the random part of a temporary file's name.
constexpr size_t kRandomDigits = 16;

// Temporary files of a target are named "<dir>.<base>.tmp-<pid>-<16 hex>": the writer's process id lets a later
// run tell an orphan of a killed writer from the file of a writer still at work. *dir gets the folder part
// (with its slash, or empty) and the result is the name's start ".<base>.tmp-".
std::string tempNamePrefix(const std::string& path, std::string* dir) {
    const size_t slash = path.rfind('/');
    *dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The whole name must stay legal even for the longest target names: "." + ".tmp-" + a process id of at
    // most ten digits + "-" + the random part.
    constexpr size_t kDecoration = 1 + 5 + 10 + 1 + kRandomDigits;
    if (base.size() > kMaxNameBytes - kDecoration) base.resize(kMaxNameBytes - kDecoration);
    return "." + base + ".tmp-";
}

// Creates a new, empty temporary file beside path and opens it for writing. Created exclusively under a fresh
// random name, like mkstemp, but with mode 0666 so that the umask shapes it as it would any new file.
int createTempBeside(const std::string& path, std::string* tempPath) {
    static std::atomic<uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};

    std::string dir;
    const std::string prefix = tempNamePrefix(path, &dir) + std::to_string(::getpid()) + "-";
    static const char kHex[] = "0123456789abcdef";
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint64_t bits = random() ^ counter.fetch_add(1, std::memory_order_relaxed);
        std::string suffix(kRandomDigits, '0');
        for (char& c : suffix) {
            c = kHex[bits & 15];
            bits >>= 4;
        }
        *tempPath = dir + prefix + suffix;
        const int fd = ::open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool allHex(std::string_view s) {
    for (const char c : s) {
        if (!(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'f')) return false;
    }
    return true;
}

// What the part of a temporary file's name after its prefix says: whether it is one of ours at all and the
// writer's process id (0 when the name carries none, as with files of earlier versions).
bool parseTempSuffix(std::string_view rest, pid_t* pid) {
    if (rest.size() < kRandomDigits || !allHex(rest.substr(rest.size() - kRandomDigits))) return false;
    rest.remove_suffix(kRandomDigits);
    *pid = 0;
    if (rest.empty()) return true;
    if (rest.back() != '-' || rest.size() == 1 || rest.size() > 11) return false;
    rest.remove_suffix(1);
    long long value = 0;
    for (const char c : rest) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value <= 0 || value > std::numeric_limits<pid_t>::max()) return false;
    *pid = static_cast<pid_t>(value);
    return true;
}

bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// rename() that never replaces: false with errno EEXIST when the target exists.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    // A file system without the no-replace flag: look first. Only a process racing for the same name could slip
    // in between, and the program runs once per user.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// How many links in a row are followed before the chain counts as a loop (the kernel's own limit).
constexpr int kMaxLinkHops = 40;

// The file path names once the links it is made of are followed, links to links too (a relative link read from
// its own folder): the file a write through path must replace, or create when a link leads nowhere yet. Only the
// last component is followed here; the folders on the way are the kernel's to follow. False with errno ELOOP for
// a chain of links that does not end, or the errno of a link that cannot be read.
bool followLinks(const std::string& path, std::string* target) {
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = std::move(current);
            return true;
        }
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t length = 0;
        for (;;) {
            length = ::readlink(current.c_str(), link.data(), link.size());
            if (length < 0) return false;
            if (static_cast<size_t>(length) < link.size()) break;
            // The link grew since it was looked at.
            link.resize(link.size() * 2);
        }
        link.resize(static_cast<size_t>(length));
        if (link.empty()) {
            errno = ENOENT;
            return false;
        }
        const size_t slash = current.rfind('/');
        current = link[0] == '/' || slash == std::string::npos ? link : current.substr(0, slash + 1) + link;
    }
    errno = ELOOP;
    return false;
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

// What a file that is not a regular file is, for the reason given when it is refused.
const char* fileKindName(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

bool setReason(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// open(2) of a regular file only, with flags for the access and creation wanted. O_NONBLOCK keeps the open itself
// from waiting on a named pipe without a writer (or a device that waits for a line), O_NOCTTY keeps a terminal
// from becoming ours; the descriptor blocks again once it is known to be a regular file, where blocking never
// waits for anyone. *size (when given) gets the size the file reports.
int openRegularWith(const std::string& path, int flags, std::string* error, off_t* size = nullptr) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        // A named pipe opened for writing without blocking fails with ENXIO while no one reads it.
        struct stat st {};
        if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            setReason(error, std::string("not a regular file: it is ") + fileKindName(st.st_mode));
        } else {
            setReason(error, errnoText(err));
        }
        errno = err;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        setReason(error, errnoText(err));
        ::close(fd);
        errno = err;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        setReason(error, folder ? errnoText(EISDIR)
                                : std::string("not a regular file: it is ") + fileKindName(st.st_mode));
        ::close(fd);
        errno = folder ? EISDIR : EINVAL;
        return -1;
    }
    // The status flags are the ones asked for: F_SETFL changes only O_NONBLOCK among them (and keeps O_APPEND).
    if (::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        const int err = errno;
        setReason(error, errnoText(err));
        ::close(fd);
        errno = err;
        return -1;
    }
    if (size) *size = st.st_size;
    return fd;
}

// The open(2) flags of an fopen mode; false for a mode fopen would refuse.
bool flagsOfMode(std::string_view mode, int* flags) {
    if (mode.empty()) return false;
    int access = 0;
    switch (mode[0]) {
        case 'r': access = O_RDONLY; break;
        case 'w': access = O_WRONLY | O_CREAT | O_TRUNC; break;
        case 'a': access = O_WRONLY | O_CREAT | O_APPEND; break;
        default: return false;
    }
    int extra = 0;
    for (const char c : mode.substr(1)) {
        if (c == '+') {
            access = (access & ~(O_RDONLY | O_WRONLY)) | O_RDWR;
        } else if (c == 'x') {
            extra |= O_EXCL;
        } else if (c == 'e') {
            // close-on-exec is always set
        } else if (c != 'b' && c != 't') {
            break;  // glibc ignores what follows an unknown letter (",ccs=" and the like)
        }
    }
    *flags = access | extra;
    return true;
}

}  // namespace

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

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    // A link stays a link: the file it leads to is replaced (the temporary file made beside that one, so that the
    // rename stays inside one folder), never the link itself.
    std::string target;
    if (!followLinks(path, &target)) {
        fail(error, "cannot follow the link", path, errno);
        return false;
    }
    std::string tempPath;
    const int fd = createTempBeside(target, &tempPath);
    if (fd < 0) {
        fail(error, "cannot create a temporary file for", path, errno);
        return false;
    }

    // A replaced file keeps its permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        (void)::fchmod(fd, old.st_mode & 07777);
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
    if (!step && ::rename(tempPath.c_str(), target.c_str()) != 0) {
        step = "cannot replace";
        err = errno;
    }
    if (step) {
        ::unlink(tempPath.c_str());
        fail(error, step, path, err);
        return false;
    }
    syncFolderOf(target);
    return true;
}

int openRegularFile(const std::string& path, std::string* error) { return openRegularWith(path, O_RDONLY, error); }

std::FILE* openRegularFileStream(const std::string& path, std::string_view mode, std::string* error) {
    int flags = 0;
    if (!flagsOfMode(mode, &flags)) {
        setReason(error, "not a mode to open a file with");
        errno = EINVAL;
        return nullptr;
    }
    const int fd = openRegularWith(path, flags, error);
    if (fd < 0) return nullptr;
    const std::string modeText(mode);
    std::FILE* file = ::fdopen(fd, modeText.c_str());
    if (!file) {
        const int err = errno;
        setReason(error, errnoText(err));
        ::close(fd);
        errno = err;
    }
    return file;
}

void logFileFailure(std::string_view path, std::string_view reason) {
    std::string line = "file ";
    const auto append = [&line](std::string_view text) {
        for (const char c : text) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    };
    append(path);
    line += ": ";
    append(reason);
    line += '\n';
    debugOutput(line);
}

namespace {

// Reads an open file to its end, at most maxBytes, straight into out. The size the file reported when it was
// opened is only a hint (files under /proc report 0, and a file may grow while it is read): the buffer holds
// that size and a byte more, so that a file of the size it reports is read whole by one read, and one that grew
// past it is read on to its end. 0, or the errno of the failure (EFBIG past the limit).
int readOpenFile(int fd, off_t sizeHint, size_t maxBytes, std::string& out) {
    const size_t hint = sizeHint > 0 ? static_cast<size_t>(sizeHint) : 0;
    if (hint > maxBytes) return EFBIG;
    const size_t limit = maxBytes == std::numeric_limits<size_t>::max() ? maxBytes : maxBytes + 1;
    size_t used = 0;
    out.resize(std::min(std::max<size_t>(hint + 1, 4096), limit));
    for (;;) {
        if (used == out.size()) {
            if (used > maxBytes) return EFBIG;
            out.resize(std::min(used > limit / 2 ? limit : used * 2, limit));
        }
        const ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n == 0) {
            out.resize(used);
            return 0;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        used += static_cast<size_t>(n);
        if (used > maxBytes) return EFBIG;
        // Read to the size it reported, the file is whole as it stood: its end needs no read of its own (one that
        // grew meanwhile filled the byte more and is read on).
        if (hint != 0 && used == hint) {
            out.resize(used);
            return 0;
        }
    }
}

}  // namespace

bool readWholeFile(const std::string& path, std::string* bytes, std::string* error) {
    std::string reason;
    off_t size = 0;
    const int fd = openRegularWith(path, O_RDONLY, &reason, &size);
    if (fd < 0) {
        if (error) *error = "cannot open " + path + ": " + reason;
        return false;
    }
    std::string out;
    const int err = readOpenFile(fd, size, std::numeric_limits<size_t>::max(), out);
    ::close(fd);
    if (err != 0) {
        fail(error, "cannot read", path, err);
        return false;
    }
    bytes->swap(out);
    return true;
}

int readFileUpTo(const std::string& path, size_t maxBytes, std::string* bytes, std::string* error) {
    off_t size = 0;
    const int fd = openRegularWith(path, O_RDONLY, error, &size);
    if (fd < 0) return errno != 0 ? errno : EIO;
    std::string out;
    const int err = readOpenFile(fd, size, maxBytes, out);
    ::close(fd);
    if (err != 0) {
        setReason(error, errnoText(err));
        return err;
    }
    bytes->swap(out);
    return 0;
}

int statRegularFile(const std::string& path, std::string* error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        setReason(error, errnoText(err));
        return err;
    }
    if (!S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        setReason(error, folder ? errnoText(EISDIR)
                                : std::string("not a regular file: it is ") + fileKindName(st.st_mode));
        return folder ? EISDIR : EINVAL;
    }
    return 0;
}

std::vector<std::string> regularFilesIn(const std::string& dir) {
    std::vector<std::string> names;
    DIR* folder = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!folder) return names;
    const int dirFd = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        bool regular = entry->d_type == DT_REG;
        // A link, or a file system that does not say: the file's own kind decides.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            regular = ::fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (regular) names.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

bool renameReplacing(const std::string& from, const std::string& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    return setReason(error, errnoText(errno));
}

bool moveAside(const std::string& path, std::string* keptAs) {
    constexpr int kMaxKept = 100;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    for (int n = 1; n <= kMaxKept; ++n) {
        const std::string target = path + ".bad" + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (renameNoReplace(path, target)) {
            if (keptAs) *keptAs = target;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

int removeStaleTempFiles(const std::string& path) {
    // A writer's temporary file lives for the moments of one write; these ages are far beyond that.
    constexpr time_t kGraceSeconds = 10;
    constexpr time_t kAbandonedSeconds = 24 * 60 * 60;

    // The writes through a link leave theirs beside the file it leads to.
    std::string target;
    if (!followLinks(path, &target)) return 0;
    std::string dir;
    const std::string prefix = tempNamePrefix(target, &dir);
    DIR* folder = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!folder) return 0;
    const int dirFd = ::dirfd(folder);
    const time_t now = ::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        pid_t pid = 0;
        if (!name.starts_with(prefix) || !parseTempSuffix(name.substr(prefix.size()), &pid)) continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        // A time in the future (a clock set back, another machine's clock) counts as fresh.
        const time_t age = now - st.st_mtime;
        const bool stale = age >= kAbandonedSeconds || (age >= kGraceSeconds && (pid == 0 || !processRuns(pid)));
        if (stale && ::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(folder);
    return removed;
}

}  // namespace plat
