#pragma once

#include <string>
#include <string_view>

// Turns a path into the form archive keys are looked up by: a leading current-folder prefix is dropped (a
// drive-letter path "C:\game\x" against a current folder "C:\game", or an absolute "/home/q/game/x" against
// "/home/q/game"), "/" and "\" become one "\", "..\" removes the component before it, and letters are upper-cased.
// A single "." component and a ".." at the start of a relative path stay as they are.
std::string NormalizePakPath(std::string_view path);
// The same against a given current folder.
std::string NormalizePakPath(std::string_view path, std::string_view currentDir);
