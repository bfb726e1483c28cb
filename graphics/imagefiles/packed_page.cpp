#include "graphics/imagefiles/packed_page.h"

#include <lz4.h>
#include <lz4hc.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "graphics/imagefiles/image_write_target.h"
#include "graphics/imagefiles/lzp_format.h"
#include "graphics/imagefiles/pak_file_closer.h"
#include "platform/system/heap.h"
#include "platform/system/threads.h"

namespace ImageLib {

namespace {

uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void AppendLe32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
}

// The 2-D road's premultiplied word of an ARGB pixel in the 32-bit layout (MemoryImage::ConvertToNativeAlpha).
uint32_t Premultiplied(uint32_t c) {
    const uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    const uint32_t q = a + 1;
    return a << 24 | (((c & 0xFF00FFu) * q >> 8) & 0xFF00FFu) | (((c & 0xFF00u) * q >> 8) & 0xFF00u);
}

// The smallest channel value that premultiplies to p at alpha a (p <= a < 255).
uint32_t Unpremultiplied(uint32_t p, uint32_t a) { return (p * 256 + a) / (a + 1); }

int AlphaClass(uint32_t word) {
    const uint32_t a = word >> 24;
    return a == 0 ? 0 : (a == 255 ? 1 : 2);
}

// A run's field in the file: its last column, and the top bit when its words are stored. Columns stay below
// kMaxImageSide, well under the bit.
constexpr uint16_t kStoredBit = 0x8000;
static_assert(kMaxImageSide <= kStoredBit, "a run's last column must fit below its stored bit");

// A buffer the calling thread keeps for the next page: the compressed blocks of one page after another are read
// into memory already in place, not into fresh pages that each fault in as they are written. A worker's buffers
// go once its body is done, not with the parked thread.
thread_local std::vector<char> tScratch[2];
thread_local bool tScratchLetGoAtRest = false;

std::vector<char>& Scratch(int which) {
    if (!tScratchLetGoAtRest) {
        tScratchLetGoAtRest = true;
        plat::atRest([] {
            for (std::vector<char>& buffer : tScratch) std::vector<char>().swap(buffer);
            tScratchLetGoAtRest = false;
        });
    }
    return tScratch[which];
}

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t runs = 0;
    uint32_t words = 0;
    uint32_t runBlock = 0;
    uint32_t wordBlock = 0;
};

// The header's counts checked against each other and against what LZ4 can hold; false for a damaged one.
bool ReadHeader(const uint8_t* bytes, Header* h) {
    h->width = Le32(bytes + 4);
    h->height = Le32(bytes + 8);
    h->runs = Le32(bytes + 12);
    h->words = Le32(bytes + 16);
    h->runBlock = Le32(bytes + 20);
    h->wordBlock = Le32(bytes + 24);
    if (!IsAcceptableImageSize(h->width, h->height)) return false;
    const uint64_t pixels = uint64_t{h->width} * h->height;
    // Every row has a run at least; no more runs and words than pixels. The accepted sizes keep the raw blocks
    // within LZ4's int counts.
    if (h->runs < h->height || h->runs > pixels || h->words > pixels) return false;
    const int runBytes = static_cast<int>(2 * (uint64_t{h->height} + h->runs));
    const int wordBytes = static_cast<int>(4 * uint64_t{h->words});
    if (h->runBlock == 0 || h->runBlock > static_cast<uint32_t>(LZ4_compressBound(runBytes))) return false;
    if (h->words == 0 ? h->wordBlock != 0
                      : h->wordBlock == 0 || h->wordBlock > static_cast<uint32_t>(LZ4_compressBound(wordBytes)))
        return false;
    return true;
}

