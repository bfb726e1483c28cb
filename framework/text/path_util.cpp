/*
 * Path helpers that accept both "\" and "/" as separators, plus disk operations that go through
 * plat::resolvePath. The disk operations check existence without following links, create each
 * folder along a path, and delete a folder tree without descending into links. ResolveRelativePath
 * joins a relative path to a base, folds the path's leading "." and ".." components, and uses one
 * separator style throughout.
 */
#include "framework/text/path_util.h"

#include "platform/files/paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Plix {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t lastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

// Only the second character is checked, so any "X:" prefix counts as a drive.
bool hasDriveLetter(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

// Removes the folder's contents and then the folder; `folder` is a real folder (not a link).
bool deleteTree(const fs::path& folder) {
    bool ok = true;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) ok = false;
    // A failed step of the listing ends the loop; a failed entry only clears ok, and the loop goes
    // on.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code statusError;
        // The link's own status is used, so a link to a folder is removed as a link and never
        // entered.
        fs::file_status status = it->symlink_status(statusError);
        bool removed;
        if (!statusError && fs::is_directory(status)) {
            removed = deleteTree(it->path());
        } else {
            std::error_code removeError;
            removed = fs::remove(it->path(), removeError) && !removeError;
        }
        ok = ok && removed;
    }
    if (ec) ok = false;
    std::error_code removeError;
    // The folder itself is still tried after a failed entry; the result is true only when every
    // step succeeded.
    return fs::remove(folder, removeError) && !removeError && ok;
}

}  // namespace

std::string GetFileName(const std::string& path, bool noExtension) {
    std::size_t slash = lastSeparator(path);
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string name = path.substr(start);
    if (noExtension) {
        // The dot is searched for in the name only: "a.b/archive.tar.gz" gives "archive.tar", and
        // ".hidden" gives "".
        std::size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.resize(dot);
    }
    return name;
}

std::string GetFileNamePart(const std::string& path) { return GetFileName(path, false); }

std::string GetFileDir(const std::string& path, bool keepSlash) {
    std::size_t slash = lastSeparator(path);
    if (slash == std::string::npos) return {};
    // "a/b/c.txt" gives "a/b/" with keepSlash and "a/b" without.
    return path.substr(0, keepSlash ? slash + 1 : slash);
}

std::string RemoveTrailingSlash(const std::string& path) {
    if (!path.empty() && isSeparator(path.back())) return path.substr(0, path.size() - 1);
    return path;
}

std::string AddTrailingSlash(const std::string& path, bool backslash) {
    if (path.empty() || isSeparator(path.back())) return path;
    return path + (backslash ? '\\' : '/');
}

std::string ResolveRelativePath(const std::string& path, const std::string& base) {
    if (hasDriveLetter(path)) return path;
    // A "\" in either input makes "\" the separator for the whole result.
    char sep = (path.find('\\') != std::string::npos || base.find('\\') != std::string::npos) ? '\\' : '/';

    std::string drive;
    std::string dir = base;
    if (hasDriveLetter(dir)) {
        drive = dir.substr(0, 2);
        dir.erase(0, 2);
    }
    if (!dir.empty() && !isSeparator(dir.back())) dir += sep;

    std::string rest = path;
    // Only leading "." and ".." components are folded. The first ordinary component is appended
    // and ends the loop, and the remainder is kept as written. For example, "../x/y" on "C:\a\b"
    // drops "b\", appends "x\" and leaves "y", giving "C:\a\x\y". An empty base skips the loop.
    while (!dir.empty()) {
        std::size_t slash = rest.find_first_of("\\/");
        if (slash == std::string::npos) break;
        std::string component = rest.substr(0, slash);
        rest.erase(0, slash + 1);
        if (component == "..") {
            // dir ends in a separator; its last component starts after the separator before that one.
            std::size_t before = dir.size() >= 2 ? dir.find_last_of("\\/", dir.size() - 2) : std::string::npos;
            std::size_t start = before == std::string::npos ? 0 : before + 1;
            std::string last = dir.substr(start, dir.size() - 1 - start);
            // Going up from a ".." adds another one: "../x" on "../" gives "../../x".
            if (last == "..")
                dir += std::string("..") + sep;
            else if (!last.empty())  // ".." at a root ("\", "C:\") stays at the root
                dir.resize(start);
        } else if (component == ".") {
            continue;
        } else if (component.empty()) {
            dir = std::string(1, sep);
            break;
        } else {
            dir += component + sep;
            break;
        }
    }

    std::string result = drive + dir + rest;
    // Every separator of the other kind is turned into sep.
    std::replace(result.begin(), result.end(), sep == '/' ? '\\' : '/', sep);
    return result;
}

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // The entry itself counts, even a link whose target is gone.
    return fs::exists(fs::symlink_status(plat::resolvePath(path), ec));
}

void CreateFolderPath(const std::string& path) {
    std::string resolved = plat::resolvePath(path);
    std::error_code ec;
    // Each prefix that ends before a "/" is created, starting at index 1 so that a leading "/" is
    // never passed as an empty name. Errors are ignored, so folders that already exist are passed
    // over.
    for (std::size_t i = 1; i < resolved.size(); ++i)
        if (resolved[i] == '/') fs::create_directory(resolved.substr(0, i), ec);
    fs::create_directory(resolved, ec);
}

bool DeleteFolderTree(const std::string& folder) {
    // Names of fewer than two characters, such as "" or "/", are refused.
    if (folder.size() < 2) return false;
    std::string resolved = plat::resolvePath(folder);
    // A trailing "/" would make the status below look through a link.
    while (!resolved.empty() && resolved.back() == '/') resolved.pop_back();
    if (resolved.empty()) return false;
    std::error_code ec;
    // Only a real folder is deleted; a file or a link to a folder returns false.
    if (!fs::is_directory(fs::symlink_status(resolved, ec))) return false;
    return deleteTree(resolved);
}

}  // namespace Plix
