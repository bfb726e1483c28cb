#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Plix {

// One node of a manifest as the pull reader returns it.
struct XmlNode {
    enum Type : int32_t { None = 0, StartElement = 1, EndElement = 2, Text = 3, Instruction = 4, Comment = 5 };

    int32_t type = None;
    std::u16string section;      // the reader's path of open elements when the node began
    std::u16string value;        // element name, text, or instruction target
    std::u16string instruction;  // content of an instruction or comment
    std::map<std::u16string, std::u16string> attributes;
    std::vector<std::u16string> attributeOrder;  // names in the order they were added

    // Inserts or replaces; every name but "/" is appended to the order, also when it was there already.
    void AddAttribute(const std::u16string& name, const std::u16string& value);
};

// Replaces the entities lt, amp, gt, quot, apos, nbsp (a space) and cr (a line feed); any other name between
// '&' and the next ';' becomes a single '&'. An '&' without a ';' after it stays as it is.
std::u16string XmlDecodeEntities(const std::u16string& text);

// A small pull reader over UTF-16 text: start elements with attributes, end elements, text runs (whitespace
// collapsed to single spaces, trimmed), processing instructions and, on request, comments. Tag balance is
// checked against the path of open elements; a self-closing element comes back as a start and an end.
class XmlReader {
public:
    XmlReader() = default;

    // The character source: a file through the archives, or bytes in memory. UTF-8 (with or without its byte
    // order mark) or UTF-16 little-endian with its mark. Ill-formed input ends the source with an error at
    // the place it occurs. False when the file cannot be read; *error (when given) then says why.
    bool OpenFile(const std::string& path, std::string* error = nullptr);
    void OpenBytes(std::string_view bytes, const std::string& fileName);

    // One node; false at the end of the input and on an error (then HadError and GetErrorText tell).
    bool NextElement(XmlNode& node);
    void Fail(const std::u16string& message);

    int32_t GetCurrentLine() const { return mLine; }
    const std::string& GetFileName() const { return mFileName; }
    bool HadError() const { return mFailed; }
    const std::u16string& GetErrorText() const { return mErrorText; }
    const std::u16string& GetSection() const { return mSection; }

    bool mKeepComments = false;

private:
    bool ReadChar(char16_t& c, bool& error);
    void PushBack(const std::u16string& text);

    std::string mFileName;
    int32_t mLine = 1;
    bool mHasSource = false;
    bool mFailed = false;
    std::u16string mErrorText;
    std::vector<char16_t> mPushBack;  // read from the end
    std::u16string mSection;

    std::u16string mChars;  // the decoded source
    size_t mPos = 0;
    bool mSourceError = false;  // the source ended on ill-formed input
};

}  // namespace Plix
