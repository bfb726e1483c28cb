/*
 * Checks the pieces a crash report is built from. One line of a /proc maps listing becomes a
 * MapsEntry. ModuleMap finds the module that holds an address, with its load bias. Symbolizer
 * turns that module's file address back into a function, file and line. A signal and its code map
 * to an exception code, and FixedText formats text in a buffer of fixed size.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include <dlfcn.h>

#include "platform/crash/crash_handler.h"
#include "platform/crash/fixed_text.h"
#include "platform/crash/module_map.h"
#include "platform/crash/symbolizer.h"

namespace {

using plat::MapsEntry;

// Each case gives a maps line, whether it parses, and the fields expected. The x in the
// permissions sets executable. A path keeps its spaces and a trailing "(deleted)". A mapping with
// no path gives an empty one. These lines are refused: an end below the start, a field that is not
// hex, missing fields, seventeen hex digits (too many for 64 bits), and an empty line.
TEST(MapsLine, FieldsAndPaths) {
    struct Case {
        const char* line;
        bool ok;
        uint64_t start, end, offset;
        bool executable;
        const char* path;
    };
    const Case cases[] = {
        {"55d0f0a1a000-55d0f0a1b000 r-xp 00001000 08:01 1234   /usr/bin/game", true, 0x55d0f0a1a000,
         0x55d0f0a1b000, 0x1000, true, "/usr/bin/game"},
        {"7f00-8000 rw-p 00000000 00:00 0", true, 0x7f00, 0x8000, 0, false, ""},
        {"7f00-8000 r--p 00000000 08:01 99 /home/a b/lib x.so (deleted)", true, 0x7f00, 0x8000, 0, false,
         "/home/a b/lib x.so (deleted)"},
        {"7fff-8000 r-xp 00000000 00:00 0 [vdso]", true, 0x7fff, 0x8000, 0, true, "[vdso]"},
        {"8000-7000 r-xp 00000000 00:00 0", false, 0, 0, 0, false, ""},
        {"zz-8000 r-xp 0 00:00 0", false, 0, 0, 0, false, ""},
        {"7000-8000", false, 0, 0, 0, false, ""},
        {"7000-8000 r-xp", false, 0, 0, 0, false, ""},
        {"11111111111111111-2 r-xp 0 0:0 0", false, 0, 0, 0, false, ""},
        {"", false, 0, 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        MapsEntry e;
        // The length is passed with the pointer, and the path comes back as a pointer and a length
        // into the line.
        ASSERT_EQ(plat::parseMapsLine(c.line, std::strlen(c.line), &e), c.ok) << c.line;
        // When a parse fails, the fields in the entry are not looked at.
        if (!c.ok) continue;
        EXPECT_EQ(e.start, c.start) << c.line;
        EXPECT_EQ(e.end, c.end) << c.line;
        EXPECT_EQ(e.offset, c.offset) << c.line;
        EXPECT_EQ(e.executable, c.executable) << c.line;
        EXPECT_EQ(std::string(e.path, e.pathLength), c.path) << c.line;
    }
}

// Kept out of line, so it has an address and a symbol of its own in this program to be found by.
[[gnu::noinline]] int aFunctionOfThisProgram(int x) { return x * 3 + 1; }

TEST(ModuleMap, FindsThisProgramWithTheLoaderBiasAndItsSymbolResolves) {
    plat::ModuleMap map;
    ASSERT_TRUE(map.read());
    const auto address = reinterpret_cast<uintptr_t>(&aFunctionOfThisProgram);
    const plat::ModuleMap::Module* module = map.find(address);
    ASSERT_NE(module, nullptr);
    Dl_info info = {};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(address), &info), 0);
    // The loader's own word: a position-independent program's file address 0 lies at its base.
    EXPECT_EQ(module->bias, reinterpret_cast<uintptr_t>(info.dli_fbase));
    // Address zero lies in no mapping, so no module is found.
    EXPECT_EQ(map.find(0), nullptr);

    plat::Symbolizer symbols;
    // Subtracting the bias gives the file address, which is what the symbolizer looks up.
    const plat::Symbolizer::Location where = symbols.lookup(module->path, address - module->bias);
    ASSERT_TRUE(where.found);
    EXPECT_THAT(where.function, testing::HasSubstr("aFunctionOfThisProgram"));
    EXPECT_THAT(where.file, testing::EndsWith("module_map_test.cpp"));
    EXPECT_GT(where.line, 0);
    // A module that cannot be read gives found == false rather than an error.
    EXPECT_FALSE(symbols.lookup("/nonexistent/module", 0x1000).found);
}

// Each pair of signal and code gives a fixed exception code. The overflow flag turns an access
// error on SIGSEGV into the code for a stack overflow.
TEST(CrashHandler, ExceptionCodesOfSignals) {
    struct Case {
        int signo, code;
        bool overflow;
        uint32_t expected;
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, false, 0xC0000005}, {SIGSEGV, SEGV_ACCERR, true, 0xC00000FD},
        {SIGFPE, FPE_INTDIV, false, 0xC0000094},   {SIGFPE, FPE_FLTDIV, false, 0xC000008E},
        {SIGFPE, FPE_INTOVF, false, 0xC0000095},   {SIGILL, ILL_ILLOPC, false, 0xC000001D},
        {SIGILL, ILL_PRVOPC, false, 0xC0000096},   {SIGBUS, BUS_ADRERR, false, 0xC0000006},
        {SIGTRAP, TRAP_BRKPT, false, 0x80000003},  {SIGABRT, SI_TKILL, false, plat::kCrashCodeAbort},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::CrashHandler::exceptionCode(c.signo, c.code, c.overflow), c.expected) << c.signo;
    }
}

// Capacity 16 holds 15 characters and the terminator. "A:" plus eight padded upper-case hex
// digits, a space and "42" make 13 characters, and "overflowing" is cut so the text stops at 15.
// addHex(v, 1, false) writes lower case with at least one digit, so zero shows as "0".
TEST(FixedText, FormatsWithinItsCapacity) {
    plat::FixedText<16> text;
    text.add("A:").addHex(0xBEEF, 8).add(" ").addDec(42);
    EXPECT_EQ(text.view(), "A:0000BEEF 42");
    text.add("overflowing");
    EXPECT_EQ(text.size(), 15u);
    EXPECT_EQ(std::strlen(text.c_str()), 15u);
    text.clear();
    text.addHex(0xC0000005, 1, false).addChar('/').addHex(0);
    EXPECT_EQ(text.view(), "c0000005/0");
    // Gives the text after the last slash, or the whole text when there is no slash.
    EXPECT_STREQ(plat::fileNamePart("/usr/lib/libc.so.6"), "libc.so.6");
    EXPECT_STREQ(plat::fileNamePart("game"), "game");
}

}  // namespace
