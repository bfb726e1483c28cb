/*
 * Reads GIF files through the archive layer by wrapping the open handle as the byte input the GIF
 * decoder pulls from.
 */
#include <memory>

#include "graphics/imagefiles/gif_decoder.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/imagefiles/pak_file_closer.h"

namespace {

// A GIF file opened through the archive layer.
class PakGifInput final : public ImageLib::GifInput {
 public:
  explicit PakGifInput(PakFileHandle* file) : mFile(file) {}
  // Asking for size items of one byte makes the returned count a byte count; empty reads skip the
  // archive call.
  size_t Read(uint8_t* buffer, size_t size) override { return size == 0 ? 0 : PakFileRead(buffer, 1, size, mFile); }

 private:
  PakFileHandle* mFile;
};

}  // namespace

std::unique_ptr<ImageLib::Image> ReadGifImage(std::string_view path) {
  const ImageLib::PakFilePtr file(PakFileOpen(path, "rb"));
  if (!file) return nullptr;
  PakGifInput input(file.get());
  return ImageLib::DecodeGif(input);
}
