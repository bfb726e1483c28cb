#pragma once

#include <string>

// Where the save file lives: pref.dat in the program's user data folder, $XDG_DATA_HOME (else ~/.local/share)
// + "/Tarvik Games/Quillory/". Resolved when the application starts, never before, so that the environment (and a
// test) decides the folder first. The folders are made when missing (mode 0700). Empty when they cannot be made:
// the store then runs on its defaults and writes nothing.
std::string BuildPrefsPath();
