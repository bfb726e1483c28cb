/*
 * Records each address passed to launchUrl under a mutex and answers with the result set last,
 * which setResult can change at any time.
 */
#include "tests/support/fakes/recording_shell.h"

namespace plat {

void RecordingShell::setResult(bool result) {
    std::lock_guard lock(mutex_);
    result_ = result;
}

std::vector<std::string> RecordingShell::opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

bool RecordingShell::launchUrl(const std::string& url) {
    std::lock_guard lock(mutex_);
    opened_.push_back(url);
    return result_;
}

}  // namespace plat
