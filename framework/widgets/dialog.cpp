/*
 * Builds, draws and drags a message box with a header, wrapped lines, a footer and up to two
 * buttons, and reports those buttons to the application's dialog listener. The dialog owns its
 * buttons but adds them to the manager as the manager's own children. LayoutButtons places them
 * from the dialog's screen position on each Resize, and OnOrderChanged puts them back in front of
 * the dialog on each reorder. A button release sets result, which WaitForResult polls while it
 * steps the application loop; a WaitState shared with the waiter carries that result past the
 * dialog's deletion.
 */
#include "framework/widgets/dialog.h"

#include <array>

#include "framework/draw/font.h"
#include "framework/draw/font_factory.h"
#include "framework/draw/graphics.h"
#include "framework/draw/image.h"
#include "framework/widgets/dialog_button.h"
#include "framework/widgets/dialog_listener.h"
#include "framework/widgets/widget_app.h"
#include "framework/widgets/widget_manager.h"
#include "framework/widgets/widget_manager_host.h"

namespace Plix {

namespace {

// Indices of the seven RGB triplets in kDialogColors, in the same order.
constexpr int kColorHeader = 0;
constexpr int kColorLines = 1;
constexpr int kColorFooter = 2;
constexpr int kColorButtonLabel = 3;
constexpr int kColorButtonLabelOver = 4;
constexpr int kColorFill = 5;
constexpr int kColorOutline = 6;

constexpr std::array<int, 21> kDialogColors = {
    255, 255, 255,  // header
    255, 255, 0,    // lines
    255, 255, 255,  // footer
    255, 255, 255,  // button labels
    255, 255, 255,  // button labels under the pointer
    80, 80, 80,     // plain box fill
    255, 255, 255,  // plain box outline
};

// How far a dialog may be dragged past the edges of the screen, and how close to its own edges the grab
// point is kept.
constexpr int kDragSlack = 8;

// These font metrics read 0 without a font, so layout still runs before any font exists.
int Ascent(const Font* font) { return font ? font->GetAscent() : 0; }
int AscentPadding(const Font* font) { return font ? font->GetAscentPadding() : 0; }
int Height(const Font* font) { return font ? font->GetHeight() : 0; }
int LineSpacing(const Font* font) { return font ? font->GetLineSpacing() : 0; }

// A grab point kept off the dialog's edges (the far limit wins on a dialog too small for both).
int KeepInside(int anchor, int extent) {
    // With extent 100, an anchor below 8 becomes 8 and one above 91 becomes 91. With extent 10,
    // the near limit gives 8 and the far limit then turns that into 1.
    if (anchor < kDragSlack) {
        anchor = kDragSlack;
    }
    if (anchor > extent - kDragSlack - 1) {
        anchor = extent - kDragSlack - 1;
    }
    return anchor;
}

}  // namespace

// Shared between the dialog and whoever waits on it. The dialog may be deleted during a step of the loop (a
// button's listener kills it, and the deferred deletion runs at the end of that step): its destructor leaves
// the result here, so a waiter never reads a deleted dialog.
struct Dialog::WaitState {
    // The destructor clears this; the waiter checks it before reading any member of the dialog.
    bool alive = true;
    // The dialog's last result, copied in by the destructor.
    int result = NoResult;
};

Dialog::Dialog(Image* image, Image* buttonImage, int id, bool modal, const std::u16string& headerText,
               const std::u16string& linesText, const std::u16string& footerText, int mode)
    : componentImage(image),
      header(headerText),
      footer(footerText),
      lines(linesText),
      buttonMode(mode),
      buttonHeight(buttonImage ? buttonImage->GetHeight() : 24),
      dialogId(id),
      isModal(modal) {
    // The listener is looked up only once, here; without an application the dialog reports to
    // nobody.
    WidgetManagerHost* app = AppOfWidget(*this);
    dialogListener = app ? app->GetDialogListener() : nullptr;

    // Both two-button modes give the yes button id 1000 and the no button id 1001; only the labels
    // differ.
    if (mode == ModeYesNo || mode == ModeOkCancel) {
        yesButton = std::make_unique<DialogButton>(buttonImage, YesButtonId, this);
        noButton = std::make_unique<DialogButton>(buttonImage, NoButtonId, this);
        yesButton->label = mode == ModeYesNo ? u"YES" : u"OK";
        noButton->label = mode == ModeYesNo ? u"NO" : u"CANCEL";
    } else if (mode == ModeFooterButton) {
        yesButton = std::make_unique<DialogButton>(buttonImage, YesButtonId, this);
        // The footer becomes the single button's label, so Draw and GetPreferredHeight leave it
        // out as text.
        yesButton->label = footer;
    }

    hasTransparency = true;
    hasAlpha = true;
    overlayPriority = 1;

    // Image-less buttons are plain grey boxes: black labels. The override goes to this dialog's own copy, so
    // a dialog built later with a button image still gets the white labels.
    std::array<int, 21> table = kDialogColors;
    if (!buttonImage) {
        // Zeroes entries 9 to 14, which are the RGB triplets of indices 3 and 4.
        for (int k = 3 * kColorButtonLabel; k < 3 * (kColorButtonLabelOver + 1); ++k) {
            table[static_cast<size_t>(k)] = 0;
        }
    }
    SetColorTableRgb(table.data(), 7);
}

Dialog::~Dialog() {
    // The waiter's copy of the shared state outlives the dialog, so the result is stored there
    // before the members go.
    if (mWaitState) {
        mWaitState->alive = false;
        mWaitState->result = result;
    }
    // Deleted while still in a tree: the buttons go out with the dialog before they are deleted.
    if (parent) {
        // Leaving the tree while the dialog is still whole takes the buttons out of the manager
        // before the unique pointers delete them.
        parent->RemoveChild(this);
    }
}

void Dialog::OnAddedToManager(WidgetManager* m) {
    Widget::OnAddedToManager(m);
    if (yesButton) {
        // The buttons become children of the manager, not of the dialog, which is why
        // LayoutButtons places them in screen coordinates.
        m->AddChild(yesButton.get());
    }
    if (noButton) {
        m->AddChild(noButton.get());
    }
}

void Dialog::OnRemovedFromManager(WidgetManager* m) {
    Widget::OnRemovedFromManager(m);
    if (yesButton) {
        m->RemoveChild(yesButton.get());
    }
    if (noButton) {
        m->RemoveChild(noButton.get());
    }
}

void Dialog::Update() { Widget::Update(); }

void Dialog::OnOrderChanged() {
    if (!manager) {
        return;
    }
    if (yesButton) {
        // After any reorder, both buttons are put in front of the dialog again so they stay over
        // it.
        manager->PlaceChildInFront(yesButton.get(), this);
    }
    if (noButton) {
        manager->PlaceChildInFront(noButton.get(), this);
    }
}

void Dialog::SetColor(int index, const Color& color) {
    Widget::SetColor(index, color);
    // Dialog indices 3 and 4 map to the buttons' label indices 0 and 1; other indices affect only
    // the dialog.
    const int buttonIndex = index == kColorButtonLabel ? 0 : index == kColorButtonLabelOver ? 1 : -1;
    if (buttonIndex < 0) {
        return;
    }
    if (yesButton) {
        yesButton->SetColor(buttonIndex, color);
    }
    if (noButton) {
        noButton->SetColor(buttonIndex, color);
    }
}

void Dialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    Widget::Resize(newX, newY, newWidth, newHeight);
    LayoutButtons();
}

