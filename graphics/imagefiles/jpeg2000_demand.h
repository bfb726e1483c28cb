#pragma once

#include <cstdint>
#include <optional>

#include "framework/pak/pak_file.h"

namespace ImageLib {

// What decoding a JPEG 2000 file will make OpenJPEG allocate, foreseen from the file's own marker segments
// before OpenJPEG reads any of them: a few hundred bytes of header can declare 65535 tiles, 8192 x 8192
// samples per component or code-blocks of a single sample, and OpenJPEG allocates for all of it before it
// finds that the data is missing.
struct Jpeg2000Demand {
    uint32_t components = 0;
    // The full-size component planes the picture is decoded into, 4 bytes a sample (the decoder is never asked
    // for a reduced resolution, so every plane is allocated at full size).
    uint64_t planeBytes = 0;
    // Everything else, at its largest: the coding parameters kept for every tile, and the working set of one
    // tile (its own sample buffers when the picture has more than one tile, its precincts and code-blocks
    // with the smallest sizes any marker segment of the file declares).
    uint64_t workBytes = 0;
};

// Reads the marker segments of the code stream (inside its "jp2c" box when jp2 is set) from the file, the
// main header and every tile-part header, skipping the coded data; from a marker the decoder does not skip by
// its length (it looks on for one it knows, wherever that is), every coding style left in the file counts. The
// file position is left anywhere.
// Nothing when the headers are not a well-formed code stream.
std::optional<Jpeg2000Demand> ForeseeJpeg2000Demand(PakFileHandle* file, bool jp2);

}  // namespace ImageLib
