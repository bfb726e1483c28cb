#include "framework/pak/pak_interface.h"

#include <algorithm>
#include <cerrno>

#include "framework/pak/pak_file.h"
#include "framework/pak/pak_format.h"
#include "framework/pak/pak_path.h"
#include "framework/pak/pak_stdio.h"
#include "platform/text/ascii.h"
#include "platform/files/file_io.h"
#include "platform/files/mapped_file.h"
#include "platform/files/paths.h"

namespace {

using PakFormat::kScramble;

struct DirectoryRecord {
    std::string name;
    uint64_t time = 0;
    uint64_t start = 0;  // from the start of the data area
    uint64_t size = 0;
};

// Reads the unscrambled little-endian fields of a mapped archive, never past its end.
class ArchiveReader {
public:
    ArchiveReader(const uint8_t* data, uint64_t size) : data_(data), size_(size) {}

    uint64_t position() const { return position_; }
    bool has(uint64_t count) const { return count <= size_ - position_; }

    uint8_t byte() { return data_[position_++] ^ kScramble; }
    uint64_t number(int bytes) {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(byte()) << (8 * i);
        return value;
    }
    std::string text(size_t length) {
        std::string out(length, '\0');
        for (char& c : out) c = static_cast<char>(byte());
        return out;
    }

private:
    const uint8_t* data_;
    uint64_t size_;
    uint64_t position_ = 0;
};

// Parses the directory. A record cut short by the end of the file ends the directory and is dropped; the data
// area then begins at the end of the file, so only empty entries remain. Returns false for a file that is not an
// archive.
bool ReadDirectory(const uint8_t* data, uint64_t size, std::vector<DirectoryRecord>* records, uint64_t* dataStart) {
    ArchiveReader in(data, size);
    if (!in.has(PakFormat::kHeaderSize)) return false;
    if (in.number(4) != PakFormat::kMagic) return false;
    if (in.number(4) != PakFormat::kVersion) return false;

    uint64_t running = 0;
    *dataStart = size;  // a directory without its end mark leaves no data area
    while (in.has(1)) {
        const uint8_t flags = in.byte();
        if (flags & PakFormat::kEndOfDirectory) {
            *dataStart = in.position();
            break;
        }
        if (!in.has(1)) break;
        const size_t nameLength = in.byte();
        if (!in.has(nameLength + 4 + 8)) break;
        DirectoryRecord record;
        record.name = in.text(nameLength);
        record.size = in.number(4);
        record.time = in.number(8);
        record.start = running;
        records->push_back(std::move(record));
        // Saturates past the file's size, where every later entry is out of range anyway.
        running = std::min(running + records->back().size, size + 1);
    }
    return true;
}

const uint8_t* EntryBytes(const PakEntry& entry) { return entry.archive->file->data() + entry.start; }

int64_t EntrySize(const PakEntry& entry) { return static_cast<int64_t>(entry.size); }

bool IsArchiveReadMode(std::string_view mode) {
    std::string lower;
    for (char c : mode) lower += plat::asciiLower(c);
    return lower == "r" || lower == "rb" || lower == "rt";
}

// Copies n bytes of an entry's stored bytes to out, unscrambled.
void CopyUnscrambled(const uint8_t* in, size_t n, void* out) {
    auto* to = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < n; ++i) to[i] = in[i] ^ kScramble;
}

// What was read of an entry is held by its reader now (a picture decoded, a text parsed): the archive's pages of
// it need not stay in the process's memory.
void LetGo(const PakEntry& entry) { entry.archive->file->forget(entry.start, entry.size); }

// Takes the next byte of an entry, unscrambled; false at the end.
bool NextByte(PakFileHandle* handle, uint8_t* byte) {
    const PakEntry& entry = *handle->entry;
    if (handle->position >= EntrySize(entry)) return false;
    *byte = EntryBytes(entry)[handle->position++] ^ kScramble;
    return true;
}

// Takes the next 16-bit little-endian unit of an entry, unscrambled; false when fewer than 2 bytes remain.
bool NextUnit(PakFileHandle* handle, char16_t* unit) {
    const PakEntry& entry = *handle->entry;
    if (EntrySize(entry) - handle->position < 2) return false;
    const uint8_t* p = EntryBytes(entry) + handle->position;
    handle->position += 2;
    *unit = static_cast<char16_t>((p[0] ^ kScramble) | ((p[1] ^ kScramble) << 8));
    return true;
}

