/*
 * Keeps the services, two text widgets and two text ids given by Set, and on Run writes each id's
 * localised text into its widget. Forget drops a widget so that a later Run skips it, and a task
 * never given services writes nothing.
 */
#include "cafe/debriefing/kc_set_ach_desc_task.h"

#include <utility>

#include "engine/ui/kc_text.h"

namespace {

void ShowLocalised(CafeServices& services, KCText* widget, const std::string& id)
{
    if (!widget)
        return;
    // An empty id writes a single space instead of looking a text up; this is how the blank task
    // clears both widgets.
    if (id.empty()) {
        widget->SetText(u" ");
        return;
    }
    widget->SetText(services.Text(id));
}

}  // namespace

void KCSetAchDescTask::Set(CafeServices& services, KCText* titleWidget, KCText* descriptionWidget,
                           std::string titleId, std::string descriptionId)
{
    mServices = &services;
    mTitle = titleWidget;
    mDescription = descriptionWidget;
    mTitleId = std::move(titleId);
    mDescriptionId = std::move(descriptionId);
}

void KCSetAchDescTask::Forget(const KCText* widget)
{
    if (mTitle == widget)
        mTitle = nullptr;
    if (mDescription == widget)
        mDescription = nullptr;
}

void KCSetAchDescTask::Run()
{
    if (!mServices)
        return;
    ShowLocalised(*mServices, mTitle, mTitleId);
    ShowLocalised(*mServices, mDescription, mDescriptionId);
}
