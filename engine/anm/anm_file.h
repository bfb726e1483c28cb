#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Sprite animation files ("anm/<part>.anm"). On disk: a 12-byte header (the magic "ANM!", the address the blob
// was laid out at, the blob size) and a blob whose 32-bit pointers are absolute addresses based at that
// address. Here the file is parsed into plain structures: pointers become indices, the image slot is left to the
// record's player.

constexpr std::uint32_t kAnmMagic = 0x214D4E41;  // "ANM!"
constexpr std::size_t kAnmHeaderSize = 12;
constexpr std::size_t kAnmRecordSize = 140;
constexpr std::size_t kAnmFrameInfoSize = 24;
constexpr std::size_t kAnmFrameSize = 24;
// Both names are stored in 64-byte fields holding their terminating NUL.
constexpr std::size_t kAnmNameField = 64;

enum AnmMode : int {
    kAnmLoop = 0,
    kAnmOnceForward = 1,
    kAnmOnceBackward = 2,
};

// Source rectangle in the record's image and the offset it is drawn at. Width and height are never negative.
// A mirrored frame shows its rectangle mirrored left to right, placed within the record's mirror width as a part
// drawn mirrored places a plain frame (so that a walker's left-facing records can play the right-facing pictures);
// on disk it is stored with its width negated. A frame of no width shows nothing and is never mirrored.
struct AnmFrame {
    std::int32_t x = 0, y = 0, w = 0, h = 0, dx = 0, dy = 0;
    bool mirrored = false;
    bool operator==(const AnmFrame&) const = default;
};

struct AnmFrameInfo {
    int mode = kAnmLoop;
    int fps = 0;
    // Always frames.size(); kept as the file's int for the effect callbacks that read it.
    int frameCount = 0;
    std::vector<AnmFrame> frames;
    bool operator==(const AnmFrameInfo&) const = default;
};

// A record names its picture; the picture itself is held by whoever plays the record (KCAnimController), so that
// one parsed file can serve every part that plays it.
struct AnmRecord {
    std::string image;
    std::string name;
    int mirrorWidth = 0;
    // Index into AnmFile::infos; records may share one.
    int info = 0;
};

struct AnmFile {
    std::uint32_t base = 0;
    std::vector<AnmRecord> records;
    std::vector<AnmFrameInfo> infos;
    // The first record of each name in a table hashed by name, open addressed, -1 in an empty slot (IndexNames);
    // empty until indexed.
    std::vector<int> byName;

    // Fills byName for FindRecord: done once where a file is prepared for play.
    void IndexNames();
    // The first record named name, or -1: by byName when it is made, else by a walk of the records.
    int FindRecord(std::string_view name) const;

    // The pictures the records whose names begin with the prefix draw from, each once, in record order (records
    // that show nothing name none); with leftOut, the records whose names begin with that are passed over.
    std::vector<std::string> PicturesOf(std::string_view recordPrefix, std::string_view leftOut = {}) const;
};

// Parses a whole file. Every offset, count and name is checked against the blob; on any fault the result is
// false, out is left empty and error says what was wrong.
bool ParseAnmFile(const std::uint8_t* data, std::size_t size, AnmFile& out, std::string* error = nullptr);

// Reads and parses a part's animations, "anm/<part>.anm", through the archive layer. False (with a log line
// naming the file) when it cannot be read or is damaged.
bool ReadAnmFile(std::string_view part, AnmFile& out);
// The two halves of ReadAnmFile: the part's file's bytes, and their parse; each false with the same log line.
bool ReadAnmBytes(std::string_view part, std::string& bytes);
bool ParseAnmBytes(std::string_view part, std::string_view bytes, AnmFile& out);
