#pragma once

#include "platform/system/message_box.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Answers from a queue (the default button's answer once it is empty) and records every call.
class ScriptedMessageBox final : public MessageBox {
public:
    struct Call {
        std::u16string text;
        std::u16string caption;
        uint32_t type;
        int32_t answer;
    };

    void push(int32_t answer);
    int32_t show(std::u16string_view text, std::u16string_view caption, uint32_t type) override;
    std::vector<Call> calls() const;

private:
    mutable std::mutex mutex_;
    std::deque<int32_t> answers_;
    std::vector<Call> calls_;
};

}  // namespace plat
