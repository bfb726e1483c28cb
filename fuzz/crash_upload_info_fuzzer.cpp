// The crash helper's upload file from anywhere: it must be read or refused without reading past its bytes,
// and what is read must format back to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/crash/crash_upload_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Plix::CrashUploadInfo info;
    if (!Plix::ParseCrashUploadInfo(text, info)) return 0;
    Plix::CrashUploadInfo again;
    if (!Plix::ParseCrashUploadInfo(Plix::FormatCrashUploadInfo(info), again)) std::abort();
    if (again.server != info.server || again.productName != info.productName ||
        again.productVersion != info.productVersion || again.attachmentPath != info.attachmentPath ||
        again.fields != info.fields) {
        std::abort();
    }
    return 0;
}
