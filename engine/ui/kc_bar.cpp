/*
 * Loads and draws a segmented progress bar. LoadXml reads seg_width and looks up the fill and
 * empty pictures in the engine's texture registry, each cut to a source rectangle seg_width wide.
 * Draw divides the widget width by that source width into segments. It marks each segment filled
 * or empty by its position against value / max, and draws it one scaled step to the right of the
 * last. Activate and Deactivate lock and unlock the frames of both pictures.
 */
#include "engine/ui/kc_bar.h"

#include <cstdint>
#include <string>

#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/widget_xml.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/graphics.h"

namespace {

bool HasPicture(const KCTexture& texture)
{
    return !texture.mFrames.empty() && !texture.mFrames.front().IsEmpty();
}

}  // namespace

KCBar::KCBar(KCCandyWidget* parent) : KCCandyWidget(parent) {}

void KCBar::LoadXml(XmlNode element)
{
    KCCandyWidget::LoadXml(element);
    // Without a segment width the bar draws nothing.
    int segWidth = 0;
    XmlReadUiInt(element, "seg_width", segWidth);

    TextureRegistry* registry = gKCEngine ? gKCEngine->GetTextureRegistry() : nullptr;
    // Binding each id to the member it fills lets one loop read both pictures; a picture with no
    // matching child keeps whatever it had.
    const struct {
        const char* id;
        KCTexture& texture;
    } pictures[] = {{"fill", mFill}, {"empty", mEmpty}};
    for (const auto& picture : pictures) {
        XmlNode node = XmlSelectNode(element, "texture[@id=$id]", {{"id", picture.id}});
        if (!node) {
            continue;
        }
        std::string name;
        XmlReadString(node, "texture", name);
        // With no engine, or no registry, every picture is reported as not registered and left as
        // it was.
        if (!registry || !registry->Has(name)) {
            LogMessage("bar picture \"%s\": texture \"%s\" is not registered: skipped", picture.id, name.c_str());
            continue;
        }
        int u = 0;
        int v = 0;
        int h = mBaseRect.height;
        XmlReadUiInt(node, "u", u);
        XmlReadUiInt(node, "v", v);
        XmlReadUiInt(node, "height", h);
        picture.texture.ResetToImage(registry->Find(name));
        // The source width is seg_width for both pictures, and Draw reads it back from mFill as
        // the segment width; left at 0, it makes Draw return before drawing any segment.
        picture.texture.SetSrcRect(Rect(u, v, segWidth, h));
    }
}

void KCBar::SetImage(const ImageHandle& handle)
{
    mFill.ResetToImage(handle);
    mEmpty.ResetToImage(handle);
}

void KCBar::Activate()
{
    KCCandyWidget::Activate();
    mFill.LockFrames();
    mEmpty.LockFrames();
}

void KCBar::Deactivate()
{
    KCCandyWidget::Deactivate();
    mFill.UnlockFrames();
    mEmpty.UnlockFrames();
}

void KCBar::ForEachPicture(const std::function<void(ImageHandle&)>& visit)
{
    KCCandyWidget::ForEachPicture(visit);
    for (KCTexture* texture : {&mFill, &mEmpty}) {
        for (ImageHandle& handle : texture->mFrames) {
            visit(handle);
        }
    }
}

void KCBar::Draw(Plix::Graphics& g)
{
    // The scale is the product over the parent chain: a bar at 2 inside a panel at 0.5 draws
    // segments at their source width.
    float scale = mScale;
    for (const KCCandyWidget* up = mParent; up; up = up->GetParent()) {
        scale *= up->GetScale();
    }
    ApplyOpacity(g);
    if (!HasPicture(mFill) || !HasPicture(mEmpty)) {
        return;
    }
    const int segWidth = mFill.mSrcRect.width;
    if (segWidth <= 0) {
        return;
    }
    // The count comes from the unscaled width: a widget 100 wide with segments of 30 has 3
    // segments, and the 10 left over stay undrawn.
    const int count = width / segWidth;
    if (count < 1) {
        return;
    }
    const float scaled = static_cast<float>(segWidth) * scale;
    if (!(scaled >= 1.0f)) {
        return;  // segments without width (or a scale that is not a number)
    }
    constexpr float kMaxStep = 1 << 24;  // far wider than any clip
    // The cap keeps the float-to-int conversion within the range of int.
    const int step = scaled >= kMaxStep ? static_cast<int>(kMaxStep) : static_cast<int>(scaled);
    // With value 3 and max 10 the ratio is 0.3; with 4 segments, i / count is 0, 0.25, 0.5 and
    // 0.75, so the first two segments are filled.
    const float ratio = mMax != 0 ? static_cast<float>(mValue) / static_cast<float>(mMax) : 0.0f;
    // Segments right of the clip are not visible: a width from a file cannot make the loop long.
    const int64_t clipRight =
        static_cast<int64_t>(g.mClipRect.x) + g.mClipRect.width - static_cast<int64_t>(g.mTransX);
    int64_t x = 0;
    for (int i = 0; i < count && x < clipRight; ++i, x += step) {
        // Against a max of 0 any positive value fills the whole bar, any other leaves it empty.
        const bool filled =
            mMax != 0 ? static_cast<float>(i) / static_cast<float>(count) < ratio : mValue > 0;
        (filled ? mFill : mEmpty).Draw(g, Rect(static_cast<int>(x), 0, step, height));
    }
}
