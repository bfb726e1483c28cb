/*
 * Exercises the plat file helpers against real files in a fresh TempDir per test. The helpers
 * cover atomic writes, whole and bounded reads, opening only regular files, one-line failure logs,
 * moving bad files aside, listing regular files and renaming over a target. Most tests call a
 * helper, then check the contents, the error text and the folder listing, so a stray temporary
 * file or a wrongly changed output string shows up as a failure. Named pipes with no writer are
 * used to prove that no open blocks waiting for one.
 */
#include "platform/files/file_io.h"

#include "platform/files/mapped_file.h"
#include "tests/support/named_pipe.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

// Names are sorted so that comparing against an expected vector does not depend on directory
// iteration order; only bare file names are returned, not paths.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WriteFileAtomic, CreatesAndReplacesLeavingNoTemporaryFiles) {
    TempDir dir;
    const std::string path = dir.file("save.dat");
    std::string error;
    ASSERT_TRUE(plat::writeFileAtomic(path, "first", &error)) << error;
    ASSERT_TRUE(plat::writeFileAtomic(path, "second, longer", &error)) << error;
    // Empty contents still succeed and leave an empty file rather than a missing one.
    ASSERT_TRUE(plat::writeFileAtomic(path, "", &error)) << error;
    EXPECT_EQ(testing_support::readWholeFile(path), "");
    ASSERT_TRUE(plat::writeFileAtomic(path, "third", &error)) << error;
    EXPECT_EQ(testing_support::readWholeFile(path), "third");
    // After four writes only the target remains, so each temporary file was either renamed over it
    // or removed.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"save.dat"});

    // The longest name a folder allows still leaves room for the temporary file beside it.
    const std::string longName(255, 'n');
    ASSERT_TRUE(plat::writeFileAtomic(dir.file(longName), "long", &error)) << error;
    EXPECT_EQ(testing_support::readWholeFile(dir.file(longName)), "long");
    // Two names: save.dat and the long one, with no temporary file beside either.
    EXPECT_EQ(namesIn(dir.path()).size(), 2u);
}

