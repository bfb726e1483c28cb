#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class InstanceRole {
    Owner,           // this process holds the name and receives notifications
    AlreadyRunning,  // another process of the same user holds it; notifyOwner reaches it
    Unavailable,     // the name could not be used (held by another user, or the system refused); go on alone
};

// One running copy per user: the first process to acquire a name owns it until it releases it or dies; later
// ones learn that it is running and can send it a small notification (two numbers).
class Instance {
public:
    using Notification = std::function<void(uint32_t w, int32_t l)>;

    virtual ~Instance() = default;

    // Acquires name (any text; at most 100 bytes are used). Calling it again releases what was held first.
    virtual InstanceRole acquire(std::string_view name) = 0;
    // AlreadyRunning side: sends (w, l) to the owner. False when there is no owner to reach.
    virtual bool notifyOwner(uint32_t w, int32_t l) = 0;
    // Owner side: calls back once per notification that has arrived, in order, without waiting; returns how
    // many were delivered. Meant to be called from the event pump.
    virtual int pollNotifications(const Notification& callback) = 0;
    // Gives the name up (also done on destruction).
    virtual void release() = 0;
};

// The real one: an abstract Unix-domain socket named "<name>.<uid>" (no file on disk; the kernel frees the name
// when the owning process ends, however it ends). Only connections from processes of the same user are
// heeded, and a name bound by another user counts as Unavailable.
//
// QUILLORY_INSTANCE=<tag> in the environment (at most 32 bytes are used) sets a process apart: its names
// become "<name>@<tag>.<uid>", shared only with processes of the same tag. Unset or empty, the names are the
// program's own. Tests give every run a tag of its own, so that a copy of the game the user has open never
// takes their run for a second start (nor one test run another's).
class SocketInstance final : public Instance {
public:
    SocketInstance();
    ~SocketInstance() override;
    SocketInstance(const SocketInstance&) = delete;
    SocketInstance& operator=(const SocketInstance&) = delete;

    InstanceRole acquire(std::string_view name) override;
    bool notifyOwner(uint32_t w, int32_t l) override;
    int pollNotifications(const Notification& callback) override;
    void release() override;

private:
    struct Pending;

    int listenFd_ = -1;
    std::string address_;  // the socket address of the name acquired last, leading zero byte included
    std::vector<std::unique_ptr<Pending>> pending_;  // accepted connections whose message is incomplete
};

}  // namespace plat
