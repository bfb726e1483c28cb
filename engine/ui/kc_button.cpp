/*
 * Implements a button widget with up to four state pictures (normal, over, down, disabled), a
 * caption drawn in up to four text passes, hover and click sounds, and a listener for enter,
 * leave, hover, press, hold and release. LoadXml reads the layout attributes, the state textures
 * by id and the text attributes of each pass. Update picks which state picture is visible from
 * disabled, down, over and lit. Draw renders the caption into an offscreen image of the widget's
 * base size and reuses it until mCaptionValid is cleared by a label, colour, state or mouse
 * change.
 */
#include "engine/ui/kc_button.h"

#include <optional>
#include <typeinfo>

#include "engine/app/content_names.h"
#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/audio/sound_manager.h"
#include "engine/fonts/kc_cursor_manager.h"
#include "engine/fonts/kc_font.h"
#include "engine/text/loc_table.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/text_attr.h"
#include "engine/ui/widget_xml.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/button_listener.h"
#include "framework/widgets/widget_manager.h"
#include "graphics/software/memory_image.h"

namespace {

// kLayerIds is indexed by the layer constants' values and kPassIds by pass number, so each entry
// must sit at its constant's position.
const char* const kLayerIds[] = {"normal", "over", "down", "disabled"};
const char* const kPassIds[] = {"shadow", "stroke", "normal", "gradient"};

KCEngine* EngineOr(KCEngine* engine)
{
    // A null argument falls back to the global engine, which can itself be null; every use below
    // checks the result.
    return engine ? engine : gKCEngine;
}

// A picture loaded from the element, sized by default to the widget.
KCTexture* LoadTexture(XmlNode element, KCEngine* engine, int width, int height)
{
    auto* texture = new KCTexture;
    // With no engine, or no texture registry, the texture reads the element through the overload
    // that takes no registry.
    if (engine && engine->GetTextureRegistry()) {
        texture->LoadXml(element, *engine->GetTextureRegistry(), width, height);
    } else {
        texture->LoadXml(element, width, height);
    }
    return texture;
}

// The texture's first frame (or any frame) has a loaded picture.
bool HasImage(const KCTexture* texture, bool firstOnly)
{
    // An empty frame list gives false. With firstOnly false, any frame that has a loaded image is
    // enough: for example, an image on the second frame alone.
    if (!texture) {
        return false;
    }
    for (const ImageHandle& frame : texture->mFrames) {
        if (frame.GetDesc() && frame.GetDesc()->GetImage()) {
            return true;
        }
        if (firstOnly) {
            break;
        }
    }
    return false;
}

}  // namespace

KCButton::KCButton(KCCandyWidget* parent, intptr_t id, Plix::ButtonListener* listener)
    : KCCandyWidget(parent), mId(id), mListener(listener)
{
    hasAlpha = true;
}

KCButton::~KCButton() = default;

void KCButton::LoadXml(XmlNode element, KCEngine* engine)
{
    engine = EngineOr(engine);
    KCCandyWidget::LoadXml(element);

    std::string labelId;
    if (XmlReadString(element, "label", labelId)) {
        // With no engine or no localisation table the label is set empty rather than left
        // unchanged.
        SetLabel(engine && engine->GetLocTable() ? engine->GetLocTable()->Get(labelId) : std::u16string());
    }
    XmlReadUiInt(element, "line_spacing", mLineSpacing);
    XmlReadUiInt(element, "justify", mJustify);
    XmlReadUiInt(element, "valign", mValign);
    XmlReadUiInt(element, "hoffset", mHOffset);
    XmlReadUiInt(element, "woffset", mWOffset);
    XmlReadString(element, "snd_hover", mHoverSound);
    XmlReadString(element, "snd_click", mClickSound);

    for (int layer = kLayerNormal; layer <= kLayerDisabled; ++layer) {
        XmlNode node = XmlSelectNode(element, "texture[@id=$id]", {{"id", kLayerIds[layer]}});
        // Only layers with a matching texture child get a texture; the others are left without
        // one, which Update's null checks allow.
        if (node) {
            AddTexture(layer, LoadTexture(node, engine, width, height));
        }
    }

    KCFont* fonts = engine ? engine->GetFonts() : nullptr;
    for (int pass = 0; pass < kPassCount; ++pass) {
        const std::optional<TextAttr> attr = ReadTextAttr(element, kPassIds[pass], fonts);
        if (!attr) {
            continue;
        }
        // A pass without a colour is still applied, with whatever colour ReadTextAttr returned.
        if (!attr->hasColor) {
            LogMessage("WARNING: button \"%s\": textattr \"%s\" has no colour; opaque black is used",
                       GetName().c_str(), kPassIds[pass]);
        }
        SetTextAttr(pass, attr->font, attr->color, attr->hoverColor, attr->disabledColor);
    }
}

