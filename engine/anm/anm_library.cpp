#include "engine/anm/anm_library.h"

#include "engine/anm/kc_anim_controller.h"

std::shared_ptr<const AnmFile> AnmLibrary::Share(std::string_view part)
{
    auto found = mFiles.find(part);
    if (found == mFiles.end()) {
        auto file = std::make_shared<AnmFile>();
        if (ReadAnmFile(part, *file))
            KCAnimController::PrepareForPlay(*file);
        else
            file.reset();
        found = mFiles.emplace(std::string(part), std::move(file)).first;
    }
    return found->second;
}
