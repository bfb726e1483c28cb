#include "engine/ui/widget_factory.h"

#include "engine/ui/kc_anim.h"
#include "engine/ui/kc_bar.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_check_box.h"
#include "engine/ui/kc_dialog.h"
#include "engine/ui/kc_edit_widget.h"
#include "engine/ui/kc_list.h"
#include "engine/ui/kc_scroll_bar.h"
#include "engine/ui/kc_slider.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/kc_tutorial_dialog.h"

namespace {

// A widget made with the dialog as its parent, then loaded from the element.
template <class W>
std::unique_ptr<KCCandyWidget> Make(KCDialog& dialog, XmlNode element)
{
    auto widget = std::make_unique<W>(&dialog);
    widget->LoadXml(element);
    return widget;
}

// A dialog shares its parent's engine; nested descriptions load recursively.
template <class D>
std::unique_ptr<KCCandyWidget> MakeDialog(KCDialog& dialog, XmlNode element)
{
    auto widget = std::make_unique<D>(&dialog, dialog.GetEngine());
    widget->LoadXml(element);
    return widget;
}

// Buttons and check boxes are made with the dialog as their listener; a button's id is its own address, set
// before it loads.
std::unique_ptr<KCCandyWidget> MakeButton(KCDialog& dialog, XmlNode element)
{
    auto button = std::make_unique<KCButton>(&dialog, 0, &dialog);
    button->SetId(reinterpret_cast<intptr_t>(button.get()));
    button->LoadXml(element, dialog.GetEngine());
    return button;
}

std::unique_ptr<KCCandyWidget> MakeCheckBox(KCDialog& dialog, XmlNode element)
{
    auto box = std::make_unique<KCCheckBox>(&dialog, &dialog);
    box->LoadXml(element, dialog.GetEngine());
    return box;
}

constexpr WidgetType kWidgetTypes[] = {
    {"kcbutton", &MakeButton},
    {"kctext", &Make<KCText>},
    {"kcdialog", &MakeDialog<KCDialog>},
    {"kcbar", &Make<KCBar>},
    {"kclist", &Make<KCList>},
    {"kcscroll", &Make<KCScrollBar>},
    {"kccheckbox", &MakeCheckBox},
    {"kcslider", &Make<KCSlider>},
    {"kcedit", &Make<KCEditWidget>},
    {"kcanim", &Make<KCAnim>},
    {"kctutorial", &MakeDialog<KCTutorialDialog>},
};

}  // namespace

const WidgetType* FindWidgetType(std::string_view keyword)
{
    for (const WidgetType& type : kWidgetTypes) {
        if (type.keyword == keyword) {
            return &type;
        }
    }
    return nullptr;
}
