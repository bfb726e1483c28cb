/*
 * Drives the anm command-line tool through RunTool in a scratch folder and checks its build, dump
 * and help commands along with the library calls behind them. A loosely written text description
 * is built into a binary file, dumped back as canonical text, rebuilt to identical bytes, and read
 * by the engine's ParseAnmFile and KCAnimController. The error tests check three things: the exit
 * status (0 for success and help, 1 for bad input, 2 for an unknown command), a message that names
 * the text line, and that no output file is left with content. ParseAnmText, EncodeAnm and
 * FormatAnmText are also called directly, to reach states that the text alone cannot produce.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anm/anm_file.h"
#include "engine/anm/kc_anim_controller.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_run.h"
#include "tools/anm/anm_text.h"
#include "tools/anm/anm_writer.h"

namespace {

using testing_support::readWholeFile;
using testing_support::TempDir;

using tooltest::RunResult;

RunResult RunAnm(const TempDir& scratch, const std::vector<std::string>& args) {
    return tooltest::RunTool("anm", scratch, args);
}

// Written loosely (comments, blanks, hex, defaults left out); the dump is the canonical form of the same records.
constexpr const char* kLoose =
    "# the cook\n"
    "base 0x00400000\n"
    "\n"
    "record walk01\n"
    "  image   chars/cook walk.png  \n"
    "  mirror 0x60\n"
    "  mode once\n"
    "  fps 16\n"
    "  frame 0 0 64 96 -32 -90\n"
    "  frame 64 0 64 96 -2147483648 2147483647\n"
    "  frame 0 96 64 96 -32 -90   mirrored\n"
    "  frame 0 0 0 0 5 6 mirrored\n"
    "record idle\n";
// Settings left out are written explicitly: a record with none dumps as an empty image, mirror 0,
// mode loop and fps 0. The hex mirror 0x60 comes back as 96. Trailing spaces are dropped, but the
// space inside the image name stays. The mirrored flag on the zero-width frame disappears, since a
// mirrored frame is kept on disk as a negative width and zero has no negative.
constexpr const char* kCanonical =
    "base 0x00400000\n"
    "\n"
    "record walk01\n"
    "image chars/cook walk.png\n"
    "mirror 96\n"
    "mode forward\n"
    "fps 16\n"
    "frame 0 0 64 96 -32 -90\n"
    "frame 64 0 64 96 -2147483648 2147483647\n"
    "frame 0 96 64 96 -32 -90 mirrored\n"
    "frame 0 0 0 0 5 6\n"
    "\n"
    "record idle\n"
    "image \n"
    "mirror 0\n"
    "mode loop\n"
    "fps 0\n";

TEST(AnmTool, BuildDumpBuildRoundTrip) {
    TempDir work;
    std::string loose = kLoose;
    // kLoose holds "mode once", which the build refuses (see the errors test), so this round trip
    // swaps in a valid mode word and the canonical text then expects forward.
    loose.replace(loose.find("once"), 4, "forward");
    work.write("cook.txt", loose);

    const RunResult built = RunAnm(work, {"build", work.file("cook.txt"), work.file("cook.anm")});
    ASSERT_EQ(built.status, 0) << built.err;
    const RunResult dumped = RunAnm(work, {"dump", work.file("cook.anm")});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    EXPECT_EQ(dumped.out, kCanonical);

    // The dump builds the same bytes, and the engine's reader gets back what the description says.
    work.write("again.txt", dumped.out);
    // Building the dump must give byte-identical output, which shows that the canonical text keeps
    // everything the binary holds.
    ASSERT_EQ(RunAnm(work, {"build", work.file("again.txt"), work.file("again.anm")}).status, 0);
    const std::string bytes = readWholeFile(work.file("cook.anm"));
    EXPECT_EQ(readWholeFile(work.file("again.anm")), bytes);
    AnmFile file;
    // Records point into file.infos through their info field, and the frame lists live there.
    ASSERT_TRUE(ParseAnmFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), file));
    ASSERT_EQ(file.records.size(), 2u);
    EXPECT_EQ(file.records[0].image, "chars/cook walk.png");
    EXPECT_EQ(file.records[0].mirrorWidth, 96);
    // The extreme offsets check that DX and DY survive as full signed 32-bit values.
    EXPECT_EQ(file.infos[file.records[0].info].frames.at(1), (AnmFrame{64, 0, 64, 96, INT32_MIN, INT32_MAX}));
    EXPECT_EQ(file.infos[file.records[0].info].frames.at(2), (AnmFrame{0, 96, 64, 96, -32, -90, true}));
}

TEST(AnmTool, MadeFilePlaysToItsEnd) {
    TempDir work;
    std::string text = "record wave\nimage chars/cook.png\nmode forward\nfps 16\n";
    for (int i = 0; i < 8; ++i) text += "frame " + std::to_string(32 * i) + " 0 32 48 -16 -44\n";
    work.write("wave.txt", text);
    ASSERT_EQ(RunAnm(work, {"build", work.file("wave.txt"), work.file("wave.anm")}).status, 0);
    const std::string bytes = readWholeFile(work.file("wave.anm"));

    KCAnimController anim(nullptr);
    ASSERT_TRUE(anim.LoadBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "wave.anm"));
    ASSERT_TRUE(anim.PlayByName("wave", false));
    int updates = 0;
    bool done = false;
    // The cap of 100 updates stops a controller that never reports done from hanging the test.
    while (!done && updates < 100) {
        anim.Update(0.0625f, &done);
        ++updates;
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(updates, 8);  // 8 frames at 16 fps in steps of 1/16 s
    // After the last update the current frame is the eighth, whose x is 32 * 7 = 224, so playback
    // ends on the last frame rather than wrapping to the first.
    EXPECT_EQ(anim.GetCurrentFrame()->x, 224);
}

TEST(AnmTool, ErrorsNameTheLineAndWriteNothing) {
    TempDir work;
    work.write("bad.txt", kLoose);  // "mode once" is not a mode word
    const RunResult run = RunAnm(work, {"build", work.file("bad.txt"), work.file("bad.anm")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("line 7: mode is loop, forward or backward"), std::string::npos) << run.err;
    EXPECT_EQ(readWholeFile(work.file("bad.anm")), "");

    // Twelve bytes that the dump must reject with the size message checked below.
    work.write("junk.anm", std::string("ANM!\0\0\0\0\xff\0\0\0", 12));
    const RunResult dump = RunAnm(work, {"dump", work.file("junk.anm")});
    EXPECT_EQ(dump.status, 1);
    EXPECT_NE(dump.err.find("blob larger than the file"), std::string::npos) << dump.err;
    // An unknown command exits with 2, kept apart from the 1 given for bad input.
    EXPECT_EQ(RunAnm(work, {"frobnicate"}).status, 2);
    const RunResult help = RunAnm(work, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("frame X Y W H DX DY"), std::string::npos);
    EXPECT_NE(help.out.find("A looping animation never shows its last frame"), std::string::npos);

    // A frame of negative width is neither built nor dumped (a negative width on disk is a mirrored frame; the
    // most negative one has no width to mirror).
    work.write("narrow.txt", "record r\nframe 0 0 -1 40 -16 -40\n");
    const RunResult narrow = RunAnm(work, {"build", work.file("narrow.txt"), work.file("narrow.anm")});
    EXPECT_EQ(narrow.status, 1);
    EXPECT_NE(narrow.err.find("line 2: frame width and height may not be negative"), std::string::npos) << narrow.err;
    EXPECT_EQ(readWholeFile(work.file("narrow.anm")), "");
    AnmFile file;
    std::string bytes;
    // A valid one-frame file is encoded in memory so that its width can then be corrupted on disk,
    // a state the text parser never lets through.
    ASSERT_TRUE(AnmTool::ParseAnmText("record r\nframe 0 0 1 40 -16 -40\n", &file));
    ASSERT_TRUE(AnmTool::EncodeAnm(file, &bytes));
    // This assumes the single frame's bytes end the encoding: that frame starts kAnmFrameSize
    // bytes from the end, and its width is the third 4-byte field, 8 bytes in after X and Y.
    const std::size_t width = bytes.size() - kAnmFrameSize + 8;
    // Writes the width that the comment above calls the most negative one.
    bytes.replace(width, 4, std::string("\0\0\0\x80", 4));
    work.write("narrow.anm", bytes);
    const RunResult dumped = RunAnm(work, {"dump", work.file("narrow.anm")});
    EXPECT_EQ(dumped.status, 1);
    // A dump that fails partway must print nothing to standard output.
    EXPECT_EQ(dumped.out, "");
    EXPECT_NE(dumped.err.find("frame of negative width or height"), std::string::npos) << dumped.err;
}

TEST(AnmText, RefusesWhatTheFormatCannotHold) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"fps 3\n", "line 1: \"fps\" before the first record"},
        {"record a\nbase 0\n", "line 2: base must come before the first record"},
        {"base -1\n", "line 1: base needs one unsigned 32-bit number"},
        {"record a\nfps -1\n", "line 2: fps needs one number of 0 or more"},
        {"record a\nmirror 2147483648\n", "line 2: mirror needs one number"},
        {"record a\nmirror 1,5\n", "line 2: mirror needs one number"},
        {"record a\n\nframe 1 2 3 4 5\n", "line 3: frame needs six numbers"},
        {"record a\nframe 1 2 3 4 5 6 7\n", "line 2: frame needs six numbers"},
        {"record a\nframe 1 2 3 4 5 6 mirror\n", "line 2: frame needs six numbers"},
        {"record a\nframe 1 2 3 4 5 mirrored\n", "line 2: frame needs six numbers"},
        {"record a\ncolour red\n", "line 2: unknown setting \"colour\""},
        {"record a\nframe 0 0 -1 40 -16 -40\n", "line 2: frame width and height may not be negative"},
        {"record a\nframe 0 0 1 -40 -16 -40\n", "line 2: frame width and height may not be negative"},
    };
    for (const auto& c : cases) {
        AnmFile file;
        std::string error;
        EXPECT_FALSE(AnmTool::ParseAnmText(c.text, &file, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
    }

    // A name that does not fit its 64-byte field is refused by the writer, not cut.
    AnmFile file;
    std::string bytes;
    std::string error;
    // A 64-character name fills the whole 64-byte field: the parser accepts it and only EncodeAnm
    // refuses it, while 63 characters encode.
    ASSERT_TRUE(AnmTool::ParseAnmText("record " + std::string(64, 'n') + "\n", &file, &error));
    EXPECT_FALSE(AnmTool::EncodeAnm(file, &bytes, &error));
    ASSERT_TRUE(AnmTool::ParseAnmText("record " + std::string(63, 'n') + "\n", &file, &error));
    EXPECT_TRUE(AnmTool::EncodeAnm(file, &bytes, &error)) << error;
    // Nor is a frame of negative height made in memory written.
    file.infos[0].frames.push_back({0, 0, 4, -1, 0, 0});
    EXPECT_FALSE(AnmTool::EncodeAnm(file, &bytes, &error));
    EXPECT_EQ(error, "frame of negative size 4 x -1");
    // The text cannot carry a line break inside a name.
    file.records[0].name = "two\nlines";
    EXPECT_FALSE(AnmTool::FormatAnmText(file, &bytes, &error));
}

}  // namespace
