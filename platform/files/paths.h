#pragma once

#include <string>
#include <string_view>

namespace plat {

// The running program's file and its folder (no trailing slash).
std::string executablePath();
std::string executableDir();

// The current folder (no trailing slash); setCurrentDir returns false when the folder cannot be entered.
std::string currentDir();
bool setCurrentDir(const std::string& dir);

// $XDG_DATA_HOME (else ~/.local/share) and $XDG_CONFIG_HOME (else ~/.config), no trailing slash.
std::string xdgDataHome();
std::string xdgConfigHome();

// The per-user folders of the program: <xdg home>/<company>/<product>/, with a trailing slash.
// They are not created here.
std::string userDataDir(std::string_view company, std::string_view product);
std::string userConfigDir(std::string_view company, std::string_view product);

// Makes the folder and every missing folder above it, each new one with the given mode (0700 for the user's
// own data). A folder that exists already, or a link to one, counts as made. False with *error (the reason
// only) when one cannot be made or a file of that name is in the way.
bool makeFolders(const std::string& path, unsigned mode, std::string* error = nullptr);

// Content and callers name files with "\" or "/" and in any letter case, as on a case-insensitive file
// system. resolvePath turns such a name into the name of the file on disk: "\" becomes "/", and each
// component that does not exist as written is matched case-insensitively against its folder's listing
// (listings are cached per folder and refreshed when the folder changes). Components that match nothing
// are kept as written, so the result is also the right name for creating a new file.
std::string resolvePath(std::string_view path);

}  // namespace plat
