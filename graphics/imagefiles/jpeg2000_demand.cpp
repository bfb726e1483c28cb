#include "graphics/imagefiles/jpeg2000_demand.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "graphics/imagefiles/image_lib_image.h"

namespace ImageLib {
namespace {

// What OpenJPEG keeps per tile and per code-block, rounded up from what it was measured to take: the coding
// parameters of a tile and of each of its components (copied into every tile when the header is read), one
// code-block with its segment list and its tag-tree nodes, and one precinct of one band with its two tag trees.
constexpr uint64_t kBytesPerTile = 16 * 1024;
constexpr uint64_t kBytesPerTileComponent = 4 * 1024;
constexpr uint64_t kBytesPerCodeBlock = 512;
constexpr uint64_t kBytesPerPrecinct = 512;

constexpr uint16_t kSoc = 0xFF4F, kSiz = 0xFF51, kCod = 0xFF52, kCoc = 0xFF53, kSot = 0xFF90, kSod = 0xFF93;
constexpr uint16_t kEoc = 0xFFD9;
constexpr uint32_t kMaxLevels = 32;        // decomposition levels a code stream may declare
constexpr uint32_t kMaxSizComponents = 16384;

uint32_t Be16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }

// The marker segments the decoder reads by their length in a header. At any other marker it does not skip the
// length but looks on, two bytes at a time, for the next of these, and takes the headers up again there (past an
// end of code stream or a start of data, into what the walk below takes for coded data).
bool DecoderReadsSegment(uint16_t marker) {
    switch (marker) {
        case 0xFF50: case 0xFF51: case 0xFF52: case 0xFF53: case 0xFF55: case 0xFF57: case 0xFF58: case 0xFF59:
        case 0xFF5C: case 0xFF5D: case 0xFF5E: case 0xFF5F: case 0xFF60: case 0xFF61: case 0xFF63: case 0xFF64:
        case 0xFF74: case 0xFF75: case 0xFF77: case 0xFF78: case 0xFF90: case 0xFF91:
            return true;
        default:
            return false;
    }
}
uint32_t Be32(const uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }

uint64_t CeilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }
uint64_t CeilShift(uint64_t value, uint32_t shift) {
    return shift >= 63 ? (value != 0) : CeilDiv(value, uint64_t{1} << shift);
}

// Reads at absolute offsets; a read that would pass the end of the file fails.
class Source {
public:
    Source(PakFileHandle* file, uint64_t length) : file_(file), length_(length) {}

    bool Read(uint64_t offset, void* buffer, size_t size) const {
        if (offset > length_ || size > length_ - offset) return false;
        return PakFileSeek(file_, static_cast<int64_t>(offset), SEEK_SET) == 0 &&
               PakFileRead(buffer, 1, size, file_) == size;
    }
    uint64_t length() const { return length_; }

private:
    PakFileHandle* file_;
    uint64_t length_;
};

// The smallest code-blocks and precincts and the most decomposition levels any COD or COC segment declares,
// main header and tile-part headers alike: each component of each tile is costed as if it had all of them.
struct CodingExtremes {
    uint32_t levels = 0;
    uint32_t blockWidthLog = 10, blockHeightLog = 10;
    uint32_t precinctWidthLog[2] = {15, 15};  // [0]: lowest resolution, [1]: the others
    uint32_t precinctHeightLog[2] = {15, 15};

    // The coding-style parameters (SPcod / SPcoc) after their style byte; false when they are cut short.
    bool Add(const uint8_t* p, size_t size, bool customPrecincts) {
        if (size < 5) return false;
        const uint32_t decompositions = std::min<uint32_t>(p[0], kMaxLevels);
        levels = std::max(levels, decompositions);
        blockWidthLog = std::min<uint32_t>(blockWidthLog, p[1] + 2u);
        blockHeightLog = std::min<uint32_t>(blockHeightLog, p[2] + 2u);
        if (!customPrecincts) return true;
        if (size < 5u + p[0] + 1u) return false;
        for (uint32_t r = 0; r <= decompositions; ++r) {
            const uint8_t sizes = p[5 + r];
            const int kind = r == 0 ? 0 : 1;
            precinctWidthLog[kind] = std::min<uint32_t>(precinctWidthLog[kind], sizes & 15);
            precinctHeightLog[kind] = std::min<uint32_t>(precinctHeightLog[kind], sizes >> 4);
        }
        return true;
    }

