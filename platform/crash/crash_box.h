#pragma once

#include <string>
#include <vector>

namespace plat {

// A plain system window with a text and a row of buttons, for the crash helper (no application, no parent
// window). Returns the index of the button chosen; -1 when the window was closed without one or could not be
// shown. Return picks the first button, Escape the last.
int showCrashBox(const std::string& title, const std::string& text, const std::vector<std::string>& buttons);

// Ends the calling process if it is still running after the given seconds (0 cancels).
void limitProcessTime(unsigned seconds);

}  // namespace plat
