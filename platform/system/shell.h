#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Whether a text is an address the shell may hand to the browser: an http://, https:// (each with a host) or
// mailto: address, scheme in any case, at most 8192 bytes, without spaces or control characters. A mailto:
// address that asks for a file to be attached ("attach" or "attachment" in its query, in any case, encoded
// or not) is not: the mail program would send the user's files away.
bool isOpenableUrl(std::string_view url);

// The address of an internet-shortcut file (the text of a ".url" file): the URL= entry of its
// [InternetShortcut] section, names in any case, surrounding blanks removed. UTF-8 (with or without a byte
// order mark) and UTF-16 with a byte order mark are read; CR LF or LF line ends. None when there is no such
// entry or it is empty. The address is not checked here.
std::optional<std::string> parseInternetShortcut(std::string_view fileBytes);

// Opens things outside the program: web addresses in the user's browser.
class Shell {
public:
    virtual ~Shell() = default;

    // Opens an address accepted by isOpenableUrl; anything else is refused (false, logged).
    bool openUrl(std::string_view url);
    // Opens a file the way the desktop would, as far as this program needs: an internet-shortcut (".url") file
    // opens its address; programs (".exe" and anything else) are never started (false, logged). The file is
    // found with resolvePath, so "\" and any letter case are accepted.
    bool openFile(std::string_view path);

protected:
    // Hands a checked address to the system; true when it was accepted.
    virtual bool launchUrl(const std::string& url) = 0;
};

// Through SDL (xdg-open on this system).
class SdlShell final : public Shell {
protected:
    bool launchUrl(const std::string& url) override;
};

}  // namespace plat
