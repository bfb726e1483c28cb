/*
 * Describes the graphics adapter behind the GL context current on this thread: GL strings, whether
 * it renders in software, the driver library mapped into the process with the year it was
 * modified, and video memory where a vendor extension reports it. readProcessMaps supplies the
 * text that queryAdapterInfo hands to findGlDriverInMaps.
 */
#include "platform/gl/adapter_info.h"

#include <epoxy/gl.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/display/presenter.h"

namespace plat {

namespace {

std::string glString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// A line's path starts at its first '/', so lines naming no file, such as [heap], are skipped. A
// "_dri.so" path is returned at once, even after a vendor library was seen; otherwise the first
// vendor match is kept, so ".../libGLX_nvidia.so.0" followed by ".../radeonsi_dri.so" gives the
// second.
std::string findGlDriverInMaps(const std::string& mapsText) {
    std::istringstream in(mapsText);
    std::string line;
    std::string vendorLib;
    while (std::getline(in, line)) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        if (endsWith(path, "_dri.so"))
            return path;
        if (vendorLib.empty()) {
            for (const char* name : {"libnvidia-glcore", "libGLX_nvidia", "fglrx"})
                if (path.find(name) != std::string::npos)
                    vendorLib = path;
        }
    }
    return vendorLib;
}

std::string readProcessMaps() {
    // An unopened file streams nothing, so the result is then "".
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str();
}

AdapterInfo queryAdapterInfo(const std::string& mapsText) {
    AdapterInfo info;
    info.vendor = glString(GL_VENDOR);
    info.renderer = glString(GL_RENDERER);
    info.version = glString(GL_VERSION);
    info.isSoftware = isSoftwareGlRenderer(info.renderer);

    info.driverPath = findGlDriverInMaps(mapsText);
    struct stat st {};
    if (!info.driverPath.empty() && stat(info.driverPath.c_str(), &st) == 0) {
        std::tm tm {};
        const time_t t = st.st_mtime;
        // gmtime_r gives UTC, so the year does not depend on the local zone; tm_year counts from
        // 1900.
        if (gmtime_r(&t, &tm))
            info.driverYear = tm.tm_year + 1900;
    }

    // Video memory: only vendor extensions answer; otherwise it stays unknown.
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        GLint kb = 0;
        glGetIntegerv(0x9048 /* total available memory, KiB */, &kb);
        // Checking the error keeps a refused query from counting as a size; videoMemoryBytes then
        // stays -1.
        if (glGetError() == GL_NO_ERROR && kb > 0)
            info.videoMemoryBytes = int64_t(kb) * 1024;
    } else if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        // The query writes four integers, so the array holds four; only the first is used.
        GLint free[4] = {0, 0, 0, 0};
        glGetIntegerv(0x87FC /* texture free memory, KiB */, free);
        if (glGetError() == GL_NO_ERROR && free[0] > 0)
            info.videoMemoryBytes = int64_t(free[0]) * 1024;
    }
    return info;
}

}  // namespace plat
