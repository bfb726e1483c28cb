#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "graphics/imagefiles/image_lib_image.h"

namespace ImageLib {

// The bytes of a GIF file, read front to back.
class GifInput {
 public:
  // Reads up to size bytes into buffer and returns how many arrived; fewer only at the end of the file.
  virtual size_t Read(uint8_t* buffer, size_t size) = 0;

 protected:
  ~GifInput() = default;
};

// A GIF file already in memory.
class GifMemoryInput final : public GifInput {
 public:
  explicit GifMemoryInput(std::span<const uint8_t> bytes) : mBytes(bytes) {}
  size_t Read(uint8_t* buffer, size_t size) override;

 private:
  std::span<const uint8_t> mBytes;
  size_t mPosition = 0;
};

// Reads one data sub-block: a length byte, then that many bytes into buffer, which holds 255 bytes at least.
// Returns the number of data bytes that arrived: 0 for the empty block that ends a chain and at the end of the
// file, fewer than the length byte says when the file ends inside the block.
int GifReadSubBlock(GifInput& input, uint8_t* buffer);

// Decodes the first image of a GIF87a or GIF89a file, at the size of its image descriptor, as opaque palette
// colours with the transparent index as 0. Null for a file that is not a GIF, has no image before its end or
// trailer, is cut inside its headers, or whose image is empty, too large (IsAcceptableImageSize) or has a minimum
// code size above 11. Image data that ends early or turns corrupt ends the decoding: the pixels not reached stay
// transparent black and the image is still returned. maxPixels can only lower the shared pixel cap (the fuzz
// target keeps its images small with it).
std::unique_ptr<Image> DecodeGif(GifInput& input, int64_t maxPixels = kMaxImagePixels);

}  // namespace ImageLib
