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

// The records' places in name order, records of one name in their order (what a stable sort by name gives).
std::vector<int> PlacesByName(const std::vector<AnmRecord>& records)
{
    // A file's names share a long beginning (all of a file's 3,456 begin "held_items"): each is given the eight
    // bytes after what they all share as a number in their order, which decides most comparisons at once; equal
    // numbers compare the rest, then the record's place, so that a name given twice keeps its records' order.
    std::size_t shared = records.empty() ? 0 : records[0].name.size();
    for (const AnmRecord& record : records) {
        const std::string_view first = std::string_view(records[0].name).substr(0, shared);
        if (std::string_view(record.name).substr(0, shared) == first)
            continue;
        const std::size_t most = std::min(shared, record.name.size());
        shared = static_cast<std::size_t>(
            std::mismatch(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(most), record.name.begin()).first -
            first.begin());
    }
    struct Keyed {
        std::uint64_t key;
        int index;
    };
    std::vector<Keyed> keyed(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string& name = records[i].name;
        unsigned char bytes[8] = {};
        if (name.size() > shared)
            std::memcpy(bytes, name.data() + shared, std::min<std::size_t>(8, name.size() - shared));
        std::uint64_t key = 0;
        for (const unsigned char byte : bytes)
            key = key << 8 | byte;
        keyed[i] = {key, static_cast<int>(i)};
    }
    const std::size_t decided = shared + 8;
    std::sort(keyed.begin(), keyed.end(), [&records, decided](const Keyed& a, const Keyed& b) {
        if (a.key != b.key)
            return a.key < b.key;
        const std::string& x = records[static_cast<std::size_t>(a.index)].name;
        const std::string& y = records[static_cast<std::size_t>(b.index)].name;
        // Equal keys: names of no more than the decided length are equal (names hold no NUL).
        if (x.size() > decided || y.size() > decided) {
            const int order = std::string_view(x).substr(std::min(decided, x.size()))
                                  .compare(std::string_view(y).substr(std::min(decided, y.size())));
            if (order != 0)
                return order < 0;
        }
        return a.index < b.index;
    });
    std::vector<int> places(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i)
        places[i] = keyed[i].index;
    return places;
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
    const std::string path = "anm/" + std::string(part) + ".anm";
    std::string bytes;
    if (path.size() > kMaxAnmPath || !ReadWholePakFile(path, bytes))
        return false;
    std::string error;
    if (!ParseAnmFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out, &error)) {
        plat::logFileFailure(path, error);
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

void AnmFile::IndexNames()
{
    byName.resize(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        byName[i] = static_cast<int>(i);
    const auto name = [this](int i) -> const std::string& { return records[static_cast<std::size_t>(i)].name; };
    // Files mostly hold their records in name order already.
    const auto before = [&](int a, int b) { return name(a) < name(b); };
    if (!std::is_sorted(byName.begin(), byName.end(), before))
        byName = PlacesByName(records);
    // A name given twice finds its first record, as a walk would.
    byName.erase(std::unique(byName.begin(), byName.end(), [&](int a, int b) { return name(a) == name(b); }),
                 byName.end());
}

int AnmFile::FindRecord(std::string_view name) const
{
    if (byName.empty()) {
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
    const auto found = std::lower_bound(byName.begin(), byName.end(), name, [this](int i, std::string_view key) {
        return std::string_view(records[static_cast<std::size_t>(i)].name) < key;
    });
    if (found == byName.end() || records[static_cast<std::size_t>(*found)].name != name)
        return -1;
    return *found;
}
