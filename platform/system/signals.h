#pragma once

#include <functional>

namespace plat {

// Termination requests from outside (SIGTERM, SIGHUP, SIGINT) are turned into ordinary work for the main
// thread: the handler only writes the signal number into a pipe, and the message pump reads it from there.
// Installing is process-wide; install/uninstall nest.
class Signals {
public:
    static bool install();
    static void uninstall();
    // Calls onSignal for every signal caught since the last call, in order. Main thread.
    static void drain(const std::function<void(int)>& onSignal);
};

}  // namespace plat
