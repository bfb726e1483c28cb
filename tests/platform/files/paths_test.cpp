/*
 * Tests of the path helpers: the executable's own location, the current folder, the XDG data and
 * config homes with their fallbacks, per-program folders under them, creation of nested folders,
 * and case-insensitive path resolution. ScopedCurrentDir and ScopedEnv change process-wide state
 * and restore it when their scope ends, so each case leaves the next one as it found it. The
 * ResolvePath fixture builds a tree whose names differ only in case, which needs a case-sensitive
 * file system to exist at all. Its cases use the same table twice, once with absolute paths and
 * once relative to the working folder.
 */
#include "platform/files/paths.h"

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/system/threads.h"

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::TempDir;

namespace {

// Switches the process's working folder for one scope. Relative resolvePath lookups below depend
// on it, and since the working folder is shared by the whole process, it must be put back before
// later tests run.
class ScopedCurrentDir {
public:
    // old_ is filled in the initializer list, so the folder is recorded before the body changes
    // it. A failed switch only records a test failure; the destructor still restores the recorded
    // folder, and its own result is ignored.
    explicit ScopedCurrentDir(const std::string& dir) : old_(plat::currentDir()) {
        EXPECT_TRUE(plat::setCurrentDir(dir));
    }
    ~ScopedCurrentDir() { plat::setCurrentDir(old_); }

private:
    std::string old_;
};

// The test binary must be named platform_tests, and executableDir is expected without a trailing
// slash because one is added before the comparison. A setCurrentDir that fails must leave the
// working folder where it was.
TEST(Paths, ExecutableAndCurrentDir) {
    const std::string exe = plat::executablePath();
    EXPECT_EQ(fs::path(exe).filename(), "platform_tests");
    EXPECT_EQ(plat::executableDir() + "/platform_tests", exe);

    TempDir dir;
    // The temporary folder may be reached through a symbolic link, and currentDir is expected to
    // report the resolved form, so the comparison uses the canonical path.
    const std::string canonical = fs::canonical(dir.path()).string();
    {
        ScopedCurrentDir cd(dir.path());
        EXPECT_EQ(plat::currentDir(), canonical);
        EXPECT_FALSE(plat::setCurrentDir(dir.file("missing")));
        EXPECT_EQ(plat::currentDir(), canonical);
    }
    // Checks that the destructor went back. This relies on the test having started outside the
    // temporary folder.
    EXPECT_NE(plat::currentDir(), canonical);
}

// Each case sets both XDG variables to the same value, so one table covers both functions; nullopt
// unsets the variable. For example, with {"", "/home/u/"} the empty variable is passed over and
// HOME loses its trailing slash, giving "/home/u/.local/share" rather than
// "/home/u//.local/share".
TEST(Paths, XdgHomesFollowTheVariablesThenTheirFallbacks) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string data;
        std::string config;
    };
    const std::vector<Case> cases = {
        {"/x/y", "/home/u", "/x/y", "/x/y"},
        {"/x/y/", "/home/u", "/x/y", "/x/y"},                                 // trailing slash dropped
        {std::nullopt, "/home/u", "/home/u/.local/share", "/home/u/.config"},  // unset
        {"", "/home/u/", "/home/u/.local/share", "/home/u/.config"},          // empty
        {"relative/dir", "/home/u", "/home/u/.local/share", "/home/u/.config"},  // relative: ignored
    };
    for (const Case& c : cases) {
        // These are destroyed at the end of each iteration, so the variables return to their
        // earlier values before the next case sets them.
        ScopedEnv data("XDG_DATA_HOME", c.xdg);
        ScopedEnv config("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(plat::xdgDataHome(), c.data);
        EXPECT_EQ(plat::xdgConfigHome(), c.config);
    }

    // Without HOME the password database names the home folder.
    ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    // With both the variable and HOME unset, only the password database is left to consult. The
    // real home differs between machines, so only the shape of the result is checked.
    // XDG_CONFIG_HOME is not unset here, so only the data home is tested.
    const std::string fromPasswd = plat::xdgDataHome();
    EXPECT_EQ(fromPasswd.front(), '/');
    EXPECT_TRUE(fromPasswd.ends_with("/.local/share")) << fromPasswd;
}

