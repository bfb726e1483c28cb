/*
 * Decodes .pak archives held in memory and extracts them safely below a folder. DecodeArchive
 * walks a Cursor that XORs each byte with PakFormat::kScramble. It reads a header holding the
 * magic number and version, then directory entries (flag byte, one-byte name length, name, 4-byte
 * size, 8-byte time) until a flag byte carries the end mark, and then each file's data back to
 * back in directory order. ExtractArchive reads the archive and splits and plans every name first.
 * It then checks that plan against what the disk holds, and only after that creates the folder and
 * writes each file through handles opened relative to their parent. Failures return false with a
 * message in the optional error string.
 */
#include "tools/pak/pak_reader.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "framework/pak/pak_format.h"
#include "platform/files/file_io.h"
#include "platform/files/folder_handle.h"
#include "tools/pak/pak_names.h"

namespace fs = std::filesystem;

namespace PakTool {

namespace {

// The error pointer may be null, in which case messages are dropped.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// byte() does no bounds check: callers must confirm has(n) before reading n bytes.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
    // Written as a subtraction so that a huge count cannot wrap around the way position_ + count
    // could.
    bool has(size_t count) const { return count <= bytes_.size() - position_; }
    size_t position() const { return position_; }
    uint8_t byte() { return static_cast<uint8_t>(bytes_[position_++]) ^ PakFormat::kScramble; }
    // Little-endian: byte i is shifted by 8*i, so unscrambled bytes 01 02 give 0x0201.
    uint64_t number(int count) {
        uint64_t value = 0;
        for (int i = 0; i < count; ++i) value |= static_cast<uint64_t>(byte()) << (8 * i);
        return value;
    }

private:
    std::string_view bytes_;
    size_t position_ = 0;
};

// The folder components of a stored name; false (and *error) when the name could escape the folder or cannot be
// a file name at all.
bool SafeComponents(const std::string& name, std::vector<std::string>* parts, std::string* error) {
    if (name.find('\0') != std::string::npos) {
        SetError(error, "refusing a name that holds a NUL byte: " + PrintableName(name));
        return false;
    }
    parts->clear();
    std::string part;
    // The loop runs one past the end with a made-up separator so the last component passes the
    // same check. "a/b" gives a and b, while "", "a/", "/a", "a//b" and "../a" are all refused.
    for (size_t i = 0; i <= name.size(); ++i) {
        const char c = i < name.size() ? name[i] : '\\';
        if (c == '\\' || c == '/') {
            if (part.empty() || part == "." || part == "..") {
                SetError(error, "refusing a name that could land outside the folder: " + PrintableName(name));
                return false;
            }
            parts->push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    return true;
}

// What extraction will make below the folder, by relative name ("\" between folders): a folder or a file.
struct Planned {
    bool folder = false;
    fs::path where;
};

// Every folder and file the archive needs, or false when the archive names one thing as both.
bool PlanNames(const std::vector<PakFile>& files, const std::string& folder,
               std::vector<std::vector<std::string>>* partsOfFiles, std::map<std::string, Planned>* plan,
               std::string* error) {
    // Keys join components with "\" whichever separator the stored name used, so "a/b" and "a\b"
    // meet in one entry.
    for (const PakFile& file : files) {
        std::vector<std::string> parts;
        if (!SafeComponents(file.name, &parts, error)) return false;
        std::string name;
        fs::path where = folder;
        for (size_t i = 0; i < parts.size(); ++i) {
            name += (i ? "\\" : "") + parts[i];
            where /= parts[i];
            const bool isFolder = i + 1 < parts.size();
            auto [at, inserted] = plan->emplace(name, Planned{isFolder, where});
            // Seeing a name again as the same kind is allowed, as with a shared parent folder.
            // Files "a" and "a\b" conflict.
            if (!inserted && at->second.folder != isFolder) {
                SetError(error, PrintableName(name) + " is stored both as a file and as a folder");
                return false;
            }
        }
        // partsOfFiles stays index-aligned with files, which ExtractArchive relies on when
        // writing.
        partsOfFiles->push_back(std::move(parts));
    }
    return true;
}

// Whether what the folder already holds lets the plan through: no file or link where a folder must go (a link
// would carry the writes elsewhere), no folder where a file must go. Parents sort before their children, so a
// link is reported before anything is looked up through it.
bool CheckAgainstDisk(const std::string& folder, const std::map<std::string, Planned>& plan, std::string* error) {
    std::error_code ec;
    // A missing top folder is not an error: it is made later, and nothing below it can be in the
    // way, hence the early true below.
    const fs::file_status top = fs::status(folder, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        SetError(error, "cannot examine " + PrintableName(folder) + ": " + ec.message());
        return false;
    }
    if (fs::exists(top) && !fs::is_directory(top)) {
        SetError(error, "not a folder: " + PrintableName(folder));
        return false;
    }
    if (!fs::exists(top)) return true;
    for (const auto& [name, planned] : plan) {
        const fs::file_status status = fs::symlink_status(planned.where, ec);
        // "No such file" and "not a directory" both mean nothing stands at that path to conflict
        // with.
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
            SetError(error, "cannot examine " + PrintableName(name) + ": " + ec.message());
            return false;
        }
        // A dangling link does not exist by exists(), yet it is still a link, so it is kept for
        // the checks.
        if (!fs::exists(status) && !fs::is_symlink(status)) continue;
        if (planned.folder && fs::is_symlink(status)) {
            SetError(error, "refusing to write through the symbolic link " + PrintableName(name));
            return false;
        }
        if (planned.folder && !fs::is_directory(status)) {
            SetError(error, "cannot make the folder " + PrintableName(name) + ": a file of that name is in the way");
            return false;
        }
        if (!planned.folder && fs::is_directory(status)) {
            SetError(error, "cannot write " + PrintableName(name) + ": a folder of that name is in the way");
            return false;
        }
    }
    return true;
}

// Writes one file below the folder, making its folders on the way, each by name relative to its parent's handle
// so that no link is ever followed.
bool WriteBelow(const plat::FolderHandle& top, const std::vector<std::string>& parts, const PakFile& file,
                std::string* error) {
    const plat::FolderHandle* at = &top;
    // Two slots alternate: each new handle is opened from the other slot or top, and it overwrites
    // only the grandparent, which is no longer needed. Any depth therefore needs just two handles.
    plat::FolderHandle opened[2];
    std::string reason;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        plat::FolderHandle& next = opened[i % 2];
        if (!at->openSubfolder(parts[i], &next, &reason)) {
            SetError(error, "cannot make the folder of " + PrintableName(file.name) + ": " + reason);
            return false;
        }
        at = &next;
    }
    // The last component is the file name, and the stored FILETIME is converted for the file's
    // time.
    if (!at->writeFile(parts.back(), file.data, PakFormat::FromFileTime(file.time), &reason)) {
        SetError(error, "cannot write " + PrintableName(file.name) + ": " + reason);
        return false;
    }
    return true;
}

}  // namespace

