/*
 * The space's map holds, per name, the owner's id and a queue of (w, l) messages; the first
 * acquire of a name owns it, later ones post to its inbox, and the owner drains it by polling.
 */
#include "tests/support/fakes/fake_instance.h"

namespace plat {

void FakeInstanceSpace::kill(std::string_view name) {
    std::lock_guard lock(mutex_);
    names_.erase(std::string(name));
}

FakeInstance::FakeInstance(FakeInstanceSpace& space) : space_(space) {
    std::lock_guard lock(space_.mutex_);
    id_ = space_.nextId_++;
}

FakeInstance::~FakeInstance() { release(); }

InstanceRole FakeInstance::acquire(std::string_view name) {
    release();
    name_ = std::string(name);
    std::lock_guard lock(space_.mutex_);
    // A name already in the map keeps its owner; the caller still remembers the name so
    // notifyOwner can reach it.
    auto [slot, fresh] = space_.names_.try_emplace(name_);
    if (fresh) {
        slot->second.ownerId = id_;
        owner_ = true;
        return InstanceRole::Owner;
    }
    return InstanceRole::AlreadyRunning;
}

bool FakeInstance::notifyOwner(uint32_t w, int32_t l) {
    if (name_.empty() || owner_) return false;
    std::lock_guard lock(space_.mutex_);
    const auto slot = space_.names_.find(name_);
    if (slot == space_.names_.end()) return false;
    slot->second.inbox.emplace_back(w, l);
    return true;
}

int FakeInstance::pollNotifications(const Notification& callback) {
    if (!owner_) return 0;
    std::deque<std::pair<uint32_t, int32_t>> inbox;
    {
        std::lock_guard lock(space_.mutex_);
        const auto slot = space_.names_.find(name_);
        // A killed name may since belong to another instance, hence the id check; the inbox is
        // swapped out so the callbacks run without the lock.
        if (slot == space_.names_.end() || slot->second.ownerId != id_) return 0;
        inbox.swap(slot->second.inbox);
    }
    for (const auto& [w, l] : inbox) callback(w, l);
    return int(inbox.size());
}

void FakeInstance::release() {
    if (owner_) {
        std::lock_guard lock(space_.mutex_);
        const auto slot = space_.names_.find(name_);
        // Erases only its own slot, leaving alone a killed name that another instance has taken
        // since.
        if (slot != space_.names_.end() && slot->second.ownerId == id_) space_.names_.erase(slot);
    }
    owner_ = false;
    name_.clear();
}

}  // namespace plat