TEST(WriteFileAtomic, NewFilesGetTheUsualModeAndReplacedFilesKeepTheirs) {
    TempDir dir;
    // A file made the ordinary way shows what the umask makes of a new file.
    std::ofstream(dir.file("ordinary")) << "x";
    // The whole permission set is compared, so a new file that kept a narrower mode would fail the
    // check below.
    const fs::perms usual = fs::status(dir.file("ordinary")).permissions();

    ASSERT_TRUE(plat::writeFileAtomic(dir.file("new"), "x"));
    EXPECT_EQ(fs::status(dir.file("new")).permissions(), usual);

    // Narrowing the mode and writing again checks that a replaced file keeps its own mode rather
    // than getting the usual one.
    fs::permissions(dir.file("new"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(plat::writeFileAtomic(dir.file("new"), "y"));
    EXPECT_EQ(fs::status(dir.file("new")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(WriteFileAtomic, FailureKeepsWhatWasThereAndCleansUp) {
    TempDir dir;
    dir.write("target/inside.txt", "keep me");
    std::string error;

    // A folder in the way: the temporary file is written, but cannot take the folder's place.
    EXPECT_FALSE(plat::writeFileAtomic(dir.file("target"), "data", &error));
    // The error must name the path, and the folder and its contents survive untouched.
    EXPECT_NE(error.find("target"), std::string::npos) << error;
    EXPECT_EQ(testing_support::readWholeFile(dir.file("target/inside.txt")), "keep me");
    // The temporary file that could not take the folder's place must be gone too.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"target"});

    // No folder to write into.
    error.clear();
    EXPECT_FALSE(plat::writeFileAtomic(dir.file("missing/file.dat"), "data", &error));
    // The reason is the system's message for a missing folder, so errno text is carried into the
    // error.
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"target"});
}

// A file reached through a link is written where the link leads, and the link stays: a link to a link, a relative
// link, and one that leads nowhere yet (its file is made).
TEST(WriteFileAtomic, WritesThroughLinksAndKeepsThem) {
    // Each case builds links inside "home" and names the real file, relative to the test folder,
    // that writes must land in.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link name in "home", what it holds
        std::string target;                                      // the file written, in the folder
    };
    const Case cases[] = {
        {"absolute", {{"save.dat", "@/real/save.dat"}}, "real/save.dat"},
        {"relative", {{"save.dat", "../real/save.dat"}}, "real/save.dat"},
        {"a link to a link", {{"save.dat", "hop"}, {"hop", "../real/save.dat"}}, "real/save.dat"},
        {"leading nowhere yet", {{"save.dat", "../real/new.dat"}}, "real/new.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.makeFolder("home");
        dir.makeFolder("real");
        // Only the "leading nowhere yet" case leaves its target absent, so that write must create
        // the file.
        if (c.target != "real/new.dat") dir.write(c.target, "old");
        for (const auto& [name, to] : c.links) {
            // A leading '@' marks a link to be made absolute by prefixing the test folder, known
            // only at run time: "@/real/save.dat" becomes dir.path() + "/real/save.dat".
            const std::string held = to[0] == '@' ? dir.path() + to.substr(1) : to;
            fs::create_symlink(held, dir.file("home/" + name));
        }
        const std::string path = dir.file("home/save.dat");
        std::string error;
        // Writing twice checks that the first write did not replace the link with a plain file,
        // which would send the second write elsewhere.
        for (const char* bytes : {"first", "second"}) {
            ASSERT_TRUE(plat::writeFileAtomic(path, bytes, &error)) << error;
            EXPECT_TRUE(fs::is_symlink(path));
            EXPECT_EQ(testing_support::readWholeFile(dir.file(c.target)), bytes);
        }
        // "real" holds only the target, so the temporary file went beside the resolved file and
        // was renamed, not left behind.
        EXPECT_EQ(namesIn(dir.file("real")).size(), 1u);
        // "home" keeps exactly its links and gains no file.
        EXPECT_EQ(namesIn(dir.file("home")).size(), c.links.size());
    }

    // A loop of links is refused, and nothing is left behind.
    TempDir dir;
    fs::create_symlink("b", dir.file("a"));
    fs::create_symlink("a", dir.file("b"));
    std::string error;
    // a and b point at each other, so resolving never ends; the write fails with a reason
    // mentioning links.
    EXPECT_FALSE(plat::writeFileAtomic(dir.file("a"), "x", &error));
    EXPECT_NE(error.find("link"), std::string::npos) << error;
    // Nothing beyond the two links is created.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a", "b"}));
}

TEST(ReadWholeFile, RoundTripsLargeBinaryContents) {
    TempDir dir;
    // 9 MiB plus 7 bytes keeps the size off any power-of-two buffer boundary; the fixed seed 42
    // makes the bytes repeatable and includes every byte value, zero among them.
    std::string bytes(9 * 1024 * 1024 + 7, '\0');
    std::mt19937 random(42);
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    ASSERT_TRUE(plat::writeFileAtomic(dir.file("big.bin"), bytes));

    // The output starts non-empty to check that a read replaces it rather than appending.
    std::string back = "previous";
    std::string error;
    ASSERT_TRUE(plat::readWholeFile(dir.file("big.bin"), &back, &error)) << error;
    EXPECT_TRUE(back == bytes);

    // Files that report no size still read to the end.
    ASSERT_TRUE(plat::readWholeFile("/proc/self/status", &back, &error)) << error;
    EXPECT_NE(back.find("Name:"), std::string::npos);
}

TEST(ReadWholeFile, ReportsWhyItFailedAndLeavesTheOutputAlone) {
    TempDir dir;
    struct Case {
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {dir.file("missing.txt"), "No such file or directory"},
        {dir.path(), "Is a directory"},
    };
    for (const Case& c : cases) {
        std::string bytes = "untouched";
        std::string error;
        // Each case must fail, name the path and give the system reason, leaving the output string
        // as it was.
        EXPECT_FALSE(plat::readWholeFile(c.path, &bytes, &error));
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(bytes, "untouched");
    }
}

// Every way a file is opened for reading refuses what is not a regular file, at once and with the reason: a
// named pipe without a writer would otherwise hold the reader for good.
TEST(OpenRegularFile, RefusesNamedPipesFoldersAndDevicesWithoutWaiting) {
    TempDir dir;
    const std::string pipe = dir.file("content/ui.xml");
    // The pipe has no writer, so a plain blocking open of it for reading would never return.
    testing_support::MakeNamedPipe(pipe);
    struct Case {
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {pipe, "not a regular file: it is a named pipe"},
        {"/dev/null", "not a regular file: it is a device"},
        {dir.path(), "Is a directory"},
        {dir.file("missing.xml"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // prompt is false if the body waited on the pipe, which fails the test with the path that
        // blocked.
        const bool prompt = testing_support::FinishesWithoutAWriter(pipe, [&] {
            std::string error;
            EXPECT_EQ(plat::openRegularFile(c.path, &error), -1);
            // openRegularFile gives the bare reason, while readWholeFile below adds the path to
            // it.
            EXPECT_EQ(error, c.reason);

            std::string bytes = "untouched";
            EXPECT_FALSE(plat::readWholeFile(c.path, &bytes, &error));
            EXPECT_NE(error.find(c.path), std::string::npos) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_EQ(bytes, "untouched");

            for (const char* mode : {"rb", "r+", "ab", "wb"}) {
                // For the missing file only the read modes are checked, "r+" included, since "ab"
                // and "wb" would create it.
                if (c.path == dir.file("missing.xml") && mode[0] != 'r') continue;  // those create it
                error.clear();
                EXPECT_EQ(plat::openRegularFileStream(c.path, mode, &error), nullptr) << mode;
                EXPECT_FALSE(error.empty()) << mode;
            }

            EXPECT_FALSE(plat::MappedFile::open(c.path, &error));
            EXPECT_EQ(error, c.reason);
        });
        EXPECT_TRUE(prompt) << "an open waited on " << c.path;
    }
}

TEST(OpenRegularFile, OpensRegularFilesInBlockingMode) {
    TempDir dir;
    const std::string path = dir.write("cfg.xml", "<root/>");
    const int fd = plat::openRegularFile(path);
    ASSERT_GE(fd, 0);
    // The descriptor is blocking and close-on-exec, so it is not inherited across exec.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);

    // Modes that write create and truncate as fopen does.
    std::FILE* out = plat::openRegularFileStream(dir.file("new.log"), "ab");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(::fcntl(::fileno(out), F_GETFL) & O_NONBLOCK, 0);
    std::fputs("line\n", out);
    std::fclose(out);
    out = plat::openRegularFileStream(dir.file("new.log"), "ab");
    ASSERT_NE(out, nullptr);
    std::fputs("more\n", out);
    std::fclose(out);
    EXPECT_EQ(testing_support::readWholeFile(dir.file("new.log")), "line\nmore\n");
    out = plat::openRegularFileStream(dir.file("new.log"), "wb");
    ASSERT_NE(out, nullptr);
    std::fclose(out);
    EXPECT_EQ(testing_support::readWholeFile(dir.file("new.log")), "");

    std::string error;
    // "q" is not a valid mode, so no stream is opened and a reason is given.
    EXPECT_EQ(plat::openRegularFileStream(path, "q", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(LogFileFailure, WritesOneLineWhateverTheNamesHold) {
    testing::internal::CaptureStderr();
    plat::logFileFailure("cfg/ui.xml", "No such file or directory");
    // Newlines and carriage returns become '?', so each call writes one line; left as they are,
    // the name here would fake a second "file ..." line.
    plat::logFileFailure("evil\nfile x: forged", "bad\r\nreason");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "file cfg/ui.xml: No such file or directory\n"
              "file evil?file x: forged: bad??reason\n");
}

TEST(MoveAside, RenamesToBadKeepingOlderOnes) {
    TempDir dir;
    const std::string path = dir.write("settings.txt", "broken 3");
    dir.write("settings.txt.bad", "broken 1");
    dir.write("settings.txt.bad-2", "broken 2");
    std::string keptAs;
    // settings.txt.bad and .bad-2 are taken, so the file moves to the next free suffix, .bad-3,
    // and the older ones stay.
    EXPECT_TRUE(plat::moveAside(path, &keptAs));
    EXPECT_EQ(keptAs, path + ".bad-3");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(testing_support::readWholeFile(path + ".bad"), "broken 1");
    EXPECT_EQ(testing_support::readWholeFile(path + ".bad-2"), "broken 2");
    EXPECT_EQ(testing_support::readWholeFile(path + ".bad-3"), "broken 3");
    // The file is gone now, so a second move has nothing to rename and fails.
    EXPECT_FALSE(plat::moveAside(path));
}

TEST(ReadFileUpTo, ReadsWithinTheLimitAndTellsEveryFailureApart) {
    TempDir dir;
    const std::string path = dir.write("data.bin", std::string(100, 'x'));
    std::string bytes = "untouched";
    std::string error;
    // The limit is inclusive: a 100-byte file reads in full with a limit of 100, and the result is
    // 0 on success or an errno value.
    EXPECT_EQ(plat::readFileUpTo(path, 100, &bytes, &error), 0) << error;
    EXPECT_EQ(bytes, std::string(100, 'x'));

    struct Case {
        std::string path;
        size_t limit;
        int err;
    };
    const std::string pipe = dir.file("pipe");
    testing_support::MakeNamedPipe(pipe);
    // Limit 99 on the 100-byte file gives EFBIG, a pipe gives EINVAL, and missing files and
    // folders give their system codes.
    const Case cases[] = {
        {path, 99, EFBIG},
        {dir.file("missing.bin"), 100, ENOENT},
        {dir.makeFolder("folder"), 100, EISDIR},
        {pipe, 100, EINVAL},
    };
    for (const Case& c : cases) {
        bytes = "untouched";
        error.clear();
        EXPECT_EQ(plat::readFileUpTo(c.path, c.limit, &bytes, &error), c.err) << c.path;
        EXPECT_EQ(bytes, "untouched") << c.path;
        EXPECT_FALSE(error.empty()) << c.path;
        // The look that opens nothing tells the same kinds of file apart, with the same reasons.
        std::string lookError;
        // statRegularFile reads no contents, so it cannot see the oversized case and returns 0
        // there; for every other case it must give the same code and exactly the same error text.
        EXPECT_EQ(plat::statRegularFile(c.path, &lookError), c.err == EFBIG ? 0 : c.err) << c.path;
        if (c.err != EFBIG) {
            EXPECT_EQ(lookError, error) << c.path;
        }
    }
    EXPECT_EQ(plat::statRegularFile(path), 0);
}

// A file is read whole whatever size it reports: its own, none (files under /proc), or one it outgrows.
TEST(ReadFileUpTo, ReadsToTheEndWhateverSizeTheFileReports) {
    TempDir dir;
    // Sizes on each side of 4096 cross a likely buffer boundary, 0 checks the empty file, and size
    // − 1 as a limit must give EFBIG.
    for (const size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{200000}}) {
        std::string written(size, '\0');
        // A repeating a–z pattern makes a misplaced or repeated chunk show in the comparison.
        for (size_t i = 0; i < size; ++i) written[i] = static_cast<char>('a' + i % 26);
        const std::string path = dir.write("f" + std::to_string(size), written);
        std::string bytes;
        EXPECT_EQ(plat::readFileUpTo(path, size, &bytes), 0) << size;
        EXPECT_TRUE(bytes == written) << size;
        if (size > 0) {
            EXPECT_EQ(plat::readFileUpTo(path, size - 1, &bytes), EFBIG) << size;
        }
    }
    // /proc reports no size; its maps of a test program run past the first buffer.
    std::string maps;
    // A 16 MiB limit leaves ample room; the output must run past 4096 bytes and end in a newline,
    // showing the read went on to the end.
    ASSERT_EQ(plat::readFileUpTo("/proc/self/maps", size_t{1} << 24, &maps), 0);
    ASSERT_GT(maps.size(), 4096u);
    EXPECT_EQ(maps.back(), '\n');
    std::string bytes = "untouched";
    EXPECT_EQ(plat::readFileUpTo("/proc/self/maps", 5000, &bytes), EFBIG);
    // When the limit is exceeded, the output is left as it was.
    EXPECT_EQ(bytes, "untouched");
}

TEST(RegularFilesIn, ListsTheRegularFilesLinksFollowed) {
    TempDir dir;
    dir.write("pictures/b.png", "b");
    dir.write("pictures/a.png", "a");
    dir.makeFolder("pictures/folder.png");
    testing_support::MakeNamedPipe(dir.file("pictures/pipe.png"));
    ASSERT_EQ(::symlink("a.png", dir.file("pictures/link.png").c_str()), 0);
    ASSERT_EQ(::symlink("folder.png", dir.file("pictures/folder_link.png").c_str()), 0);
    ASSERT_EQ(::symlink("missing.png", dir.file("pictures/dangling.png").c_str()), 0);
    const std::vector<std::string> names = plat::regularFilesIn(dir.file("pictures"));
    // Links are followed: link.png leads to a regular file and is listed, while folders, pipes, a
    // link to a folder and a dangling link are not.
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.png", "link.png"}));
    // Each name listed is one statRegularFile finds, and each other name is not.
    for (const char* name :
         {"a.png", "b.png", "folder.png", "pipe.png", "link.png", "folder_link.png", "dangling.png"}) {
        const bool listed = std::find(names.begin(), names.end(), name) != names.end();
        EXPECT_EQ(plat::statRegularFile(dir.file("pictures/") + name) == 0, listed) << name;
    }
    // A missing folder, or a file given as a folder, yields an empty list rather than an error.
    EXPECT_TRUE(plat::regularFilesIn(dir.file("missing")).empty());
    EXPECT_TRUE(plat::regularFilesIn(dir.file("pictures/a.png")).empty());
}

TEST(RenameReplacing, ReplacesTheTargetAndReportsFailure) {
    TempDir dir;
    const std::string from = dir.write("new", "new");
    const std::string to = dir.write("old", "old");
    EXPECT_TRUE(plat::renameReplacing(from, to));
    EXPECT_EQ(testing_support::readWholeFile(to), "new");
    EXPECT_FALSE(fs::exists(from));
    std::string error;
    // The source was consumed by the first rename, so the second fails with the system's message
    // for a missing file.
    EXPECT_FALSE(plat::renameReplacing(from, to, &error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
