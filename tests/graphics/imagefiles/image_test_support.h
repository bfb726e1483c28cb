#pragma once

// Helpers for the image file tests: running the outside reference decoders and encoders, and comparing pixels.
// A reference tool that is missing or fails makes the calling test fail; nothing is skipped.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include "graphics/imagefiles/image_lib_image.h"
#include "tests/graphics/imagefiles/package_files.h"

namespace image_test {

using package_files::GoImageData;
using package_files::GoPngData;

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // alpha << 24 | red << 16 | green << 8 | blue, row by row from the top
};

// The process's peak resident memory so far, in bytes.
inline int64_t PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return int64_t{usage.ru_maxrss} * 1024;
}

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command and returns its standard output; a non-zero exit is a test failure.
inline std::string RunTool(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run: " << command;
        return out;
    }
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    const int status = pclose(pipe);
    if (status != 0) ADD_FAILURE() << "command failed (" << status << "): " << command;
    return out;
}

inline Pixels FromImage(const ImageLib::Image& image) {
    Pixels p;
    p.width = image.GetWidth();
    p.height = image.GetHeight();
    p.argb.assign(image.GetBits(), image.GetBits() + size_t(p.width) * size_t(p.height));
    return p;
}

// Decodes a file with ImageMagick (first frame, 8 bits per channel). The stored samples are taken as they are:
// a gamma or a linear colour space recorded in the file is not applied, as our readers do not apply it.
inline Pixels MagickDecode(const std::string& path) {
    Pixels p;
    const std::string size = RunTool("identify -format '%w %h' " + Quote(path + "[0]"));
    if (std::sscanf(size.c_str(), "%d %d", &p.width, &p.height) != 2) {
        ADD_FAILURE() << "identify gave no size for " << path;
        return p;
    }
    const std::string rgba = RunTool("convert " + Quote(path + "[0]") + " -set colorspace sRGB -depth 8 rgba:-");
    if (rgba.size() != size_t(p.width) * size_t(p.height) * 4) {
        ADD_FAILURE() << "convert gave " << rgba.size() << " bytes for " << path;
        return p;
    }
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const auto* b = reinterpret_cast<const uint8_t*>(rgba.data() + i);
        p.argb.push_back(uint32_t{b[3]} << 24 | uint32_t{b[0]} << 16 | uint32_t{b[1]} << 8 | b[2]);
    }
    return p;
}

// Parses a binary PGM (P5) or PPM (P6) with 8-bit samples (comments allowed) into opaque pixels.
inline Pixels ParsePnm(const std::string& bytes) {
    size_t pos = 0;
    auto token = [&]() -> std::string {
        while (pos < bytes.size()) {
            if (bytes[pos] == '#') {
                while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
            } else if (std::isspace(static_cast<unsigned char>(bytes[pos]))) {
                ++pos;
            } else {
                break;
            }
        }
        const size_t start = pos;
        while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
        return bytes.substr(start, pos - start);
    };
    const std::string kind = token();
    Pixels p;
    p.width = std::atoi(token().c_str());
    p.height = std::atoi(token().c_str());
    const int maxval = std::atoi(token().c_str());
    ++pos;  // the single whitespace byte before the samples
    const size_t channels = kind == "P5" ? 1 : 3;
    if ((kind != "P5" && kind != "P6") || maxval != 255 || p.width <= 0 || p.height <= 0 ||
        bytes.size() < pos + size_t(p.width) * size_t(p.height) * channels) {
        ADD_FAILURE() << "not an 8-bit PGM/PPM";
        return {};
    }
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data() + pos);
    for (size_t i = 0; i < size_t(p.width) * size_t(p.height); ++i, b += channels) {
        const uint32_t r = b[0], g = b[channels == 3 ? 1 : 0], bl = b[channels == 3 ? 2 : 0];
        p.argb.push_back(0xFF000000u | r << 16 | g << 8 | bl);
    }
    return p;
}

// Largest difference of any channel of any pixel; sizes must match (a mismatch is a failure and gives 256).
inline int MaxChannelDiff(const Pixels& a, const Pixels& b) {
    if (a.width != b.width || a.height != b.height || a.argb.size() != b.argb.size()) {
        ADD_FAILURE() << "size " << a.width << "x" << a.height << " vs " << b.width << "x" << b.height;
        return 256;
    }
    int worst = 0;
    for (size_t i = 0; i < a.argb.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int d = std::abs(int(a.argb[i] >> shift & 0xFF) - int(b.argb[i] >> shift & 0xFF));
            if (d > worst) worst = d;
        }
    return worst;
}

inline Pixels WithOpaqueAlpha(Pixels p) {
    for (uint32_t& v : p.argb) v |= 0xFF000000u;
    return p;
}

// A small picture with distinct red, green, blue and alpha in every pixel (asymmetric, so a swapped channel
// or a flipped row shows).
inline std::unique_ptr<ImageLib::Image> MakePattern(int width, int height, bool varyAlpha) {
    auto image = std::make_unique<ImageLib::Image>();
    EXPECT_TRUE(image->Allocate(width, height));
    uint32_t* bits = image->GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t a = varyAlpha ? uint32_t(40 + 7 * x + 11 * y) & 0xFF : 0xFF;
            const uint32_t r = uint32_t(x * 37 + y * 3) & 0xFF, g = uint32_t(y * 29 + 5) & 0xFF,
                           b = uint32_t(x * 13 + y * 17 + 100) & 0xFF;
            bits[y * width + x] = (a | 1) << 24 | r << 16 | g << 8 | b;
        }
    return image;
}

inline std::vector<std::string> FilesIn(const std::string& dir, const std::string& prefix, const std::string& suffix) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(entry.path().string());
    }
    std::sort(out.begin(), out.end());
    if (out.empty()) ADD_FAILURE() << "no " << prefix << "*" << suffix << " in " << dir << " (package missing?)";
    return out;
}

// A 32-bit value as its four little-endian bytes.
inline std::string Le32Bytes(uint32_t value) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
    return out;
}

// An LZ4 block of literals only (fewer than 270 bytes): the token's high nibble 15, then the rest of the count.
inline std::string Lz4Literals(const std::string& bytes) {
    std::string block;
    if (bytes.size() < 15) {
        block.push_back(static_cast<char>(bytes.size() << 4));
    } else {
        block.push_back(static_cast<char>(0xF0));
        block.push_back(static_cast<char>(bytes.size() - 15));
    }
    return block + bytes;
}

}  // namespace image_test
