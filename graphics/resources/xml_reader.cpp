/*
 * Decodes a manifest's bytes into UTF-16 once, when it is opened, then hands out one node per
 * NextElement call by running a character-level state machine over that buffer. ReadChar serves
 * pushed-back characters before the buffer. This lets NextElement give back the '<' that ended a
 * text run on the next call, and turn a self-closing tag into a start element plus a generated end
 * element. mSection, the slash-joined path of open elements, carries over between calls: start
 * elements extend it, and end elements must match and remove its last component. OpenFile or
 * OpenBytes must come first, and each open resets the line, section, push-back and error state.
 */
#include "graphics/resources/xml_reader.h"

#include <cstdio>

#include "framework/pak/pak_file.h"

namespace Plix {

namespace {

// The whole code unit decides: U+0120 or U+4E20 are letters, not whitespace.
bool IsSpace(char16_t c) { return c == u'\t' || c == u'\n' || c == 0x0B || c == 0x0C || c == u'\r' || c == u' '; }

bool EndsWith(const std::u16string& s, std::u16string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// UTF-8 into UTF-16 units; false at the first ill-formed sequence (what came before it is kept).
bool DecodeUtf8(std::string_view in, std::u16string& out) {
    // The lead byte sets the sequence length and its payload bits. Leads C0, C1 and F5 and above
    // are refused outright, which already rules out overlong two-byte forms. For example, C3 A9
    // gives (0x03 << 6) | 0x29 = U+00E9.
    size_t i = 0;
    while (i < in.size()) {
        const uint8_t b = uint8_t(in[i]);
        uint32_t cp;
        size_t n;
        if (b < 0x80) { cp = b; n = 1; }
        else if (b >= 0xC2 && b <= 0xDF) { cp = b & 0x1F; n = 2; }
        else if (b >= 0xE0 && b <= 0xEF) { cp = b & 0x0F; n = 3; }
        else if (b >= 0xF0 && b <= 0xF4) { cp = b & 0x07; n = 4; }
        else return false;
        // A sequence cut off by the end of the input is ill-formed too.
        if (i + n > in.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            const uint8_t c = uint8_t(in[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are refused.
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        // Code points past the BMP become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // giving 0xD800 + 0x3D and 0xDC00 + 0x200, that is D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += n;
    }
    return true;
}

}  // namespace

void XmlNode::AddAttribute(const std::u16string& name, const std::u16string& v) {
    attributes[name] = v;
    if (name != u"/") {
        attributeOrder.push_back(name);
    }
}

std::u16string XmlDecodeEntities(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out.push_back(text[i]);
            continue;
        }
        // The name runs to the next ';' wherever it is, so everything up to that ';' is consumed
        // even when spaces lie in between.
        const size_t semi = text.find(u';', i + 1);
        if (semi == std::u16string::npos) {
            out.push_back(u'&');
            continue;
        }
        const std::u16string_view name(text.data() + i + 1, semi - i - 1);
        if (name == u"lt") out.push_back(u'<');
        else if (name == u"amp") out.push_back(u'&');
        else if (name == u"gt") out.push_back(u'>');
        else if (name == u"quot") out.push_back(u'"');
        else if (name == u"apos") out.push_back(u'\'');
        else if (name == u"nbsp") out.push_back(u' ');
        else if (name == u"cr") out.push_back(u'\n');
        else out.push_back(u'&');
        // Skips past the ';'; the loop's increment then moves to the character after it.
        i = semi;
    }
    return out;
}

bool XmlReader::OpenFile(const std::string& path, std::string* error) {
    std::string reason;
    PakFileHandle* file = PakFileOpen(path, "rb", &reason);
    if (!file) {
        if (error) *error = reason;
        return false;
    }
    // The whole file is read into memory in 16 KiB chunks before decoding, and the loop stops at
    // the first read that returns nothing.
    std::string bytes;
    char chunk[16384];
    for (;;) {
        const size_t n = PakFileRead(chunk, 1, sizeof chunk, file);
        if (n == 0) break;
        bytes.append(chunk, n);
    }
    PakFileClose(file);
    OpenBytes(bytes, path);
    return true;
}

void XmlReader::OpenBytes(std::string_view bytes, const std::string& fileName) {
    mFileName = fileName;
    mLine = 1;
    mFailed = false;
    mErrorText.clear();
    mPushBack.clear();
    mSection.clear();
    mChars.clear();
    mPos = 0;
    mSourceError = false;
    mHasSource = true;
    // Input is taken as UTF-16 little-endian only when it starts with FF FE; anything else goes
    // through the UTF-8 decoder.
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        mChars.reserve((bytes.size() - 2) / 2);
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            mChars.push_back(char16_t(uint8_t(bytes[i]) | uint16_t(uint8_t(bytes[i + 1])) << 8));
        }
        // For example, five bytes give the mark plus one full unit, and the odd last byte is
        // dropped and flagged.
        mSourceError = bytes.size() % 2 != 0;  // half a code unit at the end
        return;
    }
    if (bytes.size() >= 3 && uint8_t(bytes[0]) == 0xEF && uint8_t(bytes[1]) == 0xBB && uint8_t(bytes[2]) == 0xBF) {
        bytes.remove_prefix(3);
    }
    // The decoder keeps the valid prefix, so the error only shows when ReadChar runs past that
    // prefix, at the point of the bad bytes.
    mSourceError = !DecodeUtf8(bytes, mChars);
}

bool XmlReader::ReadChar(char16_t& c, bool& error) {
    error = false;
    // Pushed-back text comes first, taken from the back of the vector; PushBack stores it reversed
    // for this.
    if (!mPushBack.empty()) {
        c = mPushBack.back();
        mPushBack.pop_back();
        return true;
    }
    if (!mHasSource || mPos >= mChars.size()) {
        // Running out of input counts as an error only when decoding stopped early; a clean end is
        // just false.
        error = mHasSource && mSourceError;
        return false;
    }
    c = mChars[mPos++];
    return true;
}

void XmlReader::PushBack(const std::u16string& text) {
    for (size_t i = text.size(); i > 0; --i) {
        mPushBack.push_back(text[i - 1]);
    }
}

void XmlReader::Fail(const std::u16string& message) {
    mFailed = true;
    mErrorText = message;
}

bool XmlReader::NextElement(XmlNode& node) {
    for (;;) {
        // The node is rebuilt on each pass; the loop repeats only when a comment is dropped.
        node = XmlNode();
        node.section = mSection;
        bool pendingSpace = false;
        bool inQuotes = false;
        bool quotedSeen = false;   // the current attribute's value had a quoted part
        bool slashAfterQuote = false;
        bool inAttributes = false;
        bool afterEquals = false;
        std::u16string attrName;
        std::u16string attrValue;

        // Flushes the attribute being built; a value with no name is dropped.
        auto addPending = [&] {
            if (!attrName.empty()) {
                node.AddAttribute(XmlDecodeEntities(attrName), XmlDecodeEntities(attrValue));
            }
            attrName.clear();
            attrValue.clear();
            afterEquals = false;
            quotedSeen = false;
        };

        bool complete = false;
        while (!complete) {
            char16_t c;
            bool sourceError = false;
            if (!ReadChar(c, sourceError)) {
                if (sourceError) {
                    Fail(u"Illegal Character");
                }
                // Running out of input inside any node that has begun, a trailing text run
                // included, fails the call.
                if (node.type != XmlNode::None) {
                    Fail(u"Unexpected End of File");
                }
                return false;
            }
            if (c == u'\n') {
                ++mLine;
            }

            // Comment content, '>' characters included, gathers until it ends in "-->", and that
            // marker is cut off.
            if (node.type == XmlNode::Comment) {
                node.instruction.push_back(c);
                if (c == u'>' && EndsWith(node.instruction, u"-->")) {
                    node.instruction.resize(node.instruction.size() - 3);
                    complete = true;
                }
                continue;
            }
            if (node.type == XmlNode::Instruction) {
                // Non-space characters right after "<?" form the target in value; from the first
                // space on, everything goes to instruction. In both cases a closing "?>" is
                // removed.
                std::u16string& target = node.instruction.empty() && !IsSpace(c) ? node.value : node.instruction;
                target.push_back(c);
                if (c == u'>' && EndsWith(target, u"?>")) {
                    target.resize(target.size() - 2);
                    complete = true;
                }
                continue;
            }

            bool ordinary = false;
            if (c == u'"' && (node.type == XmlNode::StartElement || node.type == XmlNode::EndElement)) {
                // Quotes group attribute values inside a tag; in text a quote is just a character.
                if (inQuotes) quotedSeen = true;
                // quotedSeen is set on the closing quote, so it marks a value that had a finished
                // quoted part.
                inQuotes = !inQuotes;
                continue;
            }
            // Inside quotes, '<', '>', '/', '=' and spaces are all kept as value characters.
            if (inQuotes || c == u'"') {
                ordinary = true;
            } else if (c == u'<') {
                // '<' ends a text run and is handed back, so the next call starts the element with
                // it.
                if (node.type == XmlNode::Text) {
                    PushBack(u"<");
                    complete = true;
                    continue;
                }
                if (node.type != XmlNode::None) {
                    Fail(u"Unexpected '<'");
                    return false;
                }
                node.type = XmlNode::StartElement;
                continue;
            } else if (c == u'>') {
                // A start element closes itself in one of three ways: a bare "/" token, a '/'
                // right after a closing quote, or a '/' ending an unquoted value or the element
                // name, as in <a/>.
                if (node.type == XmlNode::StartElement) {
                    bool selfClosing = false;
                    if (attrName == u"/") {
                        selfClosing = true;
                        attrName.clear();
                    } else if (!attrName.empty()) {
                        const bool trailingSlash = slashAfterQuote || (!quotedSeen && EndsWith(attrValue, u"/"));
                        const std::u16string name = attrName;
                        node.AddAttribute(XmlDecodeEntities(name), XmlDecodeEntities(attrValue));
                        // Only a '/' outside the quotes closes the element: a quoted value may end in one
                        // (a folder path).
                        if (trailingSlash) {
                            selfClosing = true;
                            if (!slashAfterQuote) attrValue.pop_back();
                            // Adding the same name again replaces the value in the map with the
                            // one stripped of its '/'. attributeOrder then lists that name twice.
                            node.AddAttribute(XmlDecodeEntities(name), XmlDecodeEntities(attrValue));
                        }
                        attrName.clear();
                    } else if (EndsWith(node.value, u"/")) {
                        selfClosing = true;
                        node.value.pop_back();
                    }
                    if (selfClosing) {
                        // The generated end element is read by the next call, which removes the
                        // name from mSection just as a written one would.
                        PushBack(u"</" + node.value + u">");
                    }
                    // For example, a "Resources" section followed by <Image> becomes
                    // "Resources/Image".
                    mSection = mSection.empty() ? node.value : mSection + u"/" + node.value;
                } else if (node.type == XmlNode::EndElement) {
                    const size_t slash = mSection.rfind(u'/');
                    // An end element with no element open fails.
                    if (slash == std::u16string::npos && mSection.empty()) {
                        Fail(u"Unexpected End");
                        return false;
                    }
                    const std::u16string component =
                        slash == std::u16string::npos ? mSection : mSection.substr(slash + 1);
                    if (component != node.value) {
                        Fail(u"End '" + node.value + u"' Doesn't Match Start '" + component + u"'");
                        return false;
                    }
                    // "Resources/Image" closed by </Image> returns to "Resources"; a section with
                    // no slash becomes empty.
                    mSection.resize(slash == std::u16string::npos ? 0 : slash);
                } else {
                    // A '>' in text or outside any tag is an error.
                    Fail(u"Unexpected '>'");
                    return false;
                }
                complete = true;
                continue;
            } else if (c == u'/') {
                // A '/' directly after '<' turns the node into an end element.
                if (node.type == XmlNode::StartElement && node.value.empty()) {
                    node.type = XmlNode::EndElement;
                    continue;
                }
                // Only a '/' that follows a closed quoted value with no space between counts here.
                // A later attribute clears the mark again.
                if (node.type == XmlNode::StartElement && inAttributes && afterEquals && quotedSeen && !pendingSpace) {
                    slashAfterQuote = true;
                    continue;
                }
                ordinary = true;
            } else if (c == u'?') {
                if (node.type == XmlNode::StartElement && node.value.empty()) {
                    node.type = XmlNode::Instruction;
                    continue;
                }
                ordinary = true;
            } else if (IsSpace(c)) {
                // Whitespace is only noted once a name or text has begun, so leading whitespace is
                // dropped. It becomes a single space only before the next ordinary character,
                // which collapses runs and drops trailing whitespace.
                if (!node.value.empty()) {
                    pendingSpace = true;
                }
                // A comment starts only when "<!--" is followed by whitespace.
                if (node.type == XmlNode::StartElement && node.value == u"!--") {
                    node.type = XmlNode::Comment;
                }
                continue;
            } else if (c <= 0x20) {
                Fail(u"Illegal Character");
                return false;
            } else {
                ordinary = true;
            }
            if (!ordinary) {
                continue;
            }

            if (node.type == XmlNode::None) {
                node.type = XmlNode::Text;
            }
            // Text and end-element names take the collapsed single spaces into their value.
            if (node.type == XmlNode::Text || node.type == XmlNode::EndElement) {
                if (pendingSpace) {
                    node.value.push_back(u' ');
                    pendingSpace = false;
                }
                node.value.push_back(c);
                continue;
            }
            // A start element: its name, then its attributes.
            if (!inAttributes) {
                // The element name ends at its first whitespace; the token after it starts the
                // attributes.
                if (!pendingSpace) {
                    node.value.push_back(c);
                    continue;
                }
                inAttributes = true;
            }
            // A new token after whitespace flushes the pending attribute. A bare name such as flag
            // is then kept with an empty value. The flush is skipped right after '=' while no
            // value has started, so spaces around '=' are allowed.
            if (pendingSpace && !(c == u'=' && !inQuotes)) {
                if (!(afterEquals && attrValue.empty() && !quotedSeen)) {
                    addPending();
                    slashAfterQuote = false;
                }
            }
            pendingSpace = false;
            // A second '=' outside quotes starts the value over as a fresh value part.
            if (c == u'=' && !inQuotes) {
                afterEquals = true;
                quotedSeen = false;
            } else if (afterEquals) {
                attrValue.push_back(c);
            } else {
                attrName.push_back(c);
            }
        }

        addPending();
        // Entities are decoded only once the whole name or text is gathered.
        node.value = XmlDecodeEntities(node.value);
        if (node.type == XmlNode::Comment && !mKeepComments) {
            continue;
        }
        return true;
    }
}

}  // namespace Plix
