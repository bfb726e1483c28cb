#include "shell/app/web_shortcut.h"

#include <optional>

#include "engine/app/engine_log.h"
#include "framework/app/plix_app_base.h"
#include "platform/system/shell.h"

namespace {

// Only web addresses leave the game: a shortcut could name a mail program, a file or another program.
bool IsWebAddress(const std::string& url)
{
    const auto startsWith = [&url](std::string_view scheme) {
        if (url.size() < scheme.size())
            return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            const char c = url[i];
            if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != scheme[i])
                return false;
        }
        return true;
    };
    return (startsWith("http://") || startsWith("https://")) && plat::isOpenableUrl(url);
}

}  // namespace

bool OpenWebShortcut(Plix::PlixAppBase& app, std::string_view shortcut, const std::string& file)
{
    const std::optional<std::string> url = plat::parseInternetShortcut(shortcut);
    if (!url || !IsWebAddress(*url)) {
        LogMessage("%s: no web address to open", file.c_str());
        return false;
    }
    app.OpenUrl(*url, false);
    return true;
}
