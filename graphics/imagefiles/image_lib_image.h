#pragma once

#include <cstdint>
#include <memory>

namespace ImageLib {

// A decoded picture: width x height 32-bit words, row by row from the top, each word
// alpha << 24 | red << 16 | green << 8 | blue. The array has one word more than the pixels, so that an image
// of the drawing layer can take it over as it is, with its guard word after the pixels.
class Image {
public:
    Image() = default;
    virtual ~Image() = default;

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    uint32_t* GetBits() { return bits_.get(); }
    const uint32_t* GetBits() const { return bits_.get(); }

    // Gives the image a new pixel array, zero-filled (transparent black) unless the caller writes every pixel
    // itself (zeroed false). Returns false and leaves the image empty (0 x 0, no pixels) when the size is refused
    // by IsAcceptableImageSize or memory runs out.
    bool Allocate(int64_t width, int64_t height, bool zeroed = true);
    // Hands the pixel array (width x height + 1 words) over to the caller; the image is left empty.
    std::unique_ptr<uint32_t[]> TakeBits();

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::unique_ptr<uint32_t[]> bits_;
};

// Every decoder refuses a picture wider or taller than kMaxImageSide, or with more pixels than kMaxImagePixels,
// before it allocates anything: a few header bytes must not be able to ask for gigabytes.
inline constexpr int64_t kMaxImageSide = 16384;
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

// True when width and height are both positive and within the caps above.
bool IsAcceptableImageSize(int64_t width, int64_t height);

// The 24-bit RGB colour of a mask built from an alpha image alone (initially white). Each thread has its own:
// the resource manager sets it around one load and the loads of that thread read it, so that loads on other
// threads at the same time keep theirs.
extern thread_local uint32_t AlphaOnlyColor;

}  // namespace ImageLib
