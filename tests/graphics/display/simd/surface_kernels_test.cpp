#include "graphics/display/simd/surface_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "rasterizer/simd/simd_level.h"
#include "tests/support/run_lengths.h"
#include "tests/support/simd_levels.h"

namespace {

using Plix::simd::Level;
namespace simd = Plix::simd;
using Tint = simd::surface_pixel::Tint;

// The channel masks of locks: the usual order, blue and red swapped, the channels in the top three bytes
// (where the products run past bit 31), and 565 (16-bit pixels are widened to words for the kernels).
const uint32_t kMasks[4][3] = {{0xFF0000, 0xFF00, 0xFF},
                               {0xFF, 0xFF00, 0xFF0000},
                               {0xFF000000, 0xFF0000, 0xFF00},
                               {0xF800, 0x07E0, 0x001F}};

// Kernel number `which` of the level over the row, with the tint t (masks, factors, alpha); the additive
// kernel skips words of 0 on odd numbers.
using Kernel = std::function<void(uint32_t*, const uint32_t*, size_t, const Tint&)>;

Kernel KernelOf(Level level, int which) {
    const auto pick = [level](auto scalarForm, auto sse2Form, auto avx2Form) {
        return level == Level::Avx2 ? avx2Form : (level == Level::Sse2 ? sse2Form : scalarForm);
    };
    switch (which) {
        case 0: return pick(simd::scalar::SurfaceTintOver32, simd::sse2::SurfaceTintOver32, simd::avx2::SurfaceTintOver32);
        case 1:
            return pick(simd::scalar::SurfaceTintSolid32, simd::sse2::SurfaceTintSolid32, simd::avx2::SurfaceTintSolid32);
        case 2:
            return pick(simd::scalar::SurfaceTintOverVisible32, simd::sse2::SurfaceTintOverVisible32,
                        simd::avx2::SurfaceTintOverVisible32);
        case 3: {
            const auto f = pick(simd::scalar::SurfaceGreyOver32, simd::sse2::SurfaceGreyOver32, simd::avx2::SurfaceGreyOver32);
            return [f](uint32_t* d, const uint32_t* p, size_t n, const Tint& t) { f(d, p, n, t.k[0], t.alpha); };
        }
        case 4: {
            const auto f = pick(simd::scalar::SurfaceGreySolid32, simd::sse2::SurfaceGreySolid32, simd::avx2::SurfaceGreySolid32);
            return [f](uint32_t* d, const uint32_t* p, size_t n, const Tint& t) { f(d, p, n, t.k[0]); };
        }
        case 5: {
            const auto f = pick(simd::scalar::SurfaceWhiteOverVisible32, simd::sse2::SurfaceWhiteOverVisible32,
                                simd::avx2::SurfaceWhiteOverVisible32);
            return [f](uint32_t* d, const uint32_t* p, size_t n, const Tint& t) { f(d, p, n, t.mask); };
        }
        case 8:
        case 9: {
            // The layout's shifts and limits from its masks; white on 9.
            const auto f = pick(simd::scalar::SurfaceAddMasked32, simd::sse2::SurfaceAddMasked32, simd::avx2::SurfaceAddMasked32);
            const bool white = which == 9;
            return [f, white](uint32_t* d, const uint32_t* p, size_t n, const Tint& t) {
                simd::surface_pixel::Additive a{};
                for (int ch = 0; ch < 3; ++ch) {
                    a.mask[ch] = t.mask[ch];
                    a.shift[ch] = static_cast<uint32_t>(__builtin_ctz(t.mask[ch]));
                    a.limit[ch] = t.mask[ch] >> a.shift[ch];
                    a.k[ch] = t.k[ch] % 256;
                }
                a.white = white;
                a.skipZero = (t.alpha & 1) != 0;
                f(d, p, n, a);
            };
        }
        case 10: {
            const auto f = pick(simd::scalar::SurfaceDirectOver32, simd::sse2::SurfaceDirectOver32, simd::avx2::SurfaceDirectOver32);
            return [f](uint32_t* d, const uint32_t* p, size_t n, const Tint&) { f(d, p, n); };
        }
        case 11:
        case 12:
        case 13: {
            // The spread forms on 565 (555 where the colour's alpha is odd).
            const auto f = pick(simd::scalar::SurfaceSpreadOver32, simd::sse2::SurfaceSpreadOver32, simd::avx2::SurfaceSpreadOver32);
            const auto form = static_cast<simd::surface_pixel::Spreading::Form>(which - 11);
            return [f, form](uint32_t* d, const uint32_t* p, size_t n, const Tint& t) {
                f(d, p, n, {t.alpha % 2 ? 0x03E07C1Fu : 0x07E0F81Fu, t.k[0], t.alpha, form});
            };
        }
        case 14: {
            // The sprite kernel without a run table (the table's own test is below).
            const auto f = pick(simd::scalar::SurfaceSpriteOver32, simd::sse2::SurfaceSpriteOver32,
                                simd::avx2::SurfaceSpriteOver32);
            return [f](uint32_t* d, const uint32_t* p, size_t n, const Tint&) { f(d, p, n, Plix::RunCursor()); };
        }
        case 15:
        case 16: {
            // The pick by alpha, with the words kept and (on 16) the solid ones made from each word.
            const auto f = pick(simd::scalar::SurfacePickByAlpha32, simd::sse2::SurfacePickByAlpha32,
                                simd::avx2::SurfacePickByAlpha32);
            const bool solid = which == 16;
            return [f, solid](uint32_t* d, const uint32_t* p, size_t n, const Tint&) {
                // Rows kept from call to call: rows of their own at every call are new pages each time under
                // the address sanitizer, and cost more than the kernels.
                static std::vector<uint32_t> kept, solidWords;
                kept.resize(n);
                solidWords.resize(n);
                for (size_t i = 0; i < n; ++i) {
                    kept[i] = p[i] * 2654435761u;
                    solidWords[i] = p[i] ^ 0x5A5A5A5Au;
                }
                f(d, p, n, kept.data(), solid ? solidWords.data() : nullptr);
            };
        }
        default: {
            const auto f = pick(simd::scalar::SurfaceAddTinted32, simd::sse2::SurfaceAddTinted32, simd::avx2::SurfaceAddTinted32);
            const bool skip = which % 2 == 1;
            return [f, skip](uint32_t* d, const uint32_t* p, size_t n, const Tint& t) { f(d, p, n, t.k, skip); };
        }
    }
}
constexpr int kKernels = 17;

// Every word alpha a, word channel c and surface channel e (green takes 255 - c and 255 - e, so it sees every
// pair too, beside other neighbours), with a tint that changes with a: 2^24 pixels per kernel and level.
// The factors run up to 256 for the additive kernel (256: the word added as it is).
TEST(SurfaceKernels, EveryVectorLevelMatchesTheScalarFormOnEveryChannelValue) {
    const std::vector<Level> levels = testing_support::VectorLevels();
    std::vector<uint32_t> words(65536), surface(65536), start, want, got;
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t i = 0; i < 65536; ++i) {
            const uint32_t c = i >> 8, e = i & 0xFF;
            words[i] = a << 24 | c << 16 | (255 - c) << 8 | c;
            surface[i] = (i * 37u & 0xFF) << 24 | e << 16 | (255 - e) << 8 | e;
        }
        for (int which = 0; which < kKernels; ++which) {
            const uint32_t limit = which == 6 || which == 7 ? 257 : 256;
            // The colour's alpha: 255 on every fourth block, else spread over 0..255.
            const uint32_t alpha = a % 4 == 0 ? 255 : (a * 151 + 77) & 0xFF;
            Tint t{{0xFF0000, 0xFF00, 0xFF}, {(a * 37 + 200) % limit, (a * 91 + 11) % limit, (a * 13 + 255) % limit},
                   alpha};
            if (a % 8 == 1) {
                t.k[0] = t.k[1] = t.k[2] = limit - 1;  // the largest factors
            }
            if (which == 8 || which == 9) {
                // The masked additive kernels on 565 and 555 words: every word and pixel value meets its shift.
                t.mask[0] = a % 2 ? 0xF800 : 0x7C00;
                t.mask[1] = a % 2 ? 0x07E0 : 0x03E0;
                t.mask[2] = 0x001F;
            }
            // A word of 0, which the skipping additive form leaves out.
            const uint32_t kept = words[a];
            if (which >= 6) {
                words[a] = 0;
            }
            // 16-bit pixels reach the masked kernels widened: their top half 0.
            start = surface;
            if (which == 8 || which == 9 || (which >= 11 && which <= 13)) {
                for (uint32_t& v : start) v = (v & 0xFF) | (v >> 8 & 0xFF00);
            }
            want = start;
            KernelOf(Level::Scalar, which)(want.data(), words.data(), want.size(), t);
            for (Level level : levels) {
                got = start;
                KernelOf(level, which)(got.data(), words.data(), got.size(), t);
                for (uint32_t i = 0; i < 65536; ++i) {
                    if (got[i] != want[i]) {
                        FAIL() << simd::LevelName(level) << " kernel " << which << ": word " << std::hex << words[i]
                               << " over " << start[i] << " gave " << got[i] << ", the scalar form " << want[i];
                    }
                }
            }
            words[a] = kept;
        }
    }
}

