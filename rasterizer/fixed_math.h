#pragma once

// Internal: the 16.16 arithmetic of the scan-conversion frame. Every 32-bit result keeps its low 32 bits
// (wrapping), every 64-bit product keeps its low 64 bits, and shifts of negative values are arithmetic:
// the operations are total, so hostile vertices give wrong numbers but never undefined behaviour.

#include <cstdint>

namespace raster_detail {

constexpr int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
constexpr int32_t WrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
constexpr int32_t WrapMul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
constexpr int32_t WrapShl16(int32_t a) { return static_cast<int32_t>(static_cast<uint32_t>(a) << 16); }

// The least whole number not below the 16.16 value v.
constexpr int32_t Ceil16(int32_t v) { return WrapAdd(v, 0xFFFF) >> 16; }

// 2^48 / d, truncated toward zero; d is never 0 where it is used.
constexpr int64_t Inverse(int32_t d) { return (int64_t{1} << 48) / d; }

constexpr int64_t MulWide(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

// (delta * inverse) >> 32: the 16.16 ratio delta / d once `inverse` = Inverse(d).
constexpr int32_t SlopeBy(int32_t delta, int64_t inverse) { return static_cast<int32_t>(MulWide(delta, inverse) >> 32); }

// (a * b) >> 16 with a 64-bit product.
constexpr int32_t Scale(int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} * b) >> 16); }

}  // namespace raster_detail
