#include "engine/ui/kc_text.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>

#include "engine/app/dev_settings.h"
#include "engine/app/kc_engine.h"
#include "engine/fonts/kc_font.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"
#include "engine/textures/kc_texture.h"
#include "engine/ui/text_attr.h"
#include "engine/ui/widget_xml.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/font.h"
#include "framework/draw/graphics.h"
#include "graphics/software/ink_box.h"
#include "graphics/software/memory_image.h"

namespace {

const Rect kScreen(0, 0, KCCandyWidget::kScreenWidth, KCCandyWidget::kScreenHeight);
// A text image larger than this on either side is not made (a size from a file could ask for any amount).
constexpr int kMaxImageSide = 4096;
// Layout positions far outside the image are held here, where they still draw nothing, so that offsets from a
// file cannot overflow the layout's arithmetic.
constexpr int64_t kMaxLayoutPosition = 1 << 24;

int LayoutPosition(int64_t value)
{
    return static_cast<int>(std::clamp(value, -kMaxLayoutPosition, kMaxLayoutPosition));
}
constexpr const char* kPassNames[KCText::kPassCount] = {"shadow", "stroke", "normal", "gradient"};

bool HasPicture(const KCTexture* texture)
{
    return texture && !texture->mFrames.empty() && !texture->mFrames.front().IsEmpty();
}

}  // namespace

KCText::KCText(KCCandyWidget* parent) : KCCandyWidget(parent), mEngine(gKCEngine) {}

KCText::~KCText() = default;

void KCText::LoadXml(XmlNode element)
{
    KCCandyWidget::LoadXml(element);

    std::string label;
    if (XmlReadString(element, "label", label)) {
        if (label.size() > kMaxLabel) {
            label.resize(kMaxLabel);
        }
        const LocTable* loc = mEngine ? mEngine->GetLocTable() : nullptr;
        SetText(loc ? loc->Get(label) : std::u16string());
    } else {
        SetText(std::u16string());
    }

    XmlReadUiInt(element, "line_spacing", mLineSpacing);
    XmlReadUiInt(element, "justify", mJustify);
    XmlReadUiInt(element, "fps", mFps);
    XmlReadUiInt(element, "valign", mVAlign);
    XmlReadUiInt(element, "hoffset", mHOffset);
    XmlReadUiInt(element, "woffset", mWOffset);
    XmlReadBool(element, "oneshot", mOneShot);

    KCFont* fonts = mEngine ? mEngine->GetFonts() : nullptr;
    for (int pass = 0; pass < kPassCount; ++pass) {
        if (const std::optional<TextAttr> attr = ReadTextAttr(element, kPassNames[pass], fonts)) {
            SetTextAttr(pass, attr->font, attr->color, attr->disabledColor);
        }
    }

    const struct {
        const char* id;
        int layer;
    } backgrounds[] = {{"normal", 0}, {"disabled", 1}};
    for (const auto& background : backgrounds) {
        XmlNode node = XmlSelectNode(element, "texture[@id=$id]", {{"id", background.id}});
        if (node) {
            AddTexture(background.layer, LoadWidgetTexture(node, mBaseRect.width, mBaseRect.height));
        }
    }
}

void KCText::SetText(const std::u16string& text)
{
    mSourceText = text;
    mVarCache.clear();
    mExpansionValid = false;
    WakeUpdate();
    if (text.empty()) {
        // Nothing would ever be expanded from an empty source: blank what was shown.
        mExpandedText.clear();
        mVisibleLength = 0;
        mImageValid = false;
    }
}

void KCText::SetTextAttr(int pass, Plix::Font* font, const Color& color, const Color& disabledColor)
{
    if (pass < 0 || pass >= kPassCount) {
        return;
    }
    mFonts[pass] = font;
    mColors[pass] = color;
    mDisabledColors[pass] = disabledColor;
    mImageValid = false;
}

void KCText::SetVisibleLength(int length)
{
    // The draw compares it with the length the cached image shows: an unchanged length costs no new layout.
    mVisibleLength = length;
    WakeUpdate();  // the next update shows the whole text again
}

