#include "platform/surfaces/surface.h"

#include <cstring>
#include <new>

#include "platform/system/heap.h"

namespace plat {

using namespace surface_result;

PixelLayout layoutOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::Xrgb8888: return {32, 0xFF0000, 0xFF00, 0xFF};
        case PixelFormat::Rgb888: return {24, 0xFF0000, 0xFF00, 0xFF};
        case PixelFormat::Rgb565: return {16, 0xF800, 0x07E0, 0x001F};
        case PixelFormat::Xrgb1555: return {16, 0x7C00, 0x03E0, 0x001F};
    }
    return {};
}

Surface::Surface(int32_t width, int32_t height, PixelFormat format, uint32_t flags)
    : width_(width), height_(height), format_(format), layout_(layoutOf(format)), flags_(flags) {
    // Rows start on 4-byte boundaries, as display memory rows do; 888 rows may carry up to 3 bytes of padding.
    pitch_ = (width * bytesPerPixel() + 3) & ~3;
}

Surface* Surface::create(int32_t width, int32_t height, PixelFormat format, uint32_t flags, int32_t* result) {
    int32_t ignored;
    int32_t& code = result ? *result : ignored;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || layoutOf(format).bitsPerPixel == 0) {
        code = kInvalidParams;
        return nullptr;
    }
    Surface* surface = new (std::nothrow) Surface(width, height, format, flags);
    if (!surface) {
        code = kOutOfMemory;
        return nullptr;
    }
    try {
        const size_t bytes = size_t(surface->pitch_) * size_t(height);
        // Cleared whole at once: its pages mapped in one call, not faulted in one by one as the clearing writes.
        surface->pixels_.reserve(bytes);
        mapInBlock(surface->pixels_.data(), bytes);
        surface->pixels_.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        delete surface;
        code = kOutOfMemory;
        return nullptr;
    }
    code = kOk;
    return surface;
}

void Surface::addRef() { references_.fetch_add(1, std::memory_order_relaxed); }

