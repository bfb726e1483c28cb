#include "platform/text/utf_convert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every fault is tried at each offset around the eight-byte runs the check passes over, after plain ASCII: a
// fault that a run hides, or that ends one, is still found.
TEST(Utf8Check, FindsEveryFaultWhereverItStands) {
    struct Case {
        const char* what;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"two bytes", "\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"a lone continuation", "\x80", false},
        {"an overlong form", "\xC0\xAF", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"a cut sequence", "\xE2\x82", false},
        {"a byte never used", "\xFF", false},
    };
    for (const Case& c : cases) {
        for (std::size_t before = 0; before <= 17; ++before) {
            for (std::size_t after : {0u, 1u, 7u, 8u, 9u}) {
                const std::string text = std::string(before, 'a') + c.bytes + std::string(after, 'z');
                EXPECT_EQ(plat::isValidUtf8(text), c.valid) << c.what << " after " << before << " bytes";
            }
        }
    }
    EXPECT_TRUE(plat::isValidUtf8(""));
    EXPECT_TRUE(plat::isValidUtf8(std::string(64, 'x')));
    // A sequence cut by the end of the text is not completed by what lies beyond the view.
    const std::string whole = std::string(8, 'a') + "\xC3\xA9";
    EXPECT_FALSE(plat::isValidUtf8(std::string_view(whole).substr(0, 9)));
}

}  // namespace
