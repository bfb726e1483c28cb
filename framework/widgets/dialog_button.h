#pragma once

#include <cstdint>

#include "framework/widgets/button_widget.h"

namespace Plix {

class Graphics;
class Image;

// The push button of the framework dialog: one three-part component image stretched to the button's width as
// a tiled box, the label centred over it, the hand cursor over it. Without a component image it looks like a
// plain push button.
class DialogButton : public ButtonWidget {
public:
    // componentImage may be null; it is not owned.
    DialogButton(Image* componentImage, intptr_t id, ButtonListener* listener);

    void Draw(Graphics& g) override;

    Image* componentImage;
    int32_t pressedShiftX = 1;
    int32_t pressedShiftY = 1;
    int32_t labelOffsetX = 0;
    int32_t labelOffsetY = 0;
};

}  // namespace Plix
