#pragma once

// Pictures nobody here wrote, read from the Debian packages scripts/debian-packages-test.txt installs. Their
// folders are found through each package's file list rather than written out: the folders carry the package's
// version, which only the package names below and in the list should have to follow.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace package_files {

// The folder among the package's installed files whose path ends in tail (e.g. "/src/image/testdata"). A package
// that is not installed or has no such folder fails the calling test and gives an empty string.
inline std::string PackageFolder(const std::string& package, const std::string& tail) {
    FILE* pipe = popen(("dpkg -L '" + package + "' 2>/dev/null").c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run dpkg -L " << package;
        return {};
    }
    std::string listing;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) listing.append(buffer, got);
    const int status = pclose(pipe);
    std::string found;
    for (size_t start = 0; start < listing.size() && found.empty();) {
        size_t end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        const std::string line = listing.substr(start, end - start);
        if (line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
            found = line;
        }
        start = end + 1;
    }
    if (status != 0 || found.empty()) {
        ADD_FAILURE() << "no folder ending in " << tail << " among the files of the package " << package
                      << " (is it installed? scripts/install-deps test installs it)";
        return {};
    }
    return found;
}

// Looked up once per folder; a failed look-up is tried again (and fails again) by the next test that asks.
inline std::string CachedFolder(std::string& cache, const char* package, const char* tail) {
    if (cache.empty()) cache = PackageFolder(package, tail);
    return cache;
}

// The Go source package's image test data: PNG, JPEG and GIF files, the PngSuite subset among them.
inline std::string GoImageData() {
    static std::string cache;
    return CachedFolder(cache, "golang-1.19-src", "/src/image/testdata");
}
inline std::string GoPngData() {
    static std::string cache;
    return CachedFolder(cache, "golang-1.19-src", "/src/image/png/testdata");
}
// The pictures of ImageMagick's documentation.
inline std::string MagickDocImages() {
    static std::string cache;
    return CachedFolder(cache, "imagemagick-6-doc", "/html/images");
}

}  // namespace package_files
