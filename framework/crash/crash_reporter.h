#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/net/crash_upload.h"

#include "platform/crash/crash_handler.h"
#include "platform/crash/symbolizer.h"

namespace Plix {

class PlixAppBase;
class CrashUploadService;

// The framework's last line of defence. Install puts the platform's crash handler in force for the whole
// process: a crash on any thread writes crash.txt in the report folder from the signal handler, then the
// program is run again as the crash helper (RunCrashHelper), which resolves the report's module+offset
// addresses to functions and source lines, rewrites crash.txt with them and shows the crash window.
//
// The application's text (GetCrashInfoText) cannot be produced inside a signal handler; it is produced while
// the program is sound and kept (SetApplication, RefreshCrashInfo).
class CrashReporter {
public:
    // The internal command-line flag of the crash helper.
    static constexpr const char* kHelperFlag = "--crash-helper";

    static const plat::CrashExceptionName sExceptionNames[];
    static const size_t sExceptionNameCount;

    // State kept for the upload. The attachment is the demo being recorded, which the crash handler writes out
    // at the crash; the helper learns of it, the server and the fields from the file SaveUploadInfo writes.
    static std::string AttachmentPath;
    static bool HasAttachment;
    // Extra form fields of the application, sent before the report's own.
    static CrashReportFields UploadFields;
    static bool WindowEnabled;

    // Crash window state.
    static std::string ErrorTitle;
    static std::string ErrorText;
    static std::string UserText;
    static std::string UploadServer;
    static bool UploadEnabled;
    static bool CloseRequested;

    // Puts the handler in force, with crash.txt in reportFolder; the helper is this program. Does nothing in
    // the crash helper itself, whose own crash must not start another helper.
    static void Install(const std::string& reportFolder);
    static void Uninstall();

    // The application whose text the report carries (null: none); caches its GetCrashInfoText now.
    static void SetApplication(PlixAppBase* app);
    // What a crash does first, on the crashing thread, before the report: the application's crashed flag is
    // set (its window procedure and cursor then fall back to the system's). The sound falls silent by itself
    // (the platform's mixing tests the handler's state), and the helper hides the program's window while it
    // shows the crash window. Async-signal-safe.
    static void OnCrashSignal();
    static PlixAppBase* GetApplication();
    // Caches the application's text again (it holds the time since start), and saves what an upload needs.
    // Main thread.
    static void RefreshCrashInfo();
    // With uploads enabled and a server set, writes the server, product, attachment and fields beside the
    // report for the helper (else removes that file). Main thread, while the process is sound.
    static void SaveUploadInfo();
    // The helper's side: reads that file into the upload state; false when there is none or it is damaged.
    static bool LoadUploadInfo(const std::string& reportPath);

    // The system lines of the report: kernel, distribution, SDL.
    static std::string GetSysInfo();
    // The text of an exception code, null when the table has none.
    static const char* ExceptionName(uint32_t code);

    // Whether the arguments ask for the crash helper; then RunCrashHelper is the whole program.
    static bool IsCrashHelperCommand(int argc, char** argv);
    // The helper's work on the report named by the arguments: resolve, rewrite, show; returns the exit code.
    static int RunCrashHelper(int argc, char** argv);
    // The same on a report file; appPresent: the crashed process had an application (the upload needs it).
    static int HandleException(const std::string& reportPath, bool appPresent);

    // Resolves every module+0xOFFSET token of the report's logical address line and stack lines through
    // resolve (module path from the report's module list, offset), appending the function and displacement
    // to the line and the source file and line below it. Stack lines after the first hold return addresses,
    // which are resolved one byte back (the call instruction).
    using Resolver = std::function<plat::Symbolizer::Location(const std::string& modulePath, uint64_t offset)>;
    static std::string SymbolizeReport(const std::string& report, const Resolver& resolve);
    // "Exception at <module>+0x<offset>" from the report's logical address.
    static std::string TitleFromReport(const std::string& report);

    // Replaces crash.txt at path with the report (its line feed at the end included), atomically.
    static bool WriteToFile(const std::string& path, const std::string& report);

    // --- crash windows ---
    struct Button {
        std::string label;
        int x, y, width, height;
        bool enabled;
    };
    // The crash window's buttons: "Send Report" and "Close Now" when uploads are enabled and a server is set,
    // else "Close Now" alone.
    static std::vector<Button> CrashWindowButtons(bool uploadEnabled, const std::string& server, bool appPresent);
    // "Please Wait" and " ." once per counter step, ten steps round.
    static std::string ProgressText(int counter);
    enum class ProgressAction { Wait, Close, Failed };
    // What the progress window does with a transfer result: wait (idle, in progress), close (done,
    // aborted), or offer a retry (anything else).
    static ProgressAction ProgressStep(int result);

    // Shows the report; returns when the window is closed. Without a display, or under
    // QUILLORY_NONINTERACTIVE, the report goes to standard error instead.
    static void ShowCrashWindow(const std::string& title, const std::string& report);
    static void ShowDetailsWindow();
    static void ShowProgressWindow();

    // Waits for an upload as the progress window does: polls the service every 20 ms (wait stands for
    // the sleep), shows the animation each second (show), and asks retry on failure. When aborted says the
    // user asked to stop (the window's Abort, or closing it), the upload is aborted, and its end closes the
    // window. A server that hangs ends the upload as a failure once the transfer's stall time-out passes.
    static void RunProgressLoop(CrashUploadService& service, const std::function<void(int ms)>& wait,
                                const std::function<void(const std::string&)>& show,
                                const std::function<bool()>& retry, const std::function<bool()>& aborted);

    // The upload's service (the HTTP upload); null until one is set.
    static void SetUploadService(CrashUploadService* service);

private:
    static bool AppPresent;
    static std::string ReportPath;
};

// What the crash windows need of the report upload.
class CrashUploadService {
public:
    virtual ~CrashUploadService() = default;
    // Starts one upload of ErrorTitle, ErrorText and UserText on a thread of its own.
    virtual void StartUpload() = 0;
    // The transfer's result code: 0 done, 1 idle, 2 in progress, 5 aborted, others failures (a time-out and
    // an answer past the cap among them).
    virtual int GetResult() = 0;
    virtual void Abort() = 0;
    virtual void Reset() = 0;
};

}  // namespace Plix
