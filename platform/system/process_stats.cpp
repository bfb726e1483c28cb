/*
 * Reads the process's processor time from its CPU-time clock and its peak resident memory from the
 * VmHWM line of /proc/self/status; either gives 0 on failure.
 */
#include "platform/system/process_stats.h"

#include <time.h>

#include <cstdio>
#include <cstring>

namespace plat {

uint64_t processCpuNs() {
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
    return uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec);
}

uint64_t peakResidentKb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    unsigned long long kb = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            // The number after the tag, in kB; text that does not parse leaves kb at 0.
            std::sscanf(line + 6, "%llu", &kb);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

}  // namespace plat
