/*
 * Picks the folder the game's content is read from. ProgramContentSearch gathers the candidates,
 * and FindContentDir takes the first one that passes. HoldsContent is the test for every candidate
 * except the override, which only has to be a folder. The filesystem checks take an error_code, so
 * a failure reads as no rather than throwing.
 */
#include "shell/app/content_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files/paths.h"

#ifndef QUILLORY_INSTALL_BINDIR
#define QUILLORY_INSTALL_BINDIR "bin"
#endif
#ifndef QUILLORY_INSTALL_DATADIR
#define QUILLORY_INSTALL_DATADIR "share/quillory"
#endif
#ifndef QUILLORY_INSTALL_FULL_DATADIR
#define QUILLORY_INSTALL_FULL_DATADIR "/usr/local/share/quillory"
#endif

namespace fs = std::filesystem;

namespace {

bool IsFolder(const std::string& dir)
{
    std::error_code error;
    // An empty path is refused before the filesystem is asked.
    return !dir.empty() && fs::is_directory(dir, error);
}

bool IsFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

bool HoldsContent(const std::string& dir)
{
    if (!IsFolder(dir))
        return false;
    for (const char* name : {"data.pak", "loc.pak", "mod.pak", "cfg/ui.xml"}) {
        // Loose files are found in any letter case, as the archive layer finds them.
        if (IsFile(plat::resolvePath(dir + "/" + name)))
            return true;
    }
    return false;
}

std::string FindContentDir(const ContentSearch& search)
{
    if (!search.override.empty()) {
        // An override that is not a folder is reported, and the search goes on instead of giving
        // up.
        if (IsFolder(search.override))
            return search.override;
        std::fprintf(stderr, "quillory: QUILLORY_DATA_DIR %s is not a folder; looking elsewhere\n",
                     search.override.c_str());
    }
    if (HoldsContent(search.programDir))
        return search.programDir;
    for (const std::string& dir : search.installDirs) {
        if (HoldsContent(dir))
            return dir;
    }
    return search.programDir;
}

ContentSearch ProgramContentSearch()
{
    ContentSearch search;
    if (const char* dir = std::getenv("QUILLORY_DATA_DIR"))
        search.override = dir;
    search.programDir = plat::executableDir();
    // The install tree's own data folder first: an install moved elsewhere (or made with another prefix) still
    // finds its content.
    const fs::path bin(QUILLORY_INSTALL_BINDIR);
    const fs::path data(QUILLORY_INSTALL_DATADIR);
    // With the defaults bin and share/quillory, the data folder relative to bin is
    // ../share/quillory, so a program in /opt/q/bin looks in /opt/q/share/quillory. If either
    // directory is absolute, this entry is skipped.
    if (bin.is_relative() && data.is_relative())
        search.installDirs.push_back((fs::path(search.programDir) / data.lexically_relative(bin)).lexically_normal().string());
    search.installDirs.push_back(QUILLORY_INSTALL_FULL_DATADIR);
    return search;
}
