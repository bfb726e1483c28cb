#pragma once

#include "platform/system/shell.h"

#include <mutex>
#include <string>
#include <vector>

namespace plat {

// Records the addresses that would have been opened and answers with a set result.
class RecordingShell final : public Shell {
public:
    void setResult(bool result);
    std::vector<std::string> opened() const;

protected:
    bool launchUrl(const std::string& url) override;

private:
    mutable std::mutex mutex_;
    bool result_ = true;
    std::vector<std::string> opened_;
};

}  // namespace plat
