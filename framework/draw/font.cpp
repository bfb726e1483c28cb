/*
 * Supplies the base font's defaults: strings measure zero pixels and draw nothing, and character
 * widths, kerned or not, come from the string width.
 */
#include "framework/draw/font.h"

namespace Plix {

int Font::GetStringWidth(const std::u16string&) const { return 0; }

int Font::GetCharWidth(char16_t ch) const { return GetStringWidth(std::u16string(1, ch)); }

int Font::GetCharWidthKerned(char16_t ch, char16_t) const { return GetCharWidth(ch); }

void Font::DrawString(Graphics&, int, int, const std::u16string&, const Color&, const Rect&) {}

}  // namespace Plix