// Every word alpha under every colour alpha, for the kernels that weight the word's alpha by the colour's
// (a alpha / 255, and whether it comes to 0), on the usual masks and on masks whose products wrap.
TEST(SurfaceKernels, EveryWordAlphaUnderEveryColourAlphaMatchesTheScalarForm) {
    std::vector<uint32_t> words(256), surface(256);
    for (uint32_t a = 0; a < 256; ++a) {
        words[a] = a << 24 | (a * 0x9E3779u & 0xFFFFFF);
        surface[a] = a * 0x2545F491u;
    }
    for (Level level : testing_support::VectorLevels()) {
        for (uint32_t alpha = 0; alpha < 256; ++alpha) {
            for (int which : {0, 2, 3, 13}) {
                for (int masks : {0, 2}) {
                    const auto& mask = kMasks[masks];
                    const Tint t{{mask[0], mask[1], mask[2]}, {alpha * 200 / 255, alpha * 30 / 255, alpha}, alpha};
                    std::vector<uint32_t> want = surface, got = surface;
                    KernelOf(Level::Scalar, which)(want.data(), words.data(), want.size(), t);
                    KernelOf(level, which)(got.data(), words.data(), got.size(), t);
                    ASSERT_EQ(got, want) << simd::LevelName(level) << " kernel " << which << ", colour alpha "
                                         << alpha << ", red mask " << std::hex << mask[0];
                }
            }
        }
    }
}

