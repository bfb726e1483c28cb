#include "cafe/debriefing/kc_set_ach_desc_task.h"

#include <utility>

#include "engine/app/kc_engine.h"
#include "engine/text/loc_table.h"
#include "engine/ui/kc_text.h"

namespace {

void ShowLocalised(KCText* widget, const std::string& id)
{
    if (!widget)
        return;
    if (id.empty()) {
        widget->SetText(u" ");
        return;
    }
    const LocTable* texts = gKCEngine ? gKCEngine->GetLocTable() : nullptr;
    widget->SetText(texts ? texts->Get(id) : u"$" + std::u16string(id.begin(), id.end()));
}

}  // namespace

void KCSetAchDescTask::Set(KCText* titleWidget, KCText* descriptionWidget, std::string titleId,
                           std::string descriptionId)
{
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
    ShowLocalised(mTitle, mTitleId);
    ShowLocalised(mDescription, mDescriptionId);
}