// The folder is the XDG home, then the two given names, then a trailing slash. The "/c/" value
// shows that the variable's own trailing slash is dropped rather than doubled.
TEST(Paths, ProgramFoldersSitUnderTheXdgHomes) {
    ScopedEnv data("XDG_DATA_HOME", "/d");
    ScopedEnv config("XDG_CONFIG_HOME", "/c/");
    EXPECT_EQ(plat::userDataDir("Tarvik Games", "Quillory"), "/d/Tarvik Games/Quillory/");
    EXPECT_EQ(plat::userConfigDir("Tarvik Games", "Quillory"), "/c/Tarvik Games/Quillory/");
}


// Every new level gets the given mode. Permissions are masked with perms::all so that only the rwx
// bits are compared, and 0700 is owner_all. The trailing slash on the first call must be accepted.
TEST(Paths, MakeFoldersMakesEachMissingLevelWithItsMode) {
    TempDir dir;
    const std::string deep = dir.file("a/b/c");
    ASSERT_TRUE(plat::makeFolders(deep + "/", 0700));
    for (const std::string& folder : {dir.file("a"), dir.file("a/b"), deep}) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
    }
    // Made already, or reached through a link: done.
    EXPECT_TRUE(plat::makeFolders(deep, 0700));
    // A symbolic link to a folder counts as an existing level. The new level d is made inside the
    // link's target, which the next check confirms through the real path.
    fs::create_directory_symlink(dir.file("a"), dir.file("link"));
    EXPECT_TRUE(plat::makeFolders(dir.file("link/b/d"), 0700));
    EXPECT_TRUE(fs::is_directory(dir.file("a/b/d")));

    // A file in the way.
    dir.write("file", "x");
    // On failure the error text is filled in. A path that names an existing regular file fails
    // too, because it is not a folder.
    std::string error;
    EXPECT_FALSE(plat::makeFolders(dir.file("file/sub"), 0700, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(plat::makeFolders(dir.file("file"), 0700, &error));
}

// Sub and sub, and A.txt and a.txt, differ only in case, so the tests can check which variant a
// case-insensitive lookup picks. Each test gets its own TempDir, and with it a fresh tree.
class ResolvePath : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.write("cfg/loc.xml", "<loc/>");
        dir_.write("Gfx/Menu/Back.PNG", "png");
        dir_.write("Sub/other.txt", "x");
        dir_.write("sub/f.txt", "y");
        dir_.write("pair/A.txt", "upper");
        dir_.write("pair/a.txt", "lower");
    }
    std::string root() const { return dir_.path(); }

    TempDir dir_;
};

// The expected results show that backslashes become slashes and doubled separators stay doubled
// ("GFX\\\\menu\\" gives "Gfx//Menu/"). They also show that a component with no match keeps its
// spelling, as do all components after it.
TEST_F(ResolvePath, MatchesEachComponentIgnoringCase) {
    struct Case {
        std::string in;
        std::string out;  // relative to the root
    };
    const std::vector<Case> cases = {
        {"cfg\\loc.xml", "cfg/loc.xml"},
        {"CFG\\Loc.XML", "cfg/loc.xml"},
        {"gfx/menu/back.png", "Gfx/Menu/Back.PNG"},
        {"sub/F.TXT", "sub/f.txt"},         // the exact folder wins over an earlier case variant
        {"SUB/OTHER.TXT", "Sub/other.txt"},  // no exact folder: the first variant in byte order
        {"pair/a.TXT", "pair/A.txt"},       // likewise for the file
        {"pair/a.txt", "pair/a.txt"},
        {"CFG/New.xml", "cfg/New.xml"},  // a new file under a found folder keeps its name
        {"Nowhere/Deeper/X.txt", "Nowhere/Deeper/X.txt"},
        {"cfg/./../CFG/LOC.xml", "cfg/./../cfg/loc.xml"},  // "." and ".." stay as written
        {"GFX\\\\menu\\", "Gfx//Menu/"},
    };
    for (const Case& c : cases) {
        // The backslash between the root and the input checks that the separator at the join is
        // converted as well.
        EXPECT_EQ(plat::resolvePath(root() + "\\" + c.in), root() + "/" + c.out) << c.in;
    }
    {
        ScopedCurrentDir cd(root());
        // Run from the root, relative inputs give relative results with the same spellings.
        for (const Case& c : cases) EXPECT_EQ(plat::resolvePath(c.in), c.out) << c.in;
    }
    EXPECT_EQ(plat::resolvePath(""), "");
}

