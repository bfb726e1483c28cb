#pragma once

#include <string>

#include "engine/anm/anm_file.h"

// Writing sprite animation files in exactly the layout the engine's reader parses.
namespace AnmTool {

// Where the blob is laid out when the description names no address.
constexpr std::uint32_t kDefaultAnmBase = 0x10000000;

// The file bytes: the header, then the blob holding the record count and pointer, the records, the frame infos
// (each once, in index order) and their frame arrays. False (and *error) when a name does not fit its 64-byte
// field, a record names an info that does not exist, an info's mode or rate is out of range, a frame has a
// negative width or height, or the blob would not fit the 32-bit address space above the base.
bool EncodeAnm(const AnmFile& file, std::string* bytes, std::string* error = nullptr);

}  // namespace AnmTool