void KCText::SetImageAll(const ImageHandle& handle)
{
    for (int layer : {0, 1}) {
        if (KCTexture* texture = GetTexture(layer, 0)) {
            texture->ResetToImage(handle);
        }
    }
    WakeUpdate();
}

void KCText::SetImage(int which, const ImageHandle& handle, const Rect& sourceRect)
{
    if (which != 0 && which != 1) {
        return;
    }
    if (KCTexture* texture = GetTexture(which, 0)) {
        texture->SetImageRect(handle, sourceRect);
    }
    WakeUpdate();
}

void KCText::SetDisabled(bool disable)
{
    Plix::Widget::SetDisabled(disable);
    mImageValid = false;
}

void KCText::Deactivate()
{
    KCCandyWidget::Deactivate();
    mImage.reset();
    mImageValid = false;
}

// --- expansion ---------------------------------------------------------------------------------------------------

bool KCText::VariablesChanged()
{
    KCTextVars* vars = mEngine ? mEngine->GetTextVars() : nullptr;
    if (!vars) {
        return false;
    }
    for (const auto& [name, value] : mVarCache) {
        if (vars->Get(name) != value) {
            return true;
        }
    }
    return false;
}

std::u16string KCText::ExpandSource(std::map<std::string, std::u16string>* used)
{
    if (KCTextVars* vars = mEngine ? mEngine->GetTextVars() : nullptr)
        return vars->Expand(mSourceText, used);
    // Without variables every marker reads as empty.
    return KCTextVars().Expand(mSourceText);
}

void KCText::SetExpandedText(std::u16string expanded)
{
    // The image made from the same text (its fonts, colours and look unchanged, which clear it themselves) stays.
    if (expanded != mExpandedText) {
        mExpandedText = std::move(expanded);
        mImageValid = false;
    }
}

void KCText::Expand()
{
    mExpansionValid = true;
    mVarCache.clear();
    SetExpandedText(ExpandSource(&mVarCache));
}

void KCText::ExpandAhead()
{
    if (mExpansionValid || mSourceText.empty() || !IsVisibleInTree())
        return;
    SetExpandedText(ExpandSource(nullptr));
    mVisibleLength = static_cast<int>(mExpandedText.size());
}

void KCText::MakeImageAhead()
{
    if (mOverrideImage || mSourceText.empty())
        return;
    SetExpandedText(ExpandSource(nullptr));
    mVisibleLength = static_cast<int>(mExpandedText.size());
    MakeImage(mVisibleLength);
}

