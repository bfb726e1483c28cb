#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Plix {

// A growable byte array written and read at bit granularity. Bit n of the stream is bit (n mod 8) of byte n / 8,
// least significant bit first; multi-byte values are little-endian. Writing always appends at the end; reading
// has its own position, so a buffer is filled once and then read back from the start.
//
// Sizes and positions are counted in bits in a signed 32-bit int, so a buffer holds at most kMaxByteLength bytes
// (just under 256 MiB). Writes that would pass that limit are dropped, and AssignBytes refuses more.
class Buffer {
public:
    static constexpr int kMaxByteLength = INT32_MAX / 8;
    static constexpr int kMaxBitLength = kMaxByteLength * 8;

    Buffer() = default;
    virtual ~Buffer() = default;

    Buffer(const Buffer&) = default;
    Buffer& operator=(const Buffer&) = default;
    Buffer(Buffer&&) noexcept = default;
    Buffer& operator=(Buffer&&) noexcept = default;

    void WriteByte(uint8_t value);
    // The low `count` bits of value, least significant first. Counts above 32 write 32 bits.
    void WriteBits(uint32_t value, int count);
    void WriteBoolean(bool value);
    void WriteShort(int16_t value);
    void WriteLong(int32_t value);
    // A 16-bit length followed by the bytes. Strings longer than 65,535 bytes are cut to their first 65,535
    // bytes, so the stored length always matches the bytes that follow it.
    void WriteString(const std::string& text);
    void WriteBytes(const void* bytes, int count);
    // Replaces the whole contents with a copy of the bytes. Returns false (and leaves the buffer empty) when
    // count is negative or above kMaxByteLength.
    bool AssignBytes(const void* bytes, int count);

    // Reads past the data never fail: ReadByte returns 0 without moving, ReadBits stops early with the bits
    // read so far. Callers detect the end with AtEnd().
    uint8_t ReadByte();
    // Counts above 32 read 32 bits.
    int32_t ReadBits(int count, bool signExtend);
    bool ReadBoolean();
    int16_t ReadShort();
    int32_t ReadLong();
    void ReadBytes(void* destination, int count);
    std::string ReadString();

    // The first byte, or null when the buffer holds no bytes.
    const uint8_t* Data() const { return bytes_.empty() ? nullptr : bytes_.data(); }
    int ByteLength() const { return (bitLength_ + 7) / 8; }
    int BitLength() const { return bitLength_; }
    int ReadPosition() const { return readPos_; }
    int WritePosition() const { return writePos_; }
    bool AtEnd() const { return readPos_ >= bitLength_; }
    void Rewind() { readPos_ = 0; }
    void Clear();

private:
    bool HasRoomFor(int bits) const { return writePos_ <= kMaxBitLength - bits; }
    void AdvanceWrite(int bits);

    std::vector<uint8_t> bytes_;
    int bitLength_ = 0;
    int readPos_ = 0;
    int writePos_ = 0;
};

}  // namespace Plix
