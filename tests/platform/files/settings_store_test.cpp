/*
 * Tests of the settings stores, which keep typed byte values under backslash-separated key paths.
 * A parameterized suite checks the shared rules on both the file-backed store and the in-memory
 * fake. Tests of the file store follow: the text format and its round trip, damaged or unusable
 * files moved aside as ".bad", cleanup of temporary files left by writers, batches, durability
 * under a file-size limit, and concurrent use. SettingsTable is checked directly to show that a
 * file cut short at any byte is rejected, with the format's end line making such cuts detectable.
 */
#include "platform/files/settings_store.h"
#include "platform/files/settings_table.h"

#include "platform/files/file_io.h"
#include "tests/support/fakes/memory_settings_store.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using plat::SettingsValue;
using testing_support::TempDir;
namespace reg = plat::reg;

namespace {

// Shared key path; the spaces in it check that names with spaces survive the round trip.
const std::string kApp = "SOFTWARE\\Tarvik Games\\Quillory";

// Copies the characters without adding a terminator, so string values that need one are built with
// the length-taking std::string constructor and an explicit "\0".
std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }
SettingsValue value(uint32_t type, std::vector<uint8_t> bytes) { return {type, std::move(bytes)}; }

// The rules every store follows, checked on the file store and on the in-memory fake alike.
enum class StoreKind { File, Memory };
// Lets gtest print the parameter by name in failure messages.
void PrintTo(StoreKind kind, std::ostream* os) { *os << (kind == StoreKind::File ? "file" : "memory"); }

// dir_ is declared before store_, so it is built first; store_'s initializer calls make(), which
// needs dir_.file to be valid.
class StoreSemantics : public testing::TestWithParam<StoreKind> {
protected:
    std::unique_ptr<plat::SettingsStore> make() {
        if (GetParam() == StoreKind::Memory) return std::make_unique<plat::MemorySettingsStore>();
        // The folders in this path do not exist yet, which lets EmptyKeySwitchesEverythingOff
        // check that refused calls create nothing.
        return std::make_unique<plat::FileSettingsStore>(dir_.file("config/Tarvik Games/Quillory/settings.reg"));
    }
    TempDir dir_;
    std::unique_ptr<plat::SettingsStore> store_ = make();
};

// Key and name matching ignores case, and leading, trailing and doubled backslashes do not change
// the key. For example, "\\" + kApp + "\\\\Test3D" names the same key as kApp + "\\Test3D".
// Matching is by whole key, so the shorter sibling "Test3" does not match.
TEST_P(StoreSemantics, KeysAndNamesIgnoreCaseAndStraySeparators) {
    plat::SettingsStore& s = *store_;
    ASSERT_TRUE(plat::writeSettingsDword(s, kApp + "\\Test3D", "RuntimeCount", 3));
    EXPECT_EQ(plat::readSettingsDword(s, "software\\TARVIK GAMES\\quillory\\test3d\\", "runtimecount"), 3u);
    EXPECT_EQ(plat::readSettingsDword(s, "\\" + kApp + "\\\\Test3D", "RUNTIMECOUNT"), 3u);
    // The parent key and a sibling are other keys.
    EXPECT_FALSE(s.read(kApp, "RuntimeCount"));
    EXPECT_FALSE(s.read(kApp + "\\Test3", "RuntimeCount"));

    // A write under another spelling replaces the value.
    ASSERT_TRUE(plat::writeSettingsDword(s, kApp + "\\TEST3D", "runtimeCOUNT", 4));
    EXPECT_EQ(plat::readSettingsDword(s, kApp + "\\Test3D", "RuntimeCount"), 4u);

    // erase reports whether a value was removed, so a second erase of the same value returns
    // false.
    EXPECT_FALSE(s.erase(kApp, "Missing"));
    EXPECT_TRUE(s.erase(kApp + "\\test3d", "RUNTIMECOUNT"));
    EXPECT_FALSE(s.read(kApp + "\\Test3D", "RuntimeCount"));
    EXPECT_FALSE(s.erase(kApp + "\\Test3D", "RuntimeCount"));
}