void Dialog::LayoutButtons() {
    if (!yesButton) {
        return;
    }
    // These are screen coordinates, because the buttons are the manager's children: the dialog's x
    // plus both left insets.
    const int left = x + frameInsets.left + contentInsets.left;
    const int contentWidth =
        width - frameInsets.left - frameInsets.right - contentInsets.left - contentInsets.right;
    // The button row sits on the bottom inner edge and is buttonHeight tall.
    const int top = y + height - contentInsets.bottom - frameInsets.bottom - buttonHeight;
    if (noButton) {
        // Example: a content width of 252 with no side margin and a gap of 8 gives two buttons
        // (252 - 8) / 2 = 122 wide, the second starting 130 after the first. Any odd pixel of the
        // division is left over on the right.
        const int buttonWidth = (contentWidth - 2 * buttonSideMargin - buttonGap) / 2;
        yesButton->Resize(left + buttonSideMargin, top, buttonWidth, buttonHeight);
        noButton->Resize(yesButton->x + buttonWidth + buttonGap, top, buttonWidth, buttonHeight);
    } else {
        // A single button spans the whole content width and ignores buttonSideMargin.
        yesButton->Resize(left, top, contentWidth, buttonHeight);
    }
}

void Dialog::SetButtonFont(Font* newFont) {
    if (yesButton) {
        yesButton->SetFont(newFont);
    }
    if (noButton) {
        noButton->SetFont(newFont);
    }
}

