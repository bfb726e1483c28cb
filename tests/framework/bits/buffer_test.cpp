/*
 * Tests Plix::Buffer, a bit stream whose write end and read position move independently. Bit
 * fields are packed from the least significant bit of each byte upward, and shorts and longs go
 * low byte first at any bit alignment. Strings carry a 16-bit length and are cut to 65535 bytes.
 * Reads past the written data give 0. Bit counts above 32 are clamped, and negative counts do
 * nothing. Rewind moves only the read position back to 0, Clear empties everything, and
 * AssignBytes replaces the contents and puts the write end after them.
 */
#include "framework/bits/buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

using Plix::Buffer;

// Copies the written bytes out for comparison; an empty buffer has a null Data, so that case
// returns an empty vector instead of building a range from null.
std::vector<uint8_t> Bytes(const Buffer& b) {
    if (b.Data() == nullptr)
        return {};
    return {b.Data(), b.Data() + b.ByteLength()};
}

TEST(Buffer, BitFieldsAndUnalignedBytesPackLeastSignificantFirst) {
    Buffer b;
    // 5 fills bits 0-2 with 101, and 0xFF then fills bits 3-10: the first byte is 11111101 (0xFD),
    // and the three ones left over make the second byte 0x07, 11 bits in all.
    b.WriteBits(5, 3);
    b.WriteByte(0xFF);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0xFD, 0x07}));
    EXPECT_EQ(b.BitLength(), 11);
    EXPECT_EQ(b.ReadBits(3, false), 5);
    EXPECT_EQ(b.ReadByte(), 0xFF);
    EXPECT_TRUE(b.AtEnd());

    Buffer s;
    s.WriteBits(6, 3);  // 110
    // A signed read takes the top bit of the 3-bit field as the sign: 110 becomes -2.
    EXPECT_EQ(s.ReadBits(3, true), -2);
    s.Rewind();
    EXPECT_EQ(s.ReadBits(3, false), 6);

    Buffer full;
    full.WriteBits(0x80000000u, 32);
    // With all 32 bits taken, the field's top bit is already the int's sign bit, so 0x80000000
    // comes back as INT32_MIN.
    EXPECT_EQ(full.ReadBits(32, true), INT32_MIN);  // no extension beyond 32 bits

    Buffer v;
    v.WriteShort(0x1234);
    v.WriteLong(1);
    v.WriteBoolean(true);
    v.WriteString("");
    // 0x1234 is written as 34 12 and 1 as 01 00 00 00, and the empty string writes only its zero
    // length.
    EXPECT_EQ(Bytes(v), (std::vector<uint8_t>{0x34, 0x12, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}));
    EXPECT_EQ(v.ReadShort(), 0x1234);
    EXPECT_EQ(v.ReadLong(), 1);
    EXPECT_TRUE(v.ReadBoolean());
    EXPECT_EQ(v.ReadString(), "");
    EXPECT_TRUE(v.AtEnd());
}

TEST(Buffer, LengthsPositionsAndEmptyState) {
    Buffer b;
    EXPECT_EQ(b.Data(), nullptr);
    EXPECT_EQ(b.ByteLength(), 0);
    // Rewinding an empty buffer is harmless, and it reads as already at its end.
    b.Rewind();
    EXPECT_TRUE(b.AtEnd());

    // 9 bits need 2 bytes.
    b.WriteBits(0x1FF, 9);
    EXPECT_EQ(b.ByteLength(), 2);
    EXPECT_FALSE(b.AtEnd());

    b.Clear();
    EXPECT_EQ(b.Data(), nullptr);
    EXPECT_EQ(b.BitLength(), 0);
    EXPECT_EQ(b.WritePosition(), 0);
    EXPECT_EQ(b.ReadPosition(), 0);
}

