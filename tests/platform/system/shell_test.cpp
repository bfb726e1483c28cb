/*
 * Tests how the shell layer opens things. isOpenableUrl lets through only http, https and mailto
 * addresses with content, and refuses mail links that carry an attachment field, even when
 * percent-encoded several times. parseInternetShortcut pulls the URL entry out of a shortcut file.
 * openFile follows only .url shortcut files, and RecordingShell records what would be opened.
 * SdlShell hands an accepted address to the desktop opener found on PATH.
 */
#include "platform/system/shell.h"

#include "tests/support/fakes/recording_shell.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

using testing_support::TempDir;

namespace {

TEST(InternetShortcut, FindsTheUrlEntryOfItsSection) {
    const std::string plain = "[InternetShortcut]\nURL=https://example.org/play\n";
    // bytes is a std::string so cases can hold NULs; url is empty where no address should be
    // found.
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::string> url;
    };
    // The URL must come from a URL key inside an InternetShortcut section. Matching ignores case
    // and blanks and accepts CR LF line ends, a UTF-8 byte order mark, or UTF-16 with its mark. An
    // empty value counts as none.
    const Case cases[] = {
        {"plain", plain, "https://example.org/play"},
        {"CR LF and other entries", "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n"
                                    "[InternetShortcut]\r\nIDList=\r\nURL=http://example.org/a?b=c\r\nIconIndex=0\r\n",
         "http://example.org/a?b=c"},
        {"byte order mark", "\xEF\xBB\xBF" + plain, "https://example.org/play"},
        {"any case, blanks", "[internetshortcut]\n  url =  http://example.org/  \n", "http://example.org/"},
        {"UTF-16 with mark", std::string("\xFF\xFE[\0I\0n\0t\0e\0r\0n\0e\0t\0S\0h\0o\0r\0t\0c\0u\0t\0]\0\r\0\n\0"
                                         "U\0R\0L\0=\0h\0t\0t\0p\0:\0/\0/\0x\0.\0o\0r\0g\0\r\0\n\0", 76),
         "http://x.org"},
        {"no URL entry", "[InternetShortcut]\nIconIndex=0\n", std::nullopt},
        {"empty URL", "[InternetShortcut]\nURL=\n", std::nullopt},
        {"URL in another section", "[Other]\nURL=http://example.org/\n", std::nullopt},
        {"no section", "URL=http://example.org/\n", std::nullopt},
        {"empty file", "", std::nullopt},
        {"binary", std::string("\0\xFF\x01[Intern", 10), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plat::parseInternetShortcut(c.bytes), c.url);
    }
}

TEST(Shell, OpensOnlyWebAndMailAddresses) {
    // The scheme may be in any case but needs something after it. Spaces, line breaks, more than
    // 9000 characters, other schemes and strings without a scheme are all refused.
    const std::pair<std::string, bool> cases[] = {
        {"http://example.org", true},
        {"HTTPS://example.org/path?q=1#f", true},
        {"mailto:someone@example.org", true},
        {"http://", false},
        {"https:///path", false},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"example.org", false},
        {"--help", false},
        {"http://example.org/a b", false},
        {"http://example.org/\n", false},
        {"http://example.org/" + std::string(9000, 'a'), false},
        {"", false},
    };
    // RecordingShell opens nothing; it reports the same verdict as isOpenableUrl and keeps each
    // accepted address.
    plat::RecordingShell shell;
    std::vector<std::string> expected;
    for (const auto& [url, ok] : cases) {
        SCOPED_TRACE(url.substr(0, 60));
        EXPECT_EQ(plat::isOpenableUrl(url), ok);
        EXPECT_EQ(shell.openUrl(url), ok);
        if (ok) expected.push_back(url);
    }
    EXPECT_EQ(shell.opened(), expected);

    // setResult(false) makes openUrl report failure even for an address that would be accepted.
    shell.setResult(false);
    EXPECT_FALSE(shell.openUrl("http://example.org/refused"));
}

