#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/pak/pak_interface.h"

// The process-wide file functions every content reader uses. Each forwards to the published PakInterface, or,
// while none is published, does the same work on disk. Disk paths may use "\" and any letter case.

// The published interface, or null.
PakInterfaceBase* FindPakInterface();

PakFileHandle* PakFileOpen(std::string_view path, std::string_view mode);
// The same; on failure *error says why (the reason only, without the path), for the caller's report.
PakFileHandle* PakFileOpen(std::string_view path, std::string_view mode, std::string* error);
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