// Keys made only of separators reduce to an empty key, and every operation on them is refused; so
// is a key that contains a newline. For the file store the folder must stay empty, meaning no
// folder or file was made.
TEST_P(StoreSemantics, EmptyKeySwitchesEverythingOff) {
    plat::SettingsStore& s = *store_;
    for (const char* key : {"", "\\", "\\\\\\"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(plat::writeSettingsDword(s, key, "InProgress", 1));
        EXPECT_FALSE(s.read(key, "InProgress"));
        EXPECT_FALSE(s.erase(key, "InProgress"));
    }
    EXPECT_FALSE(plat::writeSettingsDword(s, kApp + "\\bad\nkey", "x", 1));
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

// readSettingsDword returns a value only for REG_DWORD data of exactly four bytes. A two-byte
// dword is stored but does not read back as a number, and the text "12" is not parsed.
// writeSettingsString appends the terminating zero.
TEST_P(StoreSemantics, DwordHelperInsistsOnFourBytes) {
    plat::SettingsStore& s = *store_;
    const uint8_t two[2] = {5, 0};
    ASSERT_TRUE(s.write(kApp, "PreferredX", reg::REG_DWORD, two));
    EXPECT_FALSE(plat::readSettingsDword(s, kApp, "PreferredX"));
    ASSERT_TRUE(plat::writeSettingsString(s, kApp, "PreferredY", "12"));
    EXPECT_FALSE(plat::readSettingsDword(s, kApp, "PreferredY"));
    EXPECT_EQ(s.read(kApp, "PreferredY"), value(reg::REG_SZ, {'1', '2', 0}));
}

// Names the instances File and Memory in the test output.
INSTANTIATE_TEST_SUITE_P(Stores, StoreSemantics, testing::Values(StoreKind::File, StoreKind::Memory),
                         [](const testing::TestParamInfo<StoreKind>& info) {
                             return info.param == StoreKind::File ? "File" : "Memory";
                         });

// ---- the file store

TEST(FileSettingsStore, EveryKindOfValueSurvivesARestartExactly) {
    // Each value covers an edge case: the empty name, quotes, backslashes and control characters,
    // UTF-8 and Latin-1 bytes, zeros inside a string, a string with no terminator, an empty
    // binary, a dword too short, a type number the format has no name for, and names and keys
    // containing quotes, brackets or '='.
    TempDir dir;
    const std::string path = dir.file("a/b/settings.reg");
    const std::vector<std::tuple<std::string, std::string, SettingsValue>> values = {
        {kApp, "MusicVolume", value(reg::REG_DWORD, {0x55, 0, 0, 0})},
        {kApp, "PreferredX", value(reg::REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF})},
        {kApp, "", value(reg::REG_SZ, bytesOf(std::string("default value\0", 14)))},
        {kApp + "\\Test3D", "RuntimeError", value(reg::REG_SZ, bytesOf(std::string("Begin \"scene\" \\ caf\xC3\xA9\n\t\0", 24)))},
        {kApp + "\\Test3D", "Bytes", value(reg::REG_BINARY, {0, 1, 0xFE, 0xFF})},
        {kApp + "\\Test3D", "Nothing", value(reg::REG_BINARY, {})},
        {kApp, "Short", value(reg::REG_DWORD, {1, 2})},
        {kApp, "NoTerminator", value(reg::REG_SZ, bytesOf("abc"))},
        {kApp, "Latin1", value(reg::REG_SZ, bytesOf(std::string("caf\xE9\0", 5)))},
        {kApp, "Inner zero", value(reg::REG_SZ, bytesOf(std::string("a\0b\0", 4)))},
        {kApp, "Odd type", value(0xC0FFEE, {7})},
        {kApp, "name \"with\" \\ = [x]", value(reg::REG_DWORD, {1, 0, 0, 0})},
        {kApp + "\\we]ird [key", "v", value(reg::REG_DWORD, {2, 0, 0, 0})},
    };
    {
        // The first store is scoped so it is gone before reopening; the second one can only see
        // what reached the file.
        plat::FileSettingsStore store(path);
        for (const auto& [key, name, v] : values) ASSERT_TRUE(store.write(key, name, v.type, v.bytes)) << name;
    }
    plat::FileSettingsStore reopened(path);
    for (const auto& [key, name, v] : values) EXPECT_EQ(reopened.read(key, name), v) << name;

    // The file stays readable for a person.
    const std::string text = testing_support::readWholeFile(path);
    EXPECT_NE(text.find("[SOFTWARE\\Tarvik Games\\Quillory]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"MusicVolume\"=dword:00000055\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"RuntimeError\"=\"Begin \\\"scene\\\" \\\\ caf\xC3\xA9\\n\\t\"\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Short\"=hex(4):01,02\n"), std::string::npos) << text;
    // A successful load must not move the file aside.
    EXPECT_FALSE(fs::exists(path + ".bad"));
}

// The loader accepts a UTF-8 byte order mark, CRLF line ends, ';' and '#' comments, blank lines,
// spaces around headers, '=' and hex bytes, a trailing separator in a header, and mixed-case hex
// digits. dword:00000032 reads as 50, "@" names the empty value, and plain "hex:" gives
// REG_BINARY. The file has no end line and still loads.
TEST(FileSettingsStore, HandEditedFileReadsWithBomCrLfCommentsAndBlanks) {
    TempDir dir;
    const std::string path = dir.write("settings.reg",
                                       "\xEF\xBB\xBF; edited by hand\r\n\r\n  [" + kApp + "\\]  \r\n"
                                       "# another comment\r\n"
                                       "\"MusicVolume\" = dword:00000032\r\n"
                                       "@=\"x\"\r\n"
                                       "\"Blob\"=hex: 0a , 0B\r\n"
                                       "\"Last\"=dword:FFFFFFFF\n");
    plat::FileSettingsStore store(path);
    EXPECT_EQ(plat::readSettingsDword(store, kApp, "MusicVolume"), 50u);
    EXPECT_EQ(store.read(kApp, ""), value(reg::REG_SZ, {'x', 0}));
    EXPECT_EQ(store.read(kApp, "Blob"), value(reg::REG_BINARY, {10, 11}));
    EXPECT_EQ(plat::readSettingsDword(store, kApp, "Last"), 0xFFFFFFFFu);
    EXPECT_FALSE(fs::exists(path + ".bad"));
}

// For each damaged text, the store starts empty and renames the file unchanged to path + ".bad",
// so the original name is free. The next write then makes a new file holding only that write. A
// file that starts with the format-2 line needs the ";; end" line after its values, and an empty
// file counts as damaged.
TEST(FileSettingsStore, DamagedFileIsKeptAsideAndTheStoreStartsFromDefaults) {
    const std::string head = "[" + kApp + "]\n\"MusicVolume\"=dword:00000055\n";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"garbage line", head + "this is not a setting\n"},
        {"value before any key", "\"MusicVolume\"=dword:00000055\n" + head},
        {"number too large", head + "\"Muted\"=dword:100000000\n"},
        {"no digits", head + "\"Muted\"=dword:\n"},
        {"unterminated name", head + "\"Muted=dword:1\n"},
        {"unterminated text", head + "\"Name\"=\"abc\n"},
        {"unknown escape", head + "\"Name\"=\"a\\qb\"\n"},
        {"short escape", head + "\"Name\"=\"\\x4\"\n"},
        {"odd hex digits", head + "\"Blob\"=hex:0,01\n"},
        {"trailing comma", head + "\"Blob\"=hex:01,\n"},
        {"unclosed type", head + "\"Blob\"=hex(3:01\n"},
        {"text after value", head + "\"Muted\"=dword:00000001 x\n"},
        {"header without bracket", "[" + kApp + "\n"},
        {"empty header", "[\\\\]\n\"x\"=dword:1\n"},
        {"binary junk", std::string("\x7F" "ELF\0\0\x01\x02\n\xFF\xFE", 12)},
        {"truncated", head.substr(0, head.size() - 9)},
        // Cut short: none of these may read as a file with other values.
        {"cut inside a number", head.substr(0, head.size() - 7)},
        {"short number", head + "\"Muted\"=dword:1\n"},
        {"cut inside a byte list", head + "\"Blob\"=hex:01,02"},
        {"empty", ""},
        {"cut before the end line", ";; settings file, format 2\n" + head},
        {"value after the end line", ";; settings file, format 2\n" + head + ";; end\n\"Muted\"=dword:00000001\n"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // A fresh folder for each case keeps an earlier ".bad" file from being in the way.
        TempDir dir;
        const std::string path = dir.write("settings.reg", text);
        plat::FileSettingsStore store(path);
        EXPECT_FALSE(store.read(kApp, "MusicVolume"));
        EXPECT_EQ(testing_support::readWholeFile(path + ".bad"), text);
        EXPECT_FALSE(fs::exists(path));
        // The next write makes a good file holding only what was written since.
        ASSERT_TRUE(plat::writeSettingsDword(store, kApp, "Muted", 1));
        plat::FileSettingsStore reopened(path);
        EXPECT_EQ(plat::readSettingsDword(reopened, kApp, "Muted"), 1u);
        EXPECT_FALSE(reopened.read(kApp, "MusicVolume"));
    }
}

