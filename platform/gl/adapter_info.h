#pragma once

#include <cstdint>
#include <string>

namespace plat {

// What the current GL context says about the graphics adapter behind it.
struct AdapterInfo {
    std::string vendor;    // GL_VENDOR
    std::string renderer;  // GL_RENDERER: the adapter's description
    std::string version;   // GL_VERSION
    // A software rasteriser (by name, or a renderer that says it is not accelerated).
    bool isSoftware = false;
    // The driver object mapped into the process ("" when none is found) and the year of its modification
    // time (0 when unknown).
    std::string driverPath;
    int driverYear = 0;
    // Total video memory in bytes; -1 when no query answers.
    int64_t videoMemoryBytes = -1;
};

// Reads the strings and queries of the GL context current on this thread; the driver is looked up in mapsText,
// the process's /proc/self/maps as readProcessMaps gives it. Main thread only.
AdapterInfo queryAdapterInfo(const std::string& mapsText);

// The text of /proc/self/maps ("" when it cannot be read).
std::string readProcessMaps();

// The first mapped file in a /proc/<pid>/maps text whose path ends in "_dri.so", else the first GL driver
// library of a vendor ("libGLX_nvidia", "libnvidia-glcore", "amdgpu_dri", "fglrx"); "" when none.
std::string findGlDriverInMaps(const std::string& mapsText);

}  // namespace plat