TEST(Buffer, ReadsPastTheEndReturnZeroWithoutMoving) {
    Buffer b;
    b.WriteByte(0xA5);
    EXPECT_EQ(b.ReadBits(4, false), 0x5);
    EXPECT_EQ(b.ReadByte(), 0);  // needs half of a byte that is not there
    EXPECT_EQ(b.ReadPosition(), 4);
    EXPECT_EQ(b.ReadBits(8, false), 0xA);  // stops early with the four bits left
    EXPECT_EQ(b.ReadPosition(), 8);
    // Unlike ReadBits, a fixed-size read gives 0 unless all its bits are there, and the position
    // then stays where it was.
    EXPECT_EQ(b.ReadLong(), 0);
    EXPECT_EQ(b.ReadPosition(), 8);

    // Unwritten high bits of the last byte read as 0; a short read sign-extends from the last bit it took.
    Buffer c;
    c.WriteBits(1, 1);
    // Four bits are taken as 0001: the top taken bit is clear, so the result is 1.
    EXPECT_EQ(c.ReadBits(4, true), 1);
    Buffer d;
    d.WriteByte(0x80);
    d.ReadBits(4, false);
    // The four bits taken are 1000. Bit 3 is set, so bits 4-31 become ones: 0xFFFFFF08 is -248.
    EXPECT_EQ(d.ReadBits(8, true), -248);  // bits 1000 taken, then extended from bit 8
}

TEST(Buffer, BitCountsAboveThirtyTwoAreClampedAndNegativeOnesIgnored) {
    Buffer b;
    // 40 is clamped to 32, so exactly one 32-bit field is written.
    b.WriteBits(0xFFFFFFFFu, 40);
    EXPECT_EQ(b.BitLength(), 32);
    b.WriteBits(0xFFFFFFFFu, -3);
    EXPECT_EQ(b.BitLength(), 32);
    b.WriteByte(0x3C);
    // 64 is clamped to 32, and 32 signed ones read as -1. The position stops at 32, which leaves
    // the byte after it.
    EXPECT_EQ(b.ReadBits(64, true), -1);
    EXPECT_EQ(b.ReadPosition(), 32);
    // A negative count reads nothing and does not move, so the next ReadByte still gets 0x3C.
    EXPECT_EQ(b.ReadBits(-1, true), 0);
    EXPECT_EQ(b.ReadByte(), 0x3C);
}

TEST(Buffer, StringsKeepEveryLaterFieldInStep) {
    // These lengths sit on either side of the 15-bit and 16-bit boundaries and past the 65535 cap.
    for (const size_t length : {size_t{0}, size_t{1}, size_t{32767}, size_t{32768}, size_t{65535}, size_t{65536},
                                size_t{70000}}) {
        SCOPED_TRACE(length);
        std::string text(length, '\0');
        for (size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>(i * 7 + 3);
        Buffer b;
        b.WriteBits(1, 3);  // odd alignment
        b.WriteString(text);
        b.WriteLong(0x12345678);

        // A string longer than 65535 bytes keeps only its first 65535. For 70000, the bit length
        // is 3 + 16 + 524280 + 32 = 524331.
        const size_t stored = std::min<size_t>(length, 65535);
        EXPECT_EQ(b.BitLength(), static_cast<int>(3 + 16 + 8 * stored + 32));
        EXPECT_EQ(b.ReadBits(3, false), 1);
        const std::string back = b.ReadString();
        EXPECT_EQ(back.size(), stored);
        EXPECT_TRUE(back == text.substr(0, stored));
        // The long is only found if the stored length matches the bytes actually written after it.
        EXPECT_EQ(b.ReadLong(), 0x12345678);
        EXPECT_TRUE(b.AtEnd());
    }
}

TEST(Buffer, AssignBytesReplacesContentsAndKeepsTheWriteEnd) {
    Buffer b;
    b.WriteBits(0x7, 3);
    b.ReadBits(2, false);
    const uint8_t data[] = {0x11, 0x22, 0x33};
    ASSERT_TRUE(b.AssignBytes(data, 3));
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x11, 0x22, 0x33}));
    // The write end goes to the end of the three assigned bytes: 24 bits.
    EXPECT_EQ(b.BitLength(), 24);
    EXPECT_EQ(b.ReadPosition(), 2);  // the read position is the caller's business
    b.Rewind();

    // A write after the assignment appends instead of OR-ing into the assigned bytes.
    b.WriteByte(0x44);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
    uint8_t back[4] = {};
    b.ReadBytes(back, 4);
    EXPECT_EQ(back[3], 0x44);

    // A null pointer with a length of 0 is accepted and leaves the buffer empty.
    ASSERT_TRUE(b.AssignBytes(nullptr, 0));
    EXPECT_EQ(b.Data(), nullptr);

    // An impossible size is refused before a single byte is read (ASan would see the over-read).
    b.AssignBytes(data, 3);
    EXPECT_FALSE(b.AssignBytes(data, Buffer::kMaxByteLength + 1));
    EXPECT_FALSE(b.AssignBytes(data, -1));
    // A refused size does not keep the three bytes assigned before it: the buffer is left empty.
    EXPECT_EQ(b.ByteLength(), 0);
    EXPECT_EQ(b.WritePosition(), 0);
}

