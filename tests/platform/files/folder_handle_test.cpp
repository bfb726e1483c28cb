/*
 * Exercises FolderHandle, which opens a folder once and then makes subfolders and writes files by
 * name inside it. The tests check that names which could leave the folder are refused, that
 * subfolders are never opened through a link, and that a file written over a link replaces the
 * link instead of writing through it. They also check that replaced files keep their mode, and
 * that modification times are set exactly when given and left at the current time otherwise.
 */
#include "platform/files/folder_handle.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using testing_support::readWholeFile;
using testing_support::TempDir;

namespace {

TEST(FolderHandle, SubfoldersAreMadeOrOpenedButNeverThroughALink) {
    TempDir dir;
    dir.write("elsewhere/old.txt", "old");
    dir.write("root/file", "x");
    // The link leads outside root; the checks at the end prove nothing there was read or written
    // through it.
    fs::create_directory_symlink(dir.file("elsewhere"), dir.file("root/link"));
    plat::FolderHandle root;
    std::string error;
    ASSERT_TRUE(plat::FolderHandle::open(dir.file("root"), &root, &error)) << error;

    plat::FolderHandle sub;
    ASSERT_TRUE(root.openSubfolder("made", &sub, &error)) << error;
    ASSERT_TRUE(sub.writeFile("inside.txt", "in", std::nullopt, &error)) << error;
    plat::FolderHandle again;
    // Opening "made" a second time succeeds, so an existing folder is opened rather than treated
    // as an error.
    ASSERT_TRUE(root.openSubfolder("made", &again, &error)) << error;
    EXPECT_EQ(readWholeFile(dir.file("root/made/inside.txt")), "in");

    EXPECT_FALSE(root.openSubfolder("link", &sub, &error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    EXPECT_FALSE(root.openSubfolder("file", &sub, &error));
    EXPECT_NE(error.find("in the way"), std::string::npos) << error;
    // Refused names: empty, ".", "..", one containing a slash, and one with an embedded NUL, kept
    // by the explicit length of 3. The same names are refused for both subfolders and files.
    for (const std::string_view name : {std::string_view(""), std::string_view("."), std::string_view(".."),
                                        std::string_view("a/b"), std::string_view("a\0b", 3)}) {
        EXPECT_FALSE(root.openSubfolder(name, &sub)) << name;
        EXPECT_FALSE(root.writeFile(name, "x")) << name;
    }
    EXPECT_FALSE(plat::FolderHandle::open(dir.file("root/file"), &sub));
    EXPECT_FALSE(plat::FolderHandle::open("", &sub));

    EXPECT_EQ(readWholeFile(dir.file("elsewhere/old.txt")), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("elsewhere")), fs::directory_iterator()), 1);
}

TEST(FolderHandle, FilesReplaceLinksAndFilesButNotFolders) {
    TempDir dir;
    dir.write("elsewhere/victim.txt", "untouched");
    dir.write("root/kept.txt", "old");
    fs::create_directories(dir.file("root/folder"));
    fs::create_symlink(dir.file("elsewhere/victim.txt"), dir.file("root/link.txt"));
    fs::permissions(dir.file("root/kept.txt"), fs::perms::owner_read | fs::perms::owner_write);
    plat::FolderHandle root;
    ASSERT_TRUE(plat::FolderHandle::open(dir.file("root"), &root));

    std::string error;
    // The link itself is replaced by a regular file, and the file it pointed to keeps its old
    // contents.
    ASSERT_TRUE(root.writeFile("link.txt", "new", std::nullopt, &error)) << error;
    EXPECT_FALSE(fs::is_symlink(dir.file("root/link.txt")));
    EXPECT_EQ(readWholeFile(dir.file("root/link.txt")), "new");
    EXPECT_EQ(readWholeFile(dir.file("elsewhere/victim.txt")), "untouched");

    ASSERT_TRUE(root.writeFile("kept.txt", "newer", std::nullopt, &error)) << error;
    EXPECT_EQ(readWholeFile(dir.file("root/kept.txt")), "newer");
    // Rewriting an existing file keeps its owner-only mode.
    EXPECT_EQ(fs::status(dir.file("root/kept.txt")).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_FALSE(root.writeFile("folder", "x", std::nullopt, &error));
    EXPECT_NE(error.find("in the way"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir.file("root/folder")));

    // Nothing but the files themselves is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("root")), fs::directory_iterator()), 3);
}

TEST(FolderHandle, ModificationTimesAreSetToTheNanosecondOrLeftAlone) {
    TempDir dir;
    plat::FolderHandle root;
    ASSERT_TRUE(plat::FolderHandle::open(dir.path(), &root));
    using std::chrono::file_clock;
    using std::chrono::sys_days;
    // A date before 1970 gives a negative time, and the 123456789 ns part checks that precision
    // below a second is kept exactly.
    const auto when =
        file_clock::from_sys(sys_days{std::chrono::year{1950} / 3 / 4} + std::chrono::nanoseconds(123456789));
    ASSERT_TRUE(root.writeFile("dated", "d", when));
    EXPECT_EQ(fs::last_write_time(dir.file("dated")), when);

    // Two seconds of slack allows for coarse file timestamps when no time is given.
    const auto before = file_clock::now() - std::chrono::seconds(2);
    ASSERT_TRUE(root.writeFile("undated", "u"));
    EXPECT_GE(fs::last_write_time(dir.file("undated")), before);
}

}  // namespace
