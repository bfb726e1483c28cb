/*
 * Builds each SysFont for the factory's application, or returns null when the font opened no
 * system face.
 */
#include "graphics/fonts/sys_font_factory.h"

#include "framework/app/plix_app_base.h"
#include "graphics/fonts/sys_font.h"

namespace Plix {

std::unique_ptr<Font> SysFontFactory::MakeSysFont(const std::string& face, int pointSize, int charSet, bool bold,
                                                  bool italic, bool underline) {
    // With no application of its own, the factory takes gPlixApp as it stands when this font is
    // made.
    auto font = std::make_unique<SysFont>(mApp ? mApp : gPlixApp, face, pointSize, charSet, bold, italic, underline);
    if (font->GetFaceName().empty()) {
        return nullptr;  // no system font could be opened at all
    }
    return font;
}

}  // namespace Plix
