/*
 * Starts the Python test server as a child process for one test and shuts it down again. The
 * constructor connects two pipes to the child and forks. The child puts the pipes on its stdin and
 * stdout and runs the script. The parent reads stdout until a newline, parses the port from that
 * line and then closes the read end. The stdin write end stays open until the destructor, which
 * closes it, sends SIGTERM and waits for the child. UnusedLoopbackPort picks a free loopback port
 * the same way a server would, then releases it.
 */
#include "tests/framework/net/local_http_server.h"

#include "tests/support/build_paths.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace {

std::string ScriptPath() { return sourcePath("tests/framework/net/http_test_server.py"); }

}  // namespace

LocalHttpServer::LocalHttpServer() {
    int toChild[2];
    int fromChild[2];
    // O_CLOEXEC keeps these pipe ends from being inherited past exec. The dup2 copies made in the
    // child do not carry the flag, so only stdin and stdout survive into Python.
    if (pipe2(toChild, O_CLOEXEC) != 0) {
        return;
    }
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    const std::string script = ScriptPath();
    // If fork fails, pid_ stays negative, the read loop below is skipped, and the port stays 0, so
    // ok() reports failure.
    pid_ = fork();
    if (pid_ == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        execlp("python3", "python3", script.c_str(), static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit ends the child at once, without running the parent's
        // exit handlers or flushing its buffers a second time.
        _exit(127);
    }
    // The parent closes the child's ends, so a read returns end of file once the child exits
    // instead of waiting for the 30 s poll.
    close(toChild[0]);
    close(fromChild[1]);
    stdinFd_ = toChild[1];
    // Ready when the port line arrives; a server that never starts fails the test after 30 s, not a hang.
    // Python takes seconds to start on a machine busy with a parallel build and test run.
    std::string line;
    pollfd entry{fromChild[0], POLLIN, 0};
    // Each poll waits up to 30 s for more output. Reading in 64-byte pieces stops at the first
    // newline or at end of file.
    while (pid_ > 0 && line.find('\n') == std::string::npos && poll(&entry, 1, 30000) > 0) {
        char c[64];
        const ssize_t got = read(fromChild[0], c, sizeof c);
        if (got <= 0) {
            break;
        }
        line.append(c, static_cast<size_t>(got));
    }
    close(fromChild[0]);
    if (line.find('\n') != std::string::npos) {
        // atoi reads the leading digits of the line, so the newline and anything after it are
        // ignored.
        port_ = std::atoi(line.c_str());
    }
}

LocalHttpServer::~LocalHttpServer() {
    // Closing the write end gives the child end of file on its stdin before the signal.
    if (stdinFd_ >= 0) {
        close(stdinFd_);
    }
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // waitpid reaps the child, so no zombie is left behind between tests.
        waitpid(pid_, &status, 0);
    }
}

std::string LocalHttpServer::hostPort() const { return "127.0.0.1:" + std::to_string(port_); }

int UnusedLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0 in the zeroed address, so bind lets the system choose a free one, and
    // getsockname then reports which one.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    // The socket is closed without listening, so nothing answers on the returned port.
    close(fd);
    return port;
}

}  // namespace testing_support