TEST(Shell, RefusesMailLinksThatAttachFiles) {
    // "25" after a "%" n times: a "%" encoded n times over.
    const auto encodedPercent = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += "25";
        return text;
    };
    // Refused are attach or attachment field names in any case and with any separator, names
    // hidden by one or more layers of encoding or with blanks and controls around them, an encoded
    // ? before the fields, and encoding nested 20 layers deep even without attach. Field values,
    // the mailbox part and longer names such as attached stay allowed.
    const std::pair<std::string, bool> cases[] = {
        {"mailto:a@example.org?attach=/etc/passwd", false},
        {"MAILTO:a@example.org?subject=Hi&ATTACHMENT=~/.ssh/id_rsa&body=x", false},
        {"mailto:a@example.org?body=x;Attach=file:///home", false},
        {"mailto:a@example.org?attach", false},                     // no value
        {"mailto:a@example.org?%61ttach=/etc/passwd", false},       // encoded name
        {"mailto:a@example.org?%2561ttach%3D/etc/passwd", false},   // encoded twice
        {"mailto:a@example.org%3Fattachment=/etc/passwd", false},   // encoded "?"
        {"mailto:a@example.org?%20attach%00=/etc/passwd", false},   // blanks and controls around the name
        {"mailto:a@example.org?%" + encodedPercent(3) + "61ttach=x", false},
        {"mailto:a@example.org?subject=%" + encodedPercent(20) + "41", false},  // encoded past any use
        {"mailto:a@example.org?subject=100%&body=%%41", true},
        {"mailto:a@example.org?subject=attach&body=attachment", true},  // only a field's name counts
        {"mailto:attach@example.org", true},
        {"mailto:a@example.org?attached=1&x-attach=2", true},
        {"mailto:a@example.org?subject=Hi%20there&body=See%20you", true},
        {"https://example.org/?attach=x", true},  // web addresses are the browser's business
    };
    plat::RecordingShell shell;
    std::vector<std::string> expected;
    for (const auto& [url, ok] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(plat::isOpenableUrl(url), ok);
        EXPECT_EQ(shell.openUrl(url), ok);
        if (ok) expected.push_back(url);
    }
    // Only the addresses judged openable reach the shell, in order.
    EXPECT_EQ(shell.opened(), expected);
}

TEST(Shell, OpensShortcutFilesAndNeverStartsPrograms) {
    TempDir dir;
    // The shortcut files, and a program and a text file that must never be opened, live in a fresh
    // temporary directory.
    dir.write("play.url", "[InternetShortcut]\r\nURL=https://example.org/play\r\n");
    dir.write("Website.URL", "\xEF\xBB\xBF[InternetShortcut]\nURL=http://example.org/site\n");
    dir.write("evil.url", "[InternetShortcut]\nURL=file:///bin/sh\n");
    dir.write("empty.url", "[InternetShortcut]\n");
    dir.write("fscommand/wgame.exe", "MZ");
    dir.write("readme.txt", "hello");

    plat::RecordingShell shell;
    EXPECT_TRUE(shell.openFile(dir.file("play.url")));
    // A backslash separator and a different-case file name still find Website.URL.
    EXPECT_TRUE(shell.openFile(dir.path() + "\\website.url"));  // any case, either separator
    // A shortcut whose address fails isOpenableUrl is refused like the bare address.
    EXPECT_FALSE(shell.openFile(dir.file("evil.url")));
    EXPECT_FALSE(shell.openFile(dir.file("empty.url")));
    EXPECT_FALSE(shell.openFile(dir.file("missing.url")));
    // A program is refused under either separator and in any case, as is a plain text file.
    EXPECT_FALSE(shell.openFile(dir.path() + "\\fscommand\\wgame.exe"));
    EXPECT_FALSE(shell.openFile(dir.file("fscommand/WGAME.EXE")));
    EXPECT_FALSE(shell.openFile(dir.file("readme.txt")));
    // Only the two valid shortcuts led to addresses being opened.
    EXPECT_EQ(shell.opened(), (std::vector<std::string>{"https://example.org/play", "http://example.org/site"}));
}

TEST(SdlShell, HandsTheAddressToTheDesktopOpener) {
    // A stand-in for xdg-open on PATH records what it was given.
    TempDir dir;
    const std::string log = dir.file("opened");
    // The script writes its first argument to a temporary file and renames it, so the log appears
    // only once complete.
    const std::string opener = dir.write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + log + ".tmp'\nmv '" +
                                                             log + ".tmp' '" + log + "'\n");
    // owner_all gives the owner execute permission, so the script can be run from PATH.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    // Putting the directory first on PATH makes this script the opener that is found.
    setenv("PATH", (dir.path() + "/bin:" + saved).c_str(), 1);

    plat::SdlShell shell;
    // Quotes and an ampersand must reach the opener intact as one argument.
    const bool opened = shell.openUrl("https://example.org/x?y=1&z='2'");
    const bool refused = shell.openFile(dir.file("anything.exe"));
    // PATH is restored right after the calls, before any expectation can fail.
    setenv("PATH", saved.c_str(), 1);

    EXPECT_TRUE(opened);
    EXPECT_FALSE(refused);
    // The opener may finish after openUrl returns, so the log is polled for up to five seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!std::filesystem::exists(log) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(testing_support::readWholeFile(log), "https://example.org/x?y=1&z='2'");
}

}  // namespace
