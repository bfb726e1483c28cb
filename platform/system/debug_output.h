#pragma once

#include <string_view>

namespace plat {

// A diagnostic line to standard error, whatever the environment says: for what the user may need to know
// (a settings file moved aside, a font replaced, a message box that could not be shown). The text is written
// as it is (no newline is added).
void debugOutput(std::string_view text);

// Whether the developer asked for diagnostics: QUILLORY_DEBUG set to anything but "" or "0".
bool developerOutputWanted();

// Diagnostics meant for the developer alone (what a debugger would show): written as debugOutput writes
// them when developerOutputWanted(), else dropped, so that the shipped program says nothing unasked.
void developerOutput(std::string_view text);

}  // namespace plat
