#include "engine/ui/widget_factory.h"

#include "engine/ui/kc_dialog.h"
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
constexpr WidgetType kWidgetTypes[] = {
    {"kcbutton", nullptr},
    {"kctext", nullptr},
    {"kcdialog", &MakeDialog<KCDialog>},
    {"kcbar", nullptr},
    {"kclist", nullptr},
    {"kcscroll", nullptr},
    {"kccheckbox", nullptr},
    {"kcslider", nullptr},
    {"kcedit", nullptr},
    {"kcanim", nullptr},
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
