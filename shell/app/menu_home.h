#pragma once

#include <vector>

#include "engine/textures/image_handle.h"

// The main menu as the other book screens go back to it: its menu page turns back in.
class MenuHome {
public:
    // The menu page turns back in (backwards), the profile page put away.
    virtual void TurnBackToMenuPage() = 0;
    // Appends a handle (unlocked) to each picture the menu page shows as it comes, by the screen's show or by the
    // turn back: the screen as it stands, the page and the profile button (the turning sheet aside).
    virtual void AddMenuPagePictures(std::vector<ImageHandle>& pictures) = 0;

protected:
    ~MenuHome() = default;
};
