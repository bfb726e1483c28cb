#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/pak/pak_interface.h"

// The process-wide file functions every content reader uses. Each forwards to the published PakInterface, or,
// while none is published, does the same work on disk. Disk paths may use "\" and any letter case.

// The published interface, or null.
PakInterfaceBase* FindPakInterface();

PakFileHandle* PakFileOpen(std::string_view path, std::string_view mode);
// The same; on failure *error says why (the reason only, without the path), for the caller's report.
PakFileHandle* PakFileOpen(std::string_view path, std::string_view mode, std::string* error);
// Whether the file can be read: an archive entry or a regular file on disk, found without opening it (a file on
// disk that may not be read counts). On failure *error (when given) says why, as PakFileOpen's.
bool PakFileExists(std::string_view path, std::string* error = nullptr);
// PakFileExists of each path, the files on disk of one folder found through one listing of the folder.
std::vector<bool> PakFilesExist(const std::vector<std::string>& paths);
// The whole file, at most maxBytes of it, into bytes, each byte read once (a file on disk: one open, one look at
// its size, its reads): 0, or the errno value of the failure (EFBIG when it is larger than maxBytes; a published
// interface of another kind gives EIO when the file does not open), *error (when given) saying why.
int PakFileReadAll(std::string_view path, std::size_t maxBytes, std::string& bytes, std::string* error = nullptr);
int PakFileClose(PakFileHandle* handle);
int PakFileSeek(PakFileHandle* handle, int64_t offset, int origin);
int64_t PakFileTell(PakFileHandle* handle);
size_t PakFileRead(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle);
char16_t PakFileGetWChar(PakFileHandle* handle);
int PakFileEof(PakFileHandle* handle);
// Lets the published archives' mapped pages leave the process's memory (PakInterface::ForgetMappedPages).
void PakForgetMappedPages();

namespace PakPublication {
// Publishes the interface when nothing is published; true when it now is the published one.
bool Publish(PakInterfaceBase* pak);
// Withdraws the interface if it is the published one.
void Withdraw(PakInterfaceBase* pak);
}  // namespace PakPublication
