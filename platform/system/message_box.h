#pragma once

#include "platform/system/message_box_codes.h"
#include "platform/window/win_msg.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The buttons of a box type, in the order shown (an unknown type gives OK alone), the answer of its default
// button (MB_DEFBUTTONn when the box has that many buttons, else the first), and the answer that closing the
// box without a button gives (Cancel when there is one, OK for a box with OK alone, else the default).
std::vector<int32_t> messageBoxButtons(uint32_t type);
int32_t messageBoxDefaultAnswer(uint32_t type);
int32_t messageBoxCloseAnswer(uint32_t type);
// "OK", "Cancel", "Yes", ... for an answer code.
const char* messageBoxButtonLabel(int32_t answer);

// Shows a message box and returns the answer (IDOK, IDYES, ...), or 0 when no box could be shown.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual int32_t show(std::u16string_view text, std::u16string_view caption, uint32_t type) = 0;
};

// A real box through SDL, over the given window (an SdlWindow's id, or 0 for none). It must be
// called on the main thread: a call from another thread shows nothing, logs the text to standard error and
// returns 0, as does a box the system cannot show.
class SdlMessageBox final : public MessageBox {
public:
    explicit SdlMessageBox(WindowId window = 0) : window_(window) {}
    void setWindow(WindowId window) { window_ = window; }
    int32_t show(std::u16string_view text, std::u16string_view caption, uint32_t type) override;

private:
    WindowId window_;
};

// For runs without a person: writes caption and text to the log (standard error by default) and answers
// with the box's default button at once.
class NonInteractiveMessageBox final : public MessageBox {
public:
    using Log = std::function<void(std::string_view line)>;
    explicit NonInteractiveMessageBox(Log log = {});
    int32_t show(std::u16string_view text, std::u16string_view caption, uint32_t type) override;

private:
    Log log_;
};

// The line a box that is not shown leaves in the log: "message box "CAPTION": TEXT".
std::string describeMessageBox(std::u16string_view text, std::u16string_view caption);

// Whether QUILLORY_NONINTERACTIVE is set (to anything but "" or "0").
bool nonInteractiveRequested();

// The process-wide box: the one installed with setDefaultMessageBox, else a NonInteractiveMessageBox (a program
// without a window system has no box to show). A window system's own box stands behind both (see
// WindowSystem::messageBox). Not owned; pass null to go back to the built-in choice.
MessageBox& defaultMessageBox();
// The box installed with setDefaultMessageBox; null when none is.
MessageBox* installedMessageBox();
void setDefaultMessageBox(MessageBox* box);

}  // namespace plat
