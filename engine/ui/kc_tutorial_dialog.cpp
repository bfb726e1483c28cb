/*
 * Tutorial dialogs load clickhide after the dialog's attributes, hide on any mouse release when it
 * is set, and route button releases to the sink.
 */
#include "engine/ui/kc_tutorial_dialog.h"

#include <typeinfo>

#include "engine/xml/xml_access.h"

void KCTutorialDialog::LoadXml(XmlNode element)
{
    KCDialog::LoadXml(element);
    XmlReadBool(element, "clickhide", mClickHide);
}

bool KCTutorialDialog::UpdateIsIdle() const
{
    // Subclasses are never treated as idle here.
    return IsOfExactly(typeid(KCTutorialDialog)) && UpdateRests();
}

void KCTutorialDialog::OnMouseRelease(int mx, int my)
{
    KCDialog::OnMouseRelease(mx, my);
    if (mClickHide) {
        Hide();
    }
}

void KCTutorialDialog::OnButtonRelease(intptr_t id)
{
    (void)id;
    if (mButtonSink) {
        mButtonSink->NotifyTutorialButton();
    }
}
