/*
 * Turns a descriptor file into commands, and turns their parameters into values. LoadFile reads
 * 16-bit characters, drops comment lines and carriage returns, and cuts the text at each ';'
 * outside quotes. ParseCommandText hands each piece to Tokenize, which builds a tree of
 * SingleDataElement and ListDataElement, and passes that tree to the subclass's HandleCommand.
 * Handlers then call the Resolve functions, which replace define names with their values from
 * mDefineMap and strip quotes. While a command runs, mCurrentLineNum and mCurrentCmdText describe
 * it, so an overridden Error can report where it failed.
 */
#include "graphics/fonts/desc_parser.h"

#include <algorithm>
#include <cmath>

#include "framework/pak/pak_file.h"
#include "framework/text/number_parse.h"
#include "framework/text/string_convert.h"
#include "graphics/imagefiles/pak_file_closer.h"
#include "platform/files/file_io.h"

namespace Plix {

namespace {

// Reading stops at the first character equal to this value, which the loop treats as the end of
// the file.
constexpr char16_t kEndOfFile = 0xFFFF;
constexpr char16_t kByteOrderMark = 0xFEFF;

bool IsQuote(char16_t c) { return c == u'\'' || c == u'"'; }

// Elements in a value, itself included.
std::size_t CountElements(const DataElement& element) {
    if (!element.mIsList) return 1;
    // A list counts itself plus everything inside it: (a, (b, c)) gives 1 + 1 + (1 + 1 + 1) = 5.
    std::size_t count = 1;
    for (const auto& item : static_cast<const ListDataElement&>(element).mElementVector) {
        count += CountElements(*item);
    }
    return count;
}

// Levels of lists in a value: 0 for a single value.
int ListDepth(const DataElement& element) {
    if (!element.mIsList) return 0;
    int deepest = 0;
    for (const auto& item : static_cast<const ListDataElement&>(element).mElementVector) {
        deepest = std::max(deepest, ListDepth(*item));
    }
    // (a, (b)) has depth 2: the inner list returns 1 and the outer list adds its own level.
    return deepest + 1;
}

// A colour component from 0..1 scaled to 0..255; values outside (and infinities) are held at the ends.
int ScaleComponent(double value) {
    const double scaled = value * 255.0;
    // The comparison is negated so that NaN, which compares false, also becomes 0. For example,
    // 0.5 scales to 127.5 and truncates to 127.
    if (!(scaled > 0.0)) return 0;
    if (scaled >= 255.0) return 255;
    return static_cast<int>(scaled);
}

}  // namespace

// FontData overrides this to also show the message. Callers return its false result directly,
// which ends the command and the file.
bool DescParser::Error(const std::u16string& message) {
    mError = message;
    return false;
}

DataElement* DescParser::FindDefine(const std::u16string& name) {
    // Keys are stored upper-case, so the name is upper-cased before the lookup: 'size' and 'SIZE'
    // find the same define.
    auto found = mDefineMap.find(WStringToUpper(name));
    return found == mDefineMap.end() ? nullptr : found->second.get();
}

bool DescParser::LoadFile(const std::string& path) {
    // Both are cleared first so that an error message or line number from an earlier load never
    // describes this one.
    mCurrentLineNum = 0;
    mError.clear();
    std::string error;
    ImageLib::PakFilePtr file(PakFileOpen(path, "rb", &error));
    if (!file) {
        // Errors inside the file are the owner's to report (Error); a file that is not there is said here.
        plat::logFileFailure(path, error);
        return false;
    }

    // ok turns false on the first failing command; the outer loop then ends and the rest of the
    // file is left unread.
    bool ok = true;
    int newlines = 0;  // newline characters read so far
    bool first = true;
    mCurrentCmdText.clear();
    while (ok) {
        // Quote, comment and escape state restart for each command, so a command always begins
        // outside quotes.
        bool lineStart = true;
        bool comment = false;
        bool singleQuotes = false;
        bool doubleQuotes = false;
        bool escape = false;
        bool atEnd = false;
        for (;;) {
            char16_t c = PakFileGetWChar(file.get());
            if (c == kEndOfFile) {
                atEnd = true;
                break;
            }
            if (first) {
                first = false;
                // A byte-order mark some editors put first would otherwise become part of the first command.
                if (c == kByteOrderMark) continue;
            }
            // Newlines are counted before the '\r' and comment checks so that line numbers stay
            // right across comment and blank lines.
            if (c == u'\n') ++newlines;
            // Carriage returns are dropped everywhere, inside quotes too, so CRLF and LF files
            // read alike.
            if (c == u'\r') continue;
            // Leading blanks of a line are skipped, and '#' starts a comment only as the first
            // non-blank character; a '#' later on the line is ordinary text.
            if (lineStart) {
                if (c == u' ' || c == u'\t' || c == u'\n') continue;
                lineStart = false;
                if (c == u'#') {
                    comment = true;
                    continue;
                }
            }
            if (comment) {
                if (c == u'\n') {
                    comment = false;
                    lineStart = true;
                }
                continue;
            }
            if (mCurrentCmdText.empty()) {
                mCurrentLineNum = newlines + 1;
            }
            // Inside quotes, a backslash makes the next character plain text, so an escaped quote
            // does not close the string and an escaped ';' does not end the command. The backslash
            // itself stays in the text for Tokenize.
            if (escape) {
                escape = false;
                mCurrentCmdText.push_back(c);
                if (c == u'\n') lineStart = true;
                continue;
            }
            // Newlines are kept because Tokenize uses them as separators; a command may run over
            // many lines.
            if (c == u'\n') {
                lineStart = true;
                mCurrentCmdText.push_back(c);
                continue;
            }
            if (c == u'\\' && (singleQuotes || doubleQuotes)) {
                escape = true;
            } else if (c == u'\'' && !doubleQuotes) {
                singleQuotes = !singleQuotes;
            } else if (c == u'"' && !singleQuotes) {
                doubleQuotes = !doubleQuotes;
            } else if (c == u';' && !singleQuotes && !doubleQuotes) {
                // The ';' is not stored; the command read so far is run before reading goes on.
                break;
            }
            mCurrentCmdText.push_back(c);
        }
        // Text left when the file ends without a ';' still runs as a command, while a piece
        // holding only ';' is skipped.
        if (!mCurrentCmdText.empty()) {
            ok = ParseCommandText(mCurrentCmdText);
        }
        mCurrentCmdText.clear();
        if (atEnd) break;
    }
    mCurrentCmdText.clear();
    mCurrentLineNum = 0;
    return ok;
}

bool DescParser::ParseCommandText(const std::u16string& text) {
    // Top-level tokens become the elements of params: the command word first, then its parameters.
    ListDataElement params;
    std::size_t pos = 0;
    if (!Tokenize(text, pos, params)) {
        return false;
    }
    if (params.mElementVector.empty()) {
        return true;
    }
    // A command beginning with '(' has no word for HandleCommand to look up.
    if (params.mElementVector.front()->mIsList) {
        return Error(u"Missing Command");
    }
    return HandleCommand(params);
}

bool DescParser::Tokenize(const std::u16string& text, std::size_t& pos, ListDataElement& list, int depth) {
    bool singleQuotes = false;
    bool doubleQuotes = false;
    bool escape = false;
    // append creates a new SingleDataElement on the first character after a separator, so a b
    // gives two tokens while "x y" stays one token with its quotes.
    SingleDataElement* building = nullptr;
    auto append = [&](char16_t c) {
        if (building == nullptr) {
            auto element = std::make_unique<SingleDataElement>();
            building = element.get();
            list.mElementVector.push_back(std::move(element));
        }
        building->mString.push_back(c);
    };

    for (; pos < text.size(); ++pos) {
        const char16_t c = text[pos];
        if (escape) {
            escape = false;
            append(c);
            continue;
        }
        // Outside quotes too, the backslash is dropped and the next character is added as it is,
        // so an escaped '(' or ',' can be part of a token.
        if (c == u'\\') {
            escape = true;
            continue;
        }
        if (c == u'\'' && !doubleQuotes) {
            singleQuotes = !singleQuotes;
            append(c);
            continue;
        }
        if (c == u'"' && !singleQuotes) {
            doubleQuotes = !doubleQuotes;
            append(c);
            continue;
        }
        if (singleQuotes || doubleQuotes) {
            append(c);
            continue;
        }
        // The call returns with pos on the ')', and the caller's loop increment then steps past
        // it.
        if (c == u')') {
            if (depth > 0) {
                return true;
            }
            return Error(u"Unexpected List End");
        }
        if (c == u'(') {
            // A '(' straight after token text, as in a(b), is refused rather than glued to the
            // token.
            if (building != nullptr) {
                return Error(u"Unexpected List Start");
            }
            // The top level is depth 0, so at most kMaxListDepth nested lists are accepted.
            if (depth + 1 > kMaxListDepth) {
                return Error(u"List Nested Too Deeply");
            }
            auto sublist = std::make_unique<ListDataElement>();
            // Skips the '(' so that the nested call starts on the list's first character.
            ++pos;
            if (!Tokenize(text, pos, *sublist, depth + 1)) {
                return false;
            }
            list.mElementVector.push_back(std::move(sublist));
            continue;
        }
        // Commas and whitespace both only end a token: (1, 2) and (1 2) give the same list, and
        // repeated commas make no empty element.
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u',') {
            building = nullptr;
            continue;
        }
        append(c);
    }

