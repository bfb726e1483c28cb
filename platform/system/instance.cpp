#include "platform/system/instance.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat {

namespace {

// One notification on the wire: w and l, little-endian.
constexpr size_t kMessageBytes = 8;
// Connections that have not yet delivered a whole message; a flood beyond this drops the oldest.
constexpr size_t kMaxPending = 16;
constexpr size_t kMaxNameBytes = 100;
constexpr size_t kMaxTagBytes = 32;
// How long a notifier waits for a slow owner to take its message.
constexpr int kSendTimeoutMs = 1000;

std::string socketAddress(std::string_view name) {
    std::string suffix;
    if (const char* tag = std::getenv("QUILLORY_INSTANCE"); tag && *tag) {
        suffix += '@';
        suffix.append(std::string_view(tag).substr(0, kMaxTagBytes));
    }
    suffix += '.';
    suffix += std::to_string(::getuid());
    // The whole address, its leading zero byte included, must fit the socket address; the name gives way.
    const size_t room = sizeof(sockaddr_un::sun_path) - 1 - suffix.size();
    std::string address(1, '\0');  // abstract namespace: no file, freed with the last descriptor
    address.append(name.substr(0, std::min(kMaxNameBytes, room)));
    address += suffix;
    return address;
}

sockaddr_un makeAddress(const std::string& address, socklen_t* length) {
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::memcpy(sa.sun_path, address.data(), address.size());
    *length = socklen_t(offsetof(sockaddr_un, sun_path) + address.size());
    return sa;
}

bool peerIsSameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

enum class Reach { Connected, Busy, Foreign, Nobody };

// Connects to the owner of address without waiting: *fd is set when Connected. Busy means the owner is there
// but has not taken its earlier connections (its queue is full).
Reach connectToOwner(const std::string& address, int* fd) {
    *fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (*fd < 0) return Reach::Nobody;
    socklen_t length;
    const sockaddr_un sa = makeAddress(address, &length);
    int rc;
    do {
        rc = ::connect(*fd, reinterpret_cast<const sockaddr*>(&sa), length);
    } while (rc != 0 && errno == EINTR);
    const int err = errno;
    if (rc == 0 && peerIsSameUser(*fd)) return Reach::Connected;
    ::close(*fd);
    *fd = -1;
    if (rc == 0) return Reach::Foreign;
    return err == EAGAIN ? Reach::Busy : Reach::Nobody;
}

bool sendAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        pollfd pfd{fd, POLLOUT, 0};
        if (::poll(&pfd, 1, kSendTimeoutMs) <= 0) return false;
        const ssize_t sent = ::send(fd, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        p += sent;
        n -= size_t(sent);
    }
    return true;
}

}  // namespace

struct SocketInstance::Pending {
    int fd = -1;
    uint8_t bytes[kMessageBytes] = {};
    size_t have = 0;

    ~Pending() {
        if (fd >= 0) ::close(fd);
    }
};

SocketInstance::SocketInstance() = default;

SocketInstance::~SocketInstance() { release(); }

void SocketInstance::release() {
    pending_.clear();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    address_.clear();
}

InstanceRole SocketInstance::acquire(std::string_view name) {
    release();
    address_ = socketAddress(name);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return InstanceRole::Unavailable;
    socklen_t length;
    const sockaddr_un sa = makeAddress(address_, &length);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), length) == 0) {
        if (::listen(fd, 8) != 0) {
            ::close(fd);
            return InstanceRole::Unavailable;
        }
        listenFd_ = fd;
        return InstanceRole::Owner;
    }
    const int err = errno;
    ::close(fd);
    if (err != EADDRINUSE) return InstanceRole::Unavailable;

    // Someone holds the name. Only a process of this user counts as "already running": anyone on the machine
    // can bind an abstract name, and a stranger squatting on it must not keep the game from starting.
    // An owner that is starting has bound the name but may not listen yet: give it a moment. A name that
    // stays bound without anyone listening cannot be told apart from a stranger's, so it is Unavailable.
    for (int attempt = 0; attempt < 5; ++attempt) {
        int probe;
        const Reach reach = connectToOwner(address_, &probe);
        if (reach == Reach::Connected) ::close(probe);
        if (reach == Reach::Connected || reach == Reach::Busy) return InstanceRole::AlreadyRunning;
        if (reach == Reach::Foreign) break;
        ::usleep(10000);
    }
    return InstanceRole::Unavailable;
}

bool SocketInstance::notifyOwner(uint32_t w, int32_t l) {
    if (address_.empty() || listenFd_ >= 0) return false;
    int fd;
    if (connectToOwner(address_, &fd) != Reach::Connected) return false;
    const uint32_t lu = uint32_t(l);
    const uint8_t message[kMessageBytes] = {uint8_t(w),  uint8_t(w >> 8),  uint8_t(w >> 16),  uint8_t(w >> 24),
                                            uint8_t(lu), uint8_t(lu >> 8), uint8_t(lu >> 16), uint8_t(lu >> 24)};
    const bool ok = sendAll(fd, message, sizeof message);
    ::close(fd);
    return ok;
}

int SocketInstance::pollNotifications(const Notification& callback) {
    if (listenFd_ < 0) return 0;

    // Take every waiting connection.
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            break;  // EAGAIN: none left; anything else: try again next time
        }
        if (!peerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        if (pending_.size() >= kMaxPending) pending_.erase(pending_.begin());
        auto p = std::make_unique<Pending>();
        p->fd = fd;
        pending_.push_back(std::move(p));
    }

    // Read what has arrived; a connection is done after one whole message or when its sender gave up.
    std::vector<std::pair<uint32_t, int32_t>> messages;
    for (auto it = pending_.begin(); it != pending_.end();) {
        Pending& p = **it;
        bool done = false;
        for (;;) {
            const ssize_t n = ::recv(p.fd, p.bytes + p.have, kMessageBytes - p.have, MSG_DONTWAIT);
            if (n > 0) {
                p.have += size_t(n);
                if (p.have == kMessageBytes) {
                    done = true;
                    break;
                }
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) done = true;  // closed or broken
            break;
        }
        if (!done) {
            ++it;
            continue;
        }
        if (p.have == kMessageBytes) {
            const uint32_t w = uint32_t(p.bytes[0]) | uint32_t(p.bytes[1]) << 8 | uint32_t(p.bytes[2]) << 16 |
                               uint32_t(p.bytes[3]) << 24;
            const uint32_t l = uint32_t(p.bytes[4]) | uint32_t(p.bytes[5]) << 8 | uint32_t(p.bytes[6]) << 16 |
                               uint32_t(p.bytes[7]) << 24;
            messages.emplace_back(w, int32_t(l));
        }
        it = pending_.erase(it);
    }
    // Called after the bookkeeping, so that a callback may even release this instance.
    for (const auto& [w, l] : messages) callback(w, l);
    return int(messages.size());
}

}  // namespace plat
