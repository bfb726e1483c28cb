#pragma once

// The console reporter with a side-by-side table at the end: for each pair of benchmarks (ours, the peer's)
// the covered pixels per second of both and their ratio.

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    // One cell of a summary table. Rows and columns keep the order of their first appearance. `goal` marks
    // a cell where ours is meant to be at least as fast as the peer; `perTriangle` adds ns per triangle.
    struct Pair {
        std::string table;
        std::string row;
        std::string column;
        std::string ours;
        std::string peer;
        bool goal;
        bool perTriangle;
    };
    void AddPair(Pair pair) { pairs_.push_back(std::move(pair)); }

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Result {
        double pixelsPerSecond = 0;
        double secondsPerTriangle = 0;
        bool median = false;
    };
    const Result* Find(const std::string& name) const;

    std::vector<Pair> pairs_;
    std::map<std::string, Result> results_;
};

}  // namespace bench
