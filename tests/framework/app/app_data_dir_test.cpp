/*
 * Checks that setting the application data directory stores it with exactly one trailing separator
 * of the path's own kind, and that an empty path stays empty.
 */
#include "framework/app/app_data_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(AppDataDir, StoredWithOneTrailingSeparator) {
    // The directory is global state shared with other tests, so it is saved here and put back at
    // the end.
    const std::string saved = Plix::GetAppDataDir();
    const struct {
        const char* in;
        const char* stored;
    } cases[] = {
        {"/home/u/.local/share/Co/Game", "/home/u/.local/share/Co/Game/"},
        {"C:\\Data\\Co\\Game", "C:\\Data\\Co\\Game\\"},
        {"/already/", "/already/"},
        {"C:\\already\\", "C:\\already\\"},
        {"", ""},
    };
    for (const auto& c : cases) {
        Plix::SetAppDataDir(c.in);
        EXPECT_EQ(Plix::GetAppDataDir(), c.stored);
    }
    Plix::SetAppDataDir(saved);
}

}  // namespace