// The page from its checked header and its two blocks; null when a block does not decode to exactly its size or
// its runs do not tile the rows.
std::unique_ptr<PackedPage> DecodeBlocks(const Header& h, const char* runBlock, const char* wordBlock) {
    auto page = std::make_unique<PackedPage>();
    page->width = static_cast<int32_t>(h.width);
    page->height = static_cast<int32_t>(h.height);

    const size_t runFields = size_t{h.height} + h.runs;
    std::vector<char>& raw = Scratch(1);
    raw.resize(runFields * 2);
    const int runBytes = static_cast<int>(raw.size());
    if (LZ4_decompress_safe(runBlock, raw.data(), static_cast<int>(h.runBlock), runBytes) != runBytes) return nullptr;
    const auto field = [&raw](size_t i) {
        return static_cast<uint16_t>(static_cast<uint8_t>(raw[2 * i]) | static_cast<uint8_t>(raw[2 * i + 1]) << 8);
    };

    page->rows.resize(size_t{h.height} + 1);
    page->ends.resize(h.runs);
    page->kept.resize(h.runs);
    size_t run = 0;
    uint64_t stored = 0;
    for (uint32_t y = 0; y < h.height; ++y) {
        const size_t count = field(y);
        // Each row's runs rise to its last column, and the rows use up the runs exactly.
        if (count == 0 || count > h.runs - run) return nullptr;
        page->rows[y] = static_cast<uint32_t>(run);
        uint32_t start = 0;
        for (size_t k = 0; k < count; ++k, ++run) {
            const uint16_t value = field(h.height + run);
            const uint32_t end = uint32_t{static_cast<uint16_t>(value & ~kStoredBit)} + 1;
            if (end <= start || end > h.width) return nullptr;
            const bool keep = (value & kStoredBit) != 0;
            page->ends[run] = end;
            page->kept[run] = keep ? 1 : 0;
            stored += keep ? end - start : 0;
            start = end;
        }
        if (start != h.width) return nullptr;
    }
    if (run != h.runs || stored != h.words) return nullptr;
    page->rows[h.height] = static_cast<uint32_t>(run);

    page->wordCount = h.words;
    const size_t slots = std::max<size_t>(h.words, 1);
    page->words.reset(new (std::nothrow) uint32_t[slots]);
    if (!page->words) return nullptr;
    page->words[0] = 0;
    if (h.words > 0) {
        // Every word is written next.
        plat::mapInBlock(page->words.get(), slots * sizeof(uint32_t));
        const int wordBytes = static_cast<int>(4 * size_t{h.words});
        if (LZ4_decompress_safe(wordBlock, reinterpret_cast<char*>(page->words.get()), static_cast<int>(h.wordBlock),
                                wordBytes) != wordBytes)
            return nullptr;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        for (size_t i = 0; i < h.words; ++i) page->words[i] = __builtin_bswap32(page->words[i]);
#endif
    }
    // What the pixels hold, from the class of each run (a run's pixels are all of one class; one left out is
    // clear).
    size_t word = 0;
    for (uint32_t y = 0; y < h.height; ++y) {
        uint32_t start = 0;
        for (uint32_t i = page->rows[y]; i < page->rows[y + 1]; ++i) {
            const uint32_t end = page->ends[i];
            if (!page->kept[i]) {
                page->hasTransparency = true;
            } else {
                const int kind = AlphaClass(page->words[word]);
                page->hasTransparency = page->hasTransparency || kind == 0;
                page->hasAlpha = page->hasAlpha || kind == 2;
                word += end - start;
            }
            start = end;
        }
    }
    return page;
}

}  // namespace

std::unique_ptr<PackedPage> PackPage(const Image& argb) {
    const uint32_t* bits = argb.GetBits();
    if (!bits || !IsAcceptableImageSize(argb.GetWidth(), argb.GetHeight())) return nullptr;
    auto page = std::make_unique<PackedPage>();
    const size_t width = static_cast<size_t>(argb.GetWidth());
    const size_t height = static_cast<size_t>(argb.GetHeight());
    page->width = argb.GetWidth();
    page->height = argb.GetHeight();
    std::vector<uint32_t> premultiplied(width);
    std::vector<uint32_t> store;
    page->rows.reserve(height + 1);
    for (size_t y = 0; y < height; ++y) {
        page->rows.push_back(static_cast<uint32_t>(page->ends.size()));
        const uint32_t* row = bits + y * width;
        std::transform(row, row + width, premultiplied.begin(), Premultiplied);
        size_t start = 0;
        while (start < width) {
            const int kind = AlphaClass(premultiplied[start]);
            size_t end = start + 1;
            while (end < width && AlphaClass(premultiplied[end]) == kind) ++end;
            const bool keep = kind != 0 || end - start < kShortestClearRunLeftOut;
            page->ends.push_back(static_cast<uint32_t>(end));
            page->kept.push_back(keep ? 1 : 0);
            if (keep) store.insert(store.end(), premultiplied.begin() + static_cast<ptrdiff_t>(start),
                                   premultiplied.begin() + static_cast<ptrdiff_t>(end));
            page->hasTransparency = page->hasTransparency || kind == 0;
            page->hasAlpha = page->hasAlpha || kind == 2;
            start = end;
        }
    }
    page->rows.push_back(static_cast<uint32_t>(page->ends.size()));
    page->wordCount = store.size();
    page->words.reset(new uint32_t[std::max<size_t>(store.size(), 1)]());
    std::copy(store.begin(), store.end(), page->words.get());
    return page;
}

std::unique_ptr<Image> UnpackPage(const PackedPage& page) {
    auto image = std::make_unique<Image>();
    if (!image->Allocate(page.width, page.height)) return nullptr;
    uint32_t* out = image->GetBits();
    const size_t width = static_cast<size_t>(page.width);
    size_t word = 0;
    for (size_t y = 0; y < static_cast<size_t>(page.height); ++y) {
        uint32_t start = 0;
        for (uint32_t i = page.rows[y]; i < page.rows[y + 1]; ++i) {
            const uint32_t end = page.ends[i];
            if (page.kept[i]) {
                for (uint32_t x = start; x < end; ++x) {
                    const uint32_t p = page.words[word++];
                    const uint32_t a = p >> 24;
                    out[y * width + x] = a == 255 || a == 0
                                             ? p
                                             : a << 24 | Unpremultiplied(p >> 16 & 0xFF, a) << 16 |
                                                   Unpremultiplied(p >> 8 & 0xFF, a) << 8 | Unpremultiplied(p & 0xFF, a);
                }
            }
            start = end;
        }
    }
    return image;
}

