#pragma once

#include <functional>

namespace plat {

// Termination requests from outside (SIGTERM, SIGHUP, SIGINT) are turned into ordinary work for the main
// thread: the handler only writes the signal number into a pipe, and the message pump reads it from there.
// While installed, SIGPIPE is ignored: a write to a closed connection fails with EPIPE instead of killing the
// process. Installing is process-wide; install/uninstall nest.
class Signals {
public:
    static bool install();
    static void uninstall();
    // Calls onSignal for every signal caught since the last call, in order. Main thread.
    static void drain(const std::function<void(int)>& onSignal);
    // Whether a request has been caught and not yet drained.
    static bool pending();
};

// While one lives (on the main thread, around a system message box, which waits for a child process of its
// own), a termination request also ends the main thread's child processes: the box goes, its wait returns, and
// the request still waits to be drained by the main loop, which ends the run. Scopes nest.
class EndChildrenOnTermination {
public:
    EndChildrenOnTermination();
    ~EndChildrenOnTermination();
    EndChildrenOnTermination(const EndChildrenOnTermination&) = delete;
    EndChildrenOnTermination& operator=(const EndChildrenOnTermination&) = delete;
};

}  // namespace plat
