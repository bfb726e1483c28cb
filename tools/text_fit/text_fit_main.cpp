// Built as <build>/tools/text_fit: lays texts out in their fields with the game's fonts and text layout, for the
// content linter.
//
//   text_fit UI_XML < JOBS
//
// UI_XML is the built cfg/ui.xml, whose fonts are made as the game makes them. Each line of JOBS is one text in
// one field, its values apart by tabs: font name, width, height, line spacing, valign, hoffset, kind (0 a text
// widget, 1 a button's caption, 2 a cutscene's text object), and the text in UTF-8 with \n for a line break, \t
// for a tab and \\ for a backslash. For each job one line is written: "ok", or "no", a tab and what does not fit.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/kc_font.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"
#include "framework/draw/font_factory.h"
#include "framework/text/string_convert.h"
#include "graphics/fonts/sys_font.h"
#include "tools/text_fit/text_fit.h"

namespace {

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The system fonts as the game makes them, also one that matched no installed face: such a font is reported as
// such below rather than taken for a font the file does not declare.
class OpenedSysFonts : public Plix::FontFactory {
public:
    std::unique_ptr<Plix::Font> MakeSysFont(const std::string& face, int pointSize, int charSet, bool bold,
                                            bool italic, bool underline) override
    {
        return std::make_unique<Plix::SysFont>(nullptr, face, pointSize, charSet, bold, italic, underline);
    }
};

bool ParseInt(const std::string& text, int& out)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: text_fit UI_XML < JOBS\n", stderr);
        return 2;
    }
    std::unique_ptr<XmlDocument> document = XmlOpenDocument(argv[1]);
    if (!document) {
        std::fprintf(stderr, "text_fit: %s does not load\n", argv[1]);
        return 1;
    }
    OpenedSysFonts sysFonts;
    KCFont fonts(nullptr, &sysFonts);
    fonts.Load(XmlDocumentElement(document.get(), "", "root"));

    std::string line;
    int number = 0;
    while (std::getline(std::cin, line)) {
        ++number;
        const std::vector<std::string> fields = SplitTabs(line);
        TextField field;
        int kind = 0;
        if (fields.size() != 8 || !ParseInt(fields[1], field.width) || !ParseInt(fields[2], field.height) ||
            !ParseInt(fields[3], field.lineSpacing) || !ParseInt(fields[4], field.valign) ||
            !ParseInt(fields[5], field.hoffset) || !ParseInt(fields[6], kind) || kind < TextField::kText ||
            kind > TextField::kCutscene) {
            std::fprintf(stderr, "text_fit: job %d is not eight values apart by tabs\n", number);
            return 2;
        }
        field.kind = static_cast<TextField::Kind>(kind);
        Plix::Font* font = fonts.GetFont(fields[0]);
        if (!font) {
            std::cout << "no\tfont " << fields[0] << " is not in " << argv[1] << '\n';
            continue;
        }
        // A system font that matched no installed face measures nothing: every text would seem to fit.
        if (auto* sys = dynamic_cast<Plix::SysFont*>(font); sys && sys->GetFaceName().empty()) {
            std::fprintf(stderr, "text_fit: font %s matches no installed face\n", fields[0].c_str());
            return 1;
        }
        const TextFit fit = MeasureTextFit(*font, field, Plix::StringToWString(Unescape(fields[7])));
        std::cout << (fit.fits ? "ok" : "no\t" + fit.problem) << '\n';
    }
    return 0;
}