    // Reaching the end of the text inside quotes or inside a list is an error; at depth 0 with
    // nothing open, the command is complete.
    if (singleQuotes) return Error(u"Unterminated Single Quotes");
    if (doubleQuotes) return Error(u"Unterminated Double Quotes");
    if (depth > 0) return Error(u"Unterminated List");
    return true;
}

bool DescParser::ResolveList(const ListDataElement& source, ListDataElement& dest) {
    // count totals the elements produced across all levels, so the kMaxListElements limit covers
    // the whole result.
    std::size_t count = 0;
    return ResolveListItems(source, dest, 1, count);
}

bool DescParser::ResolveListItems(const ListDataElement& source, ListDataElement& dest, int depth,
                                  std::size_t& count) {
    for (const auto& item : source.mElementVector) {
        if (item->mIsList) {
            // Each nested list counts as one element before its contents and adds a level; the
            // outermost list is depth 1.
            if (depth + 1 > kMaxListDepth || ++count > kMaxListElements) {
                return Error(u"List Too Large");
            }
            auto sublist = std::make_unique<ListDataElement>();
            if (!ResolveListItems(static_cast<const ListDataElement&>(*item), *sublist, depth + 1, count)) {
                return false;
            }
            dest.mElementVector.push_back(std::move(sublist));
            continue;
        }
        const std::u16string& text = static_cast<const SingleDataElement&>(*item).mString;
        if (text.empty()) {
            continue;
        }
        // Quoted text is stored without its quotes, so a resolved list holds plain strings: 'A'
        // becomes A.
        if (IsQuote(text[0])) {
            dest.mElementVector.push_back(std::make_unique<SingleDataElement>(Unquote(text)));
            ++count;
        } else if (IsLiteral(text)) {
            dest.mElementVector.push_back(item->Clone());
            ++count;
        } else {
            // Any other word must be a define. Its whole value is copied in, but its element
            // count, and its nesting added to the current depth, are checked first, so a define
            // that repeats another many times is refused before the copy is made.
            const DataElement* define = FindDefine(text);
            if (define == nullptr) {
                return Error(u"Unable to Dereference \"" + text + u"\"");
            }
            count += CountElements(*define);
            if (count > kMaxListElements || depth + ListDepth(*define) > kMaxListDepth) {
                return Error(u"List Too Large");
            }
            dest.mElementVector.push_back(define->Clone());
        }
        if (count > kMaxListElements) {
            return Error(u"List Too Large");
        }
    }
    return true;
}

