// The program's entry: it enters the program's folder, mounts the content archives, then runs the application
// object until its window is closed or the session ends.
#include <cstdio>
#include <memory>
#include <utility>

#include "framework/crash/crash_reporter.h"
#include "framework/pak/pak_interface.h"
#include "graphics/d3d/d3d_test_process.h"
#include "graphics/display/dd_image_factory.h"
#include "graphics/fonts/sys_font_factory.h"
#include "graphics/resources/graphics_dev_tools.h"
#include "platform/files/paths.h"
#include "platform/system/threads.h"
#include "shell/crash_setup.h"
#include "shell/quillory_app.h"

int main(int argc, char** argv) {
    // The program re-run by its own crash handler: resolve and show the report, nothing else.
    if (Plix::CrashReporter::IsCrashHelperCommand(argc, argv)) return Plix::CrashReporter::RunCrashHelper(argc, argv);
    // The program re-run by its display for the 3-D capability test. A crash there only means "no 3-D": the
    // process simply dies, with no report and no crash window.
    if (Plix::IsD3DTestHelperCommand(argc, argv)) {
        Plix::CrashReporter::Uninstall();
        Plix::RunD3DTestHelper(argc, argv);
    }

    plat::markMainThread();
    if (!plat::setCurrentDir(plat::executableDir())) {
        std::fprintf(stderr, "quillory: cannot enter the program's folder %s\n", plat::executableDir().c_str());
        return 1;
    }

    PakInterface paks;
    int mounted = 0;
    for (const char* archive : {"data.pak", "loc.pak", "mod.pak"}) {
        if (paks.AddPakFile(archive)) ++mounted;
    }
    std::printf("Quillory: %d content archive(s) mounted, %zu names readable.\n", mounted, paks.Entries().size());
    std::fflush(stdout);

    Plix::DDImageFactory images;
    Plix::AppServices services;
    services.images = &images;
    Plix::SysFontFactory fonts;
    services.fonts = &fonts;
    Plix::GraphicsDevTools devTools;
    Plix::SetDevImageTools(&devTools);
    auto app = std::make_unique<Quillory::QuilloryApp>(std::move(services));
    Plix::CrashReporter::SetApplication(app.get());
    app->Init();
    Plix::CrashReporter::RefreshCrashInfo();
    Quillory::CrashOnPurposeIfAsked();
    app->Run();
    Plix::CrashReporter::SetApplication(nullptr);
    app.reset();
    Plix::SetDevImageTools(nullptr);
    return 0;
}
