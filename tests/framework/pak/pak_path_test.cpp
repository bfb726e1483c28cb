#include "framework/pak/pak_path.h"

#include <gtest/gtest.h>

#include "platform/files/paths.h"

namespace {

struct PathCase {
    const char* path;
    const char* cwd;
    const char* expected;
};

TEST(NormalizePakPath, Table) {
    const PathCase cases[] = {
        {"Images/Foo.PNG", "", "IMAGES\\FOO.PNG"},
        {"images\\foo.png", "", "IMAGES\\FOO.PNG"},
        {"images//foo.png", "", "IMAGES\\FOO.PNG"},
        {"images\\/\\foo.png", "", "IMAGES\\FOO.PNG"},
        {"a\\b\\..\\c", "", "A\\C"},
        {"a\\..\\c", "", "C"},
        {"a\\b\\..\\..\\..\\c", "", "C"},  // more ".." than components: stops at the start
        {"a\\.\\b", "", "A\\.\\B"},          // a single dot stays
        {"./images/a.png", "", ".\\IMAGES\\A.PNG"},
        {"..\\x", "", "..\\X"},              // a leading ".." stays
        {"", "", ""},
        {"\xE9t\xE9.txt", "", "\xE9T\xE9.TXT"},  // bytes above 0x7F are not letters
        // The current folder is dropped from the front, in any case, as a drive path or an absolute one.
        {"C:\\GAME\\data\\x.xml", "C:\\game", "DATA\\X.XML"},
        {"D:\\data\\x.xml", "C:\\game", "D:\\DATA\\X.XML"},
        {"C:\\gamer\\x.xml", "C:\\game", "C:\\GAMER\\X.XML"},
        {"/home/q/Game/data/x.xml", "/home/q/game", "DATA\\X.XML"},
        {"/home/q/game/", "/home/q/game", ""},
        {"/home/q/gamex/y", "/home/q/game", "\\HOME\\Q\\GAMEX\\Y"},
        {"/home/q/game", "/home/q/game", "\\HOME\\Q\\GAME"},
        {"/x/y", "/", "\\X\\Y"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(NormalizePakPath(c.path, c.cwd), c.expected) << c.path << " in " << c.cwd;
    }
}

TEST(NormalizePakPath, LongPathsAreNotCut) {
    const std::string path = std::string(1000, 'a') + "\\b";
    EXPECT_EQ(NormalizePakPath(path), std::string(1000, 'A') + "\\B");
}

TEST(NormalizePakPath, UsesTheProcessCurrentFolder) {
    EXPECT_EQ(NormalizePakPath(plat::currentDir() + "/Data/x.xml"), "DATA\\X.XML");
    EXPECT_EQ(NormalizePakPath("data/x.xml"), "DATA\\X.XML");
}

}  // namespace