bool DescParser::ResolveToList(const DataElement& source, ListDataElement& dest) {
    if (source.mIsList) {
        return ResolveList(static_cast<const ListDataElement&>(source), dest);
    }
    // A single value counts only when it names a list define; that stored list is copied as it is,
    // with no second resolution. No message is set on failure, and callers report it.
    const DataElement* define = FindDefine(static_cast<const SingleDataElement&>(source).mString);
    if (define == nullptr || !define->mIsList) {
        return false;
    }
    dest = static_cast<const ListDataElement&>(*define);
    return true;
}

bool DescParser::ResolveString(const DataElement& source, std::u16string& out) {
    if (source.mIsList) {
        return false;
    }
    const std::u16string& text = static_cast<const SingleDataElement&>(source).mString;
    // A define's value is used in preference to the text; otherwise the text itself is used, minus
    // its quotes.
    if (const DataElement* define = FindDefine(text)) {
        if (define->mIsList) {
            return false;
        }
        out = Unquote(static_cast<const SingleDataElement&>(*define).mString);
        return true;
    }
    out = Unquote(text);
    return true;
}

bool DescParser::ResolveStringVector(const DataElement& source, std::vector<std::u16string>& out) {
    out.clear();
    const ListDataElement* items = nullptr;
    ListDataElement resolved;
    // A literal list is resolved first so that names and quotes inside it are replaced; a single
    // name must refer to a list define, whose items are taken as stored.
    if (source.mIsList) {
        if (!ResolveList(static_cast<const ListDataElement&>(source), resolved)) {
            return false;
        }
        items = &resolved;
    } else {
        const std::u16string& name = static_cast<const SingleDataElement&>(source).mString;
        const DataElement* define = FindDefine(name);
        if (define == nullptr) {
            return Error(u"Unable to Dereference \"" + name + u"\"");
        }
        if (!define->mIsList) {
            return false;
        }
        items = static_cast<const ListDataElement*>(define);
    }
    for (const auto& item : items->mElementVector) {
        // Only flat lists qualify; when a nested list is met, out is emptied so that no partial
        // result is left.
        if (item->mIsList) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<const SingleDataElement&>(*item).mString);
    }
    return true;
}

