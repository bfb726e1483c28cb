/*
 * Tests the pak archive tool end to end and through its library calls. The round trip builds an
 * archive from a folder, lists it and extracts it. It then rebuilds the archive byte for byte and
 * opens every entry through the engine's PakInterface. Other tests use EncodeArchive to make
 * archives that a folder cannot produce: duplicate names, escaping paths, unrepresentable times,
 * links, clashing names and control characters. A refusal must give status 1 for bad input or 2
 * for bad usage, a message on standard error, and leave the destination untouched.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/pak/pak_format.h"
#include "framework/pak/pak_interface.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_run.h"
#include "tools/pak/pak_reader.h"
#include "tools/pak/pak_writer.h"

namespace fs = std::filesystem;

namespace {

using testing_support::readWholeFile;
using testing_support::TempDir;

using tooltest::RunResult;

// cwd is passed on to RunTool as the tool's working directory, which the empty-folder case needs.
RunResult RunPak(const TempDir& scratch, const std::vector<std::string>& args, const std::string& cwd = "") {
    return tooltest::RunTool("pak", scratch, args, cwd);
}

// Each of the 256 byte values appears once, so any text-mode or encoding change to file data shows
// up.
std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

TEST(PakTool, BuildListExtractRoundTrip) {
    TempDir work;
    // The files cover a CRLF line ending that must be kept, every byte value, a size above 65535
    // and an empty file, in nested folders with mixed case.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"src/config.xml", "<config/>\r\n"},
        {"src/Images/Foo.png", AllBytes()},
        {"src/images2/deep/er/x.bin", std::string(70000, 'x')},
        {"src/empty.txt", ""},
    };
    for (const auto& [path, data] : files) work.write(path, data);
    const std::string archive = work.file("out/data.pak");
    fs::create_directories(work.file("out"));

    RunResult built = RunPak(work, {"build", work.file("src"), archive});
    ASSERT_EQ(built.status, 0) << built.err;

    RunResult listed = RunPak(work, {"list", archive});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Sorted by name, "\" between folders, with sizes.
    std::vector<std::string> names;
    // In each listed line the name follows the last double space. The size column is
    // right-aligned, as the search for 70000 below expects.
    for (size_t start = 0, end; (end = listed.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = listed.out.substr(start, end - start);
        names.push_back(line.substr(line.rfind("  ") + 2));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Images\\Foo.png", "config.xml", "empty.txt", "images2\\deep\\er\\x.bin"}));
    EXPECT_NE(listed.out.find("     70000  "), std::string::npos) << listed.out;

    RunResult extracted = RunPak(work, {"extract", archive, work.file("copy")});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    for (const auto& [path, data] : files) {
        // path.substr(3) drops "src" and keeps the leading slash, giving the matching path under
        // copy.
        const std::string copy = work.file("copy" + path.substr(3));
        EXPECT_EQ(readWholeFile(copy), data) << copy;
        // Modification times are compared after ToFileTime, the archive's own unit, so each
        // extracted file must get its source's time at that precision.
        EXPECT_EQ(PakFormat::ToFileTime(fs::last_write_time(copy)),
                  PakFormat::ToFileTime(fs::last_write_time(work.file(path))))
            << copy;
    }

    // The same folder gives the same archive, byte for byte.
    ASSERT_EQ(RunPak(work, {"build", work.file("copy"), work.file("again.pak")}).status, 0);
    // Byte-identical output depends on the restored times and on the sorted order, since both are
    // written into the archive.
    EXPECT_EQ(readWholeFile(work.file("again.pak")), readWholeFile(archive));

    // The mounting reader finds every entry by its folder path in any spelling.
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(archive));
    for (const auto& [path, data] : files) {
        // Drops "src/" and upper-cases the rest, so the lookup uses forward slashes and a
        // different case from the stored name.
        std::string asked = path.substr(4);
        for (char& c : asked) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        PakFileHandle* h = pak.FOpen(asked, "rb");
        ASSERT_TRUE(h && h->entry) << asked;
        // One byte more is asked for than the entry holds, so FRead must stop at the entry's end
        // and return exactly its size.
        std::string read(data.size() + 1, '\0');
        EXPECT_EQ(pak.FRead(read.data(), 1, read.size(), h), data.size());
        read.resize(data.size());
        EXPECT_EQ(read, data) << asked;
        pak.FClose(h);
    }
}

TEST(PakTool, RefusesBadInputWithAMessage) {
    TempDir work;
    work.write("plain.txt", "not an archive");
    work.write("clash/a.txt", "1");
    work.write("clash/A.TXT", "2");
    // A 250-character folder plus /x.txt makes a 256-character stored name, one over the limit.
    work.write("long/" + std::string(250, 'n') + "/x.txt", "too long a name");
    std::string archive;
    // EncodeArchive accepts a name that climbs out with "..", so only extraction can refuse it.
    ASSERT_TRUE(PakTool::EncodeArchive({{"..\\escape.txt", "x", 0}}, &archive));
    work.write("escape.pak", archive);
    ASSERT_TRUE(PakTool::EncodeArchive({{"a.txt", "hello", 0}}, &archive));
    // Dropping the final byte leaves an entry that runs past the end of the archive.
    work.write("cut.pak", archive.substr(0, archive.size() - 1));
    // This relies on Scramble undoing itself. The test unscrambles, sets the byte at index 4 to 1
    // and scrambles again, and the list command must then report version 1.
    std::string version = PakTool::Scramble(archive);
    version[4] = 1;
    work.write("version.pak", PakTool::Scramble(version));

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"list", work.file("plain.txt")}, 1, "bad magic"},
        {{"list", work.file("version.pak")}, 1, "version 1"},
        {{"list", work.file("cut.pak")}, 1, "past the end"},
        {{"list", work.file("missing.pak")}, 1, "cannot read"},
        {{"extract", work.file("escape.pak"), work.file("dest")}, 1, "outside the folder"},
        {{"build", work.file("missing"), work.file("x.pak")}, 1, "not a folder"},
        {{"build", work.file("clash"), work.file("x.pak")}, 1, "letter case"},
        {{"build", work.file("long"), work.file("x.pak")}, 1, "longer than 255"},
        {{"build", work.file("clash")}, 2, "usage"},
        {{"frobnicate", "a", "b"}, 2, "usage"},
    };
    // Each case checks only that the message contains the given words.
    for (const Case& c : cases) {
        const RunResult result = RunPak(work, c.args);
        EXPECT_EQ(result.status, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // None of the refused commands may leave a file or folder behind, including the escaped target
    // one level up.
    EXPECT_FALSE(fs::exists(work.file("escape.txt")));
    EXPECT_FALSE(fs::exists(work.file("dest")));
    EXPECT_FALSE(fs::exists(work.file("x.pak")));
}

TEST(PakTool, DecodeKeepsDuplicatesInDirectoryOrder) {
    // Encoding and decoding keep the given order and any duplicate names, with no sorting; the
    // sorting seen in the round trip comes from the build command.
    const std::vector<PakTool::PakFile> files = {{"b", "1", 1}, {"a", "22", 2}, {"b", "333", 3}};
    std::string archive;
    ASSERT_TRUE(PakTool::EncodeArchive(files, &archive));
    std::vector<PakTool::PakFile> decoded;
    std::string error;
    ASSERT_TRUE(PakTool::DecodeArchive(archive, &decoded, &error)) << error;
    ASSERT_EQ(decoded.size(), 3u);
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(decoded[i].name, files[i].name);
        EXPECT_EQ(decoded[i].data, files[i].data);
        EXPECT_EQ(decoded[i].time, files[i].time);
    }
    // A 256-character name is one more than a stored name can hold, so encoding fails.
    EXPECT_FALSE(PakTool::EncodeArchive({{std::string(256, 'n'), "", 0}}, &archive, &error));
}

// Writers that keep no dates store 0 (1601), and a hostile archive may store anything: such times are more than
// the file clock can hold, so those files keep the time of their extraction while the others get theirs exactly.
TEST(PakTool, ExtractSetsStoredTimesAndLeavesUnrepresentableOnesAlone) {
    TempDir work;
    constexpr uint64_t kUnixEpoch = 116444736000000000ULL;
    // Stored times count 100-nanosecond ticks, ten million to a second.
    constexpr uint64_t kSecond = 10000000ULL;
    const std::vector<PakTool::PakFile> files = {
        {"zero.txt", "0", 0},
        {"one.txt", "1", 1},
        {"max.txt", "m", UINT64_MAX},
        {"unix.txt", "u", kUnixEpoch},
        {"before_unix.txt", "b", kUnixEpoch - 631152000 * kSecond + 1234567},  // 1950, with sub-second ticks
        {"recent.txt", "r", kUnixEpoch + 1700000000 * kSecond + 9999999},
    };
    std::string archive;
    ASSERT_TRUE(PakTool::EncodeArchive(files, &archive));
    work.write("times.pak", archive);

    // The expected window for extraction times is the span of the run, widened by two seconds on
    // each side.
    const uint64_t before = PakFormat::ToFileTime(fs::file_time_type::clock::now()) - 2 * kSecond;
    const RunResult extracted = RunPak(work, {"extract", work.file("times.pak"), work.file("out")});
    const uint64_t after = PakFormat::ToFileTime(fs::file_time_type::clock::now()) + 2 * kSecond;
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    for (const PakTool::PakFile& file : files) {
        const std::string path = work.file("out/" + file.name);
        EXPECT_EQ(readWholeFile(path), file.data) << file.name;
        std::error_code ec;
        const uint64_t written = PakFormat::ToFileTime(fs::last_write_time(path, ec));
        ASSERT_FALSE(ec) << file.name;
        // Files stored with times 0, 1 and UINT64_MAX must get a time inside the window. Every
        // other time, including sub-second ticks and times before the Unix epoch, must come back
        // exactly.
        if (file.time <= 1 || file.time == UINT64_MAX) {
            EXPECT_GE(written, before) << file.name;
            EXPECT_LE(written, after) << file.name;
        } else {
            EXPECT_EQ(written, file.time) << file.name;
        }
    }
}

// A link inside the folder must not carry a write outside it: a folder link is refused before anything is
// written, a file link is replaced by the stored file and its target is left alone.
TEST(PakTool, ExtractNeverWritesThroughALinkInsideTheFolder) {
    TempDir work;
    work.write("elsewhere/victim.txt", "untouched");
    work.write("dest/keep.txt", "mine");
    // dest/link points at a folder outside dest, and dest/file.txt points at a file outside it.
    fs::create_directory_symlink(work.file("elsewhere"), work.file("dest/link"));
    fs::create_symlink(work.file("elsewhere/victim.txt"), work.file("dest/file.txt"));

    std::string archive;
    // aaa.txt comes before the link entry, so its absence after the refusal shows that links are
    // checked before any write.
    ASSERT_TRUE(PakTool::EncodeArchive({{"aaa.txt", "first", 0}, {"link\\x.txt", "escaped", 0}}, &archive));
    work.write("through_folder.pak", archive);
    RunResult result = RunPak(work, {"extract", work.file("through_folder.pak"), work.file("dest")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("symbolic link"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(work.file("elsewhere/x.txt")));
    EXPECT_FALSE(fs::exists(work.file("dest/aaa.txt"))) << "a refused archive writes nothing";

    ASSERT_TRUE(PakTool::EncodeArchive({{"file.txt", "replaced", 0}}, &archive));
    work.write("over_file.pak", archive);
    // Extracting over a file link must succeed by replacing the link itself. keep.txt shows that
    // extraction leaves other files in the folder alone.
    result = RunPak(work, {"extract", work.file("over_file.pak"), work.file("dest")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readWholeFile(work.file("elsewhere/victim.txt")), "untouched");
    EXPECT_FALSE(fs::is_symlink(work.file("dest/file.txt")));
    EXPECT_EQ(readWholeFile(work.file("dest/file.txt")), "replaced");
    EXPECT_EQ(readWholeFile(work.file("dest/keep.txt")), "mine");
}

// Names that cannot all be written (a file where a folder must go, or the other way round, within the archive
// or against what the folder already holds) and an empty folder argument are refused before anything is
// written.
TEST(PakTool, ExtractRefusesClashesAndAnEmptyFolderBeforeWriting) {
    TempDir work;
    work.write("dest/taken/old.txt", "old");
    work.write("dest/plain", "a file");
    fs::create_directories(work.file("cwd"));
    struct Case {
        std::vector<PakTool::PakFile> files;
        const char* folder;
        const char* message;
    };
    // The first two cases clash inside the archive, in both orders. The next two clash with a
    // folder and a file already in dest, and the last passes an empty folder. Each case starts
    // with first.txt, so any write made before the check would show.
    const Case cases[] = {
        {{{"first.txt", "1", 0}, {"a", "file", 0}, {"a\\b.txt", "under a file", 0}}, "fresh", "both"},
        {{{"first.txt", "1", 0}, {"a\\b.txt", "under a folder", 0}, {"a", "file", 0}}, "fresh", "both"},
        {{{"first.txt", "1", 0}, {"taken", "over a folder", 0}}, "dest", "in the way"},
        {{{"first.txt", "1", 0}, {"plain\\c.txt", "under a file", 0}}, "dest", "in the way"},
        {{{"first.txt", "1", 0}}, "", "empty"},
    };
    for (const Case& c : cases) {
        std::string archive;
        ASSERT_TRUE(PakTool::EncodeArchive(c.files, &archive));
        work.write("clash.pak", archive);
        // An empty folder is passed as an empty argument rather than as a path.
        const std::string folder = *c.folder ? work.file(c.folder) : std::string();
        // The tool runs in cwd, which must stay empty, so an empty folder argument is not taken to
        // mean the current directory.
        const RunResult result = RunPak(work, {"extract", work.file("clash.pak"), folder}, work.file("cwd"));
        const std::string& last = c.files.back().name;
        EXPECT_EQ(result.status, 1) << last;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << last << ": " << result.err;
        EXPECT_FALSE(fs::exists(work.file("fresh"))) << last;
        EXPECT_FALSE(fs::exists(work.file("dest/first.txt"))) << last;
        EXPECT_TRUE(fs::is_empty(work.file("cwd"))) << last;
    }
    // The files already in dest that stood in the way must survive unchanged.
    EXPECT_EQ(readWholeFile(work.file("dest/taken/old.txt")), "old");
    EXPECT_EQ(readWholeFile(work.file("dest/plain")), "a file");
}

// Stored names are bytes from the archive: control characters (escape sequences, line feeds, a NUL) reach the
// terminal escaped, in a quoted form that cannot be mistaken for a plain name.
TEST(PakTool, NamesAreShownWithControlCharactersEscaped) {
    TempDir work;
    // Apart from the plain first name, the names carry an escape sequence with BEL, a line feed,
    // an embedded NUL, double quotes, a tab and DEL.
    const std::vector<PakTool::PakFile> files = {
        {"plain\\name.txt", "", 0},
        {std::string("esc\x1b]0;title\x07\\red.txt"), "", 0},
        {"two\nlines", "", 0},
        {std::string("nul\0cut", 7), "", 0},
        {"\"quoted\"", "", 0},
        {"tab\there\\del\x7f", "", 0},
    };
    std::string archive;
    ASSERT_TRUE(PakTool::EncodeArchive(files, &archive));
    work.write("names.pak", archive);

    const RunResult listed = RunPak(work, {"list", work.file("names.pak")});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> names;
    for (size_t start = 0, end; (end = listed.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = listed.out.substr(start, end - start);
        // Skips the 10-character size, two spaces, the 19-character time and two more spaces.
        names.push_back(line.substr(10 + 2 + 19 + 2));  // after the size and the time
    }
    // Plain names print unchanged, backslash included. A name with a control character or a quote
    // is printed in double quotes with C-style escapes: its backslashes are doubled, and bytes
    // without a letter escape, such as ESC, NUL and DEL, become three octal digits.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "plain\\name.txt",
                         R"("esc\033]0;title\a\\red.txt")",
                         R"("two\nlines")",
                         R"("nul\000cut")",
                         R"("\"quoted\"")",
                         R"("tab\there\\del\177")",
                     }));

    // Extraction refuses the NUL and says so without writing the raw bytes.
    fs::create_directories(work.file("out"));
    // Extraction refuses the archive because of the NUL name and reports that name in the same
    // escaped form.
    const RunResult extracted = RunPak(work, {"extract", work.file("names.pak"), work.file("out")});
    EXPECT_EQ(extracted.status, 1);
    EXPECT_NE(extracted.err.find(R"("nul\000cut")"), std::string::npos) << extracted.err;
    // No byte below a space, other than a line feed, may reach either stream.
    for (char c : listed.out + extracted.err) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
}

}  // namespace
