#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Hand-built GIF files for the decoder tests: a code packer for streams with exactly the codes a test wants, and
// a plain LZW encoder for whole pictures.
namespace gif_test {

// Packs codes of varying width least significant bit first, as GIF image data is packed.
class CodeWriter {
 public:
  void Put(int code, int width) {
    mBits |= static_cast<uint64_t>(code) << mCount;
    mCount += width;
    while (mCount >= 8) Flush8();
  }
  std::string Finish() {
    if (mCount > 0) Flush8();
    return mBytes;
  }

 private:
  void Flush8() {
    mBytes.push_back(static_cast<char>(mBits & 0xFF));
    mBits >>= 8;
    mCount = mCount > 8 ? mCount - 8 : 0;
  }
  uint64_t mBits = 0;
  int mCount = 0;
  std::string mBytes;
};

// The bytes as a chain of data sub-blocks of at most 255 bytes, with the empty block that ends it.
inline std::string SubBlocks(const std::string& bytes, bool terminate = true) {
  std::string out;
  for (size_t at = 0; at < bytes.size(); at += 255) {
    const size_t n = std::min<size_t>(255, bytes.size() - at);
    out.push_back(static_cast<char>(n));
    out.append(bytes, at, n);
  }
  if (terminate) out.push_back('\0');
  return out;
}

inline std::string Le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// A colour table of 2^bits entries; entry i is (i, 2i, 3i) modulo 256.
inline std::string ColourTable(int bits) {
  std::string out;
  for (int i = 0; i < (1 << bits); ++i) {
    out.push_back(static_cast<char>(i));
    out.push_back(static_cast<char>(2 * i));
    out.push_back(static_cast<char>(3 * i));
  }
  return out;
}

inline uint32_t TableColour(int i) {
  return 0xFF000000u | uint32_t(i & 0xFF) << 16 | uint32_t((2 * i) & 0xFF) << 8 | uint32_t((3 * i) & 0xFF);
}

// "GIF89a", a logical screen with a global table of 2^bits entries (none for bits 0).
inline std::string Header(int screenWidth, int screenHeight, int bits, const char* version = "GIF89a") {
  std::string out = version;
  out += Le16(screenWidth) + Le16(screenHeight);
  out.push_back(static_cast<char>(bits > 0 ? 0x80 | (bits - 1) : 0));
  out += std::string(2, '\0');
  if (bits > 0) out += ColourTable(bits);
  return out;
}

// A graphic control extension.
inline std::string ControlExtension(int flags, int transparentIndex) {
  return std::string{'\x21', '\xF9', '\x04', static_cast<char>(flags), '\0', '\0',
                     static_cast<char>(transparentIndex), '\0'};
}

// An image descriptor; flags carry the interlace bit and a local table's size.
inline std::string Descriptor(int width, int height, int flags = 0) {
  return std::string{'\x2C'} + Le16(0) + Le16(0) + Le16(width) + Le16(height) + std::string{static_cast<char>(flags)};
}

// Encodes the indices with LZW at the minimum code size. With clearWhenFull the table is reset when it fills, as
// most encoders do; without it the encoder keeps sending 12-bit codes against the full table.
inline std::string Lzw(const std::vector<uint8_t>& indices, int minCodeSize, bool clearWhenFull = true) {
  const int clear = 1 << minCodeSize;
  CodeWriter writer;
  int width = minCodeSize + 1;
  int next = clear + 2;
  std::map<std::pair<int, int>, int> table;
  writer.Put(clear, width);
  int current = -1;
  for (uint8_t pixel : indices) {
    if (current < 0) {
      current = pixel;
      continue;
    }
    const auto found = table.find({current, pixel});
    if (found != table.end()) {
      current = found->second;
      continue;
    }
    writer.Put(current, width);
    if (next < 4096) {
      table[{current, pixel}] = next++;
      // The decoder widens its codes once the entry it adds reaches the next power of two, one code later.
      if (next - 1 == (1 << width) && width < 12) ++width;
    } else if (clearWhenFull) {
      writer.Put(clear, width);
      table.clear();
      next = clear + 2;
      width = minCodeSize + 1;
    }
    current = pixel;
  }
  if (current >= 0) writer.Put(current, width);
  writer.Put(clear + 1, width);
  return std::string{static_cast<char>(minCodeSize)} + SubBlocks(writer.Finish());
}

}  // namespace gif_test
