#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anm/anm_file.h"
#include "tests/engine/anm/anm_test_files.h"

namespace {

using namespace anmtest;

constexpr const char* kTwoRecords =
    "base 0x00400000\n"
    "record walk\n"
    "image chars/cook.png\n"
    "mirror 96\n"
    "mode forward\n"
    "fps 16\n"
    "frame 0 0 64 96 -32 -90\n"
    "frame 64 0 64 96 -32 -90\n"
    "frame 128 0 64 96 -30 -91 mirrored\n"
    "record idle\n"
    "image chars/cook idle.png\n"
    "mode backward\n"
    "fps 4\n"
    "frame 0 96 64 96 -32 -90\n";

TEST(AnmFile, ParsesEveryFieldOfTheWrittenFile) {
    AnmFile file;
    std::string error;
    ASSERT_TRUE(Parse(AnmBytes(kTwoRecords), file, &error)) << error;
    EXPECT_EQ(file.base, 0x00400000u);
    ASSERT_EQ(file.records.size(), 2u);
    EXPECT_EQ(file.records[0].name, "walk");
    EXPECT_EQ(file.records[0].image, "chars/cook.png");
    EXPECT_EQ(file.records[0].mirrorWidth, 96);
    EXPECT_EQ(file.records[1].image, "chars/cook idle.png");
    const AnmFrameInfo& walk = file.infos.at(file.records[0].info);
    EXPECT_EQ(walk.mode, kAnmOnceForward);
    EXPECT_EQ(walk.fps, 16);
    EXPECT_EQ(walk.frameCount, 3);
    ASSERT_EQ(walk.frames.size(), 3u);
    EXPECT_EQ(walk.frames[1], (AnmFrame{64, 0, 64, 96, -32, -90}));
    EXPECT_EQ(walk.frames[2], (AnmFrame{128, 0, 64, 96, -30, -91, true}));
    const AnmFrameInfo& idle = file.infos.at(file.records[1].info);
    EXPECT_EQ(idle.mode, kAnmOnceBackward);
    EXPECT_EQ(idle.frames, (std::vector<AnmFrame>{{0, 96, 64, 96, -32, -90}}));
}

// Pointers may lead anywhere in the blob; records pointing at one frame info share it.
TEST(AnmFile, RecordsMayShareOneFrameInfo) {
    std::string bytes = AnmBytes(kTwoRecords);
    Put32(bytes, RecordAt(1) + 136, Get32(bytes, RecordAt(0) + 136));
    AnmFile file;
    ASSERT_TRUE(Parse(bytes, file));
    EXPECT_EQ(file.records[0].info, file.records[1].info);
    EXPECT_EQ(file.infos[file.records[1].info].fps, 16);

    // Infos pointed at out of their order: each is read once, where it is first pointed at.
    std::string four = AnmBytes("record a\nfps 1\nrecord b\nfps 2\nrecord c\nfps 3\nrecord d\nfps 4\n");
    std::uint32_t info[3];
    for (int i = 0; i < 3; ++i)
        info[i] = Get32(four, RecordAt(i) + 136);
    for (const auto& [record, pointed] : {std::pair{0, 2}, {1, 0}, {2, 2}, {3, 1}})
        Put32(four, RecordAt(record) + 136, info[pointed]);
    ASSERT_TRUE(Parse(four, file));
    ASSERT_EQ(file.infos.size(), 3u);
    EXPECT_EQ(file.infos[0].fps, 3);
    EXPECT_EQ(file.infos[1].fps, 1);
    EXPECT_EQ(file.infos[2].fps, 2);
    for (const auto& [record, index] : {std::pair{0, 0}, {1, 1}, {2, 0}, {3, 2}})
        EXPECT_EQ(file.records[static_cast<std::size_t>(record)].info, index) << record;
}

// The name index finds what a walk of the records finds: the first of a name given twice, nothing for a prefix
// or an extension of a name.
TEST(AnmFile, TheNameIndexFindsTheFirstRecordOfAName) {
    AnmFile file;
    for (const char* name : {"walk", "idle", "walk", "walk01", "", "a", "idle"})
        file.records.push_back(AnmRecord{"", name, 0, 0});
    const std::pair<const char*, int> cases[] = {
        {"walk", 0}, {"idle", 1}, {"walk01", 3}, {"", 4}, {"a", 5}, {"wal", -1}, {"walk0", -1}, {"z", -1}};
    for (bool indexed : {false, true}) {
        if (indexed)
            file.IndexNames();
        for (const auto& [name, index] : cases)
            EXPECT_EQ(file.FindRecord(name), index) << '"' << name << '"' << (indexed ? " indexed" : " walked");
    }
    // Records already in name order, as files mostly hold them.
    AnmFile sorted;
    for (const char* name : {"", "a", "idle", "idle", "walk", "walk01"})
        sorted.records.push_back(AnmRecord{"", name, 0, 0});
    sorted.IndexNames();
    const std::pair<const char*, int> sortedCases[] = {{"", 0}, {"a", 1}, {"idle", 2}, {"walk", 4}, {"walk0", -1}};
    for (const auto& [name, index] : sortedCases)
        EXPECT_EQ(sorted.FindRecord(name), index) << '"' << name << '"';

    // A file of many long names alike but for a letter (the index reads only a few of their bytes), each asked
    // for with and without the index, and names one letter off that it holds none of.
    AnmFile many;
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        std::string name = "waiter_skin2_left_" + std::string(i % 7, 'x') + "carry_walk_" + std::to_string(i % 150);
        name[5 + static_cast<std::size_t>(i % 5)] = static_cast<char>('a' + i / 150);
        names.push_back(name);
        many.records.push_back(AnmRecord{"", name, 0, 0});
    }
    std::vector<int> walked;
    for (const std::string& name : names)
        walked.push_back(many.FindRecord(name));
    many.IndexNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(many.FindRecord(names[i]), walked[i]) << names[i];
        std::string off = names[i];
        off[11] = '#';
        ASSERT_EQ(many.FindRecord(off), -1) << off;
    }
}

