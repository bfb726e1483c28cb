// The crash helper reads crash.txt back from disk: whatever it holds, resolving its addresses must not fail,
// must keep every line it was given, and must ask only about modules the report lists. Each line also goes
// through the module-map line parser.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/crash/crash_reporter.h"
#include "platform/crash/module_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        plat::MapsEntry entry;
        if (plat::parseMapsLine(text.data() + from, end - from, &entry)) {
            if (entry.end < entry.start || entry.path < text.data() + from ||
                entry.path + entry.pathLength > text.data() + end) {
                std::abort();
            }
        }
        from = end + 1;
    }

    const std::string out = Plix::CrashReporter::SymbolizeReport(text, [&](const std::string& path, uint64_t offset) {
        if (text.find(path) == std::string::npos) std::abort();
        plat::Symbolizer::Location where;
        where.found = offset % 3 != 0;
        where.function = offset % 2 ? "f()" : "";
        where.displacement = offset & 0xFF;
        where.file = offset % 5 ? "/src/a.cpp" : "";
        where.line = int(offset % 1000);
        return where;
    });
    if (out.size() < text.size() / 2) std::abort();
    (void)Plix::CrashReporter::TitleFromReport(out);
    return 0;
}