void KCButton::SetTextAttr(int pass, Plix::Font* font, const Color& color, const Color& hoverColor,
                           const Color& disabledColor)
{
    // A pass outside 0 to kPassCount - 1 is ignored, just as the getters below answer null or a
    // default Color for it.
    if (pass < 0 || pass >= kPassCount) {
        return;
    }
    mFonts[pass] = font;
    mColors[pass] = color;
    mHoverColors[pass] = hoverColor;
    mDisabledColors[pass] = disabledColor;
    // A caption already drawn in the old look would stay until the next hover.
    mCaptionValid = false;
    MarkDirty();
}

Plix::Font* KCButton::GetFont(int pass) const
{
    return pass >= 0 && pass < kPassCount ? mFonts[pass] : nullptr;
}

Color KCButton::GetTextColor(int pass) const
{
    return pass >= 0 && pass < kPassCount ? mColors[pass] : Color();
}

Color KCButton::GetTextHoverColor(int pass) const
{
    return pass >= 0 && pass < kPassCount ? mHoverColors[pass] : Color();
}

Color KCButton::GetTextDisabledColor(int pass) const
{
    return pass >= 0 && pass < kPassCount ? mDisabledColors[pass] : Color();
}

void KCButton::SetImageAll(const ImageHandle& image)
{
    // Only layers that already have a first texture take the image; no texture is created for the
    // others.
    for (int layer = kLayerNormal; layer <= kLayerDisabled; ++layer) {
        if (KCTexture* texture = GetTexture(layer, 0)) {
            texture->ResetToImage(image);
        }
    }
    MarkDirty();
}

void KCButton::SetImage(const ImageHandle& image, int layer)
{
    if (KCTexture* texture = GetTexture(layer, 0)) {
        texture->ResetToImage(image);
    }
}

void KCButton::SetLabel(const std::u16string& label)
{
    mLabel = label;
    mCaptionValid = false;
}

void KCButton::SetDisabled(bool disable)
{
    // A button enabled while the pointer is elsewhere would keep its disabled look until the next hover.
    if (disable != disabled)
        mCaptionValid = false;
    KCCandyWidget::SetDisabled(disable);
}

// --- state -------------------------------------------------------------------------------------------------------

bool KCButton::UpdateIsIdle() const
{
    // A type derived from KCButton is never reported idle. Otherwise the button is idle only with
    // no press, hover or light and a resting base. The over picture must also be absent or back on
    // frame 0, unless the button is disabled, since Update would otherwise still rewind it.
    if (!IsOfExactly(typeid(KCButton)) || isDown || isOver || mLit || !UpdateRests()) {
        return false;
    }
    const KCTexture* over = GetTexture(kLayerOver, 0);
    return disabled || !over || over->mCurrentFrame == 0;
}

bool KCButton::UpdateIgnoresMoves() const
{
    // The state's pictures follow the pointer's enters and leaves, which wake the button themselves.
    return IsOfExactly(typeid(KCButton));
}

