#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace ImageLib {

// libjpeg's standard error manager whose error exit prints the library's message and jumps back to the
// reader or writer that armed `jump`.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Installs the manager into cinfo (as jpeg_std_error does) with the jumping error exit.
jpeg_error_mgr* JpegStdErrorWithJump(JpegErrorManager* manager);

}  // namespace ImageLib
