/*
 * Checks the free PakFile* functions that route file access to the published PakInterface when one
 * exists and to the disk otherwise. ReadWithShims cross-checks opening, chunked reading,
 * whole-file reading and the existence test against each other, so every path through the
 * functions must agree, including the error text. The tests change into a temporary folder so that
 * relative names reach the files written there. A PakInterface created inside a test publishes
 * itself only while it lives, which decides whether archives are consulted.
 */
#include "framework/pak/pak_file.h"

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/pak/pak_interface.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/named_pipe.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

// What an open and reads give; the whole-file read and the look that opens nothing must give the same answers
// (and, on a failure, the reason the open gave).
std::string ReadWithShims(const std::string& path) {
    std::string openError;
    // On a failed open, openError receives the reason, which the whole-file read and the existence
    // test must repeat word for word.
    PakFileHandle* h = PakFileOpen(path, "rb", &openError);
    std::string whole = "untouched";
    std::string readError;
    // A 1 MiB limit is far above any file these tests write, so only a missing or unreadable file
    // can make this read fail.
    const int readFailure = PakFileReadAll(path, 1 << 20, whole, &readError);
    std::string lookError;
    // The existence test opens nothing, yet it must agree with whether the open succeeded.
    EXPECT_EQ(PakFileExists(path, &lookError), h != nullptr) << path;
    if (!h) {
        EXPECT_NE(readFailure, 0) << path;
        EXPECT_EQ(whole, "untouched") << path;
        EXPECT_EQ(readError, openError) << path;
        EXPECT_EQ(lookError, openError) << path;
        return "<none>";
    }
    std::string out;
    // A 5-byte buffer makes reads cross chunk boundaries, so short reads and the position are
    // exercised.
    char chunk[5];
    size_t got;
    while ((got = PakFileRead(chunk, 1, sizeof chunk, h)) > 0) out.append(chunk, got);
    // After the loop ends, the handle must report end of file and a position equal to the bytes
    // read.
    EXPECT_NE(PakFileEof(h), 0);
    EXPECT_EQ(PakFileTell(h), static_cast<int64_t>(out.size()));
    PakFileClose(h);
    EXPECT_EQ(readFailure, 0) << path << ": " << readError;
    EXPECT_EQ(whole, out) << path;
    return out;
}

