/*
 * Answers message boxes from a queue filled by push, falling back to messageBoxDefaultAnswer for
 * the box's type, and records each box shown together with the answer it got.
 */
#include "tests/support/fakes/scripted_message_box.h"

namespace plat {

void ScriptedMessageBox::push(int32_t answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

int32_t ScriptedMessageBox::show(std::u16string_view text, std::u16string_view caption, uint32_t type) {
    std::lock_guard lock(mutex_);
    int32_t answer = messageBoxDefaultAnswer(type);
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    calls_.push_back({std::u16string(text), std::u16string(caption), type, answer});
    return answer;
}

std::vector<ScriptedMessageBox::Call> ScriptedMessageBox::calls() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so a test can read it while other threads still show boxes.
    return calls_;
}

}  // namespace plat
