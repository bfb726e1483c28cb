/*
 * Converts between the line-based animation description and an AnmFile. ParseAnmText reads the
 * text line by line into a fresh AnmFile: a record line appends both a record and a frame info,
 * and the record keeps that info's index. Each later setting lands on that newest pair.
 * FormatAnmText writes the same keys back in the form ParseAnmText reads, and refuses names that a
 * line of text could not carry. Both share the mode words, and either function leaves its output
 * untouched when it fails.
 */
#include "tools/anm/anm_text.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <vector>

#include "tools/anm/anm_writer.h"

namespace AnmTool {

const char* const kAnmTextHelp =
    "Description format (one setting per line; blank lines and lines starting with # are ignored):\n"
    "  base 0x10000000          optional, before the first record: the address the blob is laid out at\n"
    "  record NAME              starts a record; animation variants are named NAME01 ... NAME09\n"
    "  image FILE               the record's image file\n"
    "  mirror WIDTH             width within which mirrored frames are placed (default 0)\n"
    "  mode loop|forward|backward\n"
    "                           loop, or play once forward or once backward (default loop)\n"
    "  fps N                    frames per second (default 0: the record does not run)\n"
    "  frame X Y W H DX DY      source rectangle in the image and draw offset, one line per frame\n"
    "                           (width and height 0 or more)\n"
    "  frame X Y W H DX DY mirrored\n"
    "                           the same rectangle shown mirrored left to right, placed within the\n"
    "                           mirror width as a mirrored part places a plain frame (at WIDTH - W - DX)\n"
    "Names run to the end of their line and hold at most 63 bytes; numbers are decimal or 0x hex.\n"
    "A looping animation never shows its last frame: the frame shown is (frames - 1) x the share of the run\n"
    "passed, rounded down, and the run starts again before that share reaches 1.\n";

namespace {

// The index of each word is the number ParseAnmText stores as info.mode and the one FormatAnmText
// looks up again.
constexpr const char* kModeWords[] = {"loop", "forward", "backward"};
constexpr std::string_view kMirroredWord = "mirrored";

// The carriage return counts as a blank, so lines ending in CRLF lose it in Trim.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// One 32-bit number, decimal (with an optional minus) or 0x hex; nothing else may follow it.
template <typename T>
bool ParseNumber(std::string_view word, T& value)
{
    // The minus is taken off before the 0x prefix, so "-0x10" reads as radix 16, magnitude 16,
    // value -16.
    bool negative = false;
    if (!word.empty() && word.front() == '-') {
        negative = true;
        word.remove_prefix(1);
    }
    int radix = 10;
    // The size test asks for at least one digit after 0x; "0x" alone stays decimal, from_chars
    // stops after the 0, and the word is refused.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        radix = 16;
        word.remove_prefix(2);
    }
    std::int64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), magnitude, radix);
    // from_chars on a signed type accepts a minus itself, so "--5" and "0x-5" come back with a
    // negative magnitude and are refused here, together with empty words, trailing characters and
    // values past int64.
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || magnitude < 0)
        return false;
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // The range is that of T, so for an unsigned T a value like -1 falls below its minimum of 0
    // and is refused instead of wrapping.
    if (signedValue < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        signedValue > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return false;
    value = static_cast<T>(signedValue);
    return true;
}

std::vector<std::string_view> Words(std::string_view s)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    // Runs of blanks separate words and no word is empty, so "1  2" gives two words.
    while (i < s.size()) {
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        const std::size_t start = i;
        while (i < s.size() && !IsBlank(s[i]))
            ++i;
        if (i > start)
            words.push_back(s.substr(start, i - start));
    }
    return words;
}

// A name survives a line of text when it holds no control character and no blank at either end.
bool NameFits(std::string_view name)
{
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    // Tabs and carriage returns were already refused above as control characters; a space at
    // either end is refused because Trim would strip it when the line is read back.
    return name.empty() || (name.front() != ' ' && name.back() != ' ');
}

}  // namespace

