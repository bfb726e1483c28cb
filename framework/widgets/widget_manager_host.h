#pragma once

namespace Plix {

class DialogListener;
class FontFactory;
class Graphics;
class Image;

// What the widget manager needs of the application that owns it. The application object implements it; tests
// use a fake.
class WidgetManagerHost {
public:
    virtual ~WidgetManagerHost() = default;

    // Cursor ids (SetCursor).
    enum CursorId {
        CursorPointer = 0, CursorHand = 1, CursorDragging = 2, CursorText = 3, CursorCircleSlash = 4,
        CursorSizeAll = 5, CursorSizeNESW = 6, CursorSizeNS = 7, CursorSizeNWSE = 8, CursorSizeWE = 9,
        CursorWait = 10, CursorNone = 11, CursorCustom = 12, NumCursors = 13,
    };

    // Shows a cursor by id: the widgets ask for the pointer or the hand over a hovered widget with the
    // hand-cursor byte, the dialogs for the dragging cursor while one is dragged.
    virtual void SetCursor(int id) = 0;
    // Whether the display draws through the 3-D device; decides the stretch and blend flags of a frame.
    virtual bool Is3DAccelerated() const = 0;
    // Drawn after the dirty widgets of a frame, in screen coordinates.
    virtual void DrawOverlay(Graphics& g) = 0;
    // Locks the display surface behind the screen image for a whole frame. False when the image has no
    // surface to lock or the lock failed; UnlockDrawImage is then not called.
    virtual bool LockDrawImage(Image& image) = 0;
    virtual void UnlockDrawImage(Image& image) = 0;

    // What the framework's own dialog and buttons ask of the application. The defaults stand for an
    // application that offers none of it: no default fonts (labels are not drawn), no listener for dialogs,
    // no main loop to wait in, no dialogs to kill.
    virtual FontFactory* GetFontFactory() { return nullptr; }
    // The listener a new framework dialog reports its buttons to.
    virtual DialogListener* GetDialogListener() { return nullptr; }
    // One step of the main loop, for a dialog waiting for its answer inside it; false once the loop stops.
    virtual bool StepApp(bool* updated = nullptr) {
        (void)updated;
        return false;
    }
    // Removes the registered dialog with the id from the tree and deletes it after the current step; false
    // when no dialog has the id.
    virtual bool KillDialogById(int id) {
        (void)id;
        return false;
    }
};

}  // namespace Plix
