#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "engine/xml/xml_access.h"
#include "engine/xml/xml_attribute_index.h"
#include "engine/xml/xml_model.h"
#include "framework/pak/pak_file.h"
#include "platform/files/file_io.h"
#include "platform/text/utf_convert.h"

namespace {

// Configuration and level documents are a few hundred kilobytes; a file far beyond that is not one of ours.
constexpr std::size_t kMaxDocumentBytes = std::size_t{64} << 20;

// The whole file through the archive layer; false with *error saying why.
bool ReadWholePakFile(std::string_view path, std::string& bytes, std::string& error)
{
    const int failure = PakFileReadAll(path, kMaxDocumentBytes, bytes, &error);
    if (failure == EFBIG)
        error = "too large for an XML document (more than " + std::to_string(kMaxDocumentBytes >> 20) + " MiB)";
    return failure == 0;
}

// UTF-16 text after its mark, up to the first zero character; an odd last byte is ignored.
std::u16string Utf16Units(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto b0 = static_cast<std::uint8_t>(bytes[i]);
        const auto b1 = static_cast<std::uint8_t>(bytes[i + 1]);
        const char16_t unit = bigEndian ? static_cast<char16_t>(b0 << 8 | b1) : static_cast<char16_t>(b1 << 8 | b0);
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    return units;
}

// The document as UTF-8, decided by its first bytes: EF BB BF (UTF-8 with a mark), FF FE and FE FF (UTF-16 with
// a mark), anything else UTF-8 without one. Ill-formed UTF-8 is repaired (each bad sequence one U+FFFD), so
// every string read from the document is valid UTF-8.
std::string DocumentText(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    if (bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE)
        return plat::utf16ToUtf8(Utf16Units(bytes.substr(2), false));
    if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF)
        return plat::utf16ToUtf8(Utf16Units(bytes.substr(2), true));
    // Only a complete mark is skipped: a file holding just EF BB is text without one.
    if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        bytes.remove_prefix(3);
    if (plat::isValidUtf8(bytes))
        return std::string(bytes);
    return plat::utf16ToUtf8(plat::utf8ToUtf16(bytes));
}

}  // namespace

bool XmlCreateDocument(std::unique_ptr<XmlDocument>& document)
{
    try {
        document = std::make_unique<XmlDocument>();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool XmlLoadBytes(std::string_view bytes, XmlDocument& document, std::string* error)
{
    pugi::xml_document& model = document.Model();
    xml_detail::XmlAttributeIndex::DocumentsChanged();
    model.reset();
    const std::string text = DocumentText(bytes);
    // Comments and processing instructions stay in the tree, as nodes a caller may count; whitespace-only text
    // between elements does not. The encoding is fixed: the declaration's claim is not consulted.
    constexpr unsigned kOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;
    const pugi::xml_parse_result result = model.load_buffer(text.data(), text.size(), kOptions, pugi::encoding_utf8);
    if (!result) {
        model.reset();
        if (error) {
            const auto end = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(
                result.offset, 0, static_cast<std::ptrdiff_t>(text.size())));
            const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n') + 1;
            *error = std::string("not well-formed XML: ") + result.description() + " on line " +
                     std::to_string(line);
        }
        return false;
    }
    return true;
}

namespace {

// Parses what was read from path (read: whether it was) into the document; on failure empties it and says which
// file and why, once.
bool LoadRead(std::string_view path, bool read, std::string_view bytes, std::string& error, XmlDocument& document)
{
    if (!read || !XmlLoadBytes(bytes, document, &error)) {
        xml_detail::XmlAttributeIndex::DocumentsChanged();
        document.Model().reset();
        // What the file describes goes missing.
        plat::logFileFailure(path, error);
        return false;
    }
    return true;
}

}  // namespace

bool XmlLoadFile(std::string_view path, XmlDocument& document)
{
    std::string bytes;
    std::string error;
    const bool read = ReadWholePakFile(path, bytes, error);
    return LoadRead(path, read, bytes, error, document);
}

std::unique_ptr<XmlDocument> XmlOpenDocument(std::string_view path)
{
    std::unique_ptr<XmlDocument> document;
    if (!XmlCreateDocument(document))
        return nullptr;
    if (!XmlLoadFile(path, *document))
        return nullptr;
    return document;
}

std::shared_ptr<const XmlDocument> XmlOpenSharedDocument(std::string_view path)
{
    // The documents read so far, by path, with the bytes each was made from.
    struct Shared {
        std::string bytes;
        std::shared_ptr<const XmlDocument> document;
    };
    static std::mutex lock;
    static std::map<std::string, Shared, std::less<>> shared;

    std::string bytes;
    std::string error;
    const bool read = ReadWholePakFile(path, bytes, error);
    if (read) {
        const std::lock_guard<std::mutex> guard(lock);
        const auto found = shared.find(path);
        if (found != shared.end() && found->second.bytes == bytes)
            return found->second.document;
    }
    std::unique_ptr<XmlDocument> document;
    if (!XmlCreateDocument(document) || !LoadRead(path, read, bytes, error, *document))
        return nullptr;
    const std::lock_guard<std::mutex> guard(lock);
    Shared& entry = shared[std::string(path)];
    entry.bytes = std::move(bytes);
    entry.document = std::move(document);
    return entry.document;
}

XmlNode XmlDocumentElement(const XmlDocument* document, std::string_view path, std::string_view name)
{
    if (!document)
        return XmlNode();
    if (const XmlNode element = XmlSelectNode(document->Node(), name))
        return element;
    plat::logFileFailure(path, "no <" + std::string(name) + "> element at the top");
    return XmlNode();
}