    // Code-blocks and band precincts of one tile-component of width x height samples, in bytes. Every count
    // is rounded up by one in each direction, for grids that do not start at a multiple of their cell size.
    uint64_t TileComponentBytes(uint64_t width, uint64_t height) const {
        uint64_t blocks = 0, precincts = 0;
        for (uint32_t r = 0; r <= levels; ++r) {
            const uint32_t shift = levels - r;
            const uint64_t resolutionWidth = CeilShift(width, shift) + 1;
            const uint64_t resolutionHeight = CeilShift(height, shift) + 1;
            const int kind = r == 0 ? 0 : 1;
            const uint32_t px = std::max<uint32_t>(precinctWidthLog[kind], kind);
            const uint32_t py = std::max<uint32_t>(precinctHeightLog[kind], kind);
            const uint64_t bands = r == 0 ? 1 : 3;
            // Above the lowest resolution each band is half the resolution, and so are its precincts.
            const uint64_t bandWidth = r == 0 ? resolutionWidth : resolutionWidth / 2 + 1;
            const uint64_t bandHeight = r == 0 ? resolutionHeight : resolutionHeight / 2 + 1;
            const uint32_t bx = std::min(blockWidthLog, px - kind), by = std::min(blockHeightLog, py - kind);
            blocks += bands * (CeilShift(bandWidth, bx) + 1) * (CeilShift(bandHeight, by) + 1);
            precincts += bands * (CeilShift(resolutionWidth, px) + 1) * (CeilShift(resolutionHeight, py) + 1);
        }
        return blocks * kBytesPerCodeBlock + precincts * kBytesPerPrecinct;
    }
};

struct Component {
    uint32_t dx = 1, dy = 1;
};

struct Siz {
    uint64_t x1 = 0, y1 = 0, x0 = 0, y0 = 0, tileWidth = 0, tileHeight = 0, tileX0 = 0, tileY0 = 0;
    std::vector<Component> components;
};

// The SIZ segment body (after its length), checked as the decoder checks it.
bool ParseSiz(const std::vector<uint8_t>& body, Siz& siz) {
    if (body.size() < 38) return false;
    const uint8_t* p = body.data();
    siz.x1 = Be32(p + 2), siz.y1 = Be32(p + 6), siz.x0 = Be32(p + 10), siz.y0 = Be32(p + 14);
    siz.tileWidth = Be32(p + 18), siz.tileHeight = Be32(p + 22);
    siz.tileX0 = Be32(p + 26), siz.tileY0 = Be32(p + 30);
    const uint32_t count = Be16(p + 34);
    if (count == 0 || count > kMaxSizComponents || body.size() != 36 + 3u * count) return false;
    if (siz.x0 >= siz.x1 || siz.y0 >= siz.y1 || siz.tileWidth == 0 || siz.tileHeight == 0) return false;
    if (siz.tileX0 > siz.x0 || siz.tileY0 > siz.y0 || siz.tileX0 + siz.tileWidth <= siz.x0 ||
        siz.tileY0 + siz.tileHeight <= siz.y0)
        return false;
    siz.components.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        siz.components[i].dx = p[36 + 3 * i + 1];
        siz.components[i].dy = p[36 + 3 * i + 2];
        if (siz.components[i].dx == 0 || siz.components[i].dy == 0) return false;
    }
    return true;
}

// A COD or COC segment body; false when it is malformed.
bool AddCodingStyle(uint16_t marker, const std::vector<uint8_t>& body, size_t componentCount, CodingExtremes& out) {
    if (marker == kCod) {
        // Scod, progression order, layers (2), multiple-component transform, then SPcod.
        if (body.size() < 5) return false;
        return out.Add(body.data() + 5, body.size() - 5, (body[0] & 1) != 0);
    }
    const size_t index = componentCount < 257 ? 1 : 2;  // Ccoc, then Scoc, then SPcoc
    if (body.size() < index + 1) return false;
    return out.Add(body.data() + index + 1, body.size() - index - 1, (body[index] & 1) != 0);
}

// One marker segment at offset: its marker, and its body when it is a SIZ, COD or COC segment.
struct Segment {
    uint16_t marker = 0;
    uint32_t length = 0;  // the length field, which counts itself
    std::vector<uint8_t> body;
};

enum class SegmentRead { Ok, End, Bad };

