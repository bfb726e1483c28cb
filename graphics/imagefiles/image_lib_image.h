#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace ImageLib {

// A decoded picture: width x height 32-bit words, row by row from the top, each word
// alpha << 24 | red << 16 | green << 8 | blue.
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

    // Gives the image a new pixel array, zero-filled (transparent black). Returns false and leaves the image
    // empty (0 x 0, no pixels) when the size is refused by IsAcceptableImageSize or memory runs out.
    bool Allocate(int64_t width, int64_t height);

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

// The 24-bit RGB colour of a mask built from an alpha image alone (initially white). Set by the resource manager
// around one load; read by loads on any thread.
extern std::atomic<uint32_t> AlphaOnlyColor;

}  // namespace ImageLib
