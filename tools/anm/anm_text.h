#pragma once

#include <string>
#include <string_view>

#include "engine/anm/anm_file.h"

// The anm tool's text description of an animation file, one setting per line:
//
//   base 0x10000000          optional, before the first record: the address the blob is laid out at
//   record walk01            starts a record named walk01
//   image chars/cook.png     the record's image file
//   mirror 96                width within which mirrored frames are placed (default 0)
//   mode loop                loop | forward | backward (played once forward or once backward)
//   fps 12                   frames per second
//   frame 0 0 64 96 -32 -90  x y width height dx dy, one line per frame in play order
//   frame 0 0 64 96 -32 -90 mirrored   the same rectangle shown mirrored (AnmFrame::mirrored)
//
// Blank lines and lines starting with '#' are ignored. Names run to the end of their line (surrounding blanks
// dropped) and hold at most 63 bytes. Numbers are decimal (or 0x hex), 32-bit signed; the base is unsigned.
namespace AnmTool {

extern const char* const kAnmTextHelp;

// Every record gets a frame info of its own. False (and *error naming the line) on an unknown keyword, a
// setting before the first record, a malformed or out-of-range number, a frame of negative width or height, or
// an unknown mode.
bool ParseAnmText(std::string_view text, AnmFile* file, std::string* error = nullptr);

// The description of a parsed file; ParseAnmText of it builds the same records. False (and *error) when a name
// holds a line break or another control character, or begins or ends with a blank, which the text cannot keep.
bool FormatAnmText(const AnmFile& file, std::string* text, std::string* error = nullptr);

}  // namespace AnmTool
