/*
 * Keeps one text under a mutex; setText stores only what precedes the first NUL byte, or the whole
 * text without one, and always reports success.
 */
#include "tests/support/fakes/fake_clipboard.h"

namespace plat {

bool FakeClipboard::setText(std::string_view utf8) {
    std::lock_guard lock(mutex_);
    text_ = std::string(utf8.substr(0, utf8.find('\0')));
    return true;
}

std::string FakeClipboard::text() {
    std::lock_guard lock(mutex_);
    return text_;
}

}  // namespace plat
