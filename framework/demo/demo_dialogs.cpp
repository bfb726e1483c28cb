/*
 * Implements the two playback dialogs. JumpToTimeDialog keeps its own text, capped at kMaxText
 * characters, and after every key rewrites the dialog's lines with a bar as caret. Enter and
 * Escape answer through OnButtonRelease as Yes and No. MarkerListDialog shows its entries as
 * newline-joined lines and maps a double-clicked row to its entry, storing that entry's update in
 * picked before answering Yes. Callers read Text() or picked once the result is in.
 */
#include "framework/demo/demo_dialogs.h"

#include "framework/draw/font.h"
#include "framework/widgets/widget_manager.h"

namespace Plix {

namespace {

// Entries are joined with no trailing newline; an empty list gives an empty string.
std::u16string JoinLines(const std::vector<MarkerListDialog::Entry>& entries) {
    std::u16string lines;
    for (const auto& e : entries) {
        if (!lines.empty()) lines += u"\n";
        lines += e.text;
    }
    return lines;
}

}  // namespace

JumpToTimeDialog::JumpToTimeDialog(const std::u16string& initialText)
    : Dialog(nullptr, nullptr, kDialogId, true, u"Jump To Time", u"", u"", ModeOkCancel),
      text_(initialText.substr(0, kMaxText)) {
    ShowText();
}

void JumpToTimeDialog::OnAddedToManager(WidgetManager* m) {
    Dialog::OnAddedToManager(m);
    // Focus is taken when the dialog is added, so typed characters arrive in OnChar.
    m->SetFocus(this);
}

void JumpToTimeDialog::OnChar(char16_t ch) {
    if (ch == u'\r') {
        OnButtonRelease(YesButtonId);
    } else if (ch == 27) {
        OnButtonRelease(NoButtonId);
    } else if (ch == 8) {
        if (!text_.empty()) text_.pop_back();
    } else if (ch >= 0x20 && text_.size() < kMaxText) {
        text_ += ch;
    }
    ShowText();
}

void JumpToTimeDialog::ShowText() {
    // The caret as a plain bar after the text.
    lines = text_ + u"|";
    MarkDirty();
}

MarkerListDialog::MarkerListDialog(std::vector<Entry> entries)
    : Dialog(nullptr, nullptr, kDialogId, true, u"", JoinLines(entries), u"Close", ModeFooterButton),
      entries_(std::move(entries)) {}

void MarkerListDialog::OnMouseButtonDown(int mx, int my, int button, int clickCount) {
    // Only double clicks pick. The row is (my - top) / spacing, so with top 40 and spacing 20 a
    // click at y 85 picks row 2. Single clicks, clicks above the lines and a zero spacing go to
    // Dialog.
    if (clickCount >= 2 && linesFont) {
        const int top = contentInsets.top + frameInsets.top;
        const int spacing = linesFont->GetLineSpacing() + lineSpacingOffset;
        if (my >= top && spacing > 0) {
            Pick(size_t((my - top) / spacing));
            return;
        }
    }
    Dialog::OnMouseButtonDown(mx, my, button, clickCount);
}

void MarkerListDialog::Pick(size_t row) {
    // Rows past the last entry pick nothing and leave the dialog open.
    if (row >= entries_.size()) {
        return;
    }
    picked = entries_[row].update;
    OnButtonRelease(YesButtonId);
}

}  // namespace Plix