// format followed by parse must give an equal table. Every proper prefix must fail and report a
// line number above zero. The longest prefix lacks only the final newline, so even ";; end"
// without its line end is rejected.
TEST(SettingsTable, EveryCutOfAWrittenFileIsSeen) {
    plat::SettingsTable table;
    table.set(kApp, "MusicVolume", value(reg::REG_DWORD, {0x55, 0, 0, 0}));
    table.set(kApp, "Blob", value(reg::REG_BINARY, {1, 2, 3}));
    table.set(kApp + "\\Test3D", "RuntimeError", value(reg::REG_SZ, bytesOf(std::string("text\0", 5))));
    const std::string text = table.format("Owner");
    plat::SettingsTable back;
    ASSERT_TRUE(back.parse(text));
    EXPECT_EQ(back, table);
    for (size_t size = 0; size < text.size(); ++size) {
        int line = 0;
        EXPECT_FALSE(back.parse(text.substr(0, size), &line)) << "cut after " << size << " bytes";
        EXPECT_GT(line, 0);
    }
}

// A file with neither the format-2 first line nor an end line loads as the earlier format. After a
// write it is rewritten with the end line, and nothing is moved aside.
TEST(FileSettingsStore, FileOfAnEarlierVersionStillLoads) {
    TempDir dir;
    const std::string old = "; Settings of Quillory. The game rewrites this file whenever a setting changes.\n\n[" +
                            kApp + "]\n\"InProgress\"=dword:00000000\n\"MusicVolume\"=dword:00000055\n";
    const std::string path = dir.write("settings.reg", old);
    {
        plat::FileSettingsStore store(path);
        EXPECT_EQ(plat::readSettingsDword(store, kApp, "MusicVolume"), 0x55u);
        ASSERT_TRUE(plat::writeSettingsDword(store, kApp, "InProgress", 1));
    }
    EXPECT_FALSE(fs::exists(path + ".bad"));
    // Rewritten in the form whose end can be checked.
    plat::FileSettingsStore reopened(path);
    EXPECT_EQ(plat::readSettingsDword(reopened, kApp, "InProgress"), 1u);
    EXPECT_TRUE(testing_support::readWholeFile(path).ends_with("\n;; end\n"));
}

