#include "tools/pak/pak_reader.h"

#include <filesystem>
#include <system_error>

#include "framework/pak_format.h"
#include "platform/file_io.h"

namespace fs = std::filesystem;

namespace PakTool {

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
    bool has(size_t count) const { return count <= bytes_.size() - position_; }
    size_t position() const { return position_; }
    uint8_t byte() { return static_cast<uint8_t>(bytes_[position_++]) ^ PakFormat::kScramble; }
    uint64_t number(int count) {
        uint64_t value = 0;
        for (int i = 0; i < count; ++i) value |= static_cast<uint64_t>(byte()) << (8 * i);
        return value;
    }

private:
    std::string_view bytes_;
    size_t position_ = 0;
};

// The folder components of a stored name, or false when the name could escape the folder.
bool SafeComponents(const std::string& name, std::vector<std::string>* parts) {
    parts->clear();
    std::string part;
    for (size_t i = 0; i <= name.size(); ++i) {
        const char c = i < name.size() ? name[i] : '\\';
        if (c == '\0') return false;
        if (c == '\\' || c == '/') {
            if (part.empty() || part == "." || part == "..") return false;
            parts->push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    return true;
}

}  // namespace

bool DecodeArchive(std::string_view archive, std::vector<PakFile>* files, std::string* error) {
    Cursor in(archive);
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
        if (in.byte() & PakFormat::kEndOfDirectory) break;
        if (!in.has(1)) {
            SetError(error, "the directory is cut short");
            return false;
        }
        const size_t length = in.byte();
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
    size_t position = in.position();
    for (size_t i = 0; i < found.size(); ++i) {
        if (sizes[i] > archive.size() - position) {
            SetError(error, "the data of " + found[i].name + " reaches past the end of the archive");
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
        if (error) *error = path + ": " + *error;
        return false;
    }
    return true;
}

bool ExtractArchive(const std::string& path, const std::string& folder, std::string* error) {
    std::vector<PakFile> files;
    if (!ReadArchive(path, &files, error)) return false;

    std::vector<fs::path> targets;
    std::vector<std::string> parts;
    for (const PakFile& file : files) {
        if (!SafeComponents(file.name, &parts)) {
            SetError(error, "refusing a name that could land outside the folder: \"" + file.name + "\"");
            return false;
        }
        fs::path target = folder;
        for (const std::string& part : parts) target /= part;
        targets.push_back(std::move(target));
    }

    for (size_t i = 0; i < files.size(); ++i) {
        std::error_code ec;
        fs::create_directories(targets[i].parent_path(), ec);
        std::string writeError;
        if (ec || !plat::writeFileAtomic(targets[i].string(), files[i].data, &writeError)) {
            SetError(error, "cannot write " + targets[i].string() + ": " + (ec ? ec.message() : writeError));
            return false;
        }
        fs::last_write_time(targets[i], PakFormat::FromFileTime(files[i].time), ec);
    }
    return true;
}

}  // namespace PakTool
