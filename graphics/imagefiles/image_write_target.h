#pragma once

#include <string>
#include <string_view>

namespace ImageLib {

// Writes an encoded image file so that the target holds either its old contents or the complete new file.
// Backslashes in the path are taken as folder separators. False when the file cannot be written.
bool WriteEncodedImageFile(std::string_view path, std::string_view bytes);

}  // namespace ImageLib
