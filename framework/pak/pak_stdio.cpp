#include "framework/pak/pak_stdio.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files/paths.h"

namespace PakStdio {

namespace {
bool ReadUnit(std::FILE* file, char16_t* unit) {
    unsigned char bytes[2];
    if (std::fread(bytes, 1, 2, file) != 2) return false;
    *unit = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}
}  // namespace

PakFileHandle* Open(std::string_view path, std::string_view mode) {
    const std::string resolved = plat::resolvePath(path);
    const std::string modeText(mode);
    // fopen opens a folder for reading on Linux; a folder is never a file here.
    std::error_code error;
    if (std::filesystem::is_directory(resolved, error)) return nullptr;
    std::FILE* file = std::fopen(resolved.c_str(), modeText.c_str());
    if (!file) return nullptr;
    auto* handle = new PakFileHandle;
    handle->file = file;
    return handle;
}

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