void KCButton::Update()
{
    KCCandyWidget::Update();

    // The first picture of each state layer (GetTexture(layer, 0)), in one walk over the layers in order.
    KCTexture* textures[4] = {};
    // The walk relies on mTextures giving layers in ascending order: it stops at the first layer
    // above kLayerDisabled. Only the first texture of each state layer is taken and hidden; later
    // ones keep their visibility.
    for (const auto& [layer, texture] : mTextures) {
        if (layer > kLayerDisabled) {
            break;
        }
        if (layer >= kLayerNormal && !textures[layer]) {
            textures[layer] = texture.get();
            texture->mVisible = false;
        }
    }
    KCTexture* normal = textures[kLayerNormal];
    KCTexture* over = textures[kLayerOver];
    KCTexture* down = textures[kLayerDown];
    // The disabled picture is shown exactly while disabled. The block below is skipped then, so no
    // other state picture becomes visible.
    if (textures[kLayerDisabled]) {
        textures[kLayerDisabled]->mVisible = disabled;
    }

    if (!disabled) {
        // Whether the "over" picture has an image is asked only where the answer matters: the question takes the
        // pictures' lock, and most buttons rest unhovered with their hover animation at its start.
        const auto overUsable = [over] { return HasImage(over, false); };
        if (isDown || isOver || mLit) {
            const bool usable = overUsable();
            // The hovered look: a replacing "over" picture, else the normal one.
            KCTexture* hoverLook = usable && !over->mAdditive ? over : normal;
            if (isDown) {
                // While pressed, the down picture is shown if any of its frames has an image;
                // otherwise the hovered look stands in.
                KCTexture* shown = HasImage(down, false) ? down : hoverLook;
                if (shown) {
                    shown->mVisible = true;
                }
            } else {
                if (hoverLook) {
                    hoverLook->mVisible = true;
                }
                if (usable && over->mAdditive) {
                    over->mVisible = true;
                }
            }
        } else {
            if (normal) {
                normal->mVisible = true;
            }
            // The image check is asked last, so the lock is taken only for an over picture that
            // has moved off frame 0.
            if (over && over->mCurrentFrame != 0 && overUsable()) {
                over->mCurrentFrame = 0;  // the next hover starts its animation from the beginning
            }
        }
    }

    // This runs on every Update while the button is held with the pointer on it, so the listener
    // hears it once per update, not once per press.
    if (isDown && isOver && mListener) {
        mListener->OnButtonHeld(mId);
    }
}

// --- drawing -----------------------------------------------------------------------------------------------------

void KCButton::Draw(Plix::Graphics& g)
{
    ApplyOpacity(g);
    KCCandyWidget::Draw(g);

    // Without the normal pass's font there is nothing to lay the caption out with, so no image is made.
    if (!mLabel.empty() && mFonts[kPassNormal]) {
        const int w = mBaseRect.width;
        const int h = mBaseRect.height;
        // A base size outside 1 to kMaxCaptionSide drops the image, so no caption is drawn and no
        // oversized image is made.
        if (w <= 0 || h <= 0 || w > kMaxCaptionSide || h > kMaxCaptionSide) {
            mCaptionImage.reset();
        } else {
            // A size change makes a new image and forces a render: a base of 120 by 40 after 100
            // by 40 gets a fresh 120 by 40 image.
            if (!mCaptionImage || mCaptionImage->GetWidth() != w || mCaptionImage->GetHeight() != h) {
                mCaptionImage = std::make_unique<Plix::MemoryImage>();
                mCaptionImage->Create(w, h);
                mCaptionValid = false;
            }
            if (!mCaptionValid) {
                RenderCaption();
            }
            ApplyOpacity(g);  // the effect's particles may have left another colour
            DrawCaption(g);
        }
    }

    const DebugSettings* debug = DebugSettings::Get();
    if (debug && DebugSettings::IsDebugEnabled() && debug->DrawOutlines) {
        g.SetColor(Color(0, 0, 0, static_cast<int>(255.0f * GetEffectiveAlpha())));
        g.DrawRect(0, 0, width - 1, height - 1);
    }
}

void KCButton::RenderCaption()
{
    mCaptionImage->Clear();
    mCaptionValid = true;
    Plix::Font* layoutFont = mFonts[kPassNormal];
    const int w = mBaseRect.width;
    const int h = mBaseRect.height;
    Plix::Graphics cg(mCaptionImage.get());
    cg.SetFont(layoutFont);
    // The normal pass's font measures the text for every pass, so all passes share one rectangle
    // and the outlines stay aligned with the text.
    const int textHeight = cg.MeasureWrappedText(w, mLabel, mLineSpacing);
    Rect layout;
    // valign 0 centres: with h 40 and text 20 high, the top is at hoffset + 10. Value 1 aligns to
    // the bottom, at hoffset + 20. Any other value uses the whole height from hoffset.
    if (mValign == 0) {
        layout = Rect(mWOffset, mHOffset + (h - textHeight) / 2, w, textHeight);
    } else if (mValign == 1) {
        layout = Rect(mWOffset, mHOffset + h - textHeight, w, textHeight);
    } else {
        layout = Rect(mWOffset, mHOffset, w, h);
    }
    // Passes are drawn in index order, each over the last, so shadow lies beneath stroke, normal
    // and gradient; a pass without a font is skipped.
    for (int pass = 0; pass < kPassCount; ++pass) {
        if (!mFonts[pass]) {
            continue;
        }
        cg.SetFont(mFonts[pass]);
        // Disabled takes precedence over hover. The colour is fixed when the caption is rendered,
        // which is why each state change clears mCaptionValid.
        cg.SetColor(disabled ? mDisabledColors[pass] : isOver ? mHoverColors[pass] : mColors[pass]);
        cg.DrawWrappedText(layout, mLabel, mLineSpacing, mJustify);
    }
}

