#include "framework/bits/buffer.h"

#include <algorithm>
#include <cstring>

namespace Plix {

namespace {

constexpr int kMaxStringLength = 0xFFFF;

int ClampBitCount(int count) { return std::clamp(count, 0, 32); }

}  // namespace

void Buffer::AdvanceWrite(int bits) {
    writePos_ += bits;
    bitLength_ = std::max(bitLength_, writePos_);
}

void Buffer::WriteByte(uint8_t value) {
    if (!HasRoomFor(8))
        return;
    const unsigned shift = static_cast<unsigned>(writePos_ % 8);
    const unsigned v = value;
    if (shift == 0) {
        bytes_.push_back(value);
    } else {
        // The low bits fill the unwritten high bits of the last byte; the rest start a new byte.
        bytes_.back() = static_cast<uint8_t>(bytes_.back() | ((v << shift) & 0xFFu));
        bytes_.push_back(static_cast<uint8_t>(v >> (8u - shift)));
    }
    AdvanceWrite(8);
}

void Buffer::WriteBits(uint32_t value, int count) {
    count = ClampBitCount(count);
    if (!HasRoomFor(count))
        return;
    for (int i = 0; i < count; ++i) {
        if (writePos_ % 8 == 0)
            bytes_.push_back(0);
        if ((value >> static_cast<unsigned>(i)) & 1u)
            bytes_[static_cast<size_t>(writePos_ / 8)] |= static_cast<uint8_t>(1u << static_cast<unsigned>(writePos_ % 8));
        ++writePos_;
    }
    bitLength_ = std::max(bitLength_, writePos_);
}

void Buffer::WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }

void Buffer::WriteShort(int16_t value) {
    const auto v = static_cast<uint16_t>(value);
    WriteByte(static_cast<uint8_t>(v & 0xFFu));
    WriteByte(static_cast<uint8_t>(v >> 8));
}

void Buffer::WriteLong(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (unsigned i = 0; i < 4; ++i)
        WriteByte(static_cast<uint8_t>((v >> (8 * i)) & 0xFFu));
}

void Buffer::WriteString(const std::string& text) {
    // The length field holds 16 bits: a longer string keeps its first 65,535 bytes rather than storing a
    // wrapped length that would throw every later field out of step.
    const size_t length = std::min(text.size(), static_cast<size_t>(kMaxStringLength));
    WriteShort(static_cast<int16_t>(static_cast<uint16_t>(length)));
    WriteBytes(text.data(), static_cast<int>(length));
}

void Buffer::WriteBytes(const void* bytes, int count) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (int i = 0; i < count; ++i)
        WriteByte(p[i]);
}

bool Buffer::AssignBytes(const void* bytes, int count) {
    if (count < 0 || count > kMaxByteLength) {
        Clear();
        return false;
    }
    const auto* p = static_cast<const uint8_t*>(bytes);
    bytes_.assign(p, p + count);
    bitLength_ = count * 8;
    // The write position must keep marking the end, or a later unaligned write would OR into the assigned
    // bytes. The read position stays where it was; callers Clear() before assigning.
    writePos_ = bitLength_;
    return true;
}

uint8_t Buffer::ReadByte() {
    // A byte read needs every byte it touches.
    const int64_t lastByte = (static_cast<int64_t>(readPos_) + 7) / 8;
    if (lastByte >= static_cast<int64_t>(bytes_.size()))
        return 0;
    const unsigned shift = static_cast<unsigned>(readPos_ % 8);
    const size_t k = static_cast<size_t>(readPos_ / 8);
    unsigned result = bytes_[k];
    if (shift != 0)
        result = ((result >> shift) | (static_cast<unsigned>(bytes_[k + 1]) << (8u - shift))) & 0xFFu;
    readPos_ += 8;
    return static_cast<uint8_t>(result);
}

int32_t Buffer::ReadBits(int count, bool signExtend) {
    count = ClampBitCount(count);
    uint32_t result = 0;
    bool lastBit = false;
    for (int i = 0; i < count; ++i) {
        const size_t k = static_cast<size_t>(readPos_ / 8);
        if (k >= bytes_.size())
            break;
        lastBit = (bytes_[k] >> static_cast<unsigned>(readPos_ % 8)) & 1u;
        ++readPos_;
        if (lastBit)
            result |= 1u << static_cast<unsigned>(i);
    }
    if (signExtend && count < 32 && lastBit)
        result |= ~0u << static_cast<unsigned>(count);
    return static_cast<int32_t>(result);
}

bool Buffer::ReadBoolean() { return ReadByte() != 0; }

int16_t Buffer::ReadShort() {
    const unsigned low = ReadByte();
    const unsigned high = ReadByte();
    return static_cast<int16_t>(static_cast<uint16_t>((high << 8) | low));
}

int32_t Buffer::ReadLong() {
    uint32_t v = 0;
    for (unsigned i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(ReadByte()) << (8 * i);
    return static_cast<int32_t>(v);
}

void Buffer::ReadBytes(void* destination, int count) {
    auto* p = static_cast<uint8_t*>(destination);
    for (int i = 0; i < count; ++i)
        p[i] = ReadByte();
}

std::string Buffer::ReadString() {
    // The length is unsigned: strings of 32,768 bytes and more read back whole.
    const unsigned length = static_cast<uint16_t>(ReadShort());
    std::string text(length, '\0');
    for (unsigned i = 0; i < length; ++i)
        text[i] = static_cast<char>(ReadByte());
    return text;
}

void Buffer::Clear() {
    bytes_.clear();
    bitLength_ = 0;
    readPos_ = 0;
    writePos_ = 0;
}

}  // namespace Plix