// A random mix of typed writes at random bit alignments reads back value for value.
TEST(Buffer, RandomTypedWritesRoundTrip) {
    struct Bits {
        uint32_t value;
        int count;
    };
    using Field = std::variant<Bits, uint8_t, bool, int16_t, int32_t, std::string>;

    // The fixed seed makes every run go through the same 200 rounds, so a failure can be
    // reproduced.
    std::mt19937 rng(20240601);
    for (int round = 0; round < 200; ++round) {
        std::vector<Field> fields;
        Buffer b;
        // 0 to 39 fields; a round with none checks that an empty buffer is at its end.
        const int n = static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) {
            switch (rng() % 6) {
            case 0: {
                const int count = static_cast<int>(rng() % 33);
                // The mask keeps the value within count bits, and a count of 0 gives 0. A count of
                // 32 takes the raw number, because 1u << 32 is undefined.
                const uint32_t value = count == 32 ? rng() : rng() & ((1u << count) - 1u);
                b.WriteBits(value, count);
                fields.emplace_back(Bits{value, count});
                break;
            }
            case 1: {
                const auto v = static_cast<uint8_t>(rng());
                b.WriteByte(v);
                fields.emplace_back(v);
                break;
            }
            case 2: {
                const bool v = rng() & 1u;
                b.WriteBoolean(v);
                fields.emplace_back(v);
                break;
            }
            case 3: {
                const auto v = static_cast<int16_t>(rng());
                b.WriteShort(v);
                fields.emplace_back(v);
                break;
            }
            case 4: {
                const auto v = static_cast<int32_t>(rng());
                b.WriteLong(v);
                fields.emplace_back(v);
                break;
            }
            default: {
                std::string s(rng() % 20, '\0');
                for (char& c : s)
                    c = static_cast<char>(rng());
                b.WriteString(s);
                fields.emplace_back(s);
                break;
            }
            }
        }
        for (size_t i = 0; i < fields.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << " field " << i);
            const Field& f = fields[i];
            if (const auto* bits = std::get_if<Bits>(&f))
                EXPECT_EQ(static_cast<uint32_t>(b.ReadBits(bits->count, false)), bits->value);
            else if (const auto* byte = std::get_if<uint8_t>(&f))
                EXPECT_EQ(b.ReadByte(), *byte);
            else if (const auto* flag = std::get_if<bool>(&f))
                EXPECT_EQ(b.ReadBoolean(), *flag);
            else if (const auto* s16 = std::get_if<int16_t>(&f))
                EXPECT_EQ(b.ReadShort(), *s16);
            else if (const auto* s32 = std::get_if<int32_t>(&f))
                EXPECT_EQ(b.ReadLong(), *s32);
            else
                EXPECT_EQ(b.ReadString(), std::get<std::string>(f));
        }
        EXPECT_TRUE(b.AtEnd());
        // The read position ends exactly at the bit length, with no bits skipped or left over.
        EXPECT_EQ(b.ReadPosition(), b.BitLength());
    }
}

}  // namespace