// The owner appears in the second heading line; the newline in "Other\nApp" becomes '?', so the
// heading stays on one line. With no owner, the sentence reads just "Settings." Only the start of
// each file is compared.
TEST(FileSettingsStore, HeadingNamesTheOwnerItIsGivenOnOneLine) {
    TempDir dir;
    plat::FileSettingsStore named(dir.file("named.reg"), "Other\nApp");
    plat::FileSettingsStore unnamed(dir.file("unnamed.reg"));
    ASSERT_TRUE(plat::writeSettingsDword(named, kApp, "Muted", 1));
    ASSERT_TRUE(plat::writeSettingsDword(unnamed, kApp, "Muted", 1));
    EXPECT_TRUE(testing_support::readWholeFile(dir.file("named.reg")).starts_with(
        ";; settings file, format 2\n; Settings of Other?App. The program rewrites"));
    EXPECT_TRUE(testing_support::readWholeFile(dir.file("unnamed.reg")).starts_with(
        ";; settings file, format 2\n; Settings. The program rewrites"));
}

// A folder and a FIFO at the settings path are both renamed to ".bad". symlink_status checks that
// the entry itself exists there. The next write must then create an ordinary file at the original
// path.
TEST(FileSettingsStore, SomethingThatIsNotAFileAtThePathIsMovedAsideUnopened) {
    TempDir dir;
    dir.write("folder.reg/inside", "x");
    ASSERT_EQ(::mkfifo(dir.file("pipe.reg").c_str(), 0600), 0);  // opening it would wait for a writer
    for (const char* name : {"folder.reg", "pipe.reg"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        plat::FileSettingsStore store(path);
        EXPECT_FALSE(store.read(kApp, "Muted"));
        EXPECT_TRUE(fs::exists(fs::symlink_status(path + ".bad")));
        ASSERT_TRUE(plat::writeSettingsDword(store, kApp, "Muted", 0));
        EXPECT_TRUE(fs::is_regular_file(path));
    }
}

// For example, 253 characters plus ".bad" make 257, more than a name may hold. Since the damaged
// file cannot be renamed, both write and erase are refused, and the file keeps its bytes.
TEST(FileSettingsStore, DamagedFileThatCannotBeMovedAsideIsNeverOverwritten) {
    TempDir dir;
    // No name is left for the moved file: the name with ".bad" added is longer than a folder allows.
    const std::string name(253, 's');
    const std::string path = dir.write(name, "not settings\n");
    plat::FileSettingsStore store(path);
    EXPECT_FALSE(plat::writeSettingsDword(store, kApp, "InProgress", 1));
    EXPECT_FALSE(store.erase(kApp, "InProgress"));
    EXPECT_EQ(testing_support::readWholeFile(path), "not settings\n");
}

// Runs check in a child process that cannot read other users' files (when this one is privileged, the child
// becomes "nobody"); true when check returned true there.
bool inUnprivilegedChild(const std::function<bool()>& check) {
    // In the child, exit code 0 means check passed, 1 means it failed, and 2 means privileges
    // could not be dropped. _exit ends the child without running the parent's exit handlers or
    // test teardown a second time.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed first, because once the user id is dropped the process may no
        // longer change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    // child > 0 rules out a failed fork. A child ended by a signal, or one that exited with a
    // nonzero code, gives false.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A privileged process ignores file permissions, so the check runs in the unprivileged child. An
// unreadable file must not be treated as damaged: reads find nothing, writes and erases are
// refused, and the file stays where it was, unchanged.
TEST(FileSettingsStore, AFileThatMayNotBeReadIsLeftAloneAndNotOverwritten) {
    TempDir dir;
    const std::string text = "[" + kApp + "]\n\"Muted\"=dword:00000001\n";
    const std::string path = dir.write("settings.reg", text);
    // The folder is open to everybody, so that moving the file aside would be possible; the file is not.
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(path, fs::perms::none);
    // Failures inside the child would not reach the parent's test results, so the lambda reports
    // through its return value instead.
    EXPECT_TRUE(inUnprivilegedChild([&] {
        plat::FileSettingsStore store(path);
        return !store.read(kApp, "Muted") && !plat::writeSettingsDword(store, kApp, "Muted", 0) &&
               !store.erase(kApp, "Muted");
    }));
    EXPECT_EQ(testing_support::readWholeFile(path), text);
    EXPECT_FALSE(fs::exists(path + ".bad"));
}

// Sets a file's modification time to the given number of seconds ago.
void makeOlder(const std::string& path, time_t seconds) {
    // Both access and modification times are set; flags of 0 make utimensat follow symbolic links.
    const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The child limits files to 4096 bytes and then writes 100000, so the kernel sends SIGXFSZ partway
// through. With core dumps off, the signal ends it without writing a core file. One temporary file
// is left, and it is removed only once it has been backdated.
TEST(FileSettingsStore, LoadingRemovesTheTemporaryFileOfAKilledWriter) {
    TempDir dir;
    const std::string path = dir.file("settings.reg");
    // A writer killed halfway through its write: the file-size limit's signal ends it.
    const pid_t writer = ::fork();
    if (writer == 0) {
        const rlimit noCore{0, 0};
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The default action is restored in case the test runner ignores the signal; otherwise the
        // write would fail with an error instead of killing the child.
        std::signal(SIGXFSZ, SIG_DFL);
        plat::writeFileAtomic(path, std::string(100000, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().string());
    // Exactly one entry remains: the partial temporary file. No settings file was made, since the
    // write never finished.
    ASSERT_EQ(left.size(), 1u);

    // Fresh, it might still belong to a writer this process cannot see; a minute later it is an orphan.
    {
        // This store is scoped so it is gone before the file is backdated and a second store
        // loads.
        plat::FileSettingsStore store(path);
        EXPECT_FALSE(store.read(kApp, "Muted"));
        EXPECT_TRUE(fs::exists(left[0]));
    }
    makeOlder(left[0], 60);
    plat::FileSettingsStore store(path);
    EXPECT_FALSE(store.read(kApp, "Muted"));
    EXPECT_FALSE(fs::exists(left[0]));
}

// Temporary names are "." + base + ".tmp-" + pid + "-" + 16 characters, or the earlier form with
// no pid. The parent of this process is running, so its pid names a live writer. That file is kept
// at an hour old but removed at two days. An earlier-form name is removed, while names that differ
// in length, base, leading dot or pid are left alone.
TEST(FileSettingsStore, LoadingLeavesTemporaryFilesOfLiveWritersAndOtherFilesAlone) {
    TempDir dir;
    const std::string path = dir.file("settings.reg");
    const std::string random = "0123456789abcdef";
    const std::string live = std::to_string(::getppid());
    struct Case {
        std::string name;
        time_t age;
        bool removed;
    };
    const std::vector<Case> cases = {
        {".settings.reg.tmp-" + live + "-" + random, 3600, false},  // its writer still runs
        {".settings.reg.tmp-" + live + "-fedcba9876543210", 2 * 86400, true},  // abandoned long ago
        {".settings.reg.tmp-" + random, 3600, true},  // named by an earlier version
        {".settings.reg.tmp-" + random.substr(1), 3600, false},
        {".other.reg.tmp-" + random, 3600, false},
        {"settings.reg.tmp-" + random, 3600, false},
        {".settings.reg.tmp-x-" + random, 3600, false},
    };
    // Every file is backdated by its case's age, so only the rules above decide what is removed.
    for (const Case& c : cases) makeOlder(dir.write(c.name, "partial"), c.age);
    plat::FileSettingsStore store(path);
    EXPECT_FALSE(store.read(kApp, "Muted"));
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir.file(c.name)), !c.removed) << c.name;
}

// The file is replaced through a new file, so its inode changes exactly when it is rewritten. A
// batch of values that are already stored, and a single write of a value already there under a
// different case of name, both leave the inode unchanged.
TEST(FileSettingsStore, ValuesAlreadyStoredCostNoRewriteAndABatchIsAllOrNothing) {
    TempDir dir;
    const std::string path = dir.file("settings.reg");
    plat::FileSettingsStore store(path);
    auto dword = [](std::string name, uint32_t v) {
        return plat::SettingsWrite{kApp, std::move(name), value(reg::REG_DWORD, {uint8_t(v), 0, 0, 0})};
    };
    const std::vector<plat::SettingsWrite> batch = {dword("MusicVolume", 85), dword("Muted", 0),
                                                    dword("InProgress", 0)};
    ASSERT_TRUE(store.writeBatch(batch));
    auto inode = [&] {
        // A failed stat gives 0, which never equals the inode recorded while the file existed.
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const ino_t first = inode();
    // A rewrite would replace the file by a new one.
    ASSERT_TRUE(store.writeBatch(batch));
    ASSERT_TRUE(plat::writeSettingsDword(store, kApp, "muted", 0));
    EXPECT_EQ(inode(), first);

    // One key that cannot be stored refuses the whole batch.
    std::vector<plat::SettingsWrite> bad = {dword("Muted", 1), dword("Other", 1)};
    bad[1].keyPath = kApp + "\\bad\nkey";
    EXPECT_FALSE(store.writeBatch(bad));
    EXPECT_EQ(plat::readSettingsDword(store, kApp, "Muted"), 0u);
    EXPECT_EQ(inode(), first);

    ASSERT_TRUE(plat::writeSettingsDword(store, kApp, "Muted", 1));
    // A real change rewrites the file, and reopening shows both the earlier batch and the new
    // value.
    EXPECT_NE(inode(), first);
    plat::FileSettingsStore reopened(path);
    EXPECT_EQ(plat::readSettingsDword(reopened, kApp, "MusicVolume"), 85u);
    EXPECT_EQ(plat::readSettingsDword(reopened, kApp, "Muted"), 1u);
}

// With a 4096-byte soft limit, the 10000-byte value makes the temporary file too large, while the
// erase makes the file smaller, so it fits. The limits apply to privileged users as well. The old
// limit and handler are restored before the checks, so a failing check cannot leave them in place.
TEST(FileSettingsStore, WriteThatCannotBeMadeDurableFailsAndChangesNothing) {
    TempDir dir;
    const std::string path = dir.file("settings.reg");
    plat::FileSettingsStore store(path);
    ASSERT_TRUE(plat::writeSettingsDword(store, kApp, "InProgress", 1));
    const std::string before = testing_support::readWholeFile(path);

    // A file-size limit makes the temporary file's write fail, even for a privileged user.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, an oversized write fails with an error instead of ending the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    tight.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const std::vector<uint8_t> big(10000, 0xAB);
    const bool wrote = store.write(kApp, "Big", reg::REG_BINARY, big);
    const bool erased = store.erase(kApp, "InProgress");  // small enough to fit: must succeed
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(wrote);
    // The failed write must not stay in the store's memory either.
    EXPECT_FALSE(store.read(kApp, "Big"));
    EXPECT_TRUE(erased);
    // Only the erase reached the file, and no temporary file was left behind.
    plat::FileSettingsStore reopened(path);
    EXPECT_FALSE(reopened.read(kApp, "Big"));
    EXPECT_FALSE(reopened.read(kApp, "InProgress"));
    EXPECT_NE(testing_support::readWholeFile(path), before);
    // A single entry means the temporary file of the failed write was removed.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u);
}

// Neither a read nor an erase on a missing file may create the file or its missing folder.
TEST(FileSettingsStore, ReadsNeverCreateTheFile) {
    TempDir dir;
    plat::FileSettingsStore store(dir.file("sub/settings.reg"));
    EXPECT_FALSE(store.read(kApp, "Muted"));
    EXPECT_FALSE(store.erase(kApp, "Muted"));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Four threads share one store and each writes 20 values under its own key, reading each value
// back at once. Reopening afterwards checks that all 80 values reached the file, so no concurrent
// rewrite dropped another thread's value.
TEST(FileSettingsStore, ConcurrentWritersAndReadersLoseNothing) {
    TempDir dir;
    const std::string path = dir.file("settings.reg");
    plat::FileSettingsStore store(path);
    constexpr int kThreads = 4;
    constexpr int kEach = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&store, t] {
            for (int i = 0; i < kEach; ++i) {
                const std::string name = "v" + std::to_string(t) + "_" + std::to_string(i);
                // The write uses "T" and the read uses "t", so case folding is exercised under
                // concurrency as well.
                EXPECT_TRUE(plat::writeSettingsDword(store, kApp + "\\T" + std::to_string(t), name, uint32_t(i)));
                EXPECT_EQ(plat::readSettingsDword(store, kApp + "\\t" + std::to_string(t), name), uint32_t(i));
            }
        });
    }
    for (auto& th : threads) th.join();
    plat::FileSettingsStore reopened(path);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kEach; ++i) {
            EXPECT_EQ(plat::readSettingsDword(reopened, kApp + "\\T" + std::to_string(t),
                                              "v" + std::to_string(t) + "_" + std::to_string(i)),
                      uint32_t(i));
        }
    }
}

// With setFailWrites on, writes and erases in the fake return false and change nothing.
// changeCount counts only the one successful write, and text() still shows the value in the file
// format.
TEST(MemorySettingsStore, FailingWritesChangeNothing) {
    plat::MemorySettingsStore store;
    ASSERT_TRUE(plat::writeSettingsDword(store, kApp, "Muted", 1));
    store.setFailWrites(true);
    EXPECT_FALSE(plat::writeSettingsDword(store, kApp, "Muted", 0));
    EXPECT_FALSE(store.erase(kApp, "Muted"));
    EXPECT_EQ(plat::readSettingsDword(store, kApp, "Muted"), 1u);
    EXPECT_EQ(store.changeCount(), 1);
    EXPECT_NE(store.text().find("\"Muted\"=dword:00000001"), std::string::npos);
}

}  // namespace