// One line of an entry into buffer (count units with the terminator): CR is dropped, LF ends the line and is
// kept. None when count leaves no room or the entry is at its end.
template <class Unit, class Next>
Unit* ReadLine(Unit* buffer, int count, Next next) {
    if (count <= 0) return nullptr;
    int i = 0;
    while (i < count - 1) {
        Unit unit;
        if (!next(&unit)) {
            if (i == 0) return nullptr;
            break;
        }
        if (unit == Unit('\r')) continue;
        buffer[i++] = unit;
        if (unit == Unit('\n')) break;
    }
    buffer[i] = 0;
    return buffer;
}

bool IsEntry(const PakFileHandle* handle) { return handle && handle->entry; }

}  // namespace

PakInterface::PakInterface() { PakPublication::Publish(this); }

PakInterface::~PakInterface() {
    PakPublication::Withdraw(this);
    entries_.clear();
    archives_.clear();
}

void PakInterface::ForgetMappedPages() const {
    for (const PakArchive& archive : archives_) {
        if (archive.file) archive.file->forgetAll();
    }
}

bool PakInterface::AddPakFile(const std::string& path, std::string* error) {
    std::string reason;
    const auto refuse = [&](std::string why) {
        plat::logFileFailure(path, "not mounted: " + why);
        if (error) *error = std::move(why);
        return false;
    };
    std::unique_ptr<plat::MappedFile> file = plat::MappedFile::open(plat::resolvePath(path), &reason);
    if (!file) {
        // Archives are optional (content may be loose files): only one that is there and unusable is reported.
        if (errno == ENOENT) {
            if (error) *error = std::move(reason);
            return false;
        }
        return refuse(std::move(reason));
    }
    // An empty file cannot be mapped as an archive.
    if (file->size() == 0) return refuse("empty, not an archive");

    PakArchive& archive = archives_.emplace_back();
    archive.path = path;
    archive.file = std::move(file);
    const uint8_t* data = archive.file->data();
    const uint64_t size = archive.file->size();

    // The archive itself is readable by the path it was mounted by, through the unscrambling reader.
    entries_[PakFormat::MakeKey(path)] = PakEntry{&archive, path, 0, 0, size};

    std::vector<DirectoryRecord> records;
    uint64_t dataStart = 0;
    if (!ReadDirectory(data, size, &records, &dataStart)) return refuse("not an archive (no archive header)");

    for (DirectoryRecord& record : records) {
        // Entries reaching past the end of the file (a truncated or hostile archive) are never readable.
        if (dataStart > size || record.start > size - dataStart) continue;
        const uint64_t start = dataStart + record.start;
        if (record.size > size - start) continue;
        std::string key = PakFormat::MakeKey(record.name);
        entries_[std::move(key)] = PakEntry{&archive, std::move(record.name), record.time, start, record.size};
    }
    return true;
}

PakFileHandle* PakInterface::FOpen(std::string_view path, std::string_view mode) {
    if (IsArchiveReadMode(mode)) {
        const auto found = entries_.find(NormalizePakPath(path));
        if (found != entries_.end()) {
            auto* handle = new PakFileHandle;
            handle->entry = &found->second;
            return handle;
        }
    }
    return PakStdio::Open(path, mode);
}

namespace {
// An entry looked for is let go as a close of it would let it go: the archive's batched releases of pages (the
// span between the entries released) keep the process's memory as it was when such looks opened and closed.
bool LookedFor(const PakInterface::EntryMap& entries, std::string_view path) {
    if (entries.empty()) return false;
    const auto found = entries.find(NormalizePakPath(path));
    if (found == entries.end()) return false;
    LetGo(found->second);
    return true;
}
}  // namespace

bool PakInterface::Exists(std::string_view path) const {
    return LookedFor(entries_, path) || PakStdio::Exists(path);
}

void PakInterface::FindAll(const std::vector<std::string>& paths, std::vector<bool>& found) const {
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!found[i]) found[i] = LookedFor(entries_, paths[i]);
    }
    PakStdio::FindAll(paths, found);
}

