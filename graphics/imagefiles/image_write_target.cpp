/*
 * Turns backslashes into slashes, then writes the bytes through the platform's atomic file write.
 */
#include "graphics/imagefiles/image_write_target.h"

#include <algorithm>

#include "platform/files/file_io.h"

namespace ImageLib {

bool WriteEncodedImageFile(std::string_view path, std::string_view bytes) {
    std::string target(path);
    std::replace(target.begin(), target.end(), '\\', '/');
    // An empty path fails before any write.
    return !target.empty() && plat::writeFileAtomic(target, bytes);
}

}  // namespace ImageLib
