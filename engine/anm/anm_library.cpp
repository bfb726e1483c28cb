#include "engine/anm/anm_library.h"

#include "engine/anm/kc_anim_controller.h"

std::shared_ptr<const AnmFile> AnmLibrary::Share(std::string_view part)
{
    auto found = mFiles.find(part);
    if (found == mFiles.end())
        found = mFiles.emplace(std::string(part), KCAnimController::ReadForPlay(part)).first;
    return found->second;
}