std::string EncodePackedPage(const PackedPage& page) {
    if (!IsAcceptableImageSize(page.width, page.height) || page.rows.size() != size_t(page.height) + 1 ||
        page.ends.size() != page.kept.size())
        return {};
    std::string runs;
    runs.reserve(2 * (page.rows.size() + page.ends.size()));
    const auto append16 = [&runs](uint32_t value) {
        runs.push_back(static_cast<char>(value & 0xFF));
        runs.push_back(static_cast<char>(value >> 8 & 0xFF));
    };
    for (size_t y = 0; y < size_t(page.height); ++y) append16(page.rows[y + 1] - page.rows[y]);
    for (size_t i = 0; i < page.ends.size(); ++i)
        append16((page.ends[i] - 1) | (page.kept[i] ? kStoredBit : 0u));
    std::string words(page.wordCount * 4, '\0');
    for (size_t i = 0; i < page.wordCount; ++i)
        for (int b = 0; b < 4; ++b) words[i * 4 + b] = static_cast<char>(page.words[i] >> (8 * b) & 0xFF);

    // The high-compression coder at its default level: written once by the content build, read at every load, and
    // LZ4's decoder is as fast whatever the level.
    const auto compress = [](const std::string& raw, std::string& block) {
        if (raw.empty()) return true;
        block.resize(static_cast<size_t>(LZ4_compressBound(static_cast<int>(raw.size()))));
        const int size = LZ4_compress_HC(raw.data(), block.data(), static_cast<int>(raw.size()),
                                         static_cast<int>(block.size()), LZ4HC_CLEVEL_DEFAULT);
        block.resize(size > 0 ? static_cast<size_t>(size) : 0);
        return size > 0;
    };
    std::string runBlock, wordBlock;
    if (!compress(runs, runBlock) || !compress(words, wordBlock)) return {};

    std::string encoded(LzpFormat::kPackedMagic, sizeof LzpFormat::kPackedMagic);
    AppendLe32(encoded, static_cast<uint32_t>(page.width));
    AppendLe32(encoded, static_cast<uint32_t>(page.height));
    AppendLe32(encoded, static_cast<uint32_t>(page.ends.size()));
    AppendLe32(encoded, static_cast<uint32_t>(page.wordCount));
    AppendLe32(encoded, static_cast<uint32_t>(runBlock.size()));
    AppendLe32(encoded, static_cast<uint32_t>(wordBlock.size()));
    return encoded + runBlock + wordBlock;
}

bool WritePackedPage(std::string_view path, const Image& argb) {
    const std::unique_ptr<PackedPage> page = PackPage(argb);
    if (!page) return false;
    const std::string encoded = EncodePackedPage(*page);
    return !encoded.empty() && WriteEncodedImageFile(path, encoded);
}

std::unique_ptr<PackedPage> DecodePackedPage(const uint8_t* bytes, std::size_t size, bool* otherForm) {
    if (otherForm) *otherForm = false;
    if (size < LzpFormat::kPackedHeaderSize) return nullptr;
    if (std::memcmp(bytes, LzpFormat::kPackedMagic, sizeof LzpFormat::kPackedMagic) != 0) {
        if (otherForm) *otherForm = true;
        return nullptr;
    }
    Header h;
    if (!ReadHeader(bytes, &h)) return nullptr;
    if (size - LzpFormat::kPackedHeaderSize != uint64_t{h.runBlock} + h.wordBlock) return nullptr;
    const char* runBlock = reinterpret_cast<const char*>(bytes) + LzpFormat::kPackedHeaderSize;
    return DecodeBlocks(h, runBlock, runBlock + h.runBlock);
}

std::unique_ptr<PackedPage> ReadPackedPage(std::string_view path, bool* otherForm) {
    if (otherForm) *otherForm = false;
    PakFilePtr file(PakFileOpen(path, "rb"));
    if (!file) return nullptr;
    uint8_t header[LzpFormat::kPackedHeaderSize];
    if (PakFileRead(header, 1, 4, file.get()) != 4) return nullptr;
    if (std::memcmp(header, LzpFormat::kPackedMagic, sizeof LzpFormat::kPackedMagic) != 0) {
        if (otherForm) *otherForm = true;
        return nullptr;
    }
    Header h;
    if (PakFileRead(header + 4, 1, sizeof header - 4, file.get()) != sizeof header - 4 || !ReadHeader(header, &h))
        return nullptr;
    std::vector<char>& blocks = Scratch(0);
    const size_t length = size_t{h.runBlock} + h.wordBlock;
    blocks.resize(length + 1);
    // One byte more than the blocks: a file that goes on after them is damaged.
    if (PakFileRead(blocks.data(), 1, length + 1, file.get()) != length) return nullptr;
    file.reset();
    return DecodeBlocks(h, blocks.data(), blocks.data() + h.runBlock);
}

}  // namespace ImageLib
