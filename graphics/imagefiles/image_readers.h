#pragma once

#include <memory>
#include <string_view>

#include "graphics/imagefiles/image_lib_image.h"

// Image file readers. Each opens its file through the archive layer (PakFileOpen and friends), so files inside
// mounted archives are found before loose files, and returns the new image, or null for a missing,
// unsupported or damaged file. Readers may run on any thread.
std::unique_ptr<ImageLib::Image> ReadTgaImage(std::string_view path);
std::unique_ptr<ImageLib::Image> ReadJpegImage(std::string_view path);
std::unique_ptr<ImageLib::Image> ReadPngImage(std::string_view path);
std::unique_ptr<ImageLib::Image> ReadGifImage(std::string_view path);
std::unique_ptr<ImageLib::Image> ReadJpeg2000Image(std::string_view path);
// The content build's sprite pages (graphics/imagefiles/lzp_format.h), in either form: a packed page's pixels come
// back as UnpackPage gives them.
std::unique_ptr<ImageLib::Image> ReadLzpImage(std::string_view path);

// Loads path, with or without an extension, probing .tga, .jpg, .png, .gif, .j2k, .jp2 and .lzp in that order. With
// allowAlpha, an image named "_<name>" (or "<name>_") supplies the alpha channel from its blue bytes.
std::unique_ptr<ImageLib::Image> LoadImageFile(std::string_view path, bool allowAlpha);

// Writers for the developer facilities. They write plain files (not through the archive layer), replacing an
// existing file only once the new one is complete. False when the file cannot be written.
bool WritePngImage(std::string_view path, const ImageLib::Image& image);
bool WriteJpegImage(std::string_view path, const ImageLib::Image& image);
// The dense form of .lzp (the packed one: WritePackedPage, graphics/imagefiles/packed_page.h).
bool WriteLzpImage(std::string_view path, const ImageLib::Image& image);