// The font is cloned, so the caller keeps its own. Null drops the copy, and MakeMissingFonts
// replaces it at the next draw or measure.
void Dialog::SetHeaderFont(const Font* newFont) { headerFont = newFont ? newFont->Clone() : nullptr; }

void Dialog::SetLinesFont(const Font* newFont) { linesFont = newFont ? newFont->Clone() : nullptr; }

void Dialog::MakeMissingFonts() {
    // Only missing fonts are made: 14 points for the header and footer, 12 for the lines. Without
    // a font factory they stay null and the metric helpers give 0.
    if (headerFont && linesFont) {
        return;
    }
    WidgetManagerHost* app = AppOfWidget(*this);
    FontFactory* factory = app ? app->GetFontFactory() : nullptr;
    if (!factory) {
        return;
    }
    if (!headerFont) {
        headerFont = factory->MakeSysFont("Arial Unicode MS", 14, 0, false, false, false);
    }
    if (!linesFont) {
        linesFont = factory->MakeSysFont("Arial Unicode MS", 12, 0, false, false, false);
    }
}

void Dialog::Draw(Graphics& g) {
    MakeMissingFonts();
    if (componentImage) {
        // The tiled image fills the area inside the frame insets.
        const Rect box(frameInsets.left, frameInsets.top, width - frameInsets.left - frameInsets.right,
                       height - frameInsets.top - frameInsets.bottom);
        g.DrawTiledBox(box, *componentImage);
    } else {
        // The plain box covers the whole widget; the frame insets are for the image.
        g.SetColor(GetColorOr(kColorOutline, Color::White));
        // The outline and fill sit 12 pixels in from each side. The two half-transparent black
        // strips along the right and bottom edges form a drop shadow offset by 12.
        g.DrawRect(12, 12, width - 25, height - 25);
        g.SetColor(GetColorOr(kColorFill, Color(80, 80, 80)));
        g.FillRect(13, 13, width - 26, height - 26);
        g.SetColor(Color(0, 0, 0, 128));
        g.FillRect(width - 12, 24, 12, height - 36);
        g.FillRect(24, height - 12, width - 24, 12);
    }

    int textY = contentInsets.top + frameInsets.top;
    if (!header.empty()) {
        // The header's baseline is the text top, minus the font's ascent padding, plus its ascent.
        // textY then moves to the bottom of the header plus sectionGap.
        const int baseline = textY - AscentPadding(headerFont.get()) + Ascent(headerFont.get());
        g.SetFont(headerFont.get());
        g.SetColor(GetColor(kColorHeader));
        DrawCenteredText(g, baseline, header);
        textY = baseline - Ascent(headerFont.get()) + Height(headerFont.get()) + sectionGap;
    }

    g.SetFont(linesFont.get());
    g.SetColor(GetColor(kColorLines));
    // The lines get the inner width less 2 pixels on each side. A height of 0 leaves the height to
    // the wrapping, whose returned value moves textY below the lines.
    const Rect linesRect(frameInsets.left + contentInsets.left + 2, textY,
                         width - frameInsets.left - contentInsets.left - frameInsets.right - contentInsets.right -
                             4,
                         0);
    // The line spacing is the font's spacing plus lineSpacingOffset; GetPreferredHeight uses the
    // same sum, so measuring matches drawing.
    textY += DrawWrappedText(g, linesRect, lines, LineSpacing(linesFont.get()) + lineSpacingOffset,
                             linesJustification);

    // The footer's baseline sits one header-font line spacing plus 8 below the lines, and it is
    // drawn in the header font.
    if (!footer.empty() && buttonMode != ModeFooterButton) {
        textY += LineSpacing(headerFont.get()) + 8;
        g.SetFont(headerFont.get());
        g.SetColor(GetColor(kColorFooter));
        DrawCenteredText(g, textY, footer);
    }
}

int Dialog::GetPreferredHeight(int forWidth) {
    MakeMissingFonts();
    // This follows Draw's layout: the insets, the header less its ascent padding, the lines, the
    // footer and the button row, with sectionGap or 8 added only between parts that are present.
    int h = contentInsets.top + contentInsets.bottom + frameInsets.top + frameInsets.bottom;
    bool somethingAbove = false;
    if (!header.empty()) {
        h += Height(headerFont.get()) - AscentPadding(headerFont.get());
        somethingAbove = true;
    }
    if (!lines.empty()) {
        if (somethingAbove) {
            h += sectionGap;
        }
        Graphics scratch;
        scratch.SetFont(linesFont.get());
        // Uses the same width as Draw's lines rectangle: forWidth less the insets and 4.
        h += MeasureWrappedText(
            scratch, forWidth - frameInsets.left - frameInsets.right - contentInsets.left - contentInsets.right - 4,
            lines, LineSpacing(linesFont.get()) + lineSpacingOffset);
        somethingAbove = true;
    }
    if (!footer.empty() && buttonMode != ModeFooterButton) {
        if (somethingAbove) {
            h += 8;
        }
        h += LineSpacing(headerFont.get());
        somethingAbove = true;
    }
    if (yesButton) {
        if (somethingAbove) {
            h += 8;
        }
        // The button row adds its own height plus 8 below it.
        h += buttonHeight + 8;
    }
    return h;
}

