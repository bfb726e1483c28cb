#include "platform/files/paths.h"

#include "platform/text/ascii.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return withoutTrailingSlashes(home);
    // No HOME (started by a service manager or with a cleared environment): ask the password database.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir) {
        return withoutTrailingSlashes(found->pw_dir);
    }
    // A user without a home still needs somewhere to keep files.
    return "/tmp";
}

// The XDG rules: the variable counts only when it holds an absolute path; otherwise the fallback under home.
std::string xdgHome(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && value[0] == '/') return withoutTrailingSlashes(value);
    return homeDir() + "/" + fallbackUnderHome;
}

std::string programDir(const std::string& base, std::string_view company, std::string_view product) {
    std::string dir = base;
    if (dir.back() != '/') dir += '/';
    dir.append(company).append("/").append(product).append("/");
    return dir;
}

// ---- Case-insensitive lookup -------------------------------------------------------------------------------

bool operator==(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

using Listing = std::vector<std::string>;  // sorted by bytes

struct CachedDir {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};
    // A folder changed within the last moments may change again without its mtime moving (file times
    // advance in clock ticks, not nanoseconds), so such a listing is read again on every use until it settles.
    bool settled = false;
    std::shared_ptr<const Listing> names;
};

// How long after its last change a folder listing is trusted on its mtime alone.
constexpr time_t kSettleSeconds = 2;

class DirCache {
public:
    // The listing of dir (as the program names it: "" is the current folder), or null when it cannot be read.
    std::shared_ptr<const Listing> listing(const std::string& dir) {
        const std::string osDir = dir.empty() ? "." : dir;
        struct stat st {};
        if (::stat(osDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
        {
            std::lock_guard lock(mutex_);
            auto it = dirs_.find(dir);
            // The device and inode catch a relative key whose meaning changed with the current folder.
            if (it != dirs_.end() && it->second.settled && it->second.dev == st.st_dev &&
                it->second.ino == st.st_ino && it->second.mtime == st.st_mtim) {
                return it->second.names;
            }
        }
        // Read outside the lock: loading threads look up files in other folders meanwhile.
        auto names = readDir(osDir);
        if (!names) return nullptr;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        CachedDir entry;
        entry.dev = st.st_dev;
        entry.ino = st.st_ino;
        entry.mtime = st.st_mtim;
        entry.settled = now.tv_sec - st.st_mtim.tv_sec > kSettleSeconds;
        entry.names = names;
        std::lock_guard lock(mutex_);
        dirs_[dir] = std::move(entry);
        return names;
    }

private:
    static std::shared_ptr<const Listing> readDir(const std::string& osDir) {
        DIR* d = ::opendir(osDir.c_str());
        if (!d) return nullptr;
        auto names = std::make_shared<Listing>();
        while (const dirent* e = ::readdir(d)) {
            std::string_view name = e->d_name;
            if (name != "." && name != "..") names->emplace_back(name);
        }
        ::closedir(d);
        std::sort(names->begin(), names->end());
        return names;
    }

    std::mutex mutex_;
    std::map<std::string, CachedDir> dirs_;
};

DirCache& dirCache() {
    static DirCache cache;
    return cache;
}

// The on-disk name of component in listing: the exact name when present, else the first name that differs
// only in ASCII letter case (in byte order, so the choice is the same on every run); empty when none.
std::string_view matchComponent(const Listing& names, std::string_view component) {
    if (std::binary_search(names.begin(), names.end(), component)) return component;
    for (const std::string& name : names) {
        if (equalsIgnoreAsciiCase(name, component)) return name;
    }
    return {};
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string executablePath() {
    // The running program is the same file for the process's life: its link is read once (each read of it in /proc
    // costs tens of microseconds, and every engine made asks for it more than once).
    static const std::string path = [] {
        std::vector<char> buf(256);
        for (;;) {
            const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
            if (n < 0) return std::string();
            if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
            buf.resize(buf.size() * 2);
        }
    }();
    return path;
}

std::string executableDir() {
    const std::string exe = executablePath();
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : exe.substr(0, slash);
}

std::string currentDir() {
    std::vector<char> buf(256);
    for (;;) {
        if (::getcwd(buf.data(), buf.size())) return buf.data();
        if (errno != ERANGE) return {};
        buf.resize(buf.size() * 2);
    }
}

bool setCurrentDir(const std::string& dir) { return ::chdir(dir.c_str()) == 0; }

std::string xdgDataHome() { return xdgHome("XDG_DATA_HOME", ".local/share"); }

std::string xdgConfigHome() { return xdgHome("XDG_CONFIG_HOME", ".config"); }

std::string userDataDir(std::string_view company, std::string_view product) {
    return programDir(xdgDataHome(), company, product);
}

std::string userConfigDir(std::string_view company, std::string_view product) {
    return programDir(xdgConfigHome(), company, product);
}

bool makeFolders(const std::string& path, unsigned mode, std::string* error) {
    const auto failed = [error](int err) {
        if (error) {
            char buf[256];
            *error = strerror_r(err, buf, sizeof buf);
        }
        return false;
    };
    if (path.empty()) return failed(ENOENT);
    // Every prefix that ends before a slash, then the whole path.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (!folder.empty() && folder.back() != '/') {
            if (::mkdir(folder.c_str(), static_cast<mode_t>(mode)) != 0) {
                const int err = errno;
                struct stat st {};
                if (err != EEXIST) return failed(err);
                if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return failed(ENOTDIR);
            }
        }
        if (end == std::string::npos) return true;
    }
}

std::string resolvePath(std::string_view path) {
    std::string written(path);
    std::replace(written.begin(), written.end(), '\\', '/');
    if (written.empty() || exists(written)) return written;

    // Walk the components; "result" is always the resolved prefix, i.e. the folder the next component is in.
    std::string result;
    size_t pos = 0;
    if (written[0] == '/') {
        result.push_back('/');
        pos = 1;
    }
    bool lost = false;  // once a folder does not exist, nothing below it can be matched
    while (pos <= written.size()) {
        size_t end = written.find('/', pos);
        if (end == std::string::npos) end = written.size();
        const std::string_view component = std::string_view(written).substr(pos, end - pos);

        // Empty components, "." and ".." stay as written; so does anything below a folder that was not found.
        if (lost || component.empty() || component == "." || component == "..") {
            result += component;
        } else {
            const auto names = dirCache().listing(result);
            const std::string_view match = names ? matchComponent(*names, component) : std::string_view{};
            lost = match.empty();
            result += lost ? component : match;
        }
        if (end == written.size()) break;
        result += '/';
        pos = end + 1;
    }
    return result;
}

}  // namespace plat
