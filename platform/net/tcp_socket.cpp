/*
 * Wraps one POSIX TCP descriptor for non-blocking IPv4 use. open makes the descriptor, resolveIPv4
 * turns a host into an address, and startConnect begins the connection. When that connect is still
 * pending, wait and then connectError finish it. send and receive then move bytes, retrying calls
 * that a signal interrupted and turning "would block" into their own return codes. The only state
 * is fd_, which is -1 whenever no socket is open.
 */
#include "platform/net/tcp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {

TcpSocket::~TcpSocket() { close(); }

bool TcpSocket::open() {
    // Reopening drops any earlier descriptor first so it is not leaked.
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    return fd_ >= 0;
}

void TcpSocket::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Resetting to -1 makes a second close, and the destructor, do nothing.
        fd_ = -1;
    }
}

bool TcpSocket::resolveIPv4(const std::string& host, uint32_t* address) {
    in_addr dotted{};
    if (::inet_pton(AF_INET, host.c_str(), &dotted) == 1) {
        *address = dotted.s_addr;
        return true;
    }
    if (host.empty()) {
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    bool ok = false;
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            *address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
            // Only the first IPv4 entry is looked at, and an answer equal to INADDR_NONE (all
            // ones) counts as no address.
            ok = *address != INADDR_NONE;
            break;
        }
    }
    ::freeaddrinfo(found);
    return ok;
}

TcpSocket::Connect TcpSocket::startConnect(uint32_t address, uint16_t port) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    int rc;
    // A connect interrupted by a signal is retried; any other errno is judged below.
    do {
        rc = ::connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        return Connect::Done;
    }
    // EINPROGRESS is the usual answer on a non-blocking socket: the caller waits for writable and
    // then asks connectError.
    return errno == EINPROGRESS ? Connect::Pending : Connect::Failed;
}

int TcpSocket::connectError() const {
    // A failed non-blocking connect shows as writable; only the pending error tells it apart.
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
        // If getsockopt fails with errno still 0, EIO is returned so that the result is never 0,
        // which would mean success.
        return errno != 0 ? errno : EIO;
    }
    return error;
}

TcpSocket::Wait TcpSocket::wait(bool readable, bool writable, int timeoutMs) const {
    pollfd entry{};
    entry.fd = fd_;
    entry.events = static_cast<short>((readable ? POLLIN : 0) | (writable ? POLLOUT : 0));
    const int rc = ::poll(&entry, 1, timeoutMs);
    if (rc < 0) {
        // An interrupted poll is reported as Timeout, so the caller simply loops as if the time
        // had run out.
        return errno == EINTR ? Wait::Timeout : Wait::Failed;
    }
    if (rc == 0) {
        return Wait::Timeout;
    }
    // POLLNVAL means fd_ is not an open descriptor; POLLERR and POLLHUP fall through to Ready.
    if (entry.revents & POLLNVAL) {
        return Wait::Failed;
    }
    return Wait::Ready;
}

long TcpSocket::send(const char* data, size_t size) {
    for (;;) {
        // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE; the send fails with an errno
        // instead.
        const ssize_t sent = ::send(fd_, data, size, MSG_NOSIGNAL);
        if (sent >= 0) {
            return static_cast<long>(sent);
        }
        if (errno == EINTR) {
            continue;
        }
        // A full send buffer gives 0 rather than -1, so the caller waits for writable and tries
        // again.
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    }
}

long TcpSocket::receive(char* data, size_t size) {
    for (;;) {
        const ssize_t got = ::recv(fd_, data, size, 0);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno == EINTR) {
            continue;
        }
        // Here 0 already means end of stream, so "would block" is -1 and failure is -2, unlike
        // send.
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? -1 : -2;
    }
}

}  // namespace plat
