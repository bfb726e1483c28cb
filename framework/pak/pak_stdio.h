#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/pak/pak_interface.h"

// The disk side of the file layer, shared by PakInterface and by the PakFile* functions when no interface is
// published. Each works on a handle's FILE; a handle without one (an archive entry whose interface is gone)
// reads as an empty, failed file.
namespace PakStdio {

// fopen of the resolved path ("\" accepted, letter case matched against the folders), of a regular file only
// (plat::openRegularFileStream); null on failure.
PakFileHandle* Open(std::string_view path, std::string_view mode);
// Whether the resolved path names a regular file, looked at without opening it (plat::statRegularFile).
bool Exists(std::string_view path);
// Exists for each path not found yet (found[i] false), answered for the names of one folder by one listing of it.
void FindAll(const std::vector<std::string>& paths, std::vector<bool>& found);
// The whole of the file the resolved path names, at most maxBytes of it, into bytes (plat::readFileUpTo): 0, or
// the errno value of the failure (ENOENT when there is no such file, EFBIG when it is larger).
int ReadAll(std::string_view path, std::size_t maxBytes, std::string& bytes);
// Why this thread's last failed Open, Exists or ReadAll failed (the reason only, without the path); empty after a
// success or a clear.
const std::string& LastOpenError();
void ClearLastOpenError();
// fclose (when there is a FILE) and frees the handle; fclose's result.
int Close(PakFileHandle* handle);
int Seek(PakFileHandle* handle, int64_t offset, int origin);
int64_t Tell(PakFileHandle* handle);
size_t Read(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle);
int GetC(PakFileHandle* handle);
// One little-endian 16-bit unit; 0xFFFF at the end.
char16_t GetWC(PakFileHandle* handle);
int UngetC(int c, PakFileHandle* handle);
char16_t* GetWS(char16_t* buffer, int count, PakFileHandle* handle);
char* GetS(char* buffer, int count, PakFileHandle* handle);
int Eof(PakFileHandle* handle);

}  // namespace PakStdio
