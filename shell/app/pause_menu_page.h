#pragma once

#include <vector>

#include "engine/textures/image_handle.h"

class KCCandyWidget;

// The pause menu as a book screen opened from it goes back to it: the page that turns back in.
class PauseMenuPage {
public:
    // The menu's double page; null while it has none.
    virtual KCCandyWidget* GetPage() const = 0;
    // Appends a handle (unlocked) to each picture of the questions it asks, which it holds while it is shown.
    virtual void AddQuestionPictures(std::vector<ImageHandle>& pictures) const = 0;

protected:
    ~PauseMenuPage() = default;
};
