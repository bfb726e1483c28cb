/*
 * Tests the path-text helpers and the disk helpers that create, find and delete folders. The text
 * tests are input/output tables covering both separator kinds, empty input and trailing
 * separators. The disk tests work inside a TempDir and check results with std::filesystem. They
 * show that lookups on disk match existing components in any letter case, and that deleting a
 * folder tree neither follows nor deletes through symbolic links.
 */
#include "framework/text/path_util.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

TEST(PathText, FileNameAndDir) {
    const struct {
        const char* path;
        const char* name;
        const char* nameNoExt;
        const char* dir;
        const char* dirWithSlash;
    } cases[] = {
        {"C:\\a.b\\c", "c", "c", "C:\\a.b", "C:\\a.b\\"},
        {"c.tar.gz", "c.tar.gz", "c.tar", "", ""},
        {"file.txt", "file.txt", "file", "", ""},
        {"a/b\\c", "c", "c", "a/b", "a/b\\"},
        {"dir/", "", "", "dir", "dir/"},
        {"/.hidden", ".hidden", "", "", "/"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Plix::GetFileName(c.path), c.name);
        EXPECT_EQ(Plix::GetFileNamePart(c.path), c.name);
        EXPECT_EQ(Plix::GetFileName(c.path, true), c.nameNoExt);
        EXPECT_EQ(Plix::GetFileDir(c.path), c.dir);
        EXPECT_EQ(Plix::GetFileDir(c.path, true), c.dirWithSlash);
    }
}

TEST(PathText, TrailingSlashes) {
    // RemoveTrailingSlash drops one trailing separator of either kind. AddTrailingSlash leaves
    // empty text, and text already ending in either separator, unchanged. Otherwise it appends a
    // backslash when the flag is true and a slash when it is false.
    EXPECT_EQ(Plix::RemoveTrailingSlash("a\\b\\"), "a\\b");
    EXPECT_EQ(Plix::RemoveTrailingSlash("a/b//"), "a/b/");  // only one
    EXPECT_EQ(Plix::RemoveTrailingSlash("a"), "a");
    EXPECT_EQ(Plix::RemoveTrailingSlash(""), "");
    EXPECT_EQ(Plix::AddTrailingSlash("", true), "");
    EXPECT_EQ(Plix::AddTrailingSlash("a", true), "a\\");
    EXPECT_EQ(Plix::AddTrailingSlash("a", false), "a/");
    EXPECT_EQ(Plix::AddTrailingSlash("a/", true), "a/");
    EXPECT_EQ(Plix::AddTrailingSlash("a\\", false), "a\\");
}

TEST(PathText, ResolveRelativePath) {
    // Leading "." and ".." components of the path are applied to the base, and the rest is joined
    // using the base's separator. A path with a drive or a leading separator is not joined onto
    // the base's folders. For example, "../../a" on "/g/d" climbs to "/" and gives "/a".
    const struct {
        const char* path;
        const char* base;
        const char* result;
    } cases[] = {
        {"..\\img\\x.png", "C:\\game\\data", "C:\\game\\img\\x.png"},
        {"x/y", "/home/u/game", "/home/u/game/x/y"},
        {"D:\\x", "C:\\whatever", "D:\\x"},
        {"../a/b", "/g/data/", "/g/a/b"},
        {"./a", "/g", "/g/a"},
        {"../../a", "/g/d", "/a"},
        {"x/y", "C:\\g", "C:\\g\\x\\y"},          // a backslash in the base decides the separator
        {"\\abs\\x", "C:\\g", "C:\\abs\\x"},       // a rooted path keeps only the drive
        {"..\\..\\a", "..", "..\\..\\..\\a"},       // ".." above a ".." piles up
        {"a/./b/../c", "/g", "/g/a/./b/../c"},    // only leading components are resolved
        {"../up", "rel", "up"},
        {"..\\..\\..\\a", "C:\\g", "C:\\a"},       // ".." at the root stays at the root
        {"x", "", "x"},
        {"a\\b", "", "a\\b"},
    };
    for (const auto& c : cases) EXPECT_EQ(Plix::ResolveRelativePath(c.path, c.base), c.result) << c.path << " @ " << c.base;
}

TEST(PathDisk, CreateFolderPathAndFileExists) {
    TempDir temp;
    // Mixed separators within one path are accepted, and every missing folder along it is created.
    Plix::CreateFolderPath(temp.path() + "\\one/Two\\three");
    EXPECT_TRUE(fs::is_directory(temp.file("one/Two/three")));
    Plix::CreateFolderPath(temp.path() + "/ONE/two/four/");  // existing folders are matched in any case
    EXPECT_TRUE(fs::is_directory(temp.file("one/Two/four")));
    // No upper-case "ONE" folder was made, so the existing "one" was reused for the second path.
    EXPECT_FALSE(fs::exists(temp.file("ONE")));

    temp.write("one/file.txt", "x");
    // FileExists matches in any case as well, and is true for a folder as well as a file. Empty
    // text gives false.
    EXPECT_TRUE(Plix::FileExists(temp.path() + "\\One\\FILE.txt"));
    EXPECT_TRUE(Plix::FileExists(temp.path() + "/one/two"));
    EXPECT_FALSE(Plix::FileExists(temp.path() + "/one/missing"));
    EXPECT_FALSE(Plix::FileExists(""));
}

TEST(PathDisk, DeleteFolderTreeNeverFollowsLinks) {
    TempDir temp;
    const std::string outsideFile = temp.write("outside/keep.txt", "precious");
    temp.write("tree/a.txt", "1");
    temp.write("tree/sub/deeper/b.txt", "2");
    // Two links inside the tree point at a folder and a file outside it. Deletion must remove the
    // links themselves and leave their targets untouched.
    fs::create_directory_symlink(temp.file("outside"), temp.file("tree/sub/link"));
    fs::create_symlink(temp.file("outside/keep.txt"), temp.file("tree/file_link"));

    // A folder that is itself a link is not a folder to delete, with or without a trailing separator.
    fs::create_directory_symlink(temp.file("outside"), temp.file("top_link"));
    // A refusal returns false, and the link's target survives.
    EXPECT_FALSE(Plix::DeleteFolderTree(temp.file("top_link")));
    EXPECT_FALSE(Plix::DeleteFolderTree(temp.file("top_link/")));
    EXPECT_TRUE(fs::exists(outsideFile));

    // The tree is named with different case, backslashes and a trailing separator, and it is still
    // found and removed.
    EXPECT_TRUE(Plix::DeleteFolderTree(temp.path() + "\\TREE\\"));
    // symlink_status does not follow links, so even a dangling link left at "tree" would still
    // count as existing here.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.file("tree"))));
    EXPECT_EQ(testing_support::readWholeFile(outsideFile), "precious");
}

TEST(PathDisk, DeleteFolderTreeRefusals) {
    TempDir temp;
    temp.write("file.txt", "x");
    // A relative name, a missing path and a plain file are all refused, and the file is not
    // touched.
    EXPECT_FALSE(Plix::DeleteFolderTree("a"));
    EXPECT_FALSE(Plix::DeleteFolderTree(temp.file("missing")));
    EXPECT_FALSE(Plix::DeleteFolderTree(temp.file("file.txt")));
    EXPECT_TRUE(fs::exists(temp.file("file.txt")));
}

}  // namespace
