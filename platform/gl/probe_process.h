#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// How a probe process ended.
struct ProbeRun {
    enum class End {
        NotStarted,  // it could not be started (error says why)
        Exited,      // it ended by itself with exit code `code`
        Signalled,   // a signal (`code`) ended it
        TimedOut,    // it was still running at the deadline and was killed
        Unknown,     // it ended, but its status could not be collected
    };
    End end = End::NotStarted;
    int code = 0;
    // What it wrote to its standard output, at most the limit asked for.
    std::string output;
    std::string error;
    // How long the run took, in milliseconds.
    long elapsedMs = 0;
};

// A probe process under way: argv (argv[0] is a path) run as a child whose answer is collected while the caller
// goes on: standard input from /dev/null, standard output a pipe whose first maxBytes are kept (the rest is read
// and dropped, so that a chatty child never blocks), standard error shared with this process, no other
// descriptor of ours inherited. The child and whatever it starts run in a process group of their own; when it
// has not ended and closed its output within timeoutMs of its start, the whole group is killed and the run is
// TimedOut. One thread at a time.
class ProbeProcess {
public:
    ProbeProcess(const std::vector<std::string>& argv, int timeoutMs, size_t maxBytes);
    // A run still under way is ended (its group killed) and left to the system.
    ~ProbeProcess();
    ProbeProcess(const ProbeProcess&) = delete;
    ProbeProcess& operator=(const ProbeProcess&) = delete;

    // Takes what the child wrote and whether it ended, waiting at most waitMs (0: not at all); true once the run
    // is over, and result() then says how. Never waits much beyond the deadline, even for a child stuck in the
    // kernel (it is then left to the system).
    bool poll(int waitMs);
    bool over() const { return mOver; }
    const ProbeRun& result() const { return mRun; }

private:
    void finish();
    void killGroup();

    ProbeRun mRun;
    int mPid = -1;
    int mOutput = -1;
    size_t mMaxBytes = 0;
    bool mOutputClosed = false;
    bool mOver = false;
    int64_t mStartNs = 0;
    int64_t mDeadlineNs = 0;
};

// The same run, waited for: returns when it is over. Any thread.
ProbeRun runProbeProcess(const std::vector<std::string>& argv, int timeoutMs, size_t maxBytes);

// "SIGSEGV" for that signal's number; the number itself when it has no name.
std::string probeSignalName(int signal);

// The child's side. Keeps the standard output it was started with as the answer's channel and points standard
// output at standard error from here on, so that nothing a library prints mixes with the answer; the child also
// dies with its parent. Returns the channel's descriptor, -1 when it cannot be kept.
int takeProbeAnswerChannel();

// Writes the whole text to the channel and closes it; false when it could not be written.
bool writeProbeAnswer(int channel, const std::string& text);

// Ends the process at once with the code, running no exit handlers (a library's teardown must not change the
// outcome that was already reported).
[[noreturn]] void endProbeProcess(int code);

}  // namespace plat
