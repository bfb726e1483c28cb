// The program's entry: it finds the game's content, then runs the game application until its window is closed
// or the session ends.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/app/dev_settings.h"
#include "framework/crash/crash_reporter.h"
#include "framework/pak/pak_interface.h"
#include "graphics/d3d/d3d_test_process.h"
#include "graphics/display/dd_image_factory.h"
#include "graphics/fonts/sys_font_factory.h"
#include "graphics/resources/graphics_dev_tools.h"
#include "platform/files/paths.h"
#include "platform/sound/sdl_music_backend.h"
#include "platform/system/debug_output.h"
#include "platform/system/heap.h"
#include "platform/system/signals.h"
#include "platform/system/threads.h"
#include "platform/window/window_system.h"
#include "shell/app/content_dir.h"
#include "shell/app/game_display.h"
#include "shell/app/game_screens.h"
#include "shell/app/kc_engine3.h"
#include "shell/app/program_arguments.h"
#include "shell/crash_setup.h"

int main(int argc, char** argv) {
    // The program re-run by its own crash handler: resolve and show the report, nothing else.
    if (Plix::CrashReporter::IsCrashHelperCommand(argc, argv)) return Plix::CrashReporter::RunCrashHelper(argc, argv);
    // The program re-run by its display for the 3-D capability test. A crash there only means "no 3-D": the
    // process simply dies, with no report and no crash window.
    if (Plix::IsD3DTestHelperCommand(argc, argv)) {
        Plix::CrashReporter::Uninstall();
        Plix::RunD3DTestHelper(argc, argv);
    }

    // --help, --version and words that are no option end the program here, before anything is read or written.
    if (const std::optional<int> status = CheckProgramArguments(argc, argv, stdout, stderr)) return *status;

    plat::markMainThread();
    plat::useReturningHeap();
    // From here on a request to end (the session's end, a close) waits in the signal pipe until the main window
    // can take it, instead of killing the program half started: the run then ends as any other, its settings
    // written.
    plat::Signals::install();
    const std::string contentDir = FindContentDir(ProgramContentSearch());
    if (!plat::setCurrentDir(contentDir)) {
        std::fprintf(stderr, "quillory: cannot enter the content folder %s\n", contentDir.c_str());
        return 1;
    }
    // First, so that its verdict comes while the window and the splash come up (the list files the test reads
    // lie in the content folder, its current folder).
    auto d3dTest = std::make_shared<std::unique_ptr<Plix::D3DTestChild>>(StartGameD3DTest());
    if (DebugSettings* debug = DebugSettings::Get()) debug->LoadUserSettings();

    Plix::DDImageFactory images;
    Plix::AppServices services;
    services.windowSystem = &plat::sdlWindowSystem();
    services.images = &images;
    services.freeImagesBehind = true;
    Plix::SysFontFactory fonts;
    services.fonts = &fonts;
    services.makeDisplay = [d3dTest](Plix::PlixAppBase& app) { return MakeGameDisplay(app, std::move(*d3dTest)); };
    services.makeMusicLibrary = [] { return std::make_unique<plat::SdlMusicBackend>(); };
    Plix::GraphicsDevTools devTools;
    Plix::SetDevImageTools(&devTools);

    // The application mounts the archives of the content folder.
    auto app = std::make_unique<KCEngine3>(std::move(services), contentDir);
    const PakInterface* paks = app->GetPakInterface();
    plat::developerOutput("Quillory: content from " + contentDir + ", " +
                          std::to_string(paks ? paks->Entries().size() : std::size_t{0}) +
                          " archived names readable.\n");
    RegisterGameScreens(*app);

    Plix::CrashReporter::SetApplication(app.get());
    app->Init();
    Plix::CrashReporter::RefreshCrashInfo();
    if (DebugSettings* debug = DebugSettings::Get()) debug->CreateFonts(fonts);
    Quillory::CrashOnPurposeIfAsked();
    app->Run();
    const int exitCode = app->GetExitCode();
    Plix::CrashReporter::SetApplication(nullptr);
    app.reset();
    Plix::SetDevImageTools(nullptr);
    plat::Signals::uninstall();
    return exitCode;
}
