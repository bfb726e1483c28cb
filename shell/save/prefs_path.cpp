/*
 * Builds the save file's path inside the platform's user data folder, creating the folder first. A
 * failure to create it is logged and yields an empty path.
 */
#include "shell/save/prefs_path.h"

#include "platform/files/file_io.h"
#include "platform/files/paths.h"

namespace {

constexpr const char* kCompanyFolder = "Tarvik Games";
constexpr const char* kProductFolder = "Quillory";
constexpr const char* kPrefsFileName = "pref.dat";

}  // namespace

std::string BuildPrefsPath() {
    const std::string folder = plat::userDataDir(kCompanyFolder, kProductFolder);
    std::string error;
    if (!plat::makeFolders(folder, 0700, &error)) {
        plat::logFileFailure(folder, "cannot make the save file's folder (" + error + "); nothing will be saved");
        return {};
    }
    return folder + kPrefsFileName;
}
