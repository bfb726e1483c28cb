#pragma once

#include <string>
#include <sys/types.h>

namespace testing_support {

// The loopback server of http_test_server.py, started for one test: the constructor returns once it listens
// (it prints its port when ready), the destructor stops it and reaps it.
class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    // "127.0.0.1:<port>"
    std::string hostPort() const;

private:
    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int port_ = 0;
};

// A loopback port that nothing listens on (bound, then released).
int UnusedLoopbackPort();

}  // namespace testing_support
