/*
 * Helpers for the numbered recordings and the playback prompts. FindNumberedDemos scans a folder
 * for prefix<N>.dmo names and parses N into an ordered set. When allowed, it deletes the lowest
 * number, and it returns the highest. DemoJumpTargetForText turns a typed time into the update to
 * jump to, and IsDemoPathAbsolute decides whether a path is joined to the data folder.
 */
#include "framework/demo/numbered_demos.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <set>


namespace Plix {

int FindNumberedDemos(const std::string& folder, const std::string& prefix, int keep, bool allowDelete) {
    std::set<int> numbers;
    const std::string suffix = ".dmo";
    std::error_code ec;
    // A missing or unreadable folder leaves the set empty, so the result is 0; an error while
    // iterating ends the scan.
    std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The name must be longer than prefix plus ".dmo", so that at least one character remains
        // for the number. Both comparisons are case-sensitive.
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        // A number right after the prefix (as a "%d" scan would take it), then the extension.
        const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        size_t i = 0;
        bool negative = false;
        if (i < middle.size() && (middle[i] == '-' || middle[i] == '+')) {
            negative = middle[i] == '-';
            ++i;
        }
        // A sign with no digits after it is skipped.
        if (i == middle.size()) continue;
        long long value = 0;
        bool digits = true;
        for (; i < middle.size(); ++i) {
            if (middle[i] < '0' || middle[i] > '9') {
                digits = false;
                break;
            }
            // Values saturate at INT_MAX, so long digit strings cannot overflow; a '-' sign then
            // gives -INT_MAX.
            value = std::min<long long>(value * 10 + (middle[i] - '0'), INT_MAX);
        }
        // Names such as "7", "+7" and "07" all give the number 7, which the set holds once.
        if (digits) numbers.insert(int(negative ? -value : value));
    }
    if (numbers.empty()) {
        return 0;
    }
    // A keep of 0 or less deletes whenever any number exists. Only one file, the lowest, is
    // deleted per call.
    if (allowDelete && int(numbers.size()) >= keep) {
        // The separator is added unless the folder is empty or already ends in '/'. An empty
        // folder gives a bare name, matching the "." scan.
        const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
        const std::string victim = dir + prefix + std::to_string(*numbers.begin()) + suffix;
        std::remove(victim.c_str());
    }
    return *numbers.rbegin();
}

// For example, "2:05" with demoLength 20000 and 20 ms frames gives 125 s, and (126 * 1000) / 20 =
// 6300, so the target is 13700. "1x2" reads as 1, because 'x' ends the part, and an empty text
// counts one second back.
int DemoJumpTargetForText(const std::u16string& text, int demoLength, int frameTime) {
    // Seconds are kept within a range where the arithmetic below cannot overflow.
    constexpr long long kMaxSeconds = 1LL << 40;
    long long seconds = 0;
    long long part = 0;
    auto fold = [&] { seconds = std::min(seconds * 60 + part, kMaxSeconds); part = 0; };
    bool partEnded = false;  // a part's decimal value ends at its first other character
    for (char16_t c : text) {
        if (c == u':') {
            fold();
            partEnded = false;
        } else if (c >= u'0' && c <= u'9' && !partEnded) {
            part = std::min(part * 10 + (c - u'0'), kMaxSeconds);
        } else {
            partEnded = true;
        }
    }
    fold();
    const long long frame = frameTime > 0 ? frameTime : 1;
    // The extra second is part of the rule. The result may be negative, and only INT_MIN bounds it
    // from below.
    const long long target = (long long)demoLength - ((seconds + 1) * 1000) / frame;
    return int(std::max<long long>(target, INT_MIN));
}

bool IsDemoPathAbsolute(const std::string& path) {
    // "/" alone counts as absolute, and so does a two-character "C:".
    if (!path.empty() && path[0] == '/') return true;
    if (path.size() < 2) return false;
    return path[1] == ':' || (path.size() > 2 && path[2] == '\\');
}

}  // namespace Plix
