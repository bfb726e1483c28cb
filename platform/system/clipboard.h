#pragma once

#include <string>
#include <string_view>

namespace plat {

// The system clipboard, text only, as UTF-8 in both directions. Main thread only (the real one needs the
// video system initialised).
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Text up to its first zero byte; false when the system refused it.
    virtual bool setText(std::string_view utf8) = 0;
    // "" when the clipboard is empty, holds no text, or cannot be read.
    virtual std::string text() = 0;
};

class SdlClipboard final : public Clipboard {
public:
    bool setText(std::string_view utf8) override;
    std::string text() override;
};

}  // namespace plat
