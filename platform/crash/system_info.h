#pragma once

#include <string>

namespace plat {

// What a crash report says about the system, one "Name: value" line each (CR LF): the kernel, the
// distribution and the SDL library. Gathered while the process is sound, never from a signal handler.
std::string crashSystemText();

// Whether a window can be shown to a person: a display is named and QUILLORY_NONINTERACTIVE is not set.
bool crashWindowPossible();

}  // namespace plat
