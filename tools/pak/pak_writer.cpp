/*
 * Builds .pak archives from a folder or a list of files, matching the layout the mounting reader
 * expects. CollectFolder walks the folder and returns files sorted by name, refusing names the
 * format cannot hold or that collide under PakFormat::MakeKey. EncodeArchive lays out a header, a
 * directory entry per file, an end marker and then all file data in the same order, and scrambles
 * the whole result. WriteArchive encodes everything in memory before writing, and
 * BuildArchiveFromFolder chains collection and writing.
 */
#include "tools/pak/pak_writer.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "framework/pak/pak_format.h"
#include "platform/files/file_io.h"
#include "tools/pak/pak_names.h"

namespace fs = std::filesystem;

namespace PakTool {

namespace {

// Writes the low bytes of value, least significant first; for example, value 0x0102 with 4 bytes
// gives 02 01 00 00.
void PutNumber(std::string* out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

std::string Scramble(std::string_view bytes) {
    std::string out(bytes);
    // Every byte is XORed with the same key, so calling Scramble again restores the input.
    for (char& c : out) c = static_cast<char>(static_cast<uint8_t>(c) ^ PakFormat::kScramble);
    return out;
}

bool EncodeArchive(const std::vector<PakFile>& files, std::string* archive, std::string* error) {
    std::string plain;
    PutNumber(&plain, PakFormat::kMagic, 4);
    PutNumber(&plain, PakFormat::kVersion, 4);
    for (const PakFile& file : files) {
        // The name length is stored in a single byte, so longer names cannot be encoded.
        if (file.name.size() > PakFormat::kMaxNameLength) {
            SetError(error, "name longer than 255 bytes: " + PrintableName(file.name));
            return false;
        }
        // The size field takes 4 bytes, so the largest size that fits is 0xFFFFFFFF.
        if (file.data.size() > 0xFFFFFFFFull) {
            SetError(error, "file of 4 GiB or more: " + PrintableName(file.name));
            return false;
        }
        // Entry layout: a flags byte (always 0), the name length, the name, a 4-byte size and an
        // 8-byte time.
        plain.push_back(0);  // flags
        plain.push_back(static_cast<char>(file.name.size()));
        plain += file.name;
        PutNumber(&plain, file.data.size(), 4);
        PutNumber(&plain, file.time, 8);
    }
    // The data follows the end marker, in directory order, with no offsets stored, so a reader
    // finds each file by adding up the sizes before it.
    plain.push_back(static_cast<char>(PakFormat::kEndOfDirectory));
    for (const PakFile& file : files) plain += file.data;
    *archive = Scramble(plain);
    return true;
}

bool CollectFolder(const std::string& folder, std::vector<PakFile>* files, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        SetError(error, "not a folder: " + folder);
        return false;
    }
    std::vector<PakFile> found;
    fs::recursive_directory_iterator it(folder, ec);
    // Any iteration error stops the loop with ec set, and it is reported after the loop.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        // A failed type query uses its own error code, so the entry is skipped instead of ending
        // the walk.
        if (!it->is_regular_file(typeError)) continue;
        const fs::path relative = it->path().lexically_relative(folder);
        std::string name;
        // Path components are joined with "\"; a component that already contains "\" would split
        // differently when read back, so it is refused.
        for (const fs::path& part : relative) {
            const std::string text = part.string();
            if (text.find('\\') != std::string::npos) {
                SetError(error, "a name holds \"\\\", which the archive uses between folders: " +
                                    PrintableName(relative.string()));
                return false;
            }
            if (!name.empty()) name += '\\';
            name += text;
        }
        if (name.size() > PakFormat::kMaxNameLength) {
            SetError(error, "name longer than 255 bytes: " + PrintableName(relative.string()));
            return false;
        }
        std::string data;
        std::string readError;
        if (!plat::readWholeFile(it->path().string(), &data, &readError)) {
            SetError(error, "cannot read " + it->path().string() + ": " + readError);
            return false;
        }
        const fs::file_time_type written = fs::last_write_time(it->path(), ec);
        // A failed time query also leaves ec set, so it is reported below as a listing failure.
        if (ec) break;
        found.push_back(PakFile{std::move(name), std::move(data), PakFormat::ToFileTime(written)});
    }
    if (ec) {
        SetError(error, "cannot list " + folder + ": " + ec.message());
        return false;
    }

    // Sorting makes the archive independent of directory iteration order.
    std::sort(found.begin(), found.end(), [](const PakFile& a, const PakFile& b) { return a.name < b.name; });
    // The map holds pointers into found, which stays unchanged until the move below.
    std::map<std::string, const PakFile*> keys;
    for (const PakFile& file : found) {
        // Because the names are sorted, the first colliding name in byte order is the one kept,
        // and it appears first in the message.
        auto [at, inserted] = keys.emplace(PakFormat::MakeKey(file.name), &file);
        if (!inserted) {
            SetError(error, "names differ only in letter case: " + PrintableName(at->second->name) + " and " +
                                PrintableName(file.name));
            return false;
        }
    }
    *files = std::move(found);
    return true;
}

bool WriteArchive(const std::string& path, const std::vector<PakFile>& files, std::string* error) {
    std::string bytes;
    if (!EncodeArchive(files, &bytes, error)) return false;
    std::string writeError;
    // Nothing is written when encoding fails.
    if (!plat::writeFileAtomic(path, bytes, &writeError)) {
        SetError(error, "cannot write " + path + ": " + writeError);
        return false;
    }
    return true;
}

bool BuildArchiveFromFolder(const std::string& folder, const std::string& path, std::string* error) {
    std::vector<PakFile> files;
    // The archive is written only if collecting succeeds, and the error comes from whichever step
    // failed.
    return CollectFolder(folder, &files, error) && WriteArchive(path, files, error);
}

}  // namespace PakTool