SegmentRead ReadSegment(const Source& in, uint64_t offset, Segment& segment) {
    uint8_t head[4];
    if (!in.Read(offset, head, 2)) return SegmentRead::End;
    segment.marker = static_cast<uint16_t>(Be16(head));
    if (segment.marker < 0xFF00) return SegmentRead::Bad;
    if (segment.marker == kSod) return SegmentRead::Ok;
    if (!in.Read(offset + 2, head + 2, 2)) return SegmentRead::End;
    segment.length = Be16(head + 2);
    if (segment.length < 2) return SegmentRead::Bad;
    segment.body.clear();
    if (segment.marker == kSiz || segment.marker == kCod || segment.marker == kCoc) {
        segment.body.resize(segment.length - 2);
        if (!in.Read(offset + 4, segment.body.data(), segment.body.size())) return SegmentRead::End;
    }
    return SegmentRead::Ok;
}

// Every COD and COC segment that can be read at any byte from offset to the end of the file, whatever lies
// around it: where the decoder looks for markers two bytes at a time it may take up the headers again at any of
// them. Bytes that do not make such a segment are passed over. Only the first bytes of a segment's body say
// anything about its code-blocks and precincts; those are read from the same chunk of the file.
void AddEveryCodingStyleFrom(const Source& in, uint64_t offset, size_t componentCount, CodingExtremes& styles) {
    constexpr size_t kChunk = 64 * 1024;
    // Marker, length, and the most of a body that the coding style is read from (COC: 2 bytes of component,
    // style, 5 of parameters, 33 precinct sizes).
    constexpr size_t kMostRead = 4 + 48;
    std::vector<uint8_t> chunk(kChunk + kMostRead);
    std::vector<uint8_t> body;
    while (offset + 4 <= in.length()) {
        const size_t size = static_cast<size_t>(std::min<uint64_t>(chunk.size(), in.length() - offset));
        if (!in.Read(offset, chunk.data(), size)) return;
        const size_t starts = offset + size == in.length() ? size : kChunk;
        for (size_t i = 0; i < starts && i + 4 <= size; ++i) {
            const uint16_t marker = static_cast<uint16_t>(Be16(&chunk[i]));
            if (marker != kCod && marker != kCoc) continue;
            const uint32_t length = Be16(&chunk[i + 2]);
            // A segment the file cannot hold whole is no segment the decoder reads.
            if (length < 2 || offset + i + 2 + length > in.length()) continue;
            const size_t bodySize = std::min<size_t>(length - 2, std::min(kMostRead - 4, size - i - 4));
            body.assign(chunk.begin() + static_cast<std::ptrdiff_t>(i + 4),
                        chunk.begin() + static_cast<std::ptrdiff_t>(i + 4 + bodySize));
            CodingExtremes candidate = styles;
            if (AddCodingStyle(marker, body, componentCount, candidate)) styles = candidate;
        }
        offset += starts;
    }
}

// Walks the code stream at offset: SIZ, the main header, then every tile-part header (found by the tile-part
// lengths), collecting the coding styles. Data cut off by the end of the file ends the walk: what is not in
// the file cannot ask the decoder for anything either. From a marker the decoder does not read by its length,
// where the walk and the decoder part ways, every coding style left in the file counts.
bool ScanCodestream(const Source& in, uint64_t offset, Siz& siz, CodingExtremes& styles) {
    Segment segment;
    uint8_t soc[2];
    if (!in.Read(offset, soc, 2) || Be16(soc) != kSoc) return false;
    offset += 2;
    if (ReadSegment(in, offset, segment) != SegmentRead::Ok || segment.marker != kSiz ||
        !ParseSiz(segment.body, siz))
        return false;
    offset += 2 + segment.length;

    bool inTilePart = false;
    uint64_t tilePartEnd = 0;  // 0: the last tile-part, which runs to the end of the code stream
    for (;;) {
        const SegmentRead read = ReadSegment(in, offset, segment);
        if (read == SegmentRead::End) return true;
        if (read == SegmentRead::Bad) return false;
        if (segment.marker == kSod) {
            if (!inTilePart || (tilePartEnd != 0 && offset + 2 > tilePartEnd)) return false;
            if (tilePartEnd == 0) return true;
            offset = tilePartEnd;
            inTilePart = false;
            // The end of the code stream, or of the file, ends the walk; another tile-part goes on.
            uint8_t next[2];
            if (!in.Read(offset, next, 2) || Be16(next) == kEoc) return true;
            if (Be16(next) != kSot) {
                AddEveryCodingStyleFrom(in, offset, siz.components.size(), styles);
                return true;
            }
            continue;
        }
        if (!DecoderReadsSegment(segment.marker)) {
            AddEveryCodingStyleFrom(in, offset, siz.components.size(), styles);
            return true;
        }
        if (segment.marker == kSot) {
            if (inTilePart) return false;
            uint8_t sot[10];
            if (segment.length != 10 || !in.Read(offset + 4, sot, sizeof sot - 2)) return false;
            const uint32_t tilePartLength = Be32(sot + 2);
            if (tilePartLength != 0 && tilePartLength < 14) return false;
            tilePartEnd = tilePartLength == 0 ? 0 : offset + tilePartLength;
            inTilePart = true;
        } else if (segment.marker == kCod || segment.marker == kCoc) {
            if (!AddCodingStyle(segment.marker, segment.body, siz.components.size(), styles)) return false;
        }
        offset += 2 + segment.length;
    }
}

