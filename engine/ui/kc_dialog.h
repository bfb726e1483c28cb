#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/kc_candy_widget.h"
#include "engine/xml/xml_node.h"
#include "framework/draw/rect.h"
#include "framework/widgets/button_listener.h"

class ImageHandle;
class KCEngine;

namespace Plix {
class WidgetManager;
}

// The container every screen, in-game dialog and the engine's full-screen root derive from. It builds its children
// from an `element` of the ui description (a background picture, a modal flag and one widget per nested
// `element`), hears the clicks of the buttons it made and hands them to OnButton, which screens override; a click
// nobody handles climbs to the enclosing dialog. A modal dialog holds the input exactly while it and its
// ancestors are visible.
class KCDialog : public KCCandyWidget, public Plix::ButtonListener {
public:
    // Dialog descriptions nested deeper than this are not built (their elements are skipped).
    static constexpr int kMaxNesting = 32;

    // engine: reaches the widget manager and the picture registry; null: the running application's manager
    // and no pictures.
    KCDialog(KCCandyWidget* parent, KCEngine* engine);
    ~KCDialog() override;

    void Draw(Plix::Graphics& g) override;
    bool UpdateIsIdle() const override;
    // The mouse-down target hears every press first.
    void OnMouseButtonDown(int mx, int my, int button, int clickCount) override;
    // Enter and Esc climb to the enclosing dialog, as unhandled clicks do (a text field hands them to the
    // dialog around it, which may be a panel inside the screen that decides); other keys: the widget's own.
    void OnKeyDown(int key) override;
    // Registers a modal dialog as it becomes active, and takes it off the modal stack as it stops.
    void Activate() override;
    void Deactivate() override;
    void DrawStretched(Plix::Graphics& g, const Rect& dest) override;
    KCDialog* AsDialog() override { return this; }

    // The common attributes, the "normal" background picture, modal, then one child per nested `element` whose
    // type keyword is known and which has a name. Bad elements are skipped with a log line; the rest loads.
    virtual void LoadXml(XmlNode element);
    // Loads the `element` of that name and type "kcdialog" below node; nothing when there is none.
    virtual void LoadByName(XmlNode node, const std::string& name);
    // A click on a button this dialog made; the id is the button's address. Unhandled, it goes to the
    // enclosing dialog (if the parent is one).
    virtual void OnButton(intptr_t id);
    // Modal at once: true pushes on the modal stack even while hidden; false takes it off.
    virtual void SetModal(bool modal);
    // The first background picture shows that picture and rectangle; nothing without a background.
    virtual void SetBackgroundImage(const ImageHandle& image, const Rect& sourceRect);

    void OnButtonRelease(intptr_t id) override { OnButton(id); }

    // The first picture of layer 0, or null.
    KCTexture* GetBackgroundTexture() const { return GetTexture(0, 0); }
    // Not owned; it must outlive the dialog or be cleared first.
    void SetMouseDownTarget(Plix::Widget* target) { mMouseDownTarget = target; }
    KCEngine* GetEngine() const { return mEngine; }
    bool IsModal() const { return mModal; }
    bool IsModalRegistered() const { return mModalRegistered; }

protected:
    bool mModal = false;
    Plix::Widget* mMouseDownTarget = nullptr;
    KCEngine* mEngine;
    bool mModalRegistered = false;

private:
    Plix::WidgetManager* Manager() const;
    void RegisterModal();
    // Takes this dialog's level off the modal stack wherever it stands.
    void UnregisterModal();
    // How many dialogs enclose this one.
    int Nesting() const;
    void LoadChild(XmlNode element);

    // The manager this dialog's modal level was pushed on.
    Plix::WidgetManager* mModalManager = nullptr;
};
