// The program's entry. For now it does what start-up does before the window opens: it makes the program's
// folder the current one and mounts the content archives; the game itself is not there yet.
#include <cstdio>

#include "framework/pak_interface.h"
#include "platform/paths.h"
#include "platform/threads.h"

int main() {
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
    std::printf("Quillory: %d content archive(s) mounted, %zu names readable. There is nothing to play yet.\n",
                mounted, paks.Entries().size());
    return 0;
}
