// The engine's widgets driven by real input (widgets_test.sh sends it with xdotool). Once loading has finished
// the program builds the dialog "form" of the content's cfg/ui.xml into a screen above a plain background and
// shows it; the screen reports on stdout, one line each:
//   ready                  the first frames with the dialog on the screen went out
//   text T                 the edit field's text changed to T (UTF-8)
//   check C                the check box changed to C (0 or 1)
//   button NAME            a button of the dialog was clicked; the screen then hides the dialog
//   hidden                 the dialog's effect has made it invisible ("hidden at once" when the dialog went
//                          without its effect)
//   ended                  the session ended through the program's own path
//
//   widgets_app CONTENT_DIR
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "engine/app/kc_engine.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_check_box.h"
#include "engine/ui/kc_dialog.h"
#include "engine/ui/kc_edit_widget.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"
#include "engine/xml/xml_node.h"
#include "framework/draw/color.h"
#include "framework/draw/graphics.h"
#include "framework/text/string_convert.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "tests/e2e/engine_e2e_main.h"

namespace {

const Color kBackground(40, 40, 40);

void Say(const char* fmt, auto... args)
{
    std::printf(fmt, args...);
    std::fflush(stdout);
}

// What lies behind the dialog: once it is hidden, its place shows this colour again.
class Backdrop : public Plix::Widget {
public:
    void Draw(Plix::Graphics& g) override
    {
        g.SetColor(kBackground);
        g.FillRect(0, 0, width, height);
    }
};

// The dialog of the description: a click on one of its buttons is reported by the button's name and hides the
// dialog through its effect.
class FormScreen : public KCDialog {
public:
    using KCDialog::KCDialog;

    void OnButton(intptr_t id) override
    {
        for (Plix::Widget* child : children) {
            auto* button = dynamic_cast<KCButton*>(child);
            if (button && button->GetId() == id) {
                Say("button %s\n", button->GetName().c_str());
                Hide();
                mHideAsked = true;
                mHiddenAtOnce = !IsHiding();
                return;
            }
        }
    }

    bool mHideAsked = false;
    bool mHiddenAtOnce = false;
};

class WidgetsApp : public KCEngine {
public:
    using KCEngine::KCEngine;

    ~WidgetsApp() override
    {
        if (mScreen)
            GetWidgetManager()->RemoveChild(mScreen.get());
        if (mBackdrop)
            GetWidgetManager()->RemoveChild(mBackdrop.get());
    }

    void OnLoadingFinished() override
    {
        KCEngine::OnLoadingFinished();
        mBackdrop = std::make_unique<Backdrop>();
        mBackdrop->Resize(0, 0, mWidth, mHeight);
        GetWidgetManager()->AddChild(mBackdrop.get());

        std::unique_ptr<XmlDocument> document = XmlOpenDocument("cfg/ui.xml");
        const XmlNode root = document ? XmlSelectNode(document->Node(), "root") : XmlNode();
        mScreen = std::make_unique<FormScreen>(nullptr, this);
        mScreen->LoadByName(root, "form");
        mEdit = dynamic_cast<KCEditWidget*>(mScreen->FindChild("name"));
        mBox = dynamic_cast<KCCheckBox*>(mScreen->FindChild("sound"));
        if (!mEdit || !mBox) {
            std::fprintf(stderr, "the dialog \"form\" lacks its edit field \"name\" or check box \"sound\"\n");
            Shutdown();
            return;
        }
        GetWidgetManager()->AddChild(mScreen.get());
        mScreen->Show();
        mReadyAt = mDrawCount.load() + 3;
    }

    void PerformUpdate() override
    {
        KCEngine::PerformUpdate();
        if (!mScreen || !mEdit)
            return;
        if (!mReady && mDrawCount.load() >= mReadyAt) {
            mReady = true;
            Say("ready\n");
        }
        if (mEdit->GetText() != mText) {
            mText = mEdit->GetText();
            Say("text %s\n", Plix::WStringToString(mText).c_str());
        }
        if (mBox->IsChecked() != mChecked) {
            mChecked = mBox->IsChecked();
            Say("check %d\n", mChecked ? 1 : 0);
        }
        if (mScreen->mHideAsked && !mHidden && !mScreen->visible) {
            mHidden = true;
            Say(mScreen->mHiddenAtOnce ? "hidden at once\n" : "hidden\n");
        }
    }

private:
    std::unique_ptr<Backdrop> mBackdrop;
    std::unique_ptr<FormScreen> mScreen;
    KCEditWidget* mEdit = nullptr;
    KCCheckBox* mBox = nullptr;
    std::u16string mText;
    bool mChecked = false;
    bool mHidden = false;
    int mReadyAt = 0;
    bool mReady = false;
};

}  // namespace

int main(int argc, char** argv)
{
    return e2e::RunEngineApp<WidgetsApp>(argc, argv, "widgets_app", u"Widgets test", "WidgetsTest");
}
