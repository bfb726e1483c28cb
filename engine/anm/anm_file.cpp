#include "engine/anm/anm_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

#include "framework/pak/pak_file.h"
#include "platform/files/file_io.h"

namespace {

// The blob with its base address. Every read goes through a check that the bytes lie inside it.
class AnmBlob {
public:
    AnmBlob(const std::uint8_t* data, std::size_t size, std::uint32_t base) : mData(data), mSize(size), mBase(base) {}

    std::size_t Size() const { return mSize; }

    std::int32_t Int(std::size_t offset) const
    {
        std::uint32_t value;
        std::memcpy(&value, mData + offset, 4);
        return static_cast<std::int32_t>(Little(value));
    }
    std::uint32_t Pointer(std::size_t offset) const { return static_cast<std::uint32_t>(Int(offset)); }

    // The blob offset a stored pointer stands for, when `needed` bytes from there lie inside the blob.
    bool Resolve(std::uint32_t pointer, std::uint64_t needed, std::size_t& offset) const
    {
        if (pointer < mBase)
            return false;
        const std::uint64_t at = pointer - mBase;
        if (needed > mSize || at > mSize - needed)
            return false;
        offset = static_cast<std::size_t>(at);
        return true;
    }

    // A NUL-terminated name inside a fixed field.
    bool Name(std::size_t offset, std::string& out) const
    {
        const void* end = std::memchr(mData + offset, 0, kAnmNameField);
        if (!end)
            return false;
        // Made whole and moved in: cheaper than an assignment's general path, ten thousand names a load.
        out = std::string(reinterpret_cast<const char*>(mData + offset), static_cast<const std::uint8_t*>(end) - (mData + offset));
        return true;
    }

    static std::uint32_t Little(std::uint32_t value)
    {
        if constexpr (std::endian::native == std::endian::big)
            return __builtin_bswap32(value);
        return value;
    }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::uint32_t mBase;
};

// Longest path the archive layer is asked for.
constexpr std::size_t kMaxAnmPath = 259;
// Animation files hold a few hundred records; anything far larger is not one of ours.
constexpr std::size_t kMaxAnmFileBytes = std::size_t{16} << 20;

std::string AnmPath(std::string_view part)
{
    return "anm/" + std::string(part) + ".anm";
}

bool ReadWholePakFile(const std::string& path, std::string& bytes)
{
    std::string error;
    const int failure = PakFileReadAll(path, kMaxAnmFileBytes, bytes, &error);
    if (failure != 0)
        plat::logFileFailure(path, failure == EFBIG ? std::string("too large for an animation file") : error);
    return failure == 0;
}

bool Fail(std::string* error, const char* message)
{
    if (error)
        *error = message;
    return false;
}

// Frame infos may share frame arrays, so a small hostile file could make every info read the whole blob again.
// Well-formed files hold each frame once; a file asking for more than a few times its own frames is refused.
constexpr std::uint64_t kFrameReuseLimit = 4;

bool ParseInfo(const AnmBlob& blob, std::size_t at, AnmFrameInfo& info, std::uint64_t& framesLeft, std::string* error)
{
    info.mode = blob.Int(at + 8);
    info.fps = blob.Int(at + 12);
    info.frameCount = blob.Int(at + 16);
    if (info.mode < kAnmLoop || info.mode > kAnmOnceBackward)
        return Fail(error, "unknown play mode");
    if (info.fps < 0)
        return Fail(error, "negative frame rate");
    if (info.frameCount < 0)
        return Fail(error, "negative frame count");
    std::size_t frames = 0;
    if (!blob.Resolve(blob.Pointer(at + 20), std::uint64_t{kAnmFrameSize} * static_cast<std::uint32_t>(info.frameCount), frames))
        return Fail(error, "frame array outside the file");
    if (static_cast<std::uint64_t>(info.frameCount) > framesLeft)
        return Fail(error, "frame arrays repeated beyond reason");
    framesLeft -= static_cast<std::uint64_t>(info.frameCount);
    info.frames.reserve(static_cast<std::size_t>(info.frameCount));
    for (int i = 0; i < info.frameCount; ++i) {
        AnmFrame& frame = info.frames.emplace_back(AnmFrame{blob.Int(frames), blob.Int(frames + 4), blob.Int(frames + 8),
                                                            blob.Int(frames + 12), blob.Int(frames + 16), blob.Int(frames + 20)});
        // A negative width stands for the mirrored frame of that width.
        if (frame.w < 0 && frame.w != std::numeric_limits<std::int32_t>::min()) {
            frame.w = -frame.w;
            frame.mirrored = true;
        }
        if (frame.w < 0 || frame.h < 0)
            return Fail(error, "frame of negative width or height");
        frames += kAnmFrameSize;
    }
    return true;
}

} // namespace

