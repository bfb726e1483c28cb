// The main of every test program. Each program sets the headless, hermetic environment it needs itself, so that
// it passes the same way from ./check, from ctest and when started by hand on a desktop: SDL on its dummy video
// and sound drivers, no dialog that waits for a person, no display of the desktop reached, and every file the
// code under test writes to the user's folders kept in a temporary folder removed at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/thread_watch.h"

namespace {

void makeHeadless(const testing_support::TempDir& home) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("QUILLORY_NONINTERACTIVE", "1", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        // The runtime folder must be private to the user, as the desktop makes it; the others may as well be.
        setenv(name, home.makeFolder(name, 0700).c_str(), 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const testing_support::TempDir home;
    makeHeadless(home);
    testing::InitGoogleTest(&argc, argv);
    // The listeners own it.
    testing_support::ThreadWatch* watch = testing_support::ThreadWatch::FromEnvironment();
    if (watch)
        testing::UnitTest::GetInstance()->listeners().Append(watch);
    const int status = RUN_ALL_TESTS();
    if (!watch || watch->Strays().empty())
        return status;
    std::fprintf(stderr, "These cases start threads, but their sources are not among the TSAN_SOURCES of their "
                         "program's CMakeLists.txt, so ThreadSanitizer never runs them:\n");
    for (const std::string& stray : watch->Strays())
        std::fprintf(stderr, "  %s\n", stray.c_str());
    return 1;
}
