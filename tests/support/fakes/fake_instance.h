#pragma once

#include "platform/system/instance.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace plat {

// Instances that share one FakeInstanceSpace see each other's names, as processes on one machine do.
class FakeInstanceSpace {
public:
    // The owner of a name ends without releasing it, as a killed process would: the name becomes free.
    void kill(std::string_view name);

private:
    friend class FakeInstance;
    struct Slot {
        int ownerId = 0;
        std::deque<std::pair<uint32_t, int32_t>> inbox;
    };
    std::mutex mutex_;
    std::map<std::string, Slot> names_;
    int nextId_ = 1;
};

class FakeInstance final : public Instance {
public:
    explicit FakeInstance(FakeInstanceSpace& space);
    ~FakeInstance() override;

    InstanceRole acquire(std::string_view name) override;
    bool notifyOwner(uint32_t w, int32_t l) override;
    int pollNotifications(const Notification& callback) override;
    void release() override;

private:
    FakeInstanceSpace& space_;
    int id_;
    std::string name_;
    bool owner_ = false;
};

}  // namespace plat