// Every damaged file is refused whole, with a reason, and without reading outside the bytes given.
TEST(AnmFile, DamagedFilesAreRefused) {
    const std::string good = AnmBytes(kTwoRecords);
    const std::uint32_t base = Get32(good, 4);
    const std::uint32_t blobSize = Get32(good, 8);
    const std::size_t walkInfo = InfoAt(2, 0);
    const std::size_t walkFrames = InfoAt(2, 2);  // the frame arrays follow the two infos
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"shorter than the header", [](std::string& b) { b.resize(11); }},
        {"wrong magic", [](std::string& b) { b[3] = '?'; }},
        {"blob beyond the file", [&](std::string& b) { Put32(b, 8, blobSize + 1); }},
        {"file cut short", [](std::string& b) { b.pop_back(); }},
        {"blob without its record table", [&](std::string& b) { Put32(b, 8, 7); }},
        {"record pointer below base", [&](std::string& b) { Put32(b, kRecordsPointerAt, base - 1); }},
        {"record array overrunning", [](std::string& b) { Put32(b, kCountAt, 3); }},
        {"record count in the billions", [](std::string& b) { Put32(b, kCountAt, 0x7FFFFFFF); }},
        {"negative record count", [](std::string& b) { Put32(b, kCountAt, 0xFFFFFFFF); }},
        {"info pointer past the blob", [&](std::string& b) { Put32(b, RecordAt(1) + 136, base + blobSize); }},
        {"info pointer below base", [&](std::string& b) { Put32(b, RecordAt(0) + 136, 0); }},
        {"info pointer wrapping", [&](std::string& b) { Put32(b, RecordAt(0) + 136, 0xFFFFFFFF); }},
        {"frame count overrunning", [&](std::string& b) { Put32(b, walkInfo + 16, 1000); }},
        {"frame count near 2^31", [&](std::string& b) { Put32(b, walkInfo + 16, 0x7FFFFFFF); }},
        {"negative frame count", [&](std::string& b) { Put32(b, walkInfo + 16, 0xFFFFFFFF); }},
        {"frame pointer outside", [&](std::string& b) { Put32(b, walkInfo + 20, base + blobSize - 24); }},
        {"unterminated image name", [](std::string& b) { b.replace(RecordAt(0), 64, 64, 'a'); }},
        {"unterminated animation name", [](std::string& b) { b.replace(RecordAt(1) + 68, 64, 64, 'a'); }},
        {"unknown mode", [&](std::string& b) { Put32(b, walkInfo + 8, 3); }},
        {"negative mode", [&](std::string& b) { Put32(b, walkInfo + 8, 0xFFFFFFFF); }},
        {"negative fps", [&](std::string& b) { Put32(b, walkInfo + 12, 0xFFFFFFF0); }},
        // A negative width is a mirrored frame; the one width that has no positive counterpart is refused.
        {"frame of the most negative width", [&](std::string& b) { Put32(b, walkFrames + 8, 0x80000000); }},
        {"frame of negative height",
         [&](std::string& b) { Put32(b, walkFrames + 2 * kAnmFrameSize + 12, 0x80000000); }},
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        // An exact-size copy, so that ASan sees any read past the end.
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        AnmFile file;
        file.records.emplace_back();
        std::string error;
        EXPECT_FALSE(ParseAnmFile(exact.get(), bytes.size(), file, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(file.records.empty() && file.infos.empty()) << c.what;
    }
}

// Infos may share frame arrays, but a small file must not make the reader copy its whole blob again and again.
TEST(AnmFile, FrameArraysReusedBeyondReasonAreRefused) {
    std::string text = "record r0\nfps 1\n";
    for (int i = 0; i < 200; ++i) text += "frame 1 2 3 4 5 6\n";
    const auto build = [&](int sharing) {
        std::string full = text;
        for (int i = 1; i < 6; ++i) full += "record r" + std::to_string(i) + "\n";
        std::string bytes = AnmBytes(full);
        for (int i = 1; i <= sharing; ++i) {
            Put32(bytes, InfoAt(6, i) + 16, 200);
            Put32(bytes, InfoAt(6, i) + 20, Get32(bytes, InfoAt(6, 0) + 20));
        }
        return bytes;
    };
    AnmFile file;
    ASSERT_TRUE(Parse(build(2), file));
    EXPECT_EQ(file.infos[2].frames, file.infos[0].frames);
    EXPECT_FALSE(Parse(build(5), file));
}

}  // namespace