int32_t Surface::release() {
    const int32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

int32_t Surface::lock(LockedPixels& out) {
    if (failLocks_.load(std::memory_order_acquire)) return kSurfaceBusy;
    bool expected = false;
    if (!locked_.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) return kSurfaceBusy;
    out.pixels = pixels_.data();
    out.pitch = pitch_;
    out.width = width_;
    out.height = height_;
    out.bitsPerPixel = layout_.bitsPerPixel;
    out.redMask = layout_.redMask;
    out.greenMask = layout_.greenMask;
    out.blueMask = layout_.blueMask;
    return kOk;
}

int32_t Surface::unlock() {
    bool expected = true;
    return locked_.compare_exchange_strong(expected, false, std::memory_order_acq_rel) ? kOk : kInvalidParams;
}

void Surface::setColorKey(uint32_t low, uint32_t high) {
    std::lock_guard<std::mutex> guard(keyMutex_);
    hasKey_ = true;
    keyLow_ = low;
    keyHigh_ = high;
}

void Surface::clearColorKey() {
    std::lock_guard<std::mutex> guard(keyMutex_);
    hasKey_ = false;
}

bool Surface::colorKey(uint32_t& low, uint32_t& high) const {
    std::lock_guard<std::mutex> guard(keyMutex_);
    low = keyLow_;
    high = keyHigh_;
    return hasKey_;
}

int32_t Surface::clear() {
    if (isLocked()) return kSurfaceBusy;
    std::memset(pixels_.data(), 0, pixels_.size());
    return kOk;
}

uint32_t Surface::readPixel(const uint8_t* p) const {
    switch (bytesPerPixel()) {
        case 2: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case 3: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        default: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}

void Surface::writePixel(uint8_t* p, uint32_t v) const {
    switch (bytesPerPixel()) {
        case 2: {
            const uint16_t w = uint16_t(v);
            std::memcpy(p, &w, 2);
            break;
        }
        case 3:
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v >> 16);
            break;
        default: std::memcpy(p, &v, 4); break;
    }
}

namespace {

bool inside(const Rect& r, int32_t width, int32_t height) {
    return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && int64_t(r.x) + r.width <= width &&
           int64_t(r.y) + r.height <= height;
}

// 16 bytes of 16- or 32-bit words in the compiler's vector type.
template <typename Word>
struct GroupOf;
template <>
struct GroupOf<uint16_t> {
    typedef uint16_t Type __attribute__((vector_size(16)));
};
template <>
struct GroupOf<uint32_t> {
    typedef uint32_t Type __attribute__((vector_size(16)));
};

// One row of a keyed copy with a single key value: every word whose colour bits equal the key keeps the
// destination's word, every other word is copied. Worked 16 bytes at a time in the compiler's vector types
// (the baseline vector instructions of the target, nothing chosen at run time); a row ends in one last whole
// group that overlaps the one before it, which does no harm since a word copied once is copied again to the
// same value. Rows shorter than a group go a word at a time. in and out do not overlap.
template <typename Word>
void keyRow(Word* __restrict out, const Word* __restrict in, size_t n, Word bits, Word key) {
    const auto one = [&](size_t x) {
        const Word v = in[x];
        if (Word(v & bits) != key) out[x] = v;
    };
    using Group = typename GroupOf<Word>::Type;
    constexpr size_t lanes = sizeof(Group) / sizeof(Word);
    if (n < lanes) {
        for (size_t x = 0; x < n; ++x) one(x);
        return;
    }
    Group bitsV, keyV;
    for (size_t i = 0; i < lanes; ++i) {
        bitsV[i] = bits;
        keyV[i] = key;
    }
    const auto group = [&](size_t x) {
        Group v, d;
        std::memcpy(&v, in + x, sizeof v);
        std::memcpy(&d, out + x, sizeof d);
        const Group keyed = Group((v & bitsV) == keyV);
        const Group r = (d & keyed) | (v & ~keyed);
        std::memcpy(out + x, &r, sizeof r);
    };
    const size_t last = n - lanes;
    for (size_t x = 0; x < last; x += lanes) group(x);
    group(last);
}

}  // namespace

int32_t Surface::blit(const Rect& dstRect, Surface& src, const Rect& srcRect, uint32_t flags) {
    if (!inside(dstRect, width_, height_) || !inside(srcRect, src.width_, src.height_)) return kInvalidRect;
    if (src.format_ != format_) return kInvalidPixelFormat;
    if (isLocked() || src.isLocked()) return kSurfaceBusy;

    const size_t bpp = size_t(bytesPerPixel());
    // A blit within one surface reads from a copy of its source rectangle, so overlapping rectangles see the
    // pixels as they were before the blit.
    std::vector<uint8_t> copy;
    const uint8_t* srcOrigin;
    size_t srcPitch;
    if (&src == this) {
        srcPitch = size_t(srcRect.width) * bpp;
        copy.resize(srcPitch * size_t(srcRect.height));
        for (int32_t y = 0; y < srcRect.height; ++y) {
            std::memcpy(copy.data() + size_t(y) * srcPitch, row(srcRect.y + y) + size_t(srcRect.x) * bpp, srcPitch);
        }
        srcOrigin = copy.data();
    } else {
        srcPitch = size_t(src.pitch_);
        srcOrigin = src.row(srcRect.y) + size_t(srcRect.x) * bpp;
    }

    uint32_t keyLow = 0, keyHigh = 0;
    const bool keyed = (flags & kBlitKeySource) && src.colorKey(keyLow, keyHigh);
    const uint32_t colour = colorBits();
    uint8_t* dstOrigin = row(dstRect.y) + size_t(dstRect.x) * bpp;

    const auto keep = [&](uint32_t v) {
        const uint32_t c = v & colour;
        return c < keyLow || c > keyHigh;
    };
    const bool sameSize = dstRect.width == srcRect.width && dstRect.height == srcRect.height;
    if (sameSize && !keyed) {
        for (int32_t y = 0; y < dstRect.height; ++y) {
            std::memcpy(dstOrigin + size_t(y) * size_t(pitch_), srcOrigin + size_t(y) * srcPitch,
                        size_t(dstRect.width) * bpp);
        }
        return kOk;
    }
    // Nearest sampling in 16.16 steps relative to the source rectangle: u runs from 0, so the column read is
    // (srcRect.x * 65536 + u) >> 16 = srcRect.x + (u >> 16). Equal sizes read every column once.
    const int64_t du = int64_t(srcRect.width) * 65536 / dstRect.width;
    const int64_t dv = int64_t(srcRect.height) * 65536 / dstRect.height;
    std::vector<size_t> columns(size_t(dstRect.width));
    for (int32_t x = 0; x < dstRect.width; ++x) columns[size_t(x)] = size_t((du * x) >> 16);
    // Words of 16 and 32 bits are walked as such; the packed 3-byte layout a byte at a time.
    const auto rows = [&](auto word) {
        using Word = decltype(word);
        for (int32_t y = 0; y < dstRect.height; ++y) {
            const uint8_t* s = srcOrigin + size_t((dv * y) >> 16) * srcPitch;
            uint8_t* d = dstOrigin + size_t(y) * size_t(pitch_);
            const Word* from = reinterpret_cast<const Word*>(s);
            Word* to = reinterpret_cast<Word*>(d);
            if (sameSize && keyLow == keyHigh) {
                // One key value (what the display sets): an equality test a group of words at a time.
                keyRow(to, from, size_t(dstRect.width), Word(colour), Word(keyLow));
            } else if (sameSize) {
                for (int32_t x = 0; x < dstRect.width; ++x) to[x] = keep(from[x]) ? from[x] : to[x];
            } else if (keyed) {
                for (int32_t x = 0; x < dstRect.width; ++x) {
                    const Word v = from[columns[size_t(x)]];
                    to[x] = keep(v) ? v : to[x];
                }
            } else {
                for (int32_t x = 0; x < dstRect.width; ++x) to[x] = from[columns[size_t(x)]];
            }
        }
    };
    if (bpp == 2) {
        rows(uint16_t{});
        return kOk;
    }
    if (bpp == 4) {
        rows(uint32_t{});
        return kOk;
    }
    for (int32_t y = 0; y < dstRect.height; ++y) {
        const uint8_t* s = srcOrigin + size_t((dv * y) >> 16) * srcPitch;
        uint8_t* d = dstOrigin + size_t(y) * size_t(pitch_);
        for (int32_t x = 0; x < dstRect.width; ++x, d += bpp) {
            const uint32_t v = readPixel(s + columns[size_t(x)] * bpp);
            if (!keyed || keep(v)) writePixel(d, v);
        }
    }
    return kOk;
}

}  // namespace plat
