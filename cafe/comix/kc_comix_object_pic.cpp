/*
 * Loads a cutscene picture's properties from its element into an initial set, copies them into the
 * current set that actors change, and draws from that current set. Load reads the picture's own
 * attributes through LoadPicAttrs, which a text overrides. It then resolves an optional mask,
 * fills in the centre, scale, visibility, alpha, angle and clip, and calls Reset so drawing starts
 * from the loaded values. Draw builds its transform with BuildMatrix and hands any mask to the
 * graphics context's second-image fields. Afterwards it restores the clip, tint flag and colour
 * and clears those fields.
 */
#include "cafe/comix/kc_comix_object_pic.h"

#include <algorithm>

#include "cafe/comix/comix_values.h"
#include "cafe/comix/kc_comix.h"
#include "cafe/comix/atlas_pack.h"
#include "engine/app/engine_log.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/graphics.h"
#include "framework/draw/image.h"

namespace {

// Clamps a colour channel to 0..255: 300 becomes 255 and -4 becomes 0.
int HeldColorChannel(int value) { return std::clamp(value, 0, 255); }

// Changes only the parts the element gives, reading position and size separately: with only
// clipRectSize the corner stays at 0,0. Float values are truncated to whole pixels.
Rect ReadClip(XmlNode element, Rect clip)
{
    PlixVector2 value;
    if (ReadComixValue(element, "clipRectPos", value)) {
        clip.x = static_cast<int>(value.x);
        clip.y = static_cast<int>(value.y);
    }
    if (ReadComixValue(element, "clipRectSize", value)) {
        clip.width = static_cast<int>(value.x);
        clip.height = static_cast<int>(value.y);
    }
    return clip;
}

}  // namespace

void KCComixObjectPic::Load(KCComix& comix, XmlNode element)
{
    LoadPicAttrs(comix, element);
    // The mask is resolved only when the attribute is present and not empty; otherwise Draw sets
    // no second image.
    if (XmlReadString(element, "mask", mMaskFile) && !mMaskFile.empty())
        mMask.Resolve(comix.GetAtlas(), mMaskFile, comix.Services());
    ComixPicProps& p = mInitial;
    ReadComixValue(element, "centerposGlobal", p.centerposGlobal);
    // centerposGlobal must be read before the centre because it picks the default: the cutscene's
    // middle (512,384 for a 1024x768 cutscene) or the picture's own middle.
    if (p.centerposGlobal)
        p.centerpos = {static_cast<float>(comix.width) / 2.0f, static_cast<float>(comix.height) / 2.0f};
    else
        p.centerpos = {static_cast<float>(mPicture.GetWidth()) / 2.0f, static_cast<float>(mPicture.GetHeight()) / 2.0f};
    // An explicit centerpos replaces either default.
    ReadComixValue(element, "centerpos", p.centerpos);
    ReadComixValue(element, "scale", p.scale);
    ReadComixValue(element, "visible", p.visible);
    ReadComixValue(element, "staticMask", p.staticMask);
    ReadComixValue(element, "alpha", p.alpha);
    ReadComixValue(element, "angle", p.angle);
    p.clip = ReadClip(element, p.clip);
    // Copies mInitial into mCurrent, so both drawing and actors start from the loaded values.
    Reset();
}

void KCComixObjectPic::LoadPicAttrs(KCComix& comix, XmlNode element)
{
    XmlReadString(element, "file", mFile);
    mPicture.Resolve(comix.GetAtlas(), mFile, comix.Services());
    // A picture that failed to resolve only logs a warning; loading goes on.
    if (mPicture.IsEmpty())
        LogMessage("WARNING: Can not load %s", mFile.c_str());
    ReadComixValue(element, "pos", mInitial.pos);
    ReadComixValue(element, "offset", mInitial.offset);
    ReadComixValue(element, "maskStaticPos", mInitial.maskStaticPos);
    // White is set before the colour read so that a missing attribute leaves the picture untinted.
    mInitial.color = Color::White;
    XmlReadColor(element, "color", mInitial.color);
}