bool KCText::MakeImage(int count)
{
    const int w = mBaseRect.width;
    const int h = mBaseRect.height;
    if (mExpandedText.empty() || w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
        return false;
    if (!mImage || mImage->GetWidth() != w || mImage->GetHeight() != h) {
        mImage = std::make_unique<Plix::MemoryImage>();
        mImage->Create(w, h);
        mImageValid = false;
    }
    if (!mImageValid || count != mRenderedLength) {
        mImageValid = true;
        mRenderedLength = count;
        mImage->Clear();
        RenderImage(*mImage, count);
        mInk = Plix::InkBox(*mImage);
    }
    return true;
}

void KCText::UpdateBackgrounds()
{
    // Layer 1 replaces layer 0 while the text is disabled and has a picture for it; an enabled text hides it.
    const bool disabledLook = disabled && HasPicture(GetTexture(1, 0));
    for (auto& [layer, texture] : mTextures) {
        if (layer == 0) {
            texture->mVisible = !disabledLook;
        } else if (layer == 1 && (disabledLook || !disabled)) {
            texture->mVisible = disabledLook;
        }
    }
}

bool KCText::ExpansionRests() const
{
    // Shown, a text expands its source again when it is new or a variable it reads may have changed: only one
    // expanded already and reading none rests.
    return mSourceText.empty() || (mExpansionValid && mVarCache.empty()) || !IsVisibleInTree();
}

bool KCText::UpdateIsIdle() const
{
    return IsOfExactly(typeid(KCText)) && !disabled && UpdateRests() && ExpansionRests();
}

bool KCText::UpdateCoasts() const
{
    return IsOfExactly(typeid(KCText)) && UpdateRestsButFrames() && ExpansionRests();
}

void KCText::CoastUpdate()
{
    if (!mSourceText.empty() && IsVisibleInTree()) {
        // Shown since, or reading variables: the whole update.
        if (!mExpansionValid || !mVarCache.empty()) {
            Update();
            return;
        }
        mVisibleLength = static_cast<int>(mExpandedText.size());
    }
    UpdateBackgrounds();
    KCCandyWidget::CoastUpdate();
}

void KCText::PayCoastSteps(uint32_t steps, int frameMs)
{
    UpdateBackgrounds();
    KCCandyWidget::PayCoastSteps(steps, frameMs);
}

void KCText::Update()
{
    if (IsVisibleInTree() && !mSourceText.empty()) {
        if (mExpansionValid && VariablesChanged()) {
            mExpansionValid = false;
        }
        if (!mExpansionValid) {
            Expand();
            SendEffectMessage("onchange");
        }
        // The effect runs in the base update below: a typing effect shortens this again before the draw.
        mVisibleLength = static_cast<int>(mExpandedText.size());
    }
    UpdateBackgrounds();
    KCCandyWidget::Update();
}

// --- drawing -----------------------------------------------------------------------------------------------------

void KCText::RenderImage(Plix::MemoryImage& image, int count)
{
    Plix::Font* normal = mFonts[kPassNormal];
    if (!normal) {
        return;
    }
    Plix::Graphics g(&image);
    g.SetFont(normal);
    const int w = mBaseRect.width;
    const int h = mBaseRect.height;
    Rect layout;
    if (mVAlign == -1 || mVAlign == 0 || mVAlign == 1) {
        int64_t top = mHOffset;
        int layoutHeight = h;
        if (mVAlign != -1) {
            layoutHeight = g.MeasureWrappedText(w, mExpandedText, mLineSpacing);
            const int64_t room = static_cast<int64_t>(h) - layoutHeight;
            top += mVAlign == 0 ? room / 2 : room;
        }
        layout = Rect(LayoutPosition(mWOffset), LayoutPosition(top), w, layoutHeight);
    }
    for (int pass = 0; pass < kPassCount; ++pass) {
        if (!mFonts[pass]) {
            continue;
        }
        g.SetFont(mFonts[pass]);
        g.SetColor(disabled ? mDisabledColors[pass] : mColors[pass]);
        g.DrawWrappedText(layout, mExpandedText, mLineSpacing, mJustify, nullptr, count);
    }
}

void KCText::Draw(Plix::Graphics& g)
{
    if (mOverrideImage) {
        g.DrawImageSized(*mOverrideImage, 0, 0, width, height);
        return;
    }
    ApplyOpacity(g);
    KCCandyWidget::Draw(g);

    const int w = mBaseRect.width;
    const int h = mBaseRect.height;
    // The typing effect may ask for more than there is, or for less than nothing.
    if (MakeImage(std::clamp(mVisibleLength, 0, static_cast<int>(mExpandedText.size())))) {
        Plix::Matrix3x3 matrix = GetTransform();
        matrix.Translate(static_cast<float>(mContentOffset[0]), static_cast<float>(mContentOffset[1]));
        ApplyOpacity(g);  // the particles may have changed the colour
        g.mClipRect = GetBoundsForTransform(matrix).Intersection(kScreen);
        // Most of a text's box is clear: the draw writes only where its ink can reach, which matters once it is
        // scaled up (a splash falling from four times its size).
        g.DrawImageMatrixWithin(*mImage, matrix, Rect(0, 0, w, h), 0.0f, 0.0f, Plix::InkClip(matrix, mInk));
    }

    if (DebugSettings::IsDebugEnabled() && DebugSettings::Get() && DebugSettings::Get()->DrawOutlines) {
        g.SetColor(Color(0, 0, 0, g.GetColor().alpha));
        g.DrawRect(0, 0, width, height);
    }
}
