// The crash windows, shown by the crash helper (a clean process; the crashed one can show nothing safely).
// They are the system's plain message windows: the report is shortened to what such a window can hold, and
// the whole of it is in crash.txt, whose path the window names.

#include <chrono>
#include <cstdio>
#include <thread>

#include "framework/crash/crash_reporter.h"
#include "platform/crash/crash_box.h"
#include "platform/crash/system_info.h"

namespace Plix {


namespace {

constexpr const char* kCrashHeader = "An unexpected error has occured!";
constexpr const char* kDetailsHeader =
    "Please help out by providing as much information as you can about this crash.";
// A message window does not scroll: the report is cut to this many lines.
constexpr size_t kShownLines = 24;

CrashUploadService* gUploadService = nullptr;

std::string shortened(const std::string& report) {
    std::string out;
    size_t lines = 0;
    size_t from = 0;
    while (from < report.size() && lines < kShownLines) {
        size_t end = report.find('\n', from);
        if (end == std::string::npos) end = report.size();
        std::string line = report.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out += line + "\n";
        ++lines;
        from = end + 1;
    }
    if (from < report.size()) out += "...\n";
    return out;
}

// A service that cannot send: the windows still run their course when no upload is linked in.
class NoUploadService final : public CrashUploadService {
public:
    void StartUpload() override {}
    int GetResult() override { return 8; }
    void Abort() override {}
    void Reset() override {}
};

}  // namespace

void CrashReporter::SetUploadService(CrashUploadService* service) { gUploadService = service; }

std::vector<CrashReporter::Button> CrashReporter::CrashWindowButtons(bool uploadEnabled, const std::string& server,
                                                                     bool appPresent) {
    if (uploadEnabled && !server.empty()) {
        return {{"Send Report", 8, 268, 188, 24, appPresent}, {"Close Now", 204, 268, 188, 24, true}};
    }
    return {{"Close Now", 8, 268, 384, 24, true}};
}

std::string CrashReporter::ProgressText(int counter) {
    std::string text = "Please Wait";
    const int dots = ((counter % 10) + 10) % 10;
    for (int i = 0; i < dots; ++i) text += " .";
    return text;
}

CrashReporter::ProgressAction CrashReporter::ProgressStep(int result) {
    switch (result) {
        case 1:
        case 2: return ProgressAction::Wait;
        case 0:
        case 5: return ProgressAction::Close;
        default: return ProgressAction::Failed;
    }
}

void CrashReporter::ShowCrashWindow(const std::string& title, const std::string& report) {
    ErrorTitle = title;
    ErrorText = report;
    if (!plat::crashWindowPossible()) {
        std::fprintf(stderr, "Fatal Error! %s\n%s\n%s\nThe report is in %s\n", title.c_str(), kCrashHeader,
                     report.c_str(), ReportPath.c_str());
        return;
    }
    // The system window cannot grey a button out: one that would be disabled is left off.
    std::vector<std::string> labels;
    for (const Button& button : CrashWindowButtons(UploadEnabled, UploadServer, AppPresent)) {
        if (button.enabled) labels.push_back(button.label);
    }
    const std::string text = std::string(kCrashHeader) + "\n\n" + shortened(report) + "\nThe whole report is in " +
                             ReportPath;
    // The flag is tested before every wait, so a closed window ends the loop at once.
    while (!CloseRequested) {
        const int chosen = plat::showCrashBox("Fatal Error!", text, labels);
        if (chosen >= 0 && labels[size_t(chosen)] == "Send Report") {
            ShowDetailsWindow();
        } else {
            CloseRequested = true;
        }
    }
}

void CrashReporter::ShowDetailsWindow() {
    // The system's message window has no text field: the description stays empty (it is still sent).
    UserText.clear();
    std::vector<std::string> labels;
    if (AppPresent) labels.push_back("Continue");
    labels.push_back("Abort");
    const int chosen = plat::showCrashBox("Error Details", kDetailsHeader, labels);
    if (chosen >= 0 && labels[size_t(chosen)] == "Continue") {
        ShowProgressWindow();
    } else {
        CloseRequested = true;
    }
}

void CrashReporter::ShowProgressWindow() {
    NoUploadService none;
    CrashUploadService& service = gUploadService ? *gUploadService : none;
    // A system message window holds this thread until it is answered, so the window stays up from a process
    // of its own while this one watches the upload; its Abort, or closing it, stops the upload. The
    // animation goes to standard error.
    plat::CrashBoxProcess window;
    const auto openWindow = [&window] { window.open("Submitting Report", "Please Wait", {"Abort"}); };
    openWindow();
    RunProgressLoop(
        service, [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
        [](const std::string& text) { std::fprintf(stderr, "Submitting Report: %s\n", text.c_str()); },
        [&] {
            if (plat::showCrashBox("Connection Failed", "Failed to connect to server.", {"Retry", "Cancel"}) != 0) {
                return false;
            }
            // A window answered while the failure was being told is put back up for the new attempt.
            if (window.answer().value_or(plat::kCrashBoxNotShown) != plat::kCrashBoxNotShown) {
                openWindow();
            }
            return true;
        },
        [&window] {
            const std::optional<int> answer = window.answer();
            return answer && *answer != plat::kCrashBoxNotShown;
        });
}

void CrashReporter::RunProgressLoop(CrashUploadService& service, const std::function<void(int ms)>& wait,
                                    const std::function<void(const std::string&)>& show,
                                    const std::function<bool()>& retry, const std::function<bool()>& aborted) {
    service.StartUpload();
    int elapsed = 0;
    int counter = 0;
    show(ProgressText(counter));
    while (!CloseRequested) {
        wait(20);
        elapsed += 20;
        if (elapsed % 1000 == 0) show(ProgressText(++counter));
        // The transfer ends as aborted within one of its wait slices, which closes the window below.
        if (aborted()) service.Abort();
        switch (ProgressStep(service.GetResult())) {
            case ProgressAction::Wait: break;
            case ProgressAction::Close: CloseRequested = true; break;
            case ProgressAction::Failed:
                service.Reset();
                if (retry()) {
                    service.StartUpload();
                } else {
                    CloseRequested = true;
                }
                break;
        }
    }
}

}  // namespace Plix
