#pragma once

#include <string>

namespace Plix {

// The folder where files written for the user go (screenshots, dumps, demos, caches). Set once during
// start-up, before other threads run; empty until then, which makes such files relative to the current folder.
// The stored folder always ends in a separator (an empty path stays empty).
void SetAppDataDir(const std::string& path);
std::string GetAppDataDir();

}  // namespace Plix