bool ParseAnmFile(const std::uint8_t* data, std::size_t size, AnmFile& out, std::string* error)
{
    out = AnmFile{};
    if (size < kAnmHeaderSize)
        return Fail(error, "shorter than its header");
    const AnmBlob header(data, kAnmHeaderSize, 0);
    if (header.Pointer(0) != kAnmMagic)
        return Fail(error, "not an animation file");
    const std::uint32_t base = header.Pointer(4);
    const std::uint32_t blobSize = header.Pointer(8);
    if (blobSize > size - kAnmHeaderSize)
        return Fail(error, "blob larger than the file");
    const AnmBlob blob(data + kAnmHeaderSize, blobSize, base);
    if (blob.Size() < 8)
        return Fail(error, "blob too small for its record table");

    const std::int32_t count = blob.Int(0);
    if (count < 0)
        return Fail(error, "negative record count");
    std::size_t records = 0;
    if (!blob.Resolve(blob.Pointer(4), std::uint64_t{kAnmRecordSize} * static_cast<std::uint32_t>(count), records))
        return Fail(error, "record array outside the file");

    AnmFile file;
    file.base = base;
    file.records.resize(static_cast<std::size_t>(count));
    // Records that point at one frame info share it here too. The infos seen, by offset: files lay them out in
    // record order, so a new one is nearly always appended.
    std::vector<std::pair<std::size_t, int>> infoIndex;
    std::uint64_t framesLeft = kFrameReuseLimit * (blob.Size() / kAnmFrameSize);
    for (AnmRecord& record : file.records) {
        if (!blob.Name(records, record.image) || !blob.Name(records + 68, record.name))
            return Fail(error, "name without its terminating NUL");
        record.mirrorWidth = blob.Int(records + 132);
        std::size_t info = 0;
        if (!blob.Resolve(blob.Pointer(records + 136), kAnmFrameInfoSize, info))
            return Fail(error, "frame info outside the file");
        auto found = infoIndex.empty() || infoIndex.back().first < info
                         ? infoIndex.end()
                         : std::lower_bound(infoIndex.begin(), infoIndex.end(), std::pair(info, 0),
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
        if (found == infoIndex.end() || found->first != info) {
            found = infoIndex.insert(found, {info, static_cast<int>(file.infos.size())});
            file.infos.emplace_back();
            if (!ParseInfo(blob, info, file.infos.back(), framesLeft, error))
                return false;
        }
        record.info = found->second;
        records += kAnmRecordSize;
    }
    out = std::move(file);
    return true;
}

bool ReadAnmFile(std::string_view part, AnmFile& out)
{
    out = AnmFile{};
    std::string bytes;
    return ReadAnmBytes(part, bytes) && ParseAnmBytes(part, bytes, out);
}

bool ReadAnmBytes(std::string_view part, std::string& bytes)
{
    bytes.clear();
    const std::string path = AnmPath(part);
    return path.size() <= kMaxAnmPath && ReadWholePakFile(path, bytes);
}

bool ParseAnmBytes(std::string_view part, std::string_view bytes, AnmFile& out)
{
    std::string error;
    if (!ParseAnmFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out, &error)) {
        plat::logFileFailure(AnmPath(part), error);
        return false;
    }
    return true;
}

std::vector<std::string> AnmFile::PicturesOf(std::string_view recordPrefix, std::string_view leftOut) const
{
    std::vector<std::string> pictures;
    for (const AnmRecord& record : records) {
        if (record.image.empty() || record.name.compare(0, recordPrefix.size(), recordPrefix) != 0 ||
            (!leftOut.empty() && record.name.compare(0, leftOut.size(), leftOut) == 0))
            continue;
        if (std::find(pictures.begin(), pictures.end(), record.image) == pictures.end())
            pictures.push_back(record.image);
    }
    return pictures;
}

namespace {

// The names of one file share long beginnings (part, skin, orientation) and differ in their middle and end: the
// length and three words loaded from the beginning, middle and end tell them apart without a walk of every byte.
std::size_t NameSlotHash(std::string_view name)
{
    const char* p = name.data();
    const std::size_t n = name.size();
    std::uint64_t first = 0, middle = 0, last = 0;
    if (n >= 8) {
        std::memcpy(&first, p, 8);
        std::memcpy(&middle, p + n / 2 - 4, 8);
        std::memcpy(&last, p + n - 8, 8);
    } else if (n > 0) {
        std::memcpy(&first, p, n);
    }
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = (n * kMix) ^ first;
    h = (h ^ (h >> 31)) * kMix ^ middle;
    h = (h ^ (h >> 31)) * kMix ^ last;
    h = (h ^ (h >> 29)) * kMix;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

}  // namespace

void AnmFile::IndexNames()
{
    // At most half full, so that a probe meets an empty slot soon.
    std::size_t slots = 16;
    while (slots < 2 * records.size())
        slots *= 2;
    byName.assign(slots, -1);
    const std::size_t mask = slots - 1;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const std::string& name = records[r].name;
        for (std::size_t i = NameSlotHash(name) & mask;; i = (i + 1) & mask) {
            if (byName[i] < 0) {
                byName[i] = static_cast<int>(r);
                break;
            }
            // A name given twice finds its first record, as a walk would.
            if (records[static_cast<std::size_t>(byName[i])].name == name)
                break;
        }
    }
}

int AnmFile::FindRecord(std::string_view name) const
{
    if (byName.empty()) {
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
    const std::size_t mask = byName.size() - 1;
    for (std::size_t i = NameSlotHash(name) & mask;; i = (i + 1) & mask) {
        const int record = byName[i];
        if (record < 0 || records[static_cast<std::size_t>(record)].name == name)
            return record;
    }
}