int PakInterface::ReadAll(std::string_view path, size_t maxBytes, std::string& bytes) {
    const auto found = entries_.empty() ? entries_.end() : entries_.find(NormalizePakPath(path));
    if (found == entries_.end()) return PakStdio::ReadAll(path, maxBytes, bytes);
    const PakEntry& entry = found->second;
    if (entry.size > maxBytes) return EFBIG;
    bytes.resize(static_cast<size_t>(entry.size));
    CopyUnscrambled(EntryBytes(entry), bytes.size(), bytes.data());
    LetGo(entry);
    return 0;
}

int PakInterface::FClose(PakFileHandle* handle) {
    if (IsEntry(handle)) {
        LetGo(*handle->entry);
        delete handle;
        return 0;
    }
    PakStdio::Close(handle);
    return 0;
}

int PakInterface::FSeek(PakFileHandle* handle, int64_t offset, int origin) {
    if (!IsEntry(handle)) return PakStdio::Seek(handle, offset, origin);
    const int64_t size = EntrySize(*handle->entry);
    int64_t base;
    switch (origin) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = handle->position; break;
        case SEEK_END: base = size; break;  // as stdio: the offset is added to the size
        default: return 0;
    }
    // Both base and size are below 2^63, so only an offset far out of range can overflow: clamp it first.
    offset = std::clamp<int64_t>(offset, -size - 1, size + 1);
    handle->position = std::clamp<int64_t>(base + offset, 0, size);
    return 0;
}

int64_t PakInterface::FTell(PakFileHandle* handle) {
    if (!IsEntry(handle)) return PakStdio::Tell(handle);
    return handle->position;
}

size_t PakInterface::FRead(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle) {
    if (!IsEntry(handle)) return PakStdio::Read(buffer, elementSize, count, handle);
    if (elementSize == 0) return 0;
    const PakEntry& entry = *handle->entry;
    const auto remaining = static_cast<size_t>(EntrySize(entry) - handle->position);
    // elementSize * count may not fit in size_t; in that case it is more than what remains anyway.
    const size_t wanted = count > remaining / elementSize ? remaining : elementSize * count;
    CopyUnscrambled(EntryBytes(entry) + handle->position, wanted, buffer);
    handle->position += static_cast<int64_t>(wanted);
    return wanted / elementSize;
}

int PakInterface::FGetC(PakFileHandle* handle) {
    if (!IsEntry(handle)) return PakStdio::GetC(handle);
    uint8_t byte;
    do {
        if (!NextByte(handle, &byte)) return EOF;
    } while (byte == '\r');
    return byte;
}

char16_t PakInterface::FGetWC(PakFileHandle* handle) {
    if (!IsEntry(handle)) return PakStdio::GetWC(handle);
    char16_t unit;
    do {
        if (!NextUnit(handle, &unit)) return 0xFFFF;
    } while (unit == u'\r');
    return unit;
}

int PakInterface::UngetC(int c, PakFileHandle* handle) {
    if (!IsEntry(handle)) return PakStdio::UngetC(c, handle);
    // Only the position moves back; the next read gives the archive's byte again.
    if (handle->position > 0) --handle->position;
    return c;
}

char16_t* PakInterface::FGetWS(char16_t* buffer, int count, PakFileHandle* handle) {
    if (!IsEntry(handle)) return PakStdio::GetWS(buffer, count, handle);
    return ReadLine(buffer, count, [handle](char16_t* unit) { return NextUnit(handle, unit); });
}

char* PakInterface::FGetS(char* buffer, int count, PakFileHandle* handle) {
    if (!IsEntry(handle)) return PakStdio::GetS(buffer, count, handle);
    return ReadLine(buffer, count, [handle](char* unit) {
        uint8_t byte;
        if (!NextByte(handle, &byte)) return false;
        *unit = static_cast<char>(byte);
        return true;
    });
}

int PakInterface::FEof(PakFileHandle* handle) {
    if (!IsEntry(handle)) return PakStdio::Eof(handle);
    return handle->position >= EntrySize(*handle->entry) ? 1 : 0;
}
