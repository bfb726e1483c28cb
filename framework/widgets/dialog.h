#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/widgets/button_listener.h"
#include "framework/widgets/insets.h"
#include "framework/widgets/widget.h"

namespace Plix {

class DialogButton;
class DialogListener;
class Font;
class Graphics;
class Image;
class WidgetManager;

// The framework's own message dialog: a movable box with a header line, wrapped body lines, an optional
// footer line and up to two buttons. The buttons are top-level widgets kept directly in front of the dialog,
// in screen coordinates; the dialog listens to them and reports to its dialog listener.
//
// Colours: 0 header, 1 lines, 2 footer, 3 and 4 the buttons' label colours (plain and under the pointer),
// 5 plain box fill, 6 plain box outline.
class Dialog : public Widget, public ButtonListener {
public:
    static constexpr int YesButtonId = 1000;
    static constexpr int NoButtonId = 1001;
    // The result while no button has been released.
    static constexpr int NoResult = INT32_MAX;
    // Button modes; any other value gives no buttons.
    static constexpr int ModeYesNo = 1;
    static constexpr int ModeOkCancel = 2;
    static constexpr int ModeFooterButton = 3;  // one button labelled with the footer

    // Both images may be null (the plain look); they are not owned.
    Dialog(Image* componentImage, Image* buttonImage, int dialogId, bool isModal, const std::u16string& header,
           const std::u16string& lines, const std::u16string& footer, int buttonMode);
    // Leaves the tree first if it is still in one, which takes the buttons out with it.
    ~Dialog() override;

    void OnAddedToManager(WidgetManager* m) override;
    void OnRemovedFromManager(WidgetManager* m) override;
    void Update() override;
    void Draw(Graphics& g) override;
    void OnOrderChanged() override;
    void SetColor(int index, const Color& color) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void OnMouseButtonDown(int mx, int my, int button, int clickCount) override;
    void OnMouseButtonUp(int mx, int my, int button, int clickCount) override;
    void OnMouseDrag(int mx, int my) override;

    // Both buttons use the font without owning it.
    virtual void SetButtonFont(Font* newFont);
    // The dialog keeps a copy; null goes back to the default font.
    virtual void SetHeaderFont(const Font* newFont);
    virtual void SetLinesFont(const Font* newFont);
    virtual int GetPreferredHeight(int forWidth);
    virtual bool IsModal();
    // Runs the application's main loop step by step until a button is released, the dialog leaves the tree
    // or is deleted, or the loop stops. Returns the released button's id, or NoResult. autoKill: the
    // application then kills the dialog (by its id), if it still exists.
    virtual int WaitForResult(bool autoKill);

    void OnButtonPress(intptr_t buttonId) override;
    void OnButtonRelease(intptr_t buttonId) override;
    void OnButtonHeld(intptr_t buttonId) override;

    DialogListener* dialogListener;  // the application's, or null without one
    Image* componentImage;
    std::unique_ptr<DialogButton> yesButton;
    std::unique_ptr<DialogButton> noButton;
    std::u16string header;
    std::u16string footer;
    std::u16string lines;
    int32_t buttonMode;
    std::unique_ptr<Font> headerFont;
    std::unique_ptr<Font> linesFont;
    int32_t linesJustification = 0;
    int32_t lineSpacingOffset = 0;
    int32_t buttonHeight;
    Insets frameInsets;
    Insets contentInsets{24, 24, 24, 24};
    int32_t sectionGap = 10;
    bool dragging = false;
    int32_t dragAnchorX = 0;
    int32_t dragAnchorY = 0;
    int32_t dialogId;
    bool isModal;
    int32_t result = NoResult;
    int32_t buttonGap = 8;
    int32_t buttonSideMargin = 0;

private:
    struct WaitState;

    void MakeMissingFonts();
    void LayoutButtons();

    std::shared_ptr<WaitState> mWaitState;  // made by the first WaitForResult
};

}  // namespace Plix