bool Dialog::IsModal() { return isModal; }

void Dialog::OnMouseButtonDown(int mx, int my, int button, int clickCount) {
    // Only the first click of a sequence starts a drag; later clicks leave the drag state as it
    // is.
    if (clickCount == 1) {
        if (WidgetManagerHost* app = AppOfWidget(*this)) {
            app->SetCursor(WidgetManagerHost::CursorDragging);
        }
        dragging = true;
        dragAnchorX = mx;
        dragAnchorY = my;
    }
    Widget::OnMouseButtonDown(mx, my, button, clickCount);
}

void Dialog::OnMouseButtonUp(int mx, int my, int button, int clickCount) {
    // Ends the drag and restores the pointer cursor; the base handler still gets the release.
    if (dragging) {
        if (WidgetManagerHost* app = AppOfWidget(*this)) {
            app->SetCursor(WidgetManagerHost::CursorPointer);
        }
        dragging = false;
    }
    Widget::OnMouseButtonUp(mx, my, button, clickCount);
}

void Dialog::OnMouseDrag(int mx, int my) {
    if (!dragging || !manager) {
        return;
    }
    // Example: x 100, anchor 50 and mx 60 move the dialog to 110. Each side may pass the manager's
    // edge by at most 8, so a dialog 300 wide in a manager 800 wide stays between -8 and 508.
    int newX = x + mx - dragAnchorX;
    int newY = y + my - dragAnchorY;
    if (newX < -kDragSlack) {
        newX = -kDragSlack;
    }
    if (newX + width > manager->width + kDragSlack) {
        newX = manager->width - width + kDragSlack;
    }
    if (newY < -kDragSlack) {
        newY = -kDragSlack;
    }
    if (newY + height > manager->height + kDragSlack) {
        newY = manager->height - height + kDragSlack;
    }
    // What the limits cut off stays with the grab point, which itself stays inside the dialog.
    dragAnchorX = KeepInside(x - newX + mx, width);
    dragAnchorY = KeepInside(y - newY + my, height);
    Move(newX, newY);
}

void Dialog::OnButtonPress(intptr_t buttonId) {
    // Only the two dialog buttons' ids are passed on, and only to an existing listener.
    if ((buttonId == YesButtonId || buttonId == NoButtonId) && dialogListener) {
        dialogListener->OnDialogButtonPress(dialogId, static_cast<int>(buttonId));
    }
}

void Dialog::OnButtonRelease(intptr_t buttonId) {
    if (buttonId != YesButtonId && buttonId != NoButtonId) {
        return;
    }
    // The result is set before the listener hears of it, so a listener that kills the dialog still
    // leaves this result in the wait state.
    result = static_cast<int>(buttonId);
    if (dialogListener) {
        dialogListener->OnDialogButtonRelease(dialogId, result);
    }
}

// Holding a dialog button reports nothing.
void Dialog::OnButtonHeld(intptr_t) {}

int Dialog::WaitForResult(bool autoKill) {
    WidgetManagerHost* app = AppOfWidget(*this);
    // The id is copied because the dialog may be deleted during a step, after which none of its
    // members can be read.
    const int id = dialogId;
    if (!mWaitState) {
        mWaitState = std::make_shared<WaitState>();
    }
    // This local shared pointer keeps the wait state alive past the dialog's deletion.
    const std::shared_ptr<WaitState> state = mWaitState;
    if (app) {
        // The order matters: state->alive is tested before manager and result, which are members
        // of a dialog that may be gone. Without an application no step runs, and the current
        // result is returned at once.
        while (app->StepApp(nullptr) && state->alive && manager && result == NoResult) {
        }
    }
    if (!state->alive) {
        return state->result;  // deleted during a step: nothing is left to kill
    }
    // The answer is read before the kill, which may delete the dialog.
    const int answer = result;
    if (autoKill && app) {
        app->KillDialogById(id);
    }
    return answer;
}

}  // namespace Plix