// The offset and end of the code stream inside a JP2 file's "jp2c" box.
bool FindCodestreamBox(const Source& in, uint64_t& offset) {
    uint64_t position = 0;
    while (position + 8 <= in.length()) {
        uint8_t head[16];
        if (!in.Read(position, head, 8)) return false;
        uint64_t boxLength = Be32(head);
        uint64_t headerLength = 8;
        if (boxLength == 1) {
            if (!in.Read(position + 8, head + 8, 8)) return false;
            boxLength = uint64_t{Be32(head + 8)} << 32 | Be32(head + 12);
            headerLength = 16;
        } else if (boxLength == 0) {
            boxLength = in.length() - position;
        }
        if (boxLength < headerLength) return false;
        if (Be32(head + 4) == 0x6A703263) {  // "jp2c"
            offset = position + headerLength;
            return true;
        }
        if (boxLength > in.length() - position) return false;
        position += boxLength;
    }
    return false;
}

}  // namespace

std::optional<Jpeg2000Demand> ForeseeJpeg2000Demand(PakFileHandle* file, bool jp2) {
    if (PakFileSeek(file, 0, SEEK_END) != 0) return std::nullopt;
    const int64_t length = PakFileTell(file);
    if (length <= 0) return std::nullopt;
    const Source in(file, static_cast<uint64_t>(length));

    uint64_t codestream = 0;
    if (jp2 && !FindCodestreamBox(in, codestream)) return std::nullopt;
    Siz siz;
    CodingExtremes styles;
    if (!ScanCodestream(in, codestream, siz, styles)) return std::nullopt;
    // Every later product stays far inside 64 bits once the picture is within the size every decoder accepts.
    if (!IsAcceptableImageSize(static_cast<int64_t>(siz.x1 - siz.x0), static_cast<int64_t>(siz.y1 - siz.y0)))
        return std::nullopt;

    const uint64_t tilesAcross = CeilDiv(siz.x1 - siz.tileX0, siz.tileWidth);
    const uint64_t tilesDown = CeilDiv(siz.y1 - siz.tileY0, siz.tileHeight);
    const uint64_t tiles = tilesAcross * tilesDown;
    // The largest tile, clipped to the picture.
    const uint64_t tileWidth = std::min(siz.tileWidth, siz.x1 - siz.x0);
    const uint64_t tileHeight = std::min(siz.tileHeight, siz.y1 - siz.y0);

    Jpeg2000Demand demand;
    demand.components = static_cast<uint32_t>(siz.components.size());
    demand.workBytes = tiles * (kBytesPerTile + kBytesPerTileComponent * siz.components.size());
    for (const Component& c : siz.components) {
        const uint64_t width = CeilDiv(siz.x1, c.dx) - CeilDiv(siz.x0, c.dx);
        const uint64_t height = CeilDiv(siz.y1, c.dy) - CeilDiv(siz.y0, c.dy);
        demand.planeBytes += width * height * 4;
        const uint64_t tileComponentWidth = std::min(CeilDiv(tileWidth, c.dx) + 1, width);
        const uint64_t tileComponentHeight = std::min(CeilDiv(tileHeight, c.dy) + 1, height);
        // A picture of one tile is decoded straight into its planes; otherwise each tile has its own buffers.
        if (tiles > 1) demand.workBytes += tileComponentWidth * tileComponentHeight * 4;
        demand.workBytes += styles.TileComponentBytes(tileComponentWidth, tileComponentHeight);
    }
    return demand;
}

}  // namespace ImageLib
