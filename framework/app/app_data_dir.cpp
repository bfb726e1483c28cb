#include "framework/app/app_data_dir.h"

namespace Plix {
namespace {

std::string& appDataDir() {
    static std::string dir;
    return dir;
}

}  // namespace

void SetAppDataDir(const std::string& path) {
    std::string dir = path;
    // Callers append names with "\" or "/", and the file layer accepts both. A folder written with "\"
    // keeps that style; a plain POSIX folder gets "/" so that the text is an ordinary path here.
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/')
        dir += dir.find('\\') != std::string::npos ? '\\' : '/';
    appDataDir() = dir;
}

std::string GetAppDataDir() { return appDataDir(); }

}  // namespace Plix
