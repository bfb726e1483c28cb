#pragma once

namespace Plix {

class Graphics;
class Image;

// What the widget manager needs of the application that owns it. The application object implements it; tests
// use a fake.
class WidgetManagerHost {
public:
    virtual ~WidgetManagerHost() = default;

    // Shows cursor id 0 (standard) or 1 (hand) for a hovered widget with the hand-cursor byte.
    virtual void SetCursor(int id) = 0;
    // Whether the display draws through the 3-D device; decides the stretch and blend flags of a frame.
    virtual bool Is3DAccelerated() const = 0;
    // Drawn after the dirty widgets of a frame, in screen coordinates.
    virtual void DrawOverlay(Graphics& g) = 0;
    // Locks the display surface behind the screen image for a whole frame. False when the image has no
    // surface to lock or the lock failed; UnlockDrawImage is then not called.
    virtual bool LockDrawImage(Image& image) = 0;
    virtual void UnlockDrawImage(Image& image) = 0;
};

}  // namespace Plix
