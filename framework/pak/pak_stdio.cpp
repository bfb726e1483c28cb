#include "framework/pak/pak_stdio.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/files/file_io.h"
#include "platform/files/paths.h"

namespace PakStdio {

namespace {
// Why this thread's last Open failed.
thread_local std::string tLastOpenError;

// Runs attempt (a file name -> 0 or an errno value) on the file a content path names on disk: first on the name
// as written ("\" read as "/"), the file's own name nearly always, and only when nothing is there on the name
// matched in any letter case against the folders' listings (plat::resolvePath, which would look for the name as
// written first itself). The last attempt's result.
template <typename Attempt>
int OnDisk(std::string_view path, Attempt&& attempt) {
    std::string written(path);
    std::replace(written.begin(), written.end(), '\\', '/');
    const int err = attempt(written);
    if (err != ENOENT) return err;
    const std::string resolved = plat::resolvePath(written);
    return resolved == written ? err : attempt(resolved);
}

bool ReadUnit(std::FILE* file, char16_t* unit) {
    unsigned char bytes[2];
    if (std::fread(bytes, 1, 2, file) != 2) return false;
    *unit = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}
}  // namespace

PakFileHandle* Open(std::string_view path, std::string_view mode) {
    std::FILE* file = nullptr;
    // Only regular files: a folder is never a file here, and a named pipe or a device would block the reader. A
    // mode that may create the file names it as resolved, so that it never makes a second file beside one of
    // another letter case.
    const auto open = [&](const std::string& name) {
        file = plat::openRegularFileStream(name, mode, &tLastOpenError);
        return file ? 0 : errno;
    };
    if (!mode.empty() && (mode[0] == 'r' || mode[0] == 'R'))
        OnDisk(path, open);
    else
        open(plat::resolvePath(path));
    if (!file) return nullptr;
    tLastOpenError.clear();
    auto* handle = new PakFileHandle;
    handle->file = file;
    return handle;
}

bool Exists(std::string_view path) {
    if (OnDisk(path, [](const std::string& name) { return plat::statRegularFile(name, &tLastOpenError); }) != 0)
        return false;
    tLastOpenError.clear();
    return true;
}

void FindAll(const std::vector<std::string>& paths, std::vector<bool>& found) {
    // The regular files of each folder named, listed once.
    std::map<std::string, std::vector<std::string>> listings;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (found[i]) continue;
        std::string written = paths[i];
        std::replace(written.begin(), written.end(), '\\', '/');
        const std::size_t slash = written.rfind('/');
        const std::string folder =
            slash == std::string::npos ? std::string() : written.substr(0, slash == 0 ? 1 : slash);
        const std::string_view name = std::string_view(written).substr(slash == std::string::npos ? 0 : slash + 1);
        auto listing = listings.find(folder);
        if (listing == listings.end()) listing = listings.emplace(folder, plat::regularFilesIn(folder)).first;
        // Not there as written: perhaps in another letter case.
        found[i] = std::binary_search(listing->second.begin(), listing->second.end(), name) || Exists(paths[i]);
    }
}

int ReadAll(std::string_view path, std::size_t maxBytes, std::string& bytes) {
    const int err = OnDisk(path, [&](const std::string& name) {
        return plat::readFileUpTo(name, maxBytes, &bytes, &tLastOpenError);
    });
    if (err == 0) tLastOpenError.clear();
    return err;
}

const std::string& LastOpenError() { return tLastOpenError; }

void ClearLastOpenError() { tLastOpenError.clear(); }

int Close(PakFileHandle* handle) {
    if (!handle) return EOF;
    const int result = handle->file ? std::fclose(handle->file) : EOF;
    delete handle;
    return result;
}

int Seek(PakFileHandle* handle, int64_t offset, int origin) {
    if (!handle || !handle->file) return -1;
    return std::fseek(handle->file, static_cast<long>(offset), origin);
}

int64_t Tell(PakFileHandle* handle) {
    if (!handle || !handle->file) return -1;
    return std::ftell(handle->file);
}

size_t Read(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle) {
    if (!handle || !handle->file) return 0;
    return std::fread(buffer, elementSize, count, handle->file);
}

int GetC(PakFileHandle* handle) {
    if (!handle || !handle->file) return EOF;
    return std::fgetc(handle->file);
}

char16_t GetWC(PakFileHandle* handle) {
    char16_t unit = 0xFFFF;
    if (!handle || !handle->file || !ReadUnit(handle->file, &unit)) return 0xFFFF;
    return unit;
}

int UngetC(int c, PakFileHandle* handle) {
    if (!handle || !handle->file) return EOF;
    return std::ungetc(c, handle->file);
}

char16_t* GetWS(char16_t* buffer, int count, PakFileHandle* handle) {
    if (!handle || !handle->file || count <= 0) return nullptr;
    int i = 0;
    while (i < count - 1) {
        char16_t unit;
        if (!ReadUnit(handle->file, &unit)) {
            if (i == 0) return nullptr;
            break;
        }
        buffer[i++] = unit;
        if (unit == u'\n') break;
    }
    buffer[i] = 0;
    return buffer;
}

char* GetS(char* buffer, int count, PakFileHandle* handle) {
    if (!handle || !handle->file || count <= 0) return nullptr;
    return std::fgets(buffer, count, handle->file);
}

int Eof(PakFileHandle* handle) {
    if (!handle || !handle->file) return 1;
    return std::feof(handle->file);
}

}  // namespace PakStdio
