#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/draw/color.h"
#include "graphics/fonts/data_element.h"

namespace Plix {

// Reads a text file of commands: 16-bit little-endian characters, each command a sequence of values and
// parenthesised lists ending at ";", with "#" comment lines and named values (defines) that later values may
// refer to. What a command means is the subclass's business (HandleCommand).
class DescParser {
public:
    // Nesting deeper than this, or a resolved list of more elements than this, is refused: files are hostile,
    // and defines that double each other would otherwise grow without end.
    static constexpr int kMaxListDepth = 64;
    static constexpr std::size_t kMaxListElements = 65536;

    DescParser() = default;
    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;
    virtual ~DescParser() = default;

    // Stores the message as the error text; always false, so that handlers can `return Error(...)`.
    virtual bool Error(const std::u16string& message);
    // The value of the define of that name in any letter case, or null.
    virtual DataElement* FindDefine(const std::u16string& name);
    // Executes one command; the first element is the command word.
    virtual bool HandleCommand(ListDataElement& params) = 0;

    // Reads and executes the whole file through the archive layer. False when it cannot be opened (no
    // message) or a command failed; reading stops at the first failure.
    bool LoadFile(const std::string& path);
    // Tokenizes and runs one command's text.
    bool ParseCommandText(const std::u16string& text);
    // Splits text from pos into list until the ")" that closes it (depth > 0) or the end of the text.
    bool Tokenize(const std::u16string& text, std::size_t& pos, ListDataElement& list, int depth = 0);

    // Conversions of one parameter element; false on failure.
    bool ResolveList(const ListDataElement& source, ListDataElement& dest);
    bool ResolveToList(const DataElement& source, ListDataElement& dest);
    bool ResolveString(const DataElement& source, std::u16string& out);
    bool ResolveStringVector(const DataElement& source, std::vector<std::u16string>& out);
    bool ResolveIntVector(const DataElement& source, std::vector<int>& out);
    bool ResolveDoubleVector(const DataElement& source, std::vector<double>& out);
    // A list of four numbers from 0 to 1 (each component limited to 0..255 once scaled), or a packed ARGB int.
    bool ResolveColor(const DataElement& source, Color& out);

    // "(a, b, (c))" for lists, the text itself for single values.
    static std::u16string ElementToText(const DataElement& element);
    // Drops the surrounding quote characters; a doubled quote character stands for one.
    static std::u16string Unquote(const std::u16string& text);
    // Starts with a digit, "-", "+" or a quote: a value that is never a define name.
    static bool IsLiteral(const std::u16string& text);

    std::u16string mError;
    int mCurrentLineNum = 0;          // line of the first character of the command being read; 0 outside
    std::u16string mCurrentCmdText;   // text of the command being read; empty outside reading
    std::map<std::u16string, std::unique_ptr<DataElement>> mDefineMap;  // upper-case names

private:
    template <typename Number>
    bool ResolveNumbers(const DataElement& source, std::vector<Number>& out,
                        bool (*convert)(const std::u16string&, Number&));
    bool ResolveListItems(const ListDataElement& source, ListDataElement& dest, int depth, std::size_t& count);
};

}  // namespace Plix