bool ParseAnmText(std::string_view text, AnmFile* file, std::string* error)
{
    // The result is built in a local AnmFile and moved into *file only at the end, so a failure
    // leaves the caller's file as it was.
    AnmFile out;
    out.base = kDefaultAnmBase;
    int lineNumber = 0;
    const auto fail = [&](const std::string& message) {
        if (error)
            *error = "line " + std::to_string(lineNumber) + ": " + message;
        return false;
    };
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // The last line needs no newline: without one, the rest of the text is that line and the
        // loop ends after it.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank and comment lines are counted too, so the number in an error is the 1-based line
        // in the file.
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        std::size_t keyEnd = 0;
        while (keyEnd < line.size() && !IsBlank(line[keyEnd]))
            ++keyEnd;
        const std::string_view key = line.substr(0, keyEnd);
        // The key is the first word and the value is everything after it, trimmed, so names and
        // image files may hold inner blanks.
        const std::string_view rest = Trim(line.substr(keyEnd));

        if (key == "base") {
            if (!out.records.empty())
                return fail("base must come before the first record");
            if (!ParseNumber(rest, out.base))
                return fail("base needs one unsigned 32-bit number");
            continue;
        }
        if (key == "record") {
            AnmRecord& record = out.records.emplace_back();
            record.name = std::string(rest);
            // The record's info is the index of the frame info appended next, one info per record,
            // which is why infos.back() below belongs to records.back().
            record.info = static_cast<int>(out.infos.size());
            out.infos.emplace_back();
            continue;
        }
        if (out.records.empty())
            return fail("\"" + std::string(key) + "\" before the first record");
        AnmRecord& record = out.records.back();
        AnmFrameInfo& info = out.infos.back();
        // Repeated settings overwrite the earlier ones, while each frame line appends a frame.
        if (key == "image") {
            record.image = std::string(rest);
        } else if (key == "mirror") {
            if (!ParseNumber(rest, record.mirrorWidth))
                return fail("mirror needs one number");
        } else if (key == "fps") {
            if (!ParseNumber(rest, info.fps) || info.fps < 0)
                return fail("fps needs one number of 0 or more");
        } else if (key == "mode") {
            int mode = -1;
            for (int i = 0; i < 3; ++i)
                if (rest == kModeWords[i])
                    mode = i;
            if (mode < 0)
                return fail("mode is loop, forward or backward");
            info.mode = mode;
        } else if (key == "frame") {
            const std::vector<std::string_view> words = Words(rest);
            AnmFrame frame;
            std::int32_t* fields[] = {&frame.x, &frame.y, &frame.w, &frame.h, &frame.dx, &frame.dy};
            // Six numbers, or six and the word mirrored; any other count, or a seventh word other
            // than mirrored, fails.
            const bool mirrored = words.size() == 7 && words[6] == kMirroredWord;
            if (words.size() != 6 && !mirrored)
                return fail("frame needs six numbers: x y width height dx dy (and \"mirrored\")");
            for (std::size_t i = 0; i < 6; ++i)
                if (!ParseNumber(words[i], *fields[i]))
                    return fail("frame needs six numbers: x y width height dx dy (and \"mirrored\")");
            if (frame.w < 0 || frame.h < 0)
                return fail("frame width and height may not be negative");
            // A frame of no width shows nothing either way (and is stored so).
            frame.mirrored = mirrored && frame.w > 0;
            info.frames.push_back(frame);
            // frameCount is kept equal to the number of frames after each frame line.
            info.frameCount = static_cast<int>(info.frames.size());
        } else {
            return fail("unknown setting \"" + std::string(key) + "\"");
        }
    }
    *file = std::move(out);
    return true;
}

bool FormatAnmText(const AnmFile& file, std::string* text, std::string* error)
{
    std::string out;
    // 160 bytes hold the longest frame line: "frame ", six ints of up to 11 characters with five
    // spaces, " mirrored" and the newline make 87.
    char line[160];
    // The base is always written as 0x and eight uppercase hex digits, such as 0x10000000.
    std::snprintf(line, sizeof line, "base 0x%08" PRIX32 "\n", file.base);
    out += line;
    for (const AnmRecord& record : file.records) {
        // Each record is checked before any of its text is added, and the first bad record ends
        // the call with *text unchanged.
        if (!NameFits(record.name) || !NameFits(record.image)) {
            if (error)
                *error = "record \"" + record.name + "\" has a name the text cannot hold";
            return false;
        }
        if (record.info < 0 || static_cast<std::size_t>(record.info) >= file.infos.size()) {
            if (error)
                *error = "record \"" + record.name + "\" has no frame info";
            return false;
        }
        const AnmFrameInfo& info = file.infos[static_cast<std::size_t>(record.info)];
        if (info.mode < kAnmLoop || info.mode > kAnmOnceBackward) {
            if (error)
                *error = "record \"" + record.name + "\" has an unknown play mode";
            return false;
        }
        // The blank line before each record only spaces the output; the parser skips it.
        out += "\nrecord " + record.name + "\n";
        out += "image " + record.image + "\n";
        out += "mirror " + std::to_string(record.mirrorWidth) + "\n";
        out += std::string("mode ") + kModeWords[info.mode] + "\n";
        out += "fps " + std::to_string(info.fps) + "\n";
        for (const AnmFrame& f : info.frames) {
            std::snprintf(line, sizeof line, "frame %d %d %d %d %d %d%s\n", f.x, f.y, f.w, f.h, f.dx, f.dy,
                          f.mirrored && f.w > 0 ? " mirrored" : "");
            out += line;
        }
    }
    *text = std::move(out);
    return true;
}

}  // namespace AnmTool
