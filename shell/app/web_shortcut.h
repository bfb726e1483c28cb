#pragma once

#include <string>
#include <string_view>

namespace Plix {
class PlixAppBase;
}

// Opens the address of an internet shortcut (the bytes of the .url file named) when it is a web address (http or
// https, nothing else leaves the game); anything else is logged and not opened.
bool OpenWebShortcut(Plix::PlixAppBase& app, std::string_view shortcut, const std::string& file);
