/*
 * Renders a text object's localised string once, at load, into a memory image the size of its
 * rectangle. That image becomes the picture's image, so the text is then drawn and changed like a
 * picture. Only LoadPicAttrs is replaced; the base Load reads the remaining properties afterwards.
 * The image's pixels must first pass the cutscene's TakeTextPixels budget, and a text refused
 * there gets no image.
 */
#include "cafe/comix/kc_comix_object_text.h"

#include <algorithm>
#include <memory>

#include "cafe/comix/comix_values.h"
#include "cafe/comix/kc_comix.h"
#include "engine/app/engine_log.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/font.h"
#include "framework/draw/graphics.h"
#include "graphics/software/memory_image.h"

namespace {

// A side of the text's rectangle as a size the image can have.
int HeldSide(float side, const std::string& name, bool& held)
{
    // Truncates, then clamps to 1..kMaxSide: -20 becomes 1 and 5000 becomes 2048. The held flag,
    // shared by both sides, limits the warning to one per object.
    const int wanted = static_cast<int>(side);
    const int size = std::clamp(wanted, 1, KCComixObjectText::kMaxSide);
    if (size != wanted && !held) {
        LogMessage("WARNING: text object '%s' has a rectangle of %d pixels a side; held to 1..%d", name.c_str(),
                   wanted, KCComixObjectText::kMaxSide);
        held = true;
    }
    return size;
}

}  // namespace

void KCComixObjectText::LoadPicAttrs(KCComix& comix, XmlNode element)
{
    std::string id;
    XmlReadString(element, "string_id", id);
    mText = comix.Services().Text(id);
    std::string fontName;
    XmlReadString(element, "font", fontName);
    Plix::Font* font = comix.Services().FindFont(fontName);

    // Without rect_p1 and rect_p2 the image is 100x100.
    PlixVector2 p1{0.0f, 0.0f};
    PlixVector2 p2{100.0f, 100.0f};
    ReadComixValue(element, "rect_p1", p1);
    ReadComixValue(element, "rect_p2", p2);
    int topOffset = comix.GetDefaultTopOffset();
    XmlReadInt(element, "top_offset", topOffset);
    int lineSpace = comix.GetDefaultLineSpace() != 0 ? comix.GetDefaultLineSpace() : -1;
    XmlReadInt(element, "line_space", lineSpace);
    // The offset and line space are held to ±kMaxSide.
    topOffset = std::clamp(topOffset, -kMaxSide, kMaxSide);
    lineSpace = std::clamp(lineSpace, -kMaxSide, kMaxSide);

    bool held = false;
    const int width = HeldSide(p2.x - p1.x, GetName(), held);
    const int height = HeldSide(p2.y - p1.y, GetName(), held);
    // The product is taken in long long before the budget check, so no memory is allocated for a
    // refused text.
    if (!comix.TakeTextPixels(static_cast<long long>(width) * height)) {
        LogMessage("WARNING: text object '%s' skipped: the cutscene's texts take too much memory", GetName().c_str());
    } else {
        auto image = std::make_unique<Plix::MemoryImage>();
        image->Create(width, height);
        if (font) {
            Plix::Graphics g(image.get());
            g.SetFont(font);
            g.SetColor(Color::White);
            // Drawn in white with the first baseline at font height plus topOffset, wrapped to the
            // width. The tint from color then gives the text's colour.
            g.DrawWrappedTextAt(mText, 0, font->GetHeight() + topOffset, width, lineSpace, -1);
        }
        mPicture.SetImage(std::move(image));
    }
    // pos is zeroed and p1 becomes the offset, so actors moving pos move the text relative to its
    // rectangle's corner.
    mInitial.pos = {0.0f, 0.0f};
    mInitial.offset = p1;
    // Black is the default tint, so a text without a colour shows black.
    mInitial.color = Color::Black;
    XmlReadColor(element, "color", mInitial.color);
}
