/*
 * Mounts archives built by the test helpers and checks how PakInterface indexes and serves them.
 * Lookup normalises the asked path into a key, while stored names are used as keys without that
 * normalisation. Archives mounted later override earlier ones, and archives override loose files.
 * Opening for writing or for update always goes to the disk. Malformed and hostile archives either
 * fail to mount or keep only entries whose bytes lie inside the file. DirectoryEntries reads every
 * entry through a handle built directly on it, so the tests see exactly the bytes the mount
 * recorded.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/pak/pak_format.h"
#include "framework/pak/pak_interface.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/named_pipe.h"
#include "tests/support/temp_dir.h"
#include "tools/pak/pak_writer.h"

namespace {

using pak_test::PakFile;
using pak_test::PlainImage;
using pak_test::Slurp;
using pak_test::WritePak;
using testing_support::TempDir;

// The archive entries (not the archives' own entries) as key → data.
std::map<std::string, std::string> DirectoryEntries(PakInterface& pak) {
    std::map<std::string, std::string> out;
    for (const auto& [key, entry] : pak.Entries()) {
        // Each mounted archive also appears as an entry under its own path, and those entries are
        // skipped here.
        if (entry.name == entry.archive->path) continue;
        // The handle starts at offset 0 with no disk file, so reads go straight to the entry's
        // bytes.
        auto* handle = new PakFileHandle{&entry, 0, nullptr};
        out[key] = pak_test::ReadRest(pak, handle);
    }
    return out;
}

TEST(PakMount, OneFileArchiveHasTheExactBytes) {
    const std::string expected = {
        '\x5d', '\xd7', '\x5d', '\x27',                          // magic
        '\x9d', '\x9d', '\x9d', '\x9d',                          // version 0
        '\x9d', '\x98', '\xfc', '\xb3', '\xe9', '\xe5', '\xe9',  // flags, length 5, "a.txt"
        '\x9f', '\x9d', '\x9d', '\x9d',                          // size 2
        '\x9d', '\x9d', '\x9d', '\x9d', '\x9d', '\x9d', '\x9d', '\x9d',  // time 0
        '\x1d',                                                  // end of directory
        '\xf5', '\xf4'};                                         // "hi"
    std::string written;
    // The encoder's output must equal the annotated bytes exactly, and mounting those same bytes
    // must serve the file.
    ASSERT_TRUE(PakTool::EncodeArchive({{"a.txt", "hi", 0}}, &written));
    EXPECT_EQ(written, expected);

    TempDir dir;
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(dir.write("one.pak", expected)));
    EXPECT_EQ(Slurp(pak, "A.TXT"), "hi");
    // The key is the upper-cased name, while the entry keeps the stored spelling.
    const PakEntry& entry = pak.Entries().at("A.TXT");
    EXPECT_EQ(entry.name, "a.txt");
    // Offset 28 is the sum of the annotated parts before "hi": 4 + 4 + 7 + 4 + 8 + 1.
    EXPECT_EQ(entry.start, 28u);
    EXPECT_EQ(entry.size, 2u);
}

TEST(PakMount, LookupNormalisesTheAskedPath) {
    TempDir dir;
    pak_test::CurrentDir cwd(dir.path());
    dir.write("images/foo.png", "disk");
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(WritePak(dir, "data.pak", {{"images\\foo.png", "archive", 0}, {"a\\c", "ac", 0}})));

    struct Case {
        const char* path;
        const char* mode;
        const char* expected;
    };
    // Lookup turns "/" into "\", collapses a doubled separator and removes ".." together with the
    // folder before it. A single dot stays, so such paths match no key. Mode letters are read in
    // any case, and "r+" bypasses the archive.
    const Case cases[] = {
        {"Images/Foo.PNG", "rb", "archive"},
        {"images\\foo.png", "r", "archive"},
        {"images//foo.png", "rt", "archive"},
        {"a\\b\\..\\c", "rb", "ac"},
        {"a/./c", "rb", "<none>"},          // a single dot stays, and nothing is on disk
        {"./images/foo.png", "rb", "disk"},  // a leading dot stays, so this is read from disk
        {"images\\foo.png", "RB", "archive"},
        {"images\\foo.png", "r+", "disk"},  // reading for update goes to disk
    };
    for (const Case& c : cases) EXPECT_EQ(Slurp(pak, c.path, c.mode), c.expected) << c.path << " " << c.mode;

    // An absolute path inside the current folder is still found in the archive.
    EXPECT_EQ(Slurp(pak, dir.path() + "/images/foo.png"), "archive");
}

TEST(PakMount, WritingNeverTouchesTheArchive) {
    TempDir dir;
    pak_test::CurrentDir cwd(dir.path());
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(WritePak(dir, "data.pak", {{"log.txt", "stored", 0}, {"new.txt", "stored", 0}})));

    // Each writing mode gets a disk handle with no archive entry, even though the archive has a
    // log.txt.
    for (const char* mode : {"w", "a", "wb"}) {
        PakFileHandle* handle = pak.FOpen("log.txt", mode);
        ASSERT_NE(handle, nullptr) << mode;
        EXPECT_EQ(handle->entry, nullptr);
        EXPECT_EQ(pak.FClose(handle), 0);
    }
    // The file "w" created on disk is empty, so nothing was copied out of the archive.
    EXPECT_EQ(testing_support::readWholeFile(dir.file("log.txt")), "");
    // r+ needs the file on disk; the archive's copy does not count.
    EXPECT_EQ(pak.FOpen("new.txt", "r+"), nullptr);
}

TEST(PakMount, LaterArchivesWinAndArchivesBeatLooseFiles) {
    TempDir dir;
    pak_test::CurrentDir cwd(dir.path());
    WritePak(dir, "data.pak", {{"both.txt", "data", 0}, {"shared.txt", "data", 0}, {"loc.txt", "data", 0}});
    WritePak(dir, "loc.pak", {{"loc.txt", "loc", 0}});
    WritePak(dir, "mod.pak", {{"shared.txt", "mod", 0}});
    dir.write("both.txt", "loose");
    dir.write("loose.txt", "loose only");

    PakInterface pak;
    // Mounting order sets precedence: a key mounted later replaces the same key from earlier
    // archives.
    for (const char* name : {"data.pak", "loc.pak", "mod.pak"}) EXPECT_TRUE(pak.AddPakFile(name)) << name;
    EXPECT_EQ(Slurp(pak, "shared.txt"), "mod");
    EXPECT_EQ(Slurp(pak, "loc.txt"), "loc");
    // The archive's copy is served even though a loose both.txt exists.
    EXPECT_EQ(Slurp(pak, "both.txt"), "data");
    EXPECT_EQ(Slurp(pak, "loose.txt"), "loose only");
    EXPECT_EQ(Slurp(pak, "missing.txt"), "<none>");
    EXPECT_FALSE(pak.AddPakFile("absent.pak"));

    // An archive is itself readable by the name it was mounted by, unscrambled.
    EXPECT_EQ(Slurp(pak, "LOC.PAK"), PlainImage({{"loc.txt", "loc", 0}}));
}

TEST(PakMount, RejectsWhatIsNotAnArchive) {
    std::string badMagic = PlainImage({{"a.txt", "hi", 0}});
    // Byte 3 is inside the magic and bytes 4 to 7 are the version, so each altered image is
    // invalid in exactly one way.
    badMagic[3] = '\xBB';
    std::string version1 = PlainImage({{"a.txt", "hi", 0}});
    version1[4] = 1;
    // Besides the two altered images, a three-byte string shorter than the 8-byte header and an
    // empty string are tried.
    const std::string cases[] = {badMagic, version1, std::string("\xC0\x4A\xC0", 3), std::string()};

    TempDir dir;
    for (const std::string& plain : cases) {
        PakInterface pak;
        const std::string path = dir.write("bad.pak", PakTool::Scramble(plain));
        EXPECT_FALSE(pak.AddPakFile(path));
        // A refused archive adds no entries at all, not even partial ones.
        EXPECT_TRUE(DirectoryEntries(pak).empty());
        EXPECT_EQ(Slurp(pak, "a.txt"), "<none>");
    }
}

// An archive that is there but cannot be mounted says so in one line, a named pipe at once; an absent one (the
// archives are optional) says nothing.
TEST(PakMount, ReportsArchivesThatAreThereButUnusable) {
    TempDir dir;
    testing_support::MakeNamedPipe(dir.file("pipe.pak"));
    dir.write("empty.pak", "");
    dir.write("text.pak", "just some text");
    const struct {
        const char* name;
        const char* reason;  // null: nothing logged
    } cases[] = {
        {"pipe.pak", "not a regular file: it is a named pipe"},
        {"empty.pak", "empty, not an archive"},
        {"text.pak", "not an archive"},
        {"absent.pak", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        std::string log;
        std::string error;
        // The mount runs while the pipe has no writer, and stderr is captured inside so the log
        // holds only what this mount wrote.
        const bool prompt = testing_support::FinishesWithoutAWriter(dir.file("pipe.pak"), [&] {
            PakInterface pak;
            testing::internal::CaptureStderr();
            EXPECT_FALSE(pak.AddPakFile(path, &error));
            log = testing::internal::GetCapturedStderr();
        });
        EXPECT_TRUE(prompt);
        // Every case, including the absent archive, gives the caller a reason, even when nothing
        // is logged.
        EXPECT_FALSE(error.empty());
        if (c.reason) {
            // The log must start with this prefix, contain the case's reason and be exactly one
            // line.
            EXPECT_EQ(log.rfind("file " + path + ": not mounted: ", 0), 0u) << log;
            EXPECT_NE(log.find(c.reason), std::string::npos) << log;
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
}

TEST(PakMount, DuplicateNamesServeTheLaterRecord) {
    TempDir dir;
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(
        WritePak(dir, "dup.pak", {{"x.txt", "first", 7}, {"X.TXT", "second!", 8}, {"z.txt", "third", 9}})));
    // The later record replaces the earlier one under the same key, so its data, spelling and time
    // all win.
    EXPECT_EQ(Slurp(pak, "x.txt"), "second!");
    EXPECT_EQ(pak.Entries().at("X.TXT").name, "X.TXT");
    EXPECT_EQ(pak.Entries().at("X.TXT").time, 8u);
    EXPECT_EQ(Slurp(pak, "z.txt"), "third");
}

TEST(PakMount, StoredNamesThatDoNotNormaliseAreNeverFound) {
    TempDir dir;
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(WritePak(dir, "odd.pak", {{"dir/file.txt", "slash", 0}, {"a\\\\b", "double", 0}})));
    // Both entries are mounted under their stored names as keys, but lookup normalises the asked
    // path ("/" becomes "\" and doubled separators collapse), so the asked key never equals these.
    EXPECT_EQ(DirectoryEntries(pak).size(), 2u);
    EXPECT_EQ(Slurp(pak, "dir/file.txt"), "<none>");
    EXPECT_EQ(Slurp(pak, "a\\\\b"), "<none>");
}

// Hostile archives: every entry that survives the mount reads exactly the bytes stored for it, and nothing is
// read outside the mapping (the sanitizer build checks the latter).
TEST(PakMount, TruncatedArchivesKeepOnlyWhatIsWhole) {
    const std::vector<PakFile> files = {{"one.txt", "11111", 1}, {"two\\b.bin", std::string(40, 'b'), 2},
                                        {"empty", "", 3}};
    const std::string whole = PakTool::Scramble(PlainImage(files));
    TempDir dir;
    // Every prefix of the scrambled archive is mounted, from empty to whole. Mounting succeeds
    // once the 8 header bytes are present, and any entry that survives must carry exactly its
    // stored data.
    for (size_t length = 0; length <= whole.size(); ++length) {
        PakInterface pak;
        const bool mounted = pak.AddPakFile(dir.write("cut.pak", whole.substr(0, length)));
        EXPECT_EQ(mounted, length >= 8) << length;
        for (const auto& [key, data] : DirectoryEntries(pak)) {
            bool known = false;
            for (const PakFile& file : files) {
                if (PakFormat::MakeKey(file.name) == key) {
                    known = true;
                    EXPECT_EQ(data, file.data) << key << " at length " << length;
                }
            }
            EXPECT_TRUE(known) << key;
        }
    }
}

TEST(PakMount, EntriesReachingPastTheEndAreDropped) {
    struct Case {
        const char* what;
        uint32_t firstSize;
        std::vector<std::string> expectedKeys;
    };
    // Records: "a" (5 bytes stored), "b" (3 bytes stored); the first size is rewritten.
    const Case cases[] = {
        {"exact", 5, {"A", "B"}},
        {"one byte too many shifts b past the end", 6, {"A"}},
        {"size 0xFFFFFFFF", 0xFFFFFFFF, {}},
        {"size 0x80000000", 0x80000000, {}},
        {"smaller size keeps both in range", 2, {"A", "B"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::string plain = PlainImage({{"a", "aaaaa", 0}, {"b", "bbb", 0}});
        // Byte 8 follows the header, and 3 more bytes skip the flags, the name length and the
        // one-letter name. The size is then written low byte first.
        for (int i = 0; i < 4; ++i) plain[8 + 3 + i] = static_cast<char>((c.firstSize >> (8 * i)) & 0xFF);
        PakInterface pak;
        ASSERT_TRUE(pak.AddPakFile(dir.write("hostile.pak", PakTool::Scramble(plain)))) << c.what;
        std::vector<std::string> keys;
        for (const auto& [key, data] : DirectoryEntries(pak)) keys.push_back(key);
        EXPECT_EQ(keys, c.expectedKeys) << c.what;
        // With the exact size, b starts right after a's five bytes.
        if (c.firstSize == 5) {
            EXPECT_EQ(Slurp(pak, "b"), "bbb");
        }
        // With a declared size of 2, b starts two bytes into "aaaaabbb" and takes 3 bytes, giving
        // "aaa".
        if (c.firstSize == 2) {
            EXPECT_EQ(Slurp(pak, "b"), "aaa");
        }
    }
}

TEST(PakMount, AFailedLaterMountKeepsEarlierEntries) {
    TempDir dir;
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(WritePak(dir, "good.pak", {{"a.txt", "good", 0}})));
    std::string bad = PlainImage({{"a.txt", "evil", 0}});
    bad[4] = 1;
    // The second archive's version is invalid, so it fails and leaves the first archive's a.txt in
    // place.
    EXPECT_FALSE(pak.AddPakFile(dir.write("bad.pak", PakTool::Scramble(bad))));
    EXPECT_EQ(Slurp(pak, "a.txt"), "good");
}

}  // namespace
