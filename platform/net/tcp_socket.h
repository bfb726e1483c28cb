#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// A non-blocking IPv4 stream socket. Writing to a peer that has gone never raises a signal: it is an error
// the caller sees.
class TcpSocket {
public:
    enum class Wait { Ready, Timeout, Failed };
    enum class Connect { Done, Pending, Failed };

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // A fresh non-blocking socket; false when none can be made.
    bool open();
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // A dotted address or a host name resolved to its first IPv4 address (network byte order).
    static bool resolveIPv4(const std::string& host, uint32_t* address);

    Connect startConnect(uint32_t address, uint16_t port);
    // After a pending connect became writable: 0 when it succeeded, else the error it ended with.
    int connectError() const;

    // Waits up to timeoutMs for the socket to become readable and/or writable. An error or hang-up on the
    // socket counts as ready, so that the next operation reports it.
    Wait wait(bool readable, bool writable, int timeoutMs) const;

    // Bytes sent (> 0), 0 when the socket cannot take any now, -1 on failure.
    long send(const char* data, size_t size);
    // Bytes received (> 0), 0 when the peer closed, -1 when nothing is there yet, -2 on failure.
    long receive(char* data, size_t size);

private:
    int fd_ = -1;
};

}  // namespace plat