// Random words over random rows of every length 0..67 at every alignment, with each lock's masks and random
// colours: the vector loops, their tails and the masks where products wrap.
TEST(SurfaceKernels, RandomRowsAtEveryLengthAndAlignmentMatchTheScalarForm) {
    std::mt19937 random(0x51A7);
    const auto word = [&] { return static_cast<uint32_t>(random()); };
    for (Level level : testing_support::VectorLevels()) {
        SCOPED_TRACE(simd::LevelName(level));
        for (size_t n = 0; n <= 67; ++n) {
            for (size_t offset = 0; offset < 8; ++offset) {
                std::vector<uint32_t> words(n + 8), surface(n + 8);
                for (size_t i = 0; i < words.size(); ++i) {
                    // Some words of 0 and of alpha 0 and 255, the cases the kernels treat apart.
                    const uint32_t kind = word() % 8;
                    words[i] = kind == 0 ? 0 : (kind == 1 ? word() & 0xFFFFFF : (kind == 2 ? word() | 0xFF000000u : word()));
                    surface[i] = word();
                }
                const auto& mask = kMasks[word() % 4];
                for (int which = 0; which < kKernels; ++which) {
                    const uint32_t limit = which == 6 || which == 7 ? 257 : 256;
                    const Tint t{{mask[0], mask[1], mask[2]}, {word() % limit, word() % limit, word() % limit},
                                 word() % 2 ? 255 : word() & 0xFF};
                    // The byte additive kernels are only used on locks of the usual order, the masked ones on
                    // channels below bit 16.
                    if ((which == 6 || which == 7) && mask[0] != 0xFF0000) {
                        continue;
                    }
                    if ((which == 8 || which == 9) && mask[0] != 0xF800) {
                        continue;
                    }
                    std::vector<uint32_t> want = surface, got = surface;
                    KernelOf(Level::Scalar, which)(want.data() + offset, words.data() + offset, n, t);
                    KernelOf(level, which)(got.data() + offset, words.data() + offset, n, t);
                    ASSERT_EQ(got, want) << "kernel " << which << ", " << n << " pixels at offset " << offset
                                         << ", red mask " << std::hex << mask[0];
                }
            }
        }
    }
}

