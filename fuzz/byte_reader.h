#pragma once

// Reads a fuzz input as little-endian fields; bytes past the end read as 0, so every input is a valid one.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace fuzz_support {

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    int8_t S8() { return static_cast<int8_t>(Byte()); }
    uint16_t U16() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    int16_t S16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() {
        const uint32_t low = U16();
        return low | (static_cast<uint32_t>(U16()) << 16);
    }
    // Four bytes as raw float bits (NaN, infinities, huge and denormal values) or as 16.16 fixed point, so that
    // small mutations of a fixed value stay in range.
    float Float(bool raw) {
        const uint32_t bits = U32();
        return raw ? std::bit_cast<float>(bits) : static_cast<float>(static_cast<int32_t>(bits)) / 65536.0f;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace fuzz_support
