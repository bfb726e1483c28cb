/*
 * Makes libjpeg errors print their message and longjmp back to the caller instead of exiting.
 */
#include "graphics/imagefiles/jpeg_error.h"

namespace ImageLib {
namespace {

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    // Requires cinfo->err to be a JpegErrorManager's base, its first member.
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

}  // namespace

jpeg_error_mgr* JpegStdErrorWithJump(JpegErrorManager* manager) {
    jpeg_error_mgr* err = jpeg_std_error(&manager->base);
    err->error_exit = JpegErrorExit;
    return err;
}

}  // namespace ImageLib
