#pragma once

#include <string>
#include <vector>

#include "framework/widgets/dialog.h"

namespace Plix {

// The playback controls' prompt for a time before the end of the recording ("m:s" or seconds). It keeps the
// keyboard focus; digits and ':' extend the text, Backspace shortens it, Enter confirms and Escape cancels.
class JumpToTimeDialog : public Dialog {
public:
    static constexpr int kDialogId = 0x4A54;
    static constexpr size_t kMaxText = 500;

    explicit JumpToTimeDialog(const std::u16string& initialText);

    bool WantsFocus() override { return true; }
    void OnChar(char16_t ch) override;
    void OnAddedToManager(WidgetManager* m) override;

    const std::u16string& Text() const { return text_; }

private:
    void ShowText();

    std::u16string text_;
};

// The playback controls' list of the markers still ahead; a double click on one picks it.
class MarkerListDialog : public Dialog {
public:
    static constexpr int kDialogId = 0x4D4C;

    struct Entry {
        std::u16string text;
        int update = 0;
    };

    explicit MarkerListDialog(std::vector<Entry> entries);

    void OnMouseButtonDown(int mx, int my, int button, int clickCount) override;
    // The entry shown on the given row of the list.
    void Pick(size_t row);

    // The picked entry's update, or -1.
    int picked = -1;

private:
    std::vector<Entry> entries_;
};

}  // namespace Plix
