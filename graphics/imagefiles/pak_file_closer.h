#pragma once

#include <memory>

#include "framework/pak/pak_file.h"

namespace ImageLib {

// Closes an archive-layer file when the reader leaves, whichever way it leaves.
struct PakFileCloser {
    void operator()(PakFileHandle* handle) const { PakFileClose(handle); }
};
using PakFilePtr = std::unique_ptr<PakFileHandle, PakFileCloser>;

}  // namespace ImageLib
