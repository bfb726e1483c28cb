#pragma once

#include "platform/window/geometry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

// Result codes of surface operations, in the display's HRESULT vocabulary so that a failed step names itself
// the same way on every road. 0 is success; every failure is negative.
namespace surface_result {
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kOutOfMemory = int32_t(0x8007000E);
inline constexpr int32_t kInvalidParams = int32_t(0x80070057);
inline constexpr int32_t kInvalidPixelFormat = int32_t(0x88760091);
inline constexpr int32_t kInvalidRect = int32_t(0x88760096);
inline constexpr int32_t kSurfaceBusy = int32_t(0x887601AE);
}  // namespace surface_result

// The pixel layouts a memory surface can have. 888 is packed, three bytes per pixel; the others are 16- or
// 32-bit words in native byte order (the top byte of an 8888 word, and the top bit of a 555 word, unused).
enum class PixelFormat { Xrgb8888, Rgb888, Rgb565, Xrgb1555 };

struct PixelLayout {
    int32_t bitsPerPixel = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
};

PixelLayout layoutOf(PixelFormat format);

// What a lock gives: the first pixel, the distance between rows in bytes, and the layout.
struct LockedPixels {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
};

// Surface flags as the display asks for them. Memory surfaces live in main memory whatever is asked; the flags
// are kept so that a caller can read back what it requested.
enum SurfaceFlags : uint32_t {
    kSurfaceSystemMemory = 1u << 0,
    kSurfaceVideoMemory = 1u << 1,
};

// Blit flags: kBlitKeySource leaves out every source pixel whose colour bits lie in the source's colour key.
enum BlitFlags : uint32_t {
    kBlitKeySource = 1u << 0,
};

// A block of pixels in main memory in one of the layouts above: what the display draws into and what its
// images keep their pixels in. It never touches SDL or GL, so any thread may create, fill and blit surfaces;
// one surface is used by one thread at a time (the caller's display lock sees to that), while the reference
// count and the lock state may be touched from any thread.
//
// The lock is not nested here: a second lock while locked fails with kSurfaceBusy, as does a blit to or from a
// locked surface. Callers count their own nesting.
class Surface {
public:
    // A zero-filled surface with one reference, or null with *result set (kInvalidParams for a size outside
    // 1..16384, kOutOfMemory when the pixels cannot be allocated). *result is kOk on success.
    static Surface* create(int32_t width, int32_t height, PixelFormat format, uint32_t flags,
                           int32_t* result = nullptr);

    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    void addRef();
    // Drops one reference; the last one deletes the surface. Returns the references left.
    int32_t release();

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    PixelFormat format() const { return format_; }
    PixelLayout layout() const { return layout_; }
    uint32_t flags() const { return flags_; }

    // The whole surface; kSurfaceBusy when it is already locked (or a test made locks fail).
    int32_t lock(LockedPixels& out);
    // kInvalidParams when the surface was not locked.
    int32_t unlock();
    bool isLocked() const { return locked_.load(std::memory_order_acquire); }

    // The source key: pixels whose colour bits v satisfy low <= v <= high are left out by keyed blits.
    void setColorKey(uint32_t low, uint32_t high);
    void clearColorKey();
    // False when no key is set.
    bool colorKey(uint32_t& low, uint32_t& high) const;

    // Every byte 0. kSurfaceBusy while locked.
    int32_t clear();

    // Copies srcRect of src into dstRect of this surface. Equal sizes copy rows (or, keyed, pixel by pixel);
    // different sizes take the nearest source pixel in 16.16 steps: column u >> 16 with u starting at
    // srcRect.x * 65536 and growing by trunc(srcRect.width * 65536 / dstRect.width), rows likewise, no
    // half-pixel offset. Both rectangles must be non-empty and inside their surfaces (kInvalidRect), the two
    // layouts the same (kInvalidPixelFormat), neither surface locked (kSurfaceBusy). src may be this surface.
    int32_t blit(const Rect& dstRect, Surface& src, const Rect& srcRect, uint32_t flags);

    // For tests: while set, every lock fails with kSurfaceBusy.
    void failLocksForTesting(bool fail) { failLocks_.store(fail, std::memory_order_release); }

    static constexpr int32_t kMaxSide = 16384;

private:
    Surface(int32_t width, int32_t height, PixelFormat format, uint32_t flags);
    ~Surface() = default;

    int32_t bytesPerPixel() const { return layout_.bitsPerPixel / 8; }
    uint8_t* row(int32_t y) { return pixels_.data() + size_t(y) * size_t(pitch_); }
    uint32_t colorBits() const { return layout_.redMask | layout_.greenMask | layout_.blueMask; }
    uint32_t readPixel(const uint8_t* p) const;
    void writePixel(uint8_t* p, uint32_t v) const;

    const int32_t width_;
    const int32_t height_;
    const PixelFormat format_;
    const PixelLayout layout_;
    const uint32_t flags_;
    int32_t pitch_ = 0;
    std::vector<uint8_t> pixels_;

    std::atomic<int32_t> references_{1};
    std::atomic<bool> locked_{false};
    std::atomic<bool> failLocks_{false};

    mutable std::mutex keyMutex_;
    bool hasKey_ = false;
    uint32_t keyLow_ = 0;
    uint32_t keyHigh_ = 0;
};

// One counted reference to a surface, released when the holder goes.
class SurfaceRef {
public:
    SurfaceRef() = default;
    // Takes over a reference the caller already holds (as Surface::create returns).
    static SurfaceRef adopt(Surface* surface) {
        SurfaceRef r;
        r.surface_ = surface;
        return r;
    }
    // Adds a reference of its own.
    explicit SurfaceRef(Surface* surface) : surface_(surface) {
        if (surface_) surface_->addRef();
    }
    SurfaceRef(const SurfaceRef& other) : SurfaceRef(other.surface_) {}
    SurfaceRef(SurfaceRef&& other) noexcept : surface_(other.surface_) { other.surface_ = nullptr; }
    SurfaceRef& operator=(SurfaceRef other) noexcept {
        std::swap(surface_, other.surface_);
        return *this;
    }
    ~SurfaceRef() { reset(); }

    void reset() {
        if (surface_) surface_->release();
        surface_ = nullptr;
    }
    Surface* get() const { return surface_; }
    Surface* operator->() const { return surface_; }
    Surface& operator*() const { return *surface_; }
    explicit operator bool() const { return surface_ != nullptr; }

private:
    Surface* surface_ = nullptr;
};

}  // namespace plat
