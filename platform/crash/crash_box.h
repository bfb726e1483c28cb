#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// What showCrashBox returns when the window could not be shown.
constexpr int kCrashBoxNotShown = -2;

// A plain system window with a text and a row of buttons, for the crash helper (no application, no parent
// window). Returns the index of the button chosen; -1 when the window was closed without one,
// kCrashBoxNotShown when it could not be shown. Return picks the first button, Escape the last.
int showCrashBox(const std::string& title, const std::string& text, const std::vector<std::string>& buttons);

// A crash box kept up by a child process, so that the caller goes on working while it shows (a progress
// window whose button stops the work). The child is the leader of its own process group, which also takes
// any helper the system's box starts; it ends with the parent.
class CrashBoxProcess {
public:
    CrashBoxProcess() = default;
    ~CrashBoxProcess() { close(); }
    CrashBoxProcess(const CrashBoxProcess&) = delete;
    CrashBoxProcess& operator=(const CrashBoxProcess&) = delete;

    // Shows showCrashBox(title, text, buttons) from a child; a box still up is taken down first. False when
    // no child could be started. The child goes on from a copy of the caller with only the calling thread:
    // open the box while no other thread may hold a lock the box needs (before the work starts).
    bool open(const std::string& title, const std::string& text, const std::vector<std::string>& buttons);
    // The same with any way of showing: show runs in the child, and what it returns (kCrashBoxNotShown to
    // 250) is the answer.
    bool open(const std::function<int()>& show);
    // Once the child has ended: what showCrashBox returned (a button's index, -1 for a box closed without
    // one, kCrashBoxNotShown, which a child that died also gives). Empty while the box is up, and when none
    // was opened or it was taken down.
    std::optional<int> answer();
    // Takes the box down (ends the child's process group) unless it has already answered.
    void close();

private:
    int pid_ = -1;
    std::optional<int> answer_;
};

// Ends the calling process if it is still running after the given seconds (0 cancels).
void limitProcessTime(unsigned seconds);

}  // namespace plat