// A lookup for a missing name returns the query's spelling after the found folder; query.substr(4)
// drops "CFG/" to give it. The new file must be found once written and forgotten once removed,
// whether the folder's listing was fresh or an hour old when it was first read.
TEST_F(ResolvePath, SeesFilesCreatedAndRemovedAfterALookup) {
    // Once with a folder changed just now, once with one whose listing is old enough to be trusted on its
    // modification time alone.
    for (bool oldFolder : {false, true}) {
        SCOPED_TRACE(oldFolder ? "old folder" : "fresh folder");
        const std::string cfg = dir_.file("cfg");
        // The folder is backdated an hour. Creating the file below sets its modification time to
        // now again.
        if (oldFolder) fs::last_write_time(cfg, fs::file_time_type::clock::now() - std::chrono::hours(1));
        const std::string name = oldFolder ? "Later.xml" : "Extra.xml";
        const std::string query = oldFolder ? "CFG/LATER.XML" : "CFG/EXTRA.XML";

        // This reads cfg through a name that exists, before the new file is written, so any
        // listing kept from this call predates the file.
        EXPECT_EQ(plat::resolvePath(root() + "/CFG/LOC.XML"), cfg + "/loc.xml");  // fills the cache
        EXPECT_EQ(plat::resolvePath(root() + "/" + query), cfg + "/" + query.substr(4));

        dir_.write("cfg/" + name, "new");
        EXPECT_EQ(plat::resolvePath(root() + "/" + query), cfg + "/" + name);

        fs::remove(cfg + "/" + name);
        EXPECT_EQ(plat::resolvePath(root() + "/" + query), cfg + "/" + query.substr(4));
    }
}

// Six readers each run 300 lookups, starting at offset t in the table, so that at any moment the
// threads ask for different entries. The writer meanwhile adds 50 files to each of two folders.
// All threads spin on go so that they start together, and wrong counts the lookups that gave an
// unexpected result.
TEST_F(ResolvePath, ConcurrentLookupsWhileFilesAppear) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"CFG\\LOC.XML", "cfg/loc.xml"},
        {"gfx/MENU/back.png", "Gfx/Menu/Back.PNG"},
        {"sub/F.TXT", "sub/f.txt"},
        {"PAIR/a.TXT", "pair/A.txt"},
    };
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    std::vector<plat::Thread> threads;
    for (int t = 0; t < 6; ++t) {
        // t is captured by value because the loop variable changes. Everything else is captured by
        // reference; those objects live until the joins below.
        threads.emplace_back("resolve" + std::to_string(t), [&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < 300; ++i) {
                // For example, thread 2 at i = 3 takes case (3 + 2) % 4 = 1.
                const Case& c = cases[static_cast<size_t>(i + t) % cases.size()];
                if (plat::resolvePath(root() + "/" + c.in) != root() + "/" + c.out) wrong.fetch_add(1);
            }
        });
    }
    // Keep the folders changing so that listings are reloaded while other threads read them.
    threads.emplace_back("writer", [&] {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < 50; ++i) {
            dir_.write("cfg/n" + std::to_string(i), "");
            dir_.write("Gfx/Menu/n" + std::to_string(i), "");
        }
    });
    go.store(true);
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    // After all threads are joined, the last file the writer made must be found under its real
    // spelling.
    EXPECT_EQ(plat::resolvePath(root() + "/CFG/N49"), root() + "/cfg/n49");
}

}  // namespace
