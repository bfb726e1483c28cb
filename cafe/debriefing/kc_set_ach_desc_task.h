#pragma once

#include <string>

#include "cafe/world/cafe_services.h"
#include "engine/ui/kc_task.h"

class KCText;

// Run as an award icon's mouse-enter or mouse-leave task: writes the award's name and description into the two
// text widgets, a single blank for an empty id (the default task, which blanks both). The widgets are not owned;
// the texts are the services'. A task never set writes nothing.
class KCSetAchDescTask : public KCTask {
public:
    void Set(CafeServices& services, KCText* titleWidget, KCText* descriptionWidget, std::string titleId,
             std::string descriptionId);
    // Forgets a widget that leaves the tree.
    void Forget(const KCText* widget);

    void Run() override;

private:
    CafeServices* mServices = nullptr;
    KCText* mTitle = nullptr;
    KCText* mDescription = nullptr;
    std::string mTitleId;
    std::string mDescriptionId;
};
