#pragma once

// The items per second of each benchmark by name, taken from the median of its repetitions when there are
// repetitions, for the side-by-side tables the reporters print at the end.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

class MedianRates {
public:
    using Run = benchmark::BenchmarkReporter::Run;

    void Add(const std::vector<Run>& runs) {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate;
            if (median && run.aggregate_name != "median") continue;
            Rate& rate = rates_[run.run_name.function_name];
            if (rate.median && !median) continue;
            const auto it = run.counters.find("items_per_second");
            rate.perSecond = it == run.counters.end() ? 0 : it->second.value;
            rate.median = median;
        }
    }
    // 0 when the benchmark did not run.
    double PerSecond(const std::string& name) const {
        const auto it = rates_.find(name);
        return it == rates_.end() ? 0 : it->second.perSecond;
    }

private:
    struct Rate {
        double perSecond = 0;
        bool median = false;
    };
    std::map<std::string, Rate> rates_;
};

inline std::string Figure(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace bench
