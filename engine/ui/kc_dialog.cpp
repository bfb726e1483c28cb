/*
 * Makes a dialog: a candy widget that loads its background and its named child elements from a
 * description, passes Return, Escape and button ids up to the nearest enclosing dialog, and can
 * put itself on the widget manager's modal stack. Modality has two flags, mModal (wanted) and
 * mModalRegistered (pushed), plus the manager that was pushed to. Activate, SetModal and LoadXml
 * push at most once; Deactivate, SetModal and the destructor remove at most once. Children are
 * made through the widget type table and added by name, and loading stops at a fixed nesting
 * depth.
 */
#include "engine/ui/kc_dialog.h"

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/textures/image_handle.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/widget_factory.h"
#include "engine/xml/xml_access.h"
#include "framework/app/plix_app_base.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_manager.h"
#include "platform/window/virtual_keys.h"

// Sets the transform inputs to the plain placement: unit scale, no scale point, no turn.
KCDialog::KCDialog(KCCandyWidget* parent, KCEngine* engine) : KCCandyWidget(parent), mEngine(engine)
{
    mScale = 1.0f;
    mScalePoint[0] = 0;
    mScalePoint[1] = 0;
    mAngle = 0;
}

KCDialog::~KCDialog()
{
    // A modal level left on the stack would name a widget that no longer exists.
    UnregisterModal();
}

bool KCDialog::UpdateIsIdle() const
{
    // A screen of its own may do more in its update.
    return IsOfExactly(typeid(KCDialog)) && UpdateRests();
}

void KCDialog::Draw(Plix::Graphics& g)
{
    ApplyOpacity(g);
    const DebugSettings* debug = DebugSettings::Get();
    if (!(debug && DebugSettings::IsDebugEnabled() && debug->DrawOutlines)) {
        KCCandyWidget::Draw(g);
        return;
    }
    // The pictures leave their clip behind; the outline is drawn in the widget's own coordinates.
    g.PushState();
    KCCandyWidget::Draw(g);
    g.PopState();
    // The outline is black at the alpha ApplyOpacity set, so it fades with the dialog. Its corners
    // are (0, 0) and (width - 1, height - 1).
    g.SetColor(Color(0, 0, 0, g.GetColor().GetAlpha()));
    g.DrawRect(0, 0, width - 1, height - 1);
}

void KCDialog::DrawStretched(Plix::Graphics& g, const Rect& dest)
{
    ApplyOpacity(g);
    KCCandyWidget::DrawStretched(g, dest);
}

void KCDialog::OnMouseButtonDown(int mx, int my, int button, int clickCount)
{
    // The target hears the press first, with the same coordinates the dialog received.
    if (mMouseDownTarget) {
        mMouseDownTarget->OnMouseButtonDown(mx, my, button, clickCount);
    }
    Plix::Widget::OnMouseButtonDown(mx, my, button, clickCount);
}

void KCDialog::OnKeyDown(int key)
{
    // Return and Escape never reach the base handler: they go to the enclosing dialog, or are
    // dropped when there is none.
    if (key == static_cast<int>(plat::vk::VK_RETURN) || key == static_cast<int>(plat::vk::VK_ESCAPE)) {
        if (KCDialog* enclosing = mParent ? mParent->AsDialog() : nullptr) {
            enclosing->OnKeyDown(key);
        }
        return;
    }
    KCCandyWidget::OnKeyDown(key);
}

void KCDialog::Activate()
{
    KCCandyWidget::Activate();
    // Only a dialog that wants modality registers on activation.
    if (mModal) {
        RegisterModal();
    }
}

void KCDialog::Deactivate()
{
    KCCandyWidget::Deactivate();
    // The level is removed whatever mModal says; with nothing registered the call returns at once.
    UnregisterModal();
}

void KCDialog::OnButton(intptr_t id)
{
    // The climb ends at the first parent that is not a dialog (the board, for one).
    if (KCDialog* enclosing = mParent ? mParent->AsDialog() : nullptr) {
        enclosing->OnButton(id);
    }
}

void KCDialog::SetModal(bool modal)
{
    mModal = modal;
    // Takes effect at once, visible or not.
    if (modal) {
        RegisterModal();
    } else {
        UnregisterModal();
    }
}

void KCDialog::SetBackgroundImage(const ImageHandle& image, const Rect& sourceRect)
{
    // Without a background texture the call does nothing.
    if (KCTexture* background = GetBackgroundTexture()) {
        background->SetImageRect(image, sourceRect);
    }
}

