/*
 * Builds a scratch folder of symlinks. Each top-level data entry except cfg is linked as a
 * directory, while cfg's files are linked one by one so that loc.xml can sit beside them.
 */
#include "harness/staged_pack.h"

std::string LinkStagedPack(const std::filesystem::path& tree, const std::string& scratch)
{
    namespace fs = std::filesystem;
    const fs::path data = tree / "content" / "data";
    const fs::path loc = tree / "content" / "loc" / "cfg" / "loc.xml";
    // Without the staged cfg.xml the content counts as unbuilt.
    if (!fs::is_regular_file(data / "cfg" / "cfg.xml"))
        return {};
    const fs::path pack = fs::path(scratch) / "pack";
    std::error_code error;
    fs::create_directories(pack / "cfg", error);
    // Every filesystem error lands in error rather than throwing.
    for (const auto& entry : fs::directory_iterator(data, error)) {
        if (entry.path().filename() != "cfg")
            fs::create_directory_symlink(entry.path(), pack / entry.path().filename(), error);
    }
    for (const auto& entry : fs::directory_iterator(data / "cfg", error))
        fs::create_symlink(entry.path(), pack / "cfg" / entry.path().filename(), error);
    if (fs::is_regular_file(loc))
        fs::create_symlink(loc, pack / "cfg" / "loc.xml", error);
    return pack.string();
}