// The sprite kernel with a run table true to its words: rows of runs of each alpha class from 1 to 300 pixels,
// cut at every length to 67 and at long lengths, from every start, so that skipped and copied runs end
// inside, at and past the row's last group.
TEST(SurfaceKernels, SpriteRowsThroughTheRunTableMatchTheScalarForm) {
    std::mt19937 random(0x5B17);
    constexpr size_t kRow = 1400;
    for (int trial = 0; trial < 24; ++trial) {
        std::vector<uint32_t> words;
        while (words.size() < kRow) {
            const uint32_t kind = random() % 3;
            const size_t length = 1 + random() % (random() % 3 == 0 ? 300 : 12);
            for (size_t i = 0; i < length && words.size() < kRow; ++i) {
                const uint32_t a = kind == 0 ? 0 : (kind == 1 ? 255 : 1 + random() % 254);
                words.push_back(a << 24 | (static_cast<uint32_t>(random()) & 0xFFFFFF));
            }
        }
        const auto runs = testing_support::AlphaRunsOfRow(words);
        std::vector<uint32_t> surface(kRow);
        for (uint32_t& v : surface) v = static_cast<uint32_t>(random());
        for (Level level : testing_support::VectorLevels()) {
            const auto kernel = level == Level::Avx2 ? simd::avx2::SurfaceSpriteOver32 : simd::sse2::SurfaceSpriteOver32;
            for (size_t n : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{31}, size_t{67}, size_t{511},
                             size_t{512}, size_t{777}, size_t{1000}}) {
                const size_t start = random() % (kRow - n + 1);
                std::vector<uint32_t> want = surface, got = surface;
                const Plix::RunCursor row = runs->Row(0, static_cast<int>(start));
                simd::scalar::SurfaceSpriteOver32(want.data() + start, words.data() + start, n, row);
                kernel(got.data() + start, words.data() + start, n, row);
                ASSERT_EQ(got, want) << simd::LevelName(level) << ", trial " << trial << ", " << n << " pixels from "
                                     << start;
            }
        }
    }
}

// The sprite kernel on 16-bit pixels, 565 and 555: every pixel value under every word alpha, then random rows
// of every length to 67 from every start.
TEST(SurfaceKernels, SpriteOn16BitPixelsMatchesTheScalarForm) {
    using Kernel16 = void (*)(uint16_t*, const uint32_t*, size_t, uint32_t);
    std::vector<uint32_t> words(65536);
    std::vector<uint16_t> surface(65536);
    for (uint32_t i = 0; i < 65536; ++i) surface[i] = static_cast<uint16_t>(i);
    for (Level level : testing_support::VectorLevels()) {
        const Kernel16 kernel = level == Level::Avx2 ? simd::avx2::SurfaceSpriteOver16 : simd::sse2::SurfaceSpriteOver16;
        for (uint32_t s : {0x07E0F81Fu, 0x03E07C1Fu}) {
            for (uint32_t a = 0; a < 256; ++a) {
                for (uint32_t i = 0; i < 65536; ++i) words[i] = a << 24 | ((i * 0x9E37u + a * 0x51u) & 0xFFFF);
                std::vector<uint16_t> want = surface, got = surface;
                simd::scalar::SurfaceSpriteOver16(want.data(), words.data(), want.size(), s);
                kernel(got.data(), words.data(), got.size(), s);
                ASSERT_EQ(got, want) << simd::LevelName(level) << ", alpha " << a << ", spread " << std::hex << s;
            }
            std::mt19937 random(0x1616);
            for (size_t n = 0; n <= 67; ++n) {
                for (size_t offset = 0; offset < 8; ++offset) {
                    std::vector<uint32_t> row(n + 8);
                    std::vector<uint16_t> under(n + 8);
                    for (size_t i = 0; i < row.size(); ++i) {
                        const uint32_t kind = random() % 3, a = kind == 0 ? 0 : (kind == 1 ? 255 : random() & 0xFF);
                        row[i] = a << 24 | (static_cast<uint32_t>(random()) & 0xFFFFFF);
                        under[i] = static_cast<uint16_t>(random());
                    }
                    std::vector<uint16_t> want = under, got = under;
                    simd::scalar::SurfaceSpriteOver16(want.data() + offset, row.data() + offset, n, s);
                    kernel(got.data() + offset, row.data() + offset, n, s);
                    ASSERT_EQ(got, want) << simd::LevelName(level) << ", " << n << " pixels at offset " << offset;
                }
            }
        }
    }
}

}  // namespace