// The look at many files together answers as the look at each.
void ExpectFoundTogetherAsEach(const std::vector<std::string>& paths) {
    // The batch answer must have one entry per path and must match the single-path answer at every
    // index.
    const std::vector<bool> together = PakFilesExist(paths);
    ASSERT_EQ(together.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(together[i], PakFileExists(paths[i])) << paths[i];
}

// A whole-file read past its limit fails as too large and leaves the bytes alone, from an archive and from disk.
void ExpectTooLarge(const std::string& path, size_t size) {
    std::string bytes = "untouched";
    std::string error;
    // A limit one byte short fails with EFBIG and leaves the output alone, while a limit equal to
    // the size succeeds, so the limit is inclusive.
    EXPECT_EQ(PakFileReadAll(path, size - 1, bytes, &error), EFBIG) << path;
    EXPECT_EQ(bytes, "untouched") << path;
    EXPECT_FALSE(error.empty()) << path;
    EXPECT_EQ(PakFileReadAll(path, size, bytes, &error), 0) << path;
    EXPECT_EQ(bytes.size(), size) << path;
}

TEST(PakFile, TheFirstInterfacePublishesItselfUntilItGoes) {
    // Requires that no interface is published when the test starts, so the checks below see only
    // the ones created here.
    ASSERT_EQ(FindPakInterface(), nullptr);
    {
        PakInterface first;
        EXPECT_EQ(FindPakInterface(), &first);
        {
            PakInterface second;
            EXPECT_EQ(FindPakInterface(), &first);  // a second one never replaces the first
        }
        EXPECT_EQ(FindPakInterface(), &first);
    }
    EXPECT_EQ(FindPakInterface(), nullptr);  // no dangling address once it is gone
}

TEST(PakFile, ShimsReadArchivesWhenPublishedAndDiskOtherwise) {
    TempDir dir;
    pak_test::CurrentDir cwd(dir.path());
    dir.write("cfg/loc.xml", "<disk/>");
    // Three bytes: 0x41, a NUL and 0x42, used below to read wide characters.
    dir.write("wide.txt", std::string("\x41\x00\x42", 3));

    // Nothing published: plain files, with "\" and any letter case.
    ASSERT_EQ(FindPakInterface(), nullptr);
    // Backslashes and any letter case still reach the lower-case file on disk.
    EXPECT_EQ(ReadWithShims("cfg\\loc.xml"), "<disk/>");
    EXPECT_EQ(ReadWithShims("CFG\\Loc.XML"), "<disk/>");
    EXPECT_EQ(ReadWithShims("cfg\\none.xml"), "<none>");
    EXPECT_EQ(ReadWithShims("cfg"), "<none>");  // a folder is not a file
    EXPECT_EQ(ReadWithShims("cfg/loc.xml/x"), "<none>");
    // "<disk/>" is 7 bytes long, so the limit test uses 7.
    ExpectTooLarge("Cfg/loc.xml", 7);
    dir.write("cfg/more.xml", "<more/>");
    dir.makeFolder("cfg/folder.xml");
    const std::vector<std::string> names = {"cfg/loc.xml", "CFG\\LOC.xml", "cfg/none.xml", "cfg",     "cfg/",
                                            "wide.txt",    "cfg/more.xml", "Cfg/more.xml", "cfg/folder.xml",
                                            "none/x.xml",  "cfg/loc.xml/x", "Sounds/A.ogg", ""};
    ExpectFoundTogetherAsEach(names);
    PakFileHandle* h = PakFileOpen("WIDE.TXT", "rb");
    ASSERT_NE(h, nullptr);
    // The first two bytes form 0x41 low byte first. Then only one byte is left, and that short
    // read answers 0xFFFF.
    EXPECT_EQ(PakFileGetWChar(h), 0x41);
    EXPECT_EQ(PakFileGetWChar(h), 0xFFFF);
    EXPECT_EQ(PakFileSeek(h, 1, SEEK_SET), 0);
    EXPECT_EQ(PakFileTell(h), 1);
    EXPECT_EQ(PakFileClose(h), 0);

    {
        PakInterface pak;
        // The archive entry is stored under a backslash path and found through a forward-slash,
        // mixed-case name.
        ASSERT_TRUE(pak.AddPakFile(pak_test::WritePak(dir, "data.pak", {{"sounds\\a.ogg", "archive", 0}})));
        EXPECT_EQ(ReadWithShims("Sounds/A.ogg"), "archive");
        ExpectTooLarge("sounds\\a.ogg", 7);
        ExpectFoundTogetherAsEach(names);
        EXPECT_TRUE(PakFilesExist(names)[11]) << "an archive entry";
        // Loose files stay readable with an archive mounted, because the archive has no entry of
        // that name.
        ExpectTooLarge("cfg/LOC.xml", 7);
        EXPECT_EQ(ReadWithShims("cfg\\loc.xml"), "<disk/>");
        EXPECT_EQ(ReadWithShims("CFG\\Loc.XML"), "<disk/>");
        EXPECT_EQ(ReadWithShims("cfg"), "<none>");
        h = PakFileOpen("sounds\\a.ogg", "rb");
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(PakFileSeek(h, -2, SEEK_END), 0);
        // Seeking two bytes back from the end of "archive" leaves "ve", read low byte first.
        EXPECT_EQ(PakFileGetWChar(h), u'v' | (u'e' << 8));
        PakFileClose(h);
    }
    // Once the interface is gone the archive entry disappears, because the shims fall back to the
    // disk alone.
    EXPECT_EQ(ReadWithShims("Sounds/A.ogg"), "<none>");
}

TEST(PakFile, SearchesListArchiveMatchesInKeyOrderThenTheDisk) {
    TempDir dir;
    pak_test::CurrentDir cwd(dir.path());
    dir.write("images/e.png", "disk");
    dir.write("images/f.txt", "disk");
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(pak_test::WritePak(dir, "data.pak",
                                                  {{"images\\c.PNG", "c", 5},
                                                   {"images\\a.png", "aa", 6},
                                                   {"images\\sub\\b.png", "bbb", 7},
                                                   {"images\\d.txt", "d", 8},
                                                   {"other\\x.png", "x", 9}})));

    // Collects the file names of one search. The cap of 50 stops a search that never ends, and
    // ending the search must return 1.
    auto list = [&](const std::string& pattern) {
        std::vector<std::string> names;
        PakFindData data;
        PakFindHandle* find = pak.FindFirst(pattern, &data);
        if (!find) return names;
        do {
            names.push_back(data.fileName);
            if (names.size() > 50) break;
        } while (pak.FindNext(find, &data));
        EXPECT_EQ(pak.FindEnd(find), 1);
        return names;
    };
    // Archive matches come first in key order (A, C, SUB\B) and then the disk's e.png. The star
    // also crosses the "sub" folder, and names are reported without their folder.
    EXPECT_EQ(list("images\\*.png"), (std::vector<std::string>{"a.png", "c.PNG", "b.png", "e.png"}));
    EXPECT_EQ(list("Images/*.*"),
              (std::vector<std::string>{"a.png", "c.PNG", "d.txt", "b.png", "e.png", "f.txt"}));
    // Without a star the archive is not searched, and a.png exists only there.
    EXPECT_EQ(list("images\\a.png"), std::vector<std::string>{});  // no star: the disk only
    // The disk search finds e.png despite the upper-case pattern and reports the stored spelling.
    EXPECT_EQ(list("images\\E.PNG"), std::vector<std::string>{"e.png"});
    EXPECT_EQ(list("nothing\\*"), std::vector<std::string>{});

    PakFindData data;
    PakFindHandle* find = pak.FindFirst("images\\sub\\*", &data);
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(data.fileName, "b.png");
    // The found entry reports the archive data's size (3 for "bbb") and the time stored for it
    // (7), with no attributes.
    EXPECT_EQ(data.sizeLow, 3u);
    EXPECT_EQ(data.lastWriteTime, 7u);
    EXPECT_EQ(data.attributes, 0u);
    pak.FindEnd(find);
}