// The strings of a parameter converted one by one; the first that does not convert fails, keeping the
// numbers before it.
template <typename Number>
bool DescParser::ResolveNumbers(const DataElement& source, std::vector<Number>& out,
                                bool (*convert)(const std::u16string&, Number&)) {
    out.clear();
    std::vector<std::u16string> texts;
    if (!ResolveStringVector(source, texts)) {
        return false;
    }
    for (const std::u16string& text : texts) {
        Number value{};
        if (!convert(text, value)) {
            return false;
        }
        out.push_back(value);
    }
    return true;
}

bool DescParser::ResolveIntVector(const DataElement& source, std::vector<int>& out) {
    return ResolveNumbers(source, out, WStringToInt);
}

bool DescParser::ResolveDoubleVector(const DataElement& source, std::vector<double>& out) {
    return ResolveNumbers(source, out, WStringToDouble);
}

bool DescParser::ResolveColor(const DataElement& source, Color& out) {
    if (source.mIsList) {
        std::vector<double> values;
        if (!ResolveDoubleVector(source, values) || values.size() != 4) {
            return false;
        }
        // Components reach lookup tables of 256 entries: nothing outside 0..255 may come out of a file.
        out = Color(ScaleComponent(values[0]), ScaleComponent(values[1]), ScaleComponent(values[2]),
                    ScaleComponent(values[3]));
        return true;
    }
    // The single form is a number, not a define name, and the int's bits are reinterpreted, so -1
    // gives 0xFFFFFFFF.
    int packed = 0;
    if (!WStringToInt(static_cast<const SingleDataElement&>(source).mString, packed)) {
        return false;
    }
    out = Color(static_cast<uint32_t>(packed));
    return true;
}

std::u16string DescParser::ElementToText(const DataElement& element) {
    if (!element.mIsList) {
        return static_cast<const SingleDataElement&>(element).mString;
    }
    // Nested lists recurse, so a list holding 1 and a list of 2 and 3 prints as (1, (2, 3)).
    std::u16string text = u"(";
    bool firstItem = true;
    for (const auto& item : static_cast<const ListDataElement&>(element).mElementVector) {
        if (!firstItem) text += u", ";
        firstItem = false;
        text += ElementToText(*item);
    }
    text += u")";
    return text;
}

std::u16string DescParser::Unquote(const std::u16string& text) {
    if (text.empty() || !IsQuote(text[0])) {
        return text;
    }
    const char16_t quote = text[0];
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The first character is the opening quote and is dropped. After it, a quote character is
        // kept only when the character before it is also that quote, so 'it''s' becomes it's: the
        // doubled pair keeps its second quote and the closing quote is dropped.
        if (text[i] != quote || (i > 0 && text[i - 1] == quote)) {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool DescParser::IsLiteral(const std::u16string& text) {
    if (text.empty()) return false;
    const char16_t c = text[0];
    // Text beginning with a digit or a sign is treated as a number, which is why FontData's DEFINE
    // refuses such names.
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || IsQuote(c);
}

}  // namespace Plix