Plix::Matrix3x3 KCComixObjectPic::BuildMatrix() const
{
    const ComixPicProps& p = mCurrent;
    Plix::Matrix3x3 m;
    const PlixVector2 r = p.pos + p.offset;
    // Scale and turn pivot on the centre: it is moved to the origin, scaled, rotated, moved back,
    // then everything is translated to pos + offset. With scale 1 and angle 0 only that last
    // translation is kept.
    if (p.scale != 1.0f || p.angle != 0.0f) {
        PlixVector2 c = p.centerpos;
        // The centre is shifted by the atlas entry's offset. A global centre is made relative to
        // the picture by subtracting pos + offset: centre 512,384 with pos 100,50 gives 412,334.
        if (const AtlasEntry* entry = mPicture.GetEntry())
            c -= PlixVector2{static_cast<float>(entry->offsetX), static_cast<float>(entry->offsetY)};
        if (p.centerposGlobal)
            c -= r;
        m.Translate(-c.x, -c.y);
        // A zero scale is never applied here; Draw does not draw such a picture at all.
        if (p.scale != 0.0f)
            m.Scale(p.scale, p.scale);
        if (p.angle != 0.0f)
            m.RotateDegrees(p.angle);
        m.Translate(c.x, c.y);
    }
    m.Translate(r.x, r.y);
    return m;
}

void KCComixObjectPic::Draw(Plix::Graphics& g)
{
    const ComixPicProps& p = mCurrent;
    Plix::Image* image = mPicture.GetImage();
    // A picture scaled to nothing is not there (unscaled it would flash up at full size).
    if (!p.visible || !image || p.scale == 0.0f)
        return;
    const Rect source = mPicture.GetSourceRect();
    // A source rectangle with no area draws nothing.
    if (source.width <= 0 || source.height <= 0)
        return;
    const Plix::Matrix3x3 matrix = BuildMatrix();
    const PlixVector2 displacement = mPicture.GetDisplacement();

    // The mask is drawn through the second-image fields of the graphics context. A static mask
    // stays put at maskStaticPos, while any other mask follows the picture's own matrix.
    if (Plix::Image* mask = mMask.GetImage()) {
        g.mSecondImage = mask;
        g.mSecondSrcRect = mMask.GetSourceRect();
        // An atlas mask is placed by its entry's offset and original size; a plain one uses its
        // source rectangle.
        if (const AtlasEntry* entry = mMask.GetEntry())
            g.mSecondRect = Rect(entry->offsetX, entry->offsetY, entry->origWidth, entry->origHeight);
        else
            g.mSecondRect = g.mSecondSrcRect;
        if (p.staticMask) {
            Plix::Matrix3x3 fixed;
            fixed.Translate(p.maskStaticPos.x, p.maskStaticPos.y);
            g.mSecondMatrix = fixed;
        } else {
            g.mSecondMatrix = matrix;
        }
    }
    // The clip, tint flag and colour are saved so they can be restored after the draw.
    const Rect savedClip = g.mClipRect;
    const bool savedColorize = g.GetColorizeImages();
    const Color savedColor = g.GetColor();
    g.SetClipRect(p.clip);
    g.SetColorizeImages(true);
    // Colours and alphas from the file or from actors may lie outside a channel's range.
    const float alpha = std::clamp(p.alpha, 0.0f, 1.0f);
    // Alpha is truncated to a channel value: 0.5 gives 127.
    g.SetColor(Color(HeldColorChannel(p.color.red), HeldColorChannel(p.color.green), HeldColorChannel(p.color.blue),
                     static_cast<int>(alpha * 255.0f)));
    g.DrawImageMatrix(*image, matrix, source, displacement.x, displacement.y);
    g.mClipRect = savedClip;
    g.SetColorizeImages(savedColorize);
    g.SetColor(savedColor);
    // The second-image fields are reset to defaults rather than restored, so later draws are not
    // masked.
    g.mSecondImage = nullptr;
    g.mSecondSrcRect = Rect();
    g.mSecondRect = Rect();
    g.mSecondMatrix = Plix::Matrix3x3();
}
