// The content folder is found from the environment, beside the program, or in the install's data folder.

#include <string>

#include <gtest/gtest.h>

#include "shell/app/content_dir.h"
#include "tests/support/temp_dir.h"

namespace shelltest {
namespace {

// Each case changes one part of the search so that a different rule picks the folder: the
// environment, then the program's folder, then the install folders in order, and finally the
// program's folder again.
TEST(ContentDirTest, EnvironmentThenProgramFolderThenInstallFolders)
{
    testing_support::TempDir dir;
    const std::string program = dir.makeFolder("bin");
    // This folder is left empty, so the install search has to skip it and go on to the next one.
    const std::string empty = dir.makeFolder("share/empty");
    dir.write("share/quillory/data.pak", "archive");
    const std::string installed = dir.file("share/quillory");
    dir.write("loose/CFG/UI.XML", "<root/>");  // found in any letter case
    const std::string loose = dir.file("loose");
    // This folder is left empty on purpose, so the first case shows that the environment's folder
    // is taken whether or not it holds content.
    const std::string override = dir.makeFolder("override");

    struct Case {
        const char* name;
        ContentSearch search;
        std::string expected;
    };
    const Case cases[] = {
        {"the environment's folder, content or not", {override, loose, {installed}}, override},
        {"an environment naming no folder is passed over", {dir.file("nowhere"), loose, {installed}}, loose},
        {"the program's folder when it holds content", {"", loose, {installed}}, loose},
        {"else the first install folder with content", {"", program, {empty, installed}}, installed},
        {"nothing anywhere: the program's folder", {"", program, {empty}}, program},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindContentDir(c.search), c.expected) << c.name;
    // A path to the archive file itself is not a folder, so it does not count as holding content.
    EXPECT_FALSE(HoldsContent(dir.file("share/quillory/data.pak")));
}

TEST(ContentDirTest, ProgramSearchLooksBesideItselfThenInItsInstallTree)
{
    const ContentSearch search = ProgramContentSearch();
    ASSERT_GE(search.installDirs.size(), 2u);
    // bin/ beside share/quillory/: one folder up from the program.
    EXPECT_EQ(search.installDirs[0].rfind(search.programDir.substr(0, search.programDir.rfind('/')), 0), 0u)
        << search.installDirs[0];
    EXPECT_NE(search.installDirs[0].find("/quillory"), std::string::npos);
    // The second install folder must be an absolute path.
    EXPECT_EQ(search.installDirs[1].front(), '/');
}

}  // namespace
}  // namespace shelltest
