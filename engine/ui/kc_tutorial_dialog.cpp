#include "engine/ui/kc_tutorial_dialog.h"

#include <typeinfo>

#include "engine/xml/xml_access.h"

namespace {

KCTutorialButtonSink* gTutorialButtonSink = nullptr;

}  // namespace

void KCTutorialDialog::SetButtonSink(KCTutorialButtonSink* sink)
{
    gTutorialButtonSink = sink;
}

KCTutorialButtonSink* KCTutorialDialog::GetButtonSink()
{
    return gTutorialButtonSink;
}

void KCTutorialDialog::LoadXml(XmlNode element)
{
    KCDialog::LoadXml(element);
    XmlReadBool(element, "clickhide", mClickHide);
}

bool KCTutorialDialog::UpdateIsIdle() const
{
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
    if (gTutorialButtonSink) {
        gTutorialButtonSink->NotifyTutorialButton();
    }
}
