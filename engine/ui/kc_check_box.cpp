/*
 * Builds a check box from a description and keeps exactly one of its six pictures visible. LoadXml
 * reads the common attributes, then loads each texture node it finds into layer 0 and records it
 * in the checked or unchecked slot array. Update hides every slot picture and shows the one picked
 * by state, the disabled flag and the pointer. Mouse enter, leave and release mark the widget
 * dirty, so the next update redraws the pick; a release flips the state only with the pointer over
 * the box, then tells the listener.
 */
#include "engine/ui/kc_check_box.h"

#include "engine/app/kc_engine.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "engine/xml/xml_access.h"
#include "framework/widgets/button_listener.h"

namespace {

// Indexed by slot: normal, over, disabled, the order of kSlotNormal, kSlotOver and kSlotDisabled.
const char* const kUncheckedIds[] = {"normal", "over", "disabled"};
const char* const kCheckedIds[] = {"check_normal", "check_over", "check_disabled"};

// The first frame has a loaded picture.
bool FirstFrameHasImage(const KCTexture* texture)
{
    return texture && !texture->mFrames.empty() && texture->mFrames[0].GetDesc() &&
           texture->mFrames[0].GetDesc()->GetImage();
}

}  // namespace

// The id is the object's own address, so no two live boxes share an id.
KCCheckBox::KCCheckBox(KCCandyWidget* parent, Plix::ButtonListener* listener)
    : KCCandyWidget(parent), mId(reinterpret_cast<intptr_t>(this)), mListener(listener)
{
}

KCCheckBox::~KCCheckBox() = default;

void KCCheckBox::LoadXml(XmlNode element, KCEngine* engine)
{
    // The global engine may also be null; the pictures then load without a registry.
    if (!engine) {
        engine = gKCEngine;
    }
    KCCandyWidget::LoadXml(element);
    for (bool checked : {false, true}) {
        const char* const* ids = checked ? kCheckedIds : kUncheckedIds;
        KCTexture** slots = checked ? mCheckedTextures : mUncheckedTextures;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            // A missing node leaves the slot null on a fresh box, so a state can lack any of its
            // pictures.
            XmlNode node = XmlSelectNode(element, "texture[@id=$id]", {{"id", ids[slot]}});
            if (!node) {
                continue;
            }
            auto* texture = new KCTexture;
            if (engine && engine->GetTextureRegistry()) {
                // Width and height come from the common attributes read just above.
                texture->LoadXml(node, *engine->GetTextureRegistry(), width, height);
            } else {
                texture->LoadXml(node, width, height);
            }
            // The widget owns the picture through AddTexture; the slot arrays only point to it.
            AddTexture(0, texture);
            slots[slot] = texture;
        }
    }
}

KCTexture* KCCheckBox::GetStateTexture(bool checked, int slot) const
{
    if (slot < 0 || slot >= kSlotCount) {
        return nullptr;
    }
    return checked ? mCheckedTextures[slot] : mUncheckedTextures[slot];
}

void KCCheckBox::SetChecked(bool checked)
{
    mChecked = checked;
    MarkDirty();
}

void KCCheckBox::Update()
{
    KCCandyWidget::Update();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (KCTexture* texture : {mCheckedTextures[slot], mUncheckedTextures[slot]}) {
            if (texture) {
                // Every slot picture of both states is hidden first, so that at most one shows.
                texture->mVisible = false;
            }
        }
    }
    KCTexture* const* state = mChecked ? mCheckedTextures : mUncheckedTextures;
    KCTexture* shown = state[kSlotNormal];
    // Disabled wins over hover. Hover picks the over picture only when its first frame has a
    // loaded image. Example: checked, enabled, pointer over, check_over without an image:
    // check_normal shows. With an empty disabled slot, a disabled box shows nothing.
    if (disabled) {
        shown = state[kSlotDisabled];
    } else if (isOver && FirstFrameHasImage(state[kSlotOver])) {
        shown = state[kSlotOver];
    }
    if (shown) {
        shown->mVisible = true;
    }
}

void KCCheckBox::Draw(Plix::Graphics& g)
{
    // Sets the colour the base draw uses for the pictures.
    ApplyOpacity(g);
    KCCandyWidget::Draw(g);
}

void KCCheckBox::OnMouseEnter()
{
    KCCandyWidget::OnMouseEnter();
    MarkDirty();
}

void KCCheckBox::OnMouseLeave()
{
    KCCandyWidget::OnMouseLeave();
    MarkDirty();
}

void KCCheckBox::OnMouseButtonUp(int mx, int my, int button, int clickCount)
{
    (void)mx;
    (void)my;
    (void)button;
    (void)clickCount;
    // A release off the box leaves the state as it was, but the listener still hears it.
    if (isOver) {
        mChecked = !mChecked;
    }
    MarkDirty();
    // Last: a screen may delete or hide the box in answer.
    if (mListener) {
        mListener->OnButtonRelease(mId);
    }
}
