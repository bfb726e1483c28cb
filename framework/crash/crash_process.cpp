// What only the game's process does about crashes: the handler installed at its start, and the program run
// again as the helper that resolves a report and shows the crash window. Both reach the window system, the
// crash box and the symbol reader, which a program that only links the rest of the crash reporter (the headless
// tools, through the application object) does without.
#include "framework/crash/crash_reporter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/crash/crash_handler.h"
#include "framework/crash/crash_upload_info.h"
#include "framework/crash/http_crash_upload_service.h"
#include "platform/crash/crash_box.h"
#include "platform/crash/symbolizer.h"
#include "platform/crash/system_info.h"
#include "platform/files/file_io.h"
#include "platform/files/paths.h"
#include "platform/system/system.h"
#include "platform/window/x11_session.h"

namespace Plix {

namespace {

constexpr const char* kHelperEnvironment = "QUILLORY_CRASH_HELPER";
constexpr unsigned kHelperWorkSeconds = 20;

}  // namespace

void CrashReporter::Install(const std::string& reportFolder) {
    const char* helper = std::getenv(kHelperEnvironment);
    if (helper && *helper) return;
    plat::CrashHandlerSetup setup;
    setup.names = sExceptionNames;
    setup.nameCount = sExceptionNameCount;
    setup.reportFolder = reportFolder;
    setup.helperProgram = plat::executablePath();
    setup.helperFlag = kHelperFlag;
    setup.interactive = WindowEnabled && plat::crashWindowPossible();
    plat::CrashHandler::setSystemText(GetSysInfo());
    plat::CrashHandler::setCrashHook(&OnCrashSignal);
    plat::CrashHandler::install(setup);
}

std::string CrashReporter::GetSysInfo() { return plat::crashSystemText(); }

bool CrashReporter::LoadUploadInfo(const std::string& reportPath) {
    std::string text;
    CrashUploadInfo info;
    if (!plat::readWholeFile(CrashUploadInfoPath(reportPath), &text) || !ParseCrashUploadInfo(text, info)) {
        return false;
    }
    UploadServer = info.server;
    AttachmentPath = info.attachmentPath;
    HasAttachment = !info.attachmentPath.empty();
    UploadFields = info.fields;
    // The helper lives only for this crash: the service stays until the process ends.
    static std::unique_ptr<HttpCrashUploadService> service;
    service = std::make_unique<HttpCrashUploadService>(std::move(info));
    SetUploadService(service.get());
    return true;
}

int CrashReporter::RunCrashHelper(int argc, char** argv) {
    if (!IsCrashHelperCommand(argc, argv) || argc < 3) return 2;
    const bool appPresent = argc >= 5 && std::strcmp(argv[4], "app") == 0;
    // The crashed program's window would stand over the crash window (full screen, it covers everything).
    if (argc >= 6) plat::x11::withdrawWindow(std::strtoull(argv[5], nullptr, 10));
    return HandleException(argv[2], appPresent);
}

int CrashReporter::HandleException(const std::string& reportPath, bool appPresent) {
    AppPresent = appPresent;
    ReportPath = reportPath;
    plat::limitProcessTime(kHelperWorkSeconds);
    std::string raw;
    if (!plat::readWholeFile(reportPath, &raw)) {
        std::fprintf(stderr, "The crash report %s could not be read.\n", reportPath.c_str());
        return 1;
    }
    if (!raw.empty() && raw.back() == '\n') raw.pop_back();
    plat::Symbolizer symbols;
    const std::string report =
        SymbolizeReport(raw, [&](const std::string& path, uint64_t offset) { return symbols.lookup(path, offset); });
    if (!WriteToFile(reportPath, report)) {
        std::fprintf(stderr, "The resolved crash report could not be written to %s.\n", reportPath.c_str());
    }
    plat::limitProcessTime(0);
    LoadUploadInfo(reportPath);
    if (WindowEnabled) ShowCrashWindow(TitleFromReport(report), report);
    return 0;
}

}  // namespace Plix
