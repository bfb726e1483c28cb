#pragma once

#include "platform/system/clipboard.h"

#include <mutex>
#include <string>
#include <string_view>

namespace plat {

// A clipboard of its own.
class FakeClipboard final : public Clipboard {
public:
    bool setText(std::string_view utf8) override;
    std::string text() override;

private:
    std::mutex mutex_;
    std::string text_;
};

}  // namespace plat
