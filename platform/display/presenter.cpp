/*
 * Helpers for presenting frames: naming a software GL renderer, checking a frame buffer before
 * use, and placing a picture in the output. The placement is letterboxed when shapes differ, and a
 * further helper works out how much of the output the window really shows.
 */
#include "platform/display/presenter.h"

#include <algorithm>
#include <cctype>

namespace plat {

namespace {

constexpr int32_t kMaxSide = 16384;

}  // namespace

bool isSoftwareGlRenderer(const std::string& renderer) {
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // The match ignores case and looks for substrings, so any renderer string containing one of
    // these names counts.
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software rasterizer"}) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}

bool presentableFrame(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) {
    // The pitch is compared in 64 bits so that width times 4 cannot overflow. It must also be a
    // whole number of 32-bit words.
    return pixels && width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           int64_t(pitchBytes) >= int64_t(width) * 4 && pitchBytes % 4 == 0;
}

Rect framePlacement(Size output, Size picture) {
    // Equal sizes skip the letterbox division, so the picture fills the output exactly with no
    // rounding.
    if (output == picture) return {0, 0, output.width, output.height};
    return letterboxRect(output, picture);
}

Rect visibleOutputRect(Size output, Size believed, Size actual, bool anchoredAtBottom) {
    const Rect whole{0, 0, output.width, output.height};
    if (output.width <= 0 || output.height <= 0 || believed.width <= 0 || believed.height <= 0 ||
        actual.width <= 0 || actual.height <= 0) {
        return whole;
    }
    // In output pixels (more than the window's units on a scaled desktop).
    const int32_t w = int32_t(std::min<int64_t>(output.width, int64_t(actual.width) * output.width / believed.width));
    const int32_t h =
        int32_t(std::min<int64_t>(output.height, int64_t(actual.height) * output.height / believed.height));
    if (w <= 0 || h <= 0) return whole;
    return {0, anchoredAtBottom ? output.height - h : 0, w, h};
}

Rect letterboxRect(Size output, Size picture) {
    if (output.width <= 0 || output.height <= 0 || picture.width <= 0 || picture.height <= 0) return {};
    const int64_t ow = output.width, oh = output.height, pw = picture.width, ph = picture.height;
    // Cross multiplication compares the shapes without division. For a 1920x1080 output and a
    // 640x480 picture, 691200 <= 921600, so the picture is 1440 wide at x 240.
    if (pw * oh <= ow * ph) {
        // The picture is narrower than the output (or the same shape): full height, bars left and right.
        const int64_t w = pw * oh / ph;
        return {int32_t((ow - w) / 2), 0, int32_t(w), int32_t(oh)};
    }
    const int64_t h = ph * ow / pw;
    return {0, int32_t((oh - h) / 2), int32_t(ow), int32_t(h)};
}

}  // namespace plat
