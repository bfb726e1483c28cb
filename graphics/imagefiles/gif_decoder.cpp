#include "graphics/imagefiles/gif_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace ImageLib {

size_t GifMemoryInput::Read(uint8_t* buffer, size_t size) {
  const size_t count = std::min(size, mBytes.size() - mPosition);
  if (count > 0) std::memcpy(buffer, mBytes.data() + mPosition, count);
  mPosition += count;
  return count;
}

int GifReadSubBlock(GifInput& input, uint8_t* buffer) {
  uint8_t length = 0;
  if (input.Read(&length, 1) != 1) return 0;
  return static_cast<int>(input.Read(buffer, length));
}

namespace {

constexpr int kMaxCodes = 4096;  // codes are at most 12 bits wide
constexpr int kMaxMinCodeSize = 11;
constexpr uint32_t kOpaqueBlack = 0xFF000000;

using Palette = std::array<uint32_t, 256>;

bool ReadExactly(GifInput& input, uint8_t* buffer, size_t size) { return input.Read(buffer, size) == size; }

int ReadByte(GifInput& input) {
  uint8_t byte = 0;
  return input.Read(&byte, 1) == 1 ? byte : -1;
}

uint16_t Little16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A colour table of 2^((packed & 7) + 1) entries as opaque ARGB words. Indices past the table (and every index of a
// file without a table) are opaque black, so no byte of the image data can read outside the palette.
bool ReadColourTable(GifInput& input, uint8_t packed, Palette& palette) {
  const size_t entries = size_t{2} << (packed & 7);
  std::array<uint8_t, 3 * 256> rgb;
  if (!ReadExactly(input, rgb.data(), 3 * entries)) return false;
  palette.fill(kOpaqueBlack);
  for (size_t i = 0; i < entries; ++i) {
    palette[i] = kOpaqueBlack | uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  }
  return true;
}

// The variable-width LZW decompressor of one image's data sub-blocks.
class LzwDecoder {
 public:
  LzwDecoder(GifInput& input, int minCodeSize)
      : mInput(input), mMinCodeSize(minCodeSize), mClear(1 << minCodeSize), mEnd(mClear + 1) {
    for (int i = 0; i < mClear; ++i) mSuffix[i] = static_cast<uint8_t>(i);
    Reset();
  }

  // Writes up to count colour indices; fewer when the data ends, is corrupt, or has ended before.
  size_t Decode(uint8_t* out, size_t count) {
    size_t produced = 0;
    while (produced < count) {
      if (mStackSize == 0 && (mEnded || !ExpandCode())) {
        mEnded = true;
        break;
      }
      while (mStackSize > 0 && produced < count) out[produced++] = mStack[--mStackSize];
    }
    return produced;
  }

 private:
  void Reset() {
    mCodeSize = mMinCodeSize + 1;
    mMask = (1 << mCodeSize) - 1;
    mNext = mClear + 2;
    mPrevious = -1;
  }

  // The next code from the bit stream; false when the sub-blocks end.
  bool ReadCode(int& code) {
    while (mBitCount < mCodeSize) {
      if (mBlockPosition == mBlockLength) {
        mBlockLength = GifReadSubBlock(mInput, mBlock.data());
        mBlockPosition = 0;
        if (mBlockLength <= 0) return false;
      }
      mBits |= uint32_t{mBlock[mBlockPosition++]} << mBitCount;
      mBitCount += 8;
    }
    code = static_cast<int>(mBits & static_cast<uint32_t>(mMask));
    mBits >>= mCodeSize;
    mBitCount -= mCodeSize;
    return true;
  }

  bool Push(uint8_t byte) {
    if (mStackSize == mStack.size()) return false;
    mStack[mStackSize++] = byte;
    return true;
  }

  // Decodes codes until one yields a string, which it leaves on the stack in reverse; false at the end of the
  // data, at the end code and at a corrupt code.
  bool ExpandCode() {
    for (;;) {
      int code = 0;
      if (!ReadCode(code)) return false;
      if (code == mClear) {
        Reset();
        continue;
      }
      if (code == mEnd || code > mNext) return false;
      if (mPrevious < 0) {
        // After a clear only single bytes exist; a longer code (even the next free one) has nothing to refer to.
        if (code >= mClear) return false;
        mPrevious = code;
        mFirstByte = mSuffix[code];
        return Push(mFirstByte);
      }
      const int incoming = code;
      if (code == mNext) {
        // The string is being defined by this very code: the previous string plus its own first byte.
        if (!Push(mFirstByte)) return false;
        code = mPrevious;
      }
      while (code >= mClear) {
        if (!Push(mSuffix[code])) return false;
        code = mPrefix[code];
      }
      mFirstByte = mSuffix[code];
      if (!Push(mFirstByte)) return false;
      // A full table stays as it is until the encoder sends a clear; the codes go on being decoded meanwhile.
      if (mNext < kMaxCodes) {
        mPrefix[mNext] = static_cast<uint16_t>(mPrevious);
        mSuffix[mNext] = mFirstByte;
        ++mNext;
        if ((mNext & mMask) == 0 && mNext < kMaxCodes) {
          ++mCodeSize;
          mMask = 2 * mMask + 1;
        }
      }
      mPrevious = incoming;
      return true;
    }
  }

  GifInput& mInput;
  const int mMinCodeSize;
  const int mClear;
  const int mEnd;
  int mCodeSize = 0;
  int mMask = 0;
  int mNext = 0;
  int mPrevious = -1;
  uint8_t mFirstByte = 0;
  bool mEnded = false;

  uint32_t mBits = 0;
  int mBitCount = 0;
  std::array<uint8_t, 256> mBlock{};
  int mBlockLength = 0;
  int mBlockPosition = 0;

  // Every entry starts at zero, so even a stale entry never points outside the tables.
  std::array<uint16_t, kMaxCodes> mPrefix{};
  std::array<uint8_t, kMaxCodes> mSuffix{};
  // The longest string is one byte per table entry plus the byte a code equal to the next free one adds.
  std::array<uint8_t, kMaxCodes + 1> mStack{};
  size_t mStackSize = 0;
};

// The order in which an image's lines arrive: top to bottom, or the four interlace passes (every 8th line from 0,
// every 8th from 4, every 4th from 2, every 2nd from 1), skipping passes that start below the image.
class RowOrder {
 public:
  RowOrder(int height, bool interlaced) : mHeight(height), mInterlaced(interlaced) {}
  int Row() const { return mRow; }

  void Advance() {
    if (!mInterlaced) {
      ++mRow;
      return;
    }
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    mRow += kStep[mPass];
    while (mRow >= mHeight && mPass < 3) {
      ++mPass;
      mRow = kStart[mPass];
    }
  }

 private:
  const int mHeight;
  const bool mInterlaced;
  int mRow = 0;
  int mPass = 0;
};

// Reads the blocks after the logical screen up to the first image descriptor, keeping the transparent index of
// the graphic control extensions met on the way. False at the trailer or the end of the file.
bool SkipToImage(GifInput& input, int& transparentIndex) {
  std::array<uint8_t, 256> block;
  for (;;) {
    const int introducer = ReadByte(input);
    if (introducer < 0 || introducer == 0x3B) return false;
    if (introducer == 0x2C) return true;
    if (introducer != 0x21) continue;  // stray bytes between blocks are skipped
    const int label = ReadByte(input);
    if (label < 0) return false;
    int lastLength = 0;
    uint8_t lastFlags = 0;
    uint8_t lastIndex = 0;
    for (int length; (length = GifReadSubBlock(input, block.data())) > 0;) {
      lastLength = length;
      lastFlags = block[0];
      lastIndex = length >= 4 ? block[3] : 0;
    }
    // A graphic control block too short to hold the index leaves the earlier index in force.
    if (label == 0xF9 && lastLength >= 4 && (lastFlags & 1) != 0) transparentIndex = lastIndex;
  }
}

}  // namespace

std::unique_ptr<Image> DecodeGif(GifInput& input, int64_t maxPixels) {
  std::array<uint8_t, 13> header;
  if (!ReadExactly(input, header.data(), header.size())) return nullptr;
  if (std::memcmp(header.data(), "GIF87", 5) != 0 && std::memcmp(header.data(), "GIF89", 5) != 0) return nullptr;

  Palette globalPalette;
  globalPalette.fill(kOpaqueBlack);
  const uint8_t screenFlags = header[10];
  if ((screenFlags & 0x80) != 0 && !ReadColourTable(input, screenFlags, globalPalette)) return nullptr;

  int transparentIndex = -1;
  if (!SkipToImage(input, transparentIndex)) return nullptr;

  std::array<uint8_t, 9> descriptor;
  if (!ReadExactly(input, descriptor.data(), descriptor.size())) return nullptr;
  // Sizes are unsigned 16-bit: 32768 and more are large, never negative.
  const int width = Little16(&descriptor[4]);
  const int height = Little16(&descriptor[6]);
  const uint8_t imageFlags = descriptor[8];
  if (!IsAcceptableImageSize(width, height) || int64_t{width} * height > maxPixels) return nullptr;

  Palette localPalette;
  const bool hasLocalTable = (imageFlags & 0x80) != 0;
  if (hasLocalTable && !ReadColourTable(input, imageFlags, localPalette)) return nullptr;
  const Palette& palette = hasLocalTable ? localPalette : globalPalette;

  const int minCodeSize = ReadByte(input);
  if (minCodeSize < 0 || minCodeSize > kMaxMinCodeSize) return nullptr;

  auto image = std::make_unique<Image>();
  if (!image->Allocate(width, height)) return nullptr;  // zero-filled: pixels never reached are transparent black

  LzwDecoder decoder(input, minCodeSize);
  RowOrder rows(height, (imageFlags & 0x40) != 0);
  std::vector<uint8_t> indices(static_cast<size_t>(width));
  for (int line = 0; line < height; ++line) {
    if (rows.Row() >= height) break;  // cannot happen while the passes add up to the height; kept as a guard
    const size_t produced = decoder.Decode(indices.data(), indices.size());
    uint32_t* out = image->GetBits() + static_cast<size_t>(rows.Row()) * static_cast<size_t>(width);
    for (size_t x = 0; x < produced; ++x) {
      const uint8_t index = indices[x];
      out[x] = index == transparentIndex ? 0 : palette[index];
    }
    if (produced < indices.size()) break;
    rows.Advance();
  }
  return image;
}

}  // namespace ImageLib
