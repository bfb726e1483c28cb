/*
 * Writes and reads the demo file, with every field little-endian. The layout is magic, version and
 * seed, then a 16-bit length with the product version. Next comes a 32-bit length with a marker
 * block (a count, then a name length, name and update for each marker), then the update count and
 * the stream. ParseDemoFile reads through a bounds-checked Reader whose reads fail instead of
 * running past the end. Only versions 2 and up carry the marker block. ReadDemoCount caps a count
 * read from a stream by the bytes that follow it.
 */
#include "framework/demo/demo_format.h"

#include <algorithm>

#include "framework/bits/buffer.h"

namespace Plix {

namespace {

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Reads fields off a byte range; every read states whether the bytes were there.
class Reader {
public:
    // Every read checks Left() first, so pos_ never passes size_; Skip does no check, and its
    // caller must bound n.
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t Left() const { return size_ - pos_; }
    bool U16(uint32_t& v) {
        if (Left() < 2) return false;
        v = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8;
        pos_ += 2;
        return true;
    }
    bool U32(uint32_t& v) {
        if (Left() < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(data_[pos_ + size_t(i)]) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool Bytes(size_t n, std::string& text) {
        if (Left() < n) return false;
        text.assign(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return true;
    }
    const uint8_t* Here() const { return data_ + pos_; }
    void Skip(size_t n) { pos_ += n; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace

// The value ReadLong returns is capped by the whole bytes left. With 100 bits left the cap is 12,
// so a count of 1000 becomes 12; no bits left gives 0.
uint32_t ReadDemoCount(Buffer& stream) {
    const uint32_t count = uint32_t(stream.ReadLong());
    const int bitsLeft = stream.BitLength() - stream.ReadPosition();
    return std::min(count, bitsLeft > 0 ? uint32_t(bitsLeft) / 8 : 0u);
}

std::vector<uint8_t> BuildDemoFile(const DemoFileContents& demo) {
    std::vector<uint8_t> out;
    PutU32(out, kDemoMagic);
    PutU32(out, kDemoVersion);
    PutU32(out, demo.seed);
    // The stored length and the bytes agree: a longer text is cut to what 16 bits can count.
    const size_t n = std::min<size_t>(demo.productVersion.size(), 0xFFFF);
    PutU16(out, uint32_t(n));
    out.insert(out.end(), demo.productVersion.begin(), demo.productVersion.begin() + std::ptrdiff_t(n));

    // The block is built on its own so that its length can be written before it.
    std::vector<uint8_t> block;
    PutU32(block, uint32_t(demo.markers.size()));
    for (const DemoFileMarker& m : demo.markers) {
        const size_t len = std::min<size_t>(m.name.size(), 0xFFFF);
        PutU16(block, uint32_t(len));
        block.insert(block.end(), m.name.begin(), m.name.begin() + std::ptrdiff_t(len));
        PutU32(block, m.update);
    }
    PutU32(out, uint32_t(block.size()));
    out.insert(out.end(), block.begin(), block.end());
    PutU32(out, demo.updateCount);
    out.insert(out.end(), demo.stream.begin(), demo.stream.end());
    return out;
}

bool ParseDemoFile(const uint8_t* data, size_t size, const std::string& expectedVersion, DemoFileContents& out,
                   std::string& error) {
    // Every structural failure gives the same message.
    const std::string invalid = "Invalid demo file.";
    Reader r(data, size);
    DemoFileContents demo;
    uint32_t magic = 0;
    if (!r.U32(magic) || magic != kDemoMagic) {
        error = invalid;
        return false;
    }
    uint32_t textLength = 0;
    // Any version number is accepted; the only difference is whether it is 2 or more, which
    // decides the layout below.
    if (!r.U32(demo.version) || !r.U32(demo.seed) || !r.U16(textLength)) {
        error = invalid;
        return false;
    }
    // The whole stored text is read and compared, however long it is, so that the fields after it are read
    // from their own place.
    if (!r.Bytes(textLength, demo.productVersion)) {
        error = invalid;
        return false;
    }
    if (demo.productVersion != expectedVersion) {
        error = "This demo file appears to be for '" + demo.productVersion + "'";
        return false;
    }
    if (demo.version >= 2) {
        uint32_t blockLength = 0;
        // The block must leave at least one byte after it; the update count and a non-empty stream
        // are checked afterwards.
        if (!r.U32(blockLength) || blockLength >= r.Left()) {
            error = invalid;
            return false;
        }
        Reader block(r.Here(), blockLength);
        r.Skip(blockLength);
        uint32_t count = 0;
        // A block shorter than 4 bytes leaves count at 0, so the file is read with no markers.
        block.U32(count);
        // Each marker takes at least 6 bytes, so the count cannot ask for more records than the block holds.
        while (demo.markers.size() < count && block.Left() > 0) {
            DemoFileMarker m;
            uint32_t nameLength = 0;
            // A truncated record ends the loop, and the count check below then refuses the file.
            if (!block.U16(nameLength) || !block.Bytes(nameLength, m.name) || !block.U32(m.update)) {
                break;
            }
            demo.markers.push_back(std::move(m));
        }
        // Bytes in the block after the counted markers are ignored.
        if (demo.markers.size() < count) {
            error = invalid;
            return false;
        }
    }
    // The stream must hold at least one byte, and all of the rest of the file is taken as the
    // stream.
    if (!r.U32(demo.updateCount) || r.Left() == 0) {
        error = invalid;
        return false;
    }
    demo.stream.assign(r.Here(), r.Here() + r.Left());
    out = std::move(demo);
    return true;
}

}  // namespace Plix
