// File searches over the mounted archives and then the disk.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "framework/pak/pak_format.h"
#include "framework/pak/pak_interface.h"
#include "framework/pak/pak_path.h"
#include "platform/text/ascii.h"
#include "platform/files/paths.h"

namespace fs = std::filesystem;

namespace {

// Windows-style wildcard match, ignoring letter case: "*" is any run of characters, "?" any one character.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*") pattern = "*";  // as on Windows: also names without a dot
    // starP and starN remember the last "*" and how far into the name it reaches, so a failed
    // match can backtrack. Example: for "A*C" against "abxc", 'C' fails on 'b' and then on 'x',
    // the star takes one more character each time, and 'C' matches 'c' at n=3.
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || plat::asciiUpper(pattern[p]) == plat::asciiUpper(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // Go back to just after the star, which now covers one more character of the name.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// The files of the pattern's folder whose names match its last component, in name order.
std::vector<PakFindData> ListDisk(const std::string& pattern) {
    // The pattern is normalised, so backslash is its only separator. "DATA\*.PNG" lists folder
    // "DATA" with "*.PNG", "*.PNG" lists ".", and "\X" lists the root.
    const size_t slash = pattern.rfind('\\');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : pattern.substr(0, slash);
    const std::string namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);

    std::vector<PakFindData> found;
    std::error_code ec;
    fs::directory_iterator it(plat::resolvePath(folder), ec);
    // Because error codes are used, a missing folder or a failing step ends the listing with what
    // was found so far instead of throwing.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!WildcardMatch(namePattern, name)) continue;
        PakFindData data;
        std::error_code entryError;
        // An entry whose status cannot be read is counted as a file.
        const bool isFolder = it->is_directory(entryError);
        data.attributes = isFolder ? kPakAttributeDirectory : kPakAttributeArchive;
        data.fileName = name;
        if (!isFolder) data.sizeLow = static_cast<uint32_t>(it->file_size(entryError));
        // Each call that takes entryError clears it on success, so only this time read decides
        // whether the times are filled in; otherwise they stay 0.
        const fs::file_time_type written = it->last_write_time(entryError);
        if (!entryError) {
            data.lastWriteTime = PakFormat::ToFileTime(written);
            data.creationTime = data.lastAccessTime = data.lastWriteTime;
        }
        found.push_back(std::move(data));
    }
    // Disk names keep their letter case, so this byte order puts upper-case letters before
    // lower-case ones.
    std::sort(found.begin(), found.end(),
              [](const PakFindData& a, const PakFindData& b) { return a.fileName < b.fileName; });
    return found;
}

bool NextDiskMatch(PakFindHandle* find, PakFindData* out) {
    if (find->diskNext >= find->diskMatches.size()) return false;
    *out = find->diskMatches[find->diskNext++];
    return true;
}

}  // namespace

// Archive entries match a pattern with a "*" when their key begins with the text before it and ends with the
// text after it (or that text is empty or ".*"). "?" and further stars are plain characters here.
bool PakInterface::SearchArchives(PakFindHandle* find, PakFindData* out) const {
    const std::string& pattern = find->pattern;
    // Only the first star splits the pattern: "DATA\*.PNG" gives prefix "DATA\" and suffix ".PNG".
    // Keys in deeper folders, such as "DATA\SUB\A.PNG", match too, and a pattern without a star
    // finds no entry.
    const size_t star = pattern.find('*');
    if (star == std::string::npos) return false;
    const std::string_view prefix = std::string_view(pattern).substr(0, star);
    const std::string_view suffix = std::string_view(pattern).substr(star + 1);

    // The search resumes just after the key last returned, so each matching entry comes once, in
    // key order.
    auto it = find->lastKey ? entries_.upper_bound(*find->lastKey) : entries_.begin();
    for (; it != entries_.end(); ++it) {
        const std::string& key = it->first;
        if (!key.starts_with(prefix)) continue;
        if (!suffix.empty() && suffix != ".*" && !key.ends_with(suffix)) continue;
        const PakEntry& entry = it->second;
        const size_t slash = entry.name.rfind('\\');
        out->attributes = 0;
        // The name is taken as stored, with its letter case, not from the upper-cased key.
        out->fileName = slash == std::string::npos ? entry.name : entry.name.substr(slash + 1);
        out->sizeLow = static_cast<uint32_t>(entry.size);
        out->creationTime = out->lastAccessTime = out->lastWriteTime = entry.time;
        find->lastKey = key;
        return true;
    }
    return false;
}

PakFindHandle* PakInterface::FindFirst(std::string_view pattern, PakFindData* out) {
    auto* find = new PakFindHandle;
    find->pattern = NormalizePakPath(pattern);
    // The disk is listed only when the archives have no match. When neither has one, the handle is
    // freed and nullptr is returned.
    if (SearchArchives(find, out)) return find;
    find->diskStarted = true;
    find->diskMatches = ListDisk(find->pattern);
    if (NextDiskMatch(find, out)) return find;
    delete find;
    return nullptr;
}

int PakInterface::FindNext(PakFindHandle* find, PakFindData* out) {
    if (!find) return 0;
    // The first disk listing happens here when FindFirst ended on an archive match.
    if (!find->diskStarted) {
        if (SearchArchives(find, out)) return 1;
        find->diskStarted = true;
        find->diskMatches = ListDisk(find->pattern);
    }
    return NextDiskMatch(find, out) ? 1 : 0;
}

int PakInterface::FindEnd(PakFindHandle* find) {
    delete find;
    // Returns 1 in every case; deleting a null handle does nothing.
    return 1;
}
