#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Small facts about and requests to the system.
class System {
public:
    virtual ~System() = default;

    // Developer diagnostics to standard error, only when QUILLORY_DEBUG is set (to anything but "" or "0");
    // never to standard output. The text is written as it is.
    virtual void debugOutput(std::string_view text) = 0;
    // No pen-computer mode on this system.
    virtual bool isTabletPc() const = 0;
    // Whether the system's screen saver is switched on; the desktop does not say, so this is false.
    virtual bool screenSaverEnabled() const = 0;
    // Lets the screen saver and screen blanking start (true) or holds them off while the program runs (false).
    virtual void allowScreenSaver(bool allow) = 0;
    // The rest of what a program might ask about the screen saver: its time-out in seconds, whether it runs
    // now, and when (on the program's clock) the user last gave input anywhere on the desktop. Each answers
    // false when it cannot say, which is always here: the desktop keeps these to itself.
    virtual bool screenSaverTimeout(uint32_t* seconds) const {
        (void)seconds;
        return false;
    }
    virtual bool screenSaverRunning(bool* running) const {
        (void)running;
        return false;
    }
    virtual bool lastInputTime(uint32_t* ms) const {
        (void)ms;
        return false;
    }
    // The program's command line as one text: the program path in double quotes, then each argument after a
    // blank (an argument holding blanks or quotes is quoted, inner quotes as \"; an empty one as "").
    virtual std::string commandLine() const = 0;
};

// The real one. The command line comes from setArguments when the program's entry has called it, else from
// /proc/self/cmdline.
class SdlSystem final : public System {
public:
    SdlSystem();
    void debugOutput(std::string_view text) override;
    bool isTabletPc() const override { return false; }
    bool screenSaverEnabled() const override { return false; }
    void allowScreenSaver(bool allow) override;
    std::string commandLine() const override;

    void setArguments(int argc, const char* const* argv);

private:
    bool debug_;
    std::vector<std::string> args_;
};

// Joins arguments the way commandLine() describes (the first is the program).
std::string joinCommandLine(const std::vector<std::string>& args);

}  // namespace plat
