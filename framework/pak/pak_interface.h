#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class MappedFile;
}

// The content file layer: reads look first into the mounted .pak archives and fall back to loose files on disk;
// writes always go to disk. Readers reach it through the PakFile* functions (framework/pak/pak_file.h), never directly.

// One mounted archive, mapped read-only for as long as the interface lives.
struct PakArchive {
    std::string path;
    std::unique_ptr<plat::MappedFile> file;
};

// One readable name. start + size never exceeds the archive's size: entries that would are dropped at mount.
struct PakEntry {
    PakArchive* archive = nullptr;
    std::string name;   // as stored (for an archive's own entry, the path it was mounted by)
    uint64_t time = 0;  // FILETIME
    uint64_t start = 0; // offset of the first data byte within the archive file
    uint64_t size = 0;
};

// An open file: an archive entry (entry set, file null) or a disk file (file set, entry null).
struct PakFileHandle {
    const PakEntry* entry = nullptr;
    int64_t position = 0;  // entries only: bytes from the start of the entry, within [0, size]
    std::FILE* file = nullptr;
};

// What a search reports for each file found.
struct PakFindData {
    uint32_t attributes = 0;  // 0x10 for a folder on disk
    std::string fileName;     // without its folder
    uint32_t sizeLow = 0;
    uint64_t creationTime = 0;
    uint64_t lastAccessTime = 0;
    uint64_t lastWriteTime = 0;
};

// A search in progress: first the matching archive entries in key order, then the matching files on disk.
struct PakFindHandle {
    std::string pattern;                 // normalised
    std::optional<std::string> lastKey;  // the last archive entry returned
    bool diskStarted = false;
    std::vector<PakFindData> diskMatches;
    size_t diskNext = 0;
};

inline constexpr uint32_t kPakAttributeDirectory = 0x10;
inline constexpr uint32_t kPakAttributeArchive = 0x20;

class PakInterfaceBase {
public:
    virtual PakFileHandle* FOpen(std::string_view path, std::string_view mode) = 0;
    virtual int FClose(PakFileHandle* handle) = 0;
    virtual int FSeek(PakFileHandle* handle, int64_t offset, int origin) = 0;
    virtual int64_t FTell(PakFileHandle* handle) = 0;
    virtual size_t FRead(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle) = 0;
    virtual int FGetC(PakFileHandle* handle) = 0;
    virtual char16_t FGetWC(PakFileHandle* handle) = 0;
    virtual int UngetC(int c, PakFileHandle* handle) = 0;
    virtual char16_t* FGetWS(char16_t* buffer, int count, PakFileHandle* handle) = 0;
    virtual char* FGetS(char* buffer, int count, PakFileHandle* handle) = 0;
    virtual int FEof(PakFileHandle* handle) = 0;
    virtual PakFindHandle* FindFirst(std::string_view pattern, PakFindData* out) = 0;
    virtual int FindNext(PakFindHandle* find, PakFindData* out) = 0;
    virtual int FindEnd(PakFindHandle* find) = 0;

protected:
    // Never destroyed through the base: the owner destroys the interface through its own type.
    ~PakInterfaceBase() = default;
};

class PakInterface final : public PakInterfaceBase {
public:
    using EntryMap = std::map<std::string, PakEntry>;  // key: upper-cased name, compared byte by byte

    // Publishes itself (FindPakInterface) unless another interface is published already.
    PakInterface();
    // Withdraws its address if it is the published one, and unmaps the archives.
    ~PakInterface();
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // Mounts one archive. Its entries replace those of the same name mounted before. False when the file
    // cannot be mapped or is not an archive (then no entry of its directory is added); *error then says why
    // (the reason only, without the path).
    bool AddPakFile(const std::string& path, std::string* error = nullptr);

    PakFileHandle* FOpen(std::string_view path, std::string_view mode) override;
    int FClose(PakFileHandle* handle) override;
    int FSeek(PakFileHandle* handle, int64_t offset, int origin) override;
    int64_t FTell(PakFileHandle* handle) override;
    size_t FRead(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle) override;
    int FGetC(PakFileHandle* handle) override;
    char16_t FGetWC(PakFileHandle* handle) override;
    int UngetC(int c, PakFileHandle* handle) override;
    char16_t* FGetWS(char16_t* buffer, int count, PakFileHandle* handle) override;
    char* FGetS(char* buffer, int count, PakFileHandle* handle) override;
    int FEof(PakFileHandle* handle) override;
    PakFindHandle* FindFirst(std::string_view pattern, PakFindData* out) override;
    int FindNext(PakFindHandle* find, PakFindData* out) override;
    int FindEnd(PakFindHandle* find) override;

    // Whether an entry or else a regular file on disk has the name, found without opening it.
    bool Exists(std::string_view path) const;
    // Exists for each path not found yet (found[i] false): the files on disk of one folder through one listing.
    void FindAll(const std::vector<std::string>& paths, std::vector<bool>& found) const;
    // The whole of an entry, or else of the file on disk (PakStdio::ReadAll), at most maxBytes of it: 0, or the
    // errno value of the failure (EFBIG when it is larger).
    int ReadAll(std::string_view path, size_t maxBytes, std::string& bytes);
    const EntryMap& Entries() const { return entries_; }
    // Lets the archives' mapped pages leave the process's memory (plat::MappedFile::forgetAll); later reads map
    // what they read again.
    void ForgetMappedPages() const;

private:
    bool SearchArchives(PakFindHandle* find, PakFindData* out) const;

    std::deque<PakArchive> archives_;  // a deque: entries point at its elements, which never move
    EntryMap entries_;
};