bool DecodeArchive(std::string_view archive, std::vector<PakFile>* files, std::string* error) {
    Cursor in(archive);
    // The whole header's length is checked once, before the magic number and version are read.
    if (!in.has(PakFormat::kHeaderSize) || in.number(4) != PakFormat::kMagic) {
        SetError(error, "not a pak archive (bad magic number)");
        return false;
    }
    if (const uint64_t version = in.number(4); version != PakFormat::kVersion) {
        SetError(error, "unsupported archive version " + std::to_string(version));
        return false;
    }
    std::vector<PakFile> found;
    std::vector<uint64_t> sizes;
    for (;;) {
        if (!in.has(1)) {
            SetError(error, "the directory is cut short (no end mark)");
            return false;
        }
        // Any flag byte with the end-of-directory bit ends the directory; otherwise an entry
        // follows.
        if (in.byte() & PakFormat::kEndOfDirectory) break;
        if (!in.has(1)) {
            SetError(error, "the directory is cut short");
            return false;
        }
        const size_t length = in.byte();
        // The name length fits in one byte (at most 255), so length + 12 covers the name, the
        // 4-byte size and the 8-byte time without overflow.
        if (!in.has(length + 12)) {
            SetError(error, "the directory is cut short");
            return false;
        }
        PakFile file;
        for (size_t i = 0; i < length; ++i) file.name += static_cast<char>(in.byte());
        sizes.push_back(in.number(4));
        file.time = in.number(8);
        found.push_back(std::move(file));
    }
    // No offsets are stored: the data starts right after the end mark.
    size_t position = in.position();
    for (size_t i = 0; i < found.size(); ++i) {
        // Compared against the remaining bytes so that a huge size cannot overflow position. With
        // 10 bytes left, a size of 11 is refused.
        if (sizes[i] > archive.size() - position) {
            SetError(error, "the data of " + PrintableName(found[i].name) + " reaches past the end of the archive");
            return false;
        }
        found[i].data = Scramble(archive.substr(position, sizes[i]));
        position += sizes[i];
    }
    *files = std::move(found);
    return true;
}

bool ReadArchive(const std::string& path, std::vector<PakFile>* files, std::string* error) {
    std::string bytes;
    std::string readError;
    if (!plat::readWholeFile(path, &bytes, &readError)) {
        SetError(error, "cannot read " + path + ": " + readError);
        return false;
    }
    if (!DecodeArchive(bytes, files, error)) {
        // Decode errors get the path in front, such as "x.pak: not a pak archive (bad magic
        // number)".
        if (error) *error = path + ": " + *error;
        return false;
    }
    return true;
}

bool ExtractArchive(const std::string& path, const std::string& folder, std::string* error) {
    // An empty string names no folder, while "." does.
    if (folder.empty()) {
        SetError(error, "the folder to extract into is empty (name one, or \".\" for the current folder)");
        return false;
    }
    std::vector<PakFile> files;
    if (!ReadArchive(path, &files, error)) return false;

    // Everything that can be refused is refused before anything is written.
    std::vector<std::vector<std::string>> parts;
    std::map<std::string, Planned> plan;
    // The disk is examined only once every name has been planned without conflict.
    if (!PlanNames(files, folder, &parts, &plan, error) || !CheckAgainstDisk(folder, plan, error)) return false;

    std::error_code ec;
    // create_directories does nothing when the folder exists, and reports failure through ec.
    fs::create_directories(folder, ec);
    plat::FolderHandle top;
    std::string reason;
    if (ec || !plat::FolderHandle::open(folder, &top, &reason)) {
        SetError(error, "cannot open the folder " + PrintableName(folder) + ": " + (ec ? ec.message() : reason));
        return false;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        // Writing stops at the first failure; files already written stay on disk.
        if (!WriteBelow(top, parts[i], files[i], error)) return false;
    }
    return true;
}

}  // namespace PakTool