Plix::WidgetManager* KCDialog::Manager() const
{
    // The engine serves as the application when it is set, else the global app. Without a manager,
    // modality is not registered.
    Plix::PlixAppBase* app = mEngine ? static_cast<Plix::PlixAppBase*>(mEngine) : Plix::gPlixApp;
    return app ? app->GetWidgetManager() : nullptr;
}

void KCDialog::RegisterModal()
{
    // Stops a second push of the same dialog.
    if (mModalRegistered) {
        return;
    }
    Plix::WidgetManager* manager = Manager();
    if (!manager) {
        return;
    }
    manager->PushModal(this);
    // Kept so that removal goes to the manager that was pushed to.
    mModalManager = manager;
    mModalRegistered = true;
}

void KCDialog::UnregisterModal()
{
    if (!mModalRegistered) {
        return;
    }
    // Cleared before the call, so a nested UnregisterModal reached through RemoveModal returns at
    // once.
    mModalRegistered = false;
    Plix::WidgetManager* manager = mModalManager;
    mModalManager = nullptr;
    if (!manager) {
        return;
    }
    manager->RemoveModal(this);
}

int KCDialog::Nesting() const
{
    // Counts ancestors. Example: a dialog under a board that has no parent has depth 1.
    int depth = 0;
    for (const KCCandyWidget* up = mParent; up; up = up->GetParent()) {
        ++depth;
    }
    return depth;
}

void KCDialog::LoadByName(XmlNode node, const std::string& name)
{
    // Only an element of that name and type kcdialog is loaded; when none matches, the dialog
    // stays as it was.
    const XmlNode element = XmlSelectNode(node, "element[@name=$name and @type='kcdialog']", {{"name", name}});
    if (element) {
        LoadXml(element);
    }
}

void KCDialog::LoadXml(XmlNode element)
{
    KCCandyWidget::LoadXml(element);

    if (const XmlNode picture = XmlSelectNode(element, "texture[@id='normal']")) {
        // Without a registry the picture loads no frames, so it is skipped with the warning below.
        TextureRegistry* registry = mEngine ? mEngine->GetTextureRegistry() : nullptr;
        auto background = std::make_unique<KCTexture>();
        if (registry) {
            background->LoadXml(picture, *registry, width, height);
        }
        // The background is kept only if at least one frame holds a picture; otherwise the
        // unique_ptr deletes it.
        const bool registered = std::any_of(background->mFrames.begin(), background->mFrames.end(),
                                            [](const ImageHandle& frame) { return !frame.IsEmpty(); });
        if (registered) {
            AddTexture(0, background.release());
        } else {
            std::string id;
            XmlReadString(picture, "texture", id);
            LogMessage("WARNING: dialog background '%s' is not a registered picture; skipped", id.c_str());
        }
    }

    bool modal = false;
    // An absent attribute keeps the current setting. A false value does not remove a level already
    // registered.
    if (XmlReadBool(element, "modal", modal)) {
        mModal = modal;
        // A dialog the description made visible is active already: it takes the input now.
        if (mModal && IsVisibleInTree()) {
            RegisterModal();
        }
    }

    // At depth kMaxNesting or deeper no children are built, though the dialog's own attributes and
    // background are loaded. The warning appears only when child elements were there.
    if (Nesting() >= kMaxNesting) {
        if (XmlSelectNode(element, "element")) {
            LogMessage("WARNING: dialog elements nested deeper than %d levels; skipped", kMaxNesting);
        }
        return;
    }
    for (const XmlNode child : XmlSelectNodes(element, "element")) {
        LoadChild(child);
    }
}

void KCDialog::LoadChild(XmlNode element)
{
    std::string type;
    std::string name;
    const bool hasType = XmlReadString(element, "type", type);
    const bool hasName = XmlReadString(element, "name", name);
    // Type is checked first; a missing name then shows as empty in this message.
    if (!hasType) {
        LogMessage("WARNING: ui element '%s' has no type; skipped", name.c_str());
        return;
    }
    const WidgetType* kind = FindWidgetType(type);
    if (!kind) {
        LogMessage("WARNING: ui element '%s' of type '%s': unknown type; skipped", name.c_str(), type.c_str());
        return;
    }
    if (!hasName) {
        LogMessage("WARNING: ui element of type '%s' has no name; skipped", type.c_str());
        return;
    }
    // The type's maker may return null, and the element is then skipped without a message.
    std::unique_ptr<KCCandyWidget> widget = kind->make(*this, element);
    if (!widget) {
        return;
    }
    // The effect hears oncreate before the child is added under its name.
    widget->SendEffectMessage("oncreate");
    // If the name is already taken, the lookup by name keeps the first child.
    AddChild(name, widget.release());
}