TEST(PakFile, ASearchEndsEvenOverAnEmptyName) {
    TempDir dir;
    pak_test::CurrentDir cwd(dir.path());
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(pak_test::WritePak(dir, "data.pak", {{"", "empty name", 0}, {"b", "b", 0}})));
    PakFindData data;
    PakFindHandle* find = pak.FindFirst("*", &data);
    ASSERT_NE(find, nullptr);
    // Starts at 1 to count the match FindFirst already returned. The limit of 100 keeps a search
    // that never ends from hanging the test.
    int found = 1;
    while (pak.FindNext(find, &data) && found < 100) ++found;
    pak.FindEnd(find);
    // "", "B" and the archive's own entry from the map, then data.pak on disk.
    EXPECT_EQ(found, 4);
}

}  // namespace

namespace {

// A loose file is opened only when it is a regular file: a named pipe in its place fails at once, with and without
// mounted archives, and the caller learns why.
TEST(PakFile, LooseFilesThatAreNotRegularFilesFailAtOnceWithTheReason) {
    TempDir dir;
    pak_test::CurrentDir cwd(dir.path());
    // A named pipe would block an open until a writer appears, so a blocking open would show up as
    // a hang.
    testing_support::MakeNamedPipe(dir.file("cfg/ui.xml"));
    dir.write("images/folder.png/inside", "x");
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"cfg\\UI.xml", "not a regular file: it is a named pipe"},
        {"images/folder.png", "Is a directory"},
        {"cfg/missing.xml", "No such file or directory"},
    };
    // Runs every case once without an interface and once with an empty one published, since both
    // routes must refuse the pipe the same way.
    for (const bool mounted : {false, true}) {
        std::optional<PakInterface> pak;
        if (mounted) pak.emplace();
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.path << (mounted ? " with archives" : " without archives"));
            // The body runs while the pipe has no writer, and the helper's answer must show that
            // the body finished.
            const bool prompt = testing_support::FinishesWithoutAWriter(dir.file("cfg/ui.xml"), [&] {
                std::string error;
                EXPECT_EQ(PakFileOpen(c.path, "rb", &error), nullptr);
                // The reason for the folder and the missing file is the system's error text, while
                // the pipe gets its own message.
                EXPECT_EQ(error, c.reason);
                EXPECT_EQ(ReadWithShims(c.path), "<none>");
            });
            EXPECT_TRUE(prompt);
        }
    }
}

}  // namespace