void KCButton::DrawCaption(Plix::Graphics& g)
{
    Plix::Matrix3x3 matrix = GetTransform();
    // The content offset moves the caption together with the widget's contents.
    if (mContentOffset[0] != 0 || mContentOffset[1] != 0) {
        matrix.Translate(static_cast<float>(mContentOffset[0]), static_cast<float>(mContentOffset[1]));
    }
    // The clip is replaced, not narrowed, with the transformed bounds limited to the screen.
    g.mClipRect = GetBoundsForTransform(matrix).Intersection(WholeScreen());
    g.DrawImageMatrix(*mCaptionImage, matrix, Rect(0, 0, mBaseRect.width, mBaseRect.height), 0.0f, 0.0f);
}

void KCButton::Deactivate()
{
    KCCandyWidget::Deactivate();
    // The caption image is freed while inactive; Draw makes a new one and renders it again, since
    // a missing image counts as a size mismatch.
    mCaptionImage.reset();
}

// --- mouse -------------------------------------------------------------------------------------------------------
// The listener hears last: a screen may delete or hide the button in answer.

void KCButton::OnMouseEnter()
{
    KCCandyWidget::OnMouseEnter();
    MarkDirty();
    mCaptionValid = false;
    // Both the cursor and the sound depend on the global engine; without it only the redraw and
    // the listener remain.
    if (gKCEngine) {
        if (KCCursorManager* cursors = gKCEngine->GetCursorManager()) {
            cursors->SetCursor(names::cursor::kActive);
        }
        if (SoundManager* sounds = gKCEngine->GetSoundManager(); sounds && !mHoverSound.empty()) {
            sounds->Play(mHoverSound);
        }
    }
    if (mListener) {
        mListener->OnButtonEnter(mId);
    }
}

void KCButton::OnMouseLeave()
{
    KCCandyWidget::OnMouseLeave();
    MarkDirty();
    mCaptionValid = false;
    if (gKCEngine) {
        if (KCCursorManager* cursors = gKCEngine->GetCursorManager()) {
            cursors->SetCursor(names::cursor::kNormal);
        }
    }
    if (mListener) {
        mListener->OnButtonLeave(mId);
    }
}

void KCButton::OnMouseMove(int mx, int my)
{
    if (mListener) {
        mListener->OnButtonHover(mId, mx, my);
    }
}

void KCButton::OnMouseButtonDown(int mx, int my, int button, int clickCount)
{
    (void)mx;
    (void)my;
    (void)button;
    MarkDirty();
    mCaptionValid = false;
    // A disabled button still redraws, but plays no sound and tells the listener nothing.
    if (disabled) {
        return;
    }
    // The sound plays before the listener hears, since the listener may delete or hide the button.
    if (gKCEngine && !mClickSound.empty()) {
        if (SoundManager* sounds = gKCEngine->GetSoundManager()) {
            sounds->Play(mClickSound);
        }
    }
    if (mListener) {
        mListener->OnButtonPressCount(mId, clickCount);
    }
}

void KCButton::OnMouseButtonUp(int mx, int my, int button, int clickCount)
{
    (void)mx;
    (void)my;
    (void)button;
    (void)clickCount;
    MarkDirty();
    mCaptionValid = false;
    // Released off the button, or while another window has the input: no click.
    if (isOver && manager && manager->appHasFocus && mListener) {
        mListener->OnButtonRelease(mId);
    }
}
