/*
 * Collects the items_per_second and per_tri counters of each benchmark while runs are reported,
 * keeping one result per function name, and after the console output prints a side-by-side table
 * for each table name found in the added pairs. ReportRuns fills results_ as runs arrive, and
 * Finalize reads them back through Find for each pair, so pairs must be added before Finalize. A
 * pair whose benchmarks did not run shows as "-", or drops out of its table. Goal cells where ours
 * falls below the peer get a "!" and are gathered into a closing list.
 */
#include "bench/summary_reporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace bench {
namespace {

// A figure with the given decimals, or "-" when there is none.
std::string Number(bool present, double value, int decimals) {
    // A dash keeps the cell's columns in place when one side has no figure.
    if (!present) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Failed runs are dropped, and of the aggregates only the median is kept, so mean and
        // stddev cannot overwrite the figures.
        if (run.error_occurred) continue;
        const bool median = run.run_type == Run::RT_Aggregate;
        if (median && run.aggregate_name != "median") continue;
        // A median shares its function name with its repetitions, so both land in one Result.
        Result& result = results_[run.run_name.function_name];
        if (result.median && !median) continue;  // with repetitions, the median stands for the name
        const auto rate = run.counters.find("items_per_second");
        const auto perTriangle = run.counters.find("per_tri");
        // A missing counter reads as 0, and a zero peer rate later leaves the ratio out rather
        // than dividing by it.
        result.pixelsPerSecond = rate != run.counters.end() ? rate->second.value : 0;
        result.secondsPerTriangle = perTriangle != run.counters.end() ? perTriangle->second.value : 0;
        result.median = median;
    }
    ConsoleReporter::ReportRuns(runs);
}

const SummaryReporter::Result* SummaryReporter::Find(const std::string& name) const {
    const auto it = results_.find(name);
    return it == results_.end() ? nullptr : &it->second;
}

void SummaryReporter::Finalize() {
    // The console reporter finishes first, so the tables follow its rows in the same stream.
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    char cell[160];
    std::vector<std::string> behind;

    std::vector<std::string> tables;
    for (const Pair& p : pairs_)
        if (std::find(tables.begin(), tables.end(), p.table) == tables.end()) tables.push_back(p.table);

    for (const std::string& table : tables) {
        // Rows and columns that have a result (a filter may have left some out).
        std::vector<std::string> rows, columns;
        std::map<std::string, int> width;  // a cell is 26 characters, 50 with ns per triangle
        size_t rowWidth = 4;
        for (const Pair& p : pairs_) {
            // A pair counts when either side has a result; if neither does, it adds neither its
            // row nor its column.
            if (p.table != table || (!Find(p.ours) && !Find(p.peer))) continue;
            if (std::find(rows.begin(), rows.end(), p.row) == rows.end()) rows.push_back(p.row);
            if (std::find(columns.begin(), columns.end(), p.column) == columns.end()) columns.push_back(p.column);
            // 24 characters of figures plus two leading spaces make the 26-character cell. One
            // per-triangle pair widens its whole column to 48.
            width[p.column] = std::max(width[p.column], p.perTriangle ? 48 : 24);
            rowWidth = std::max(rowWidth, p.row.size());
        }
        if (rows.empty()) continue;

        // Each cell: ours, peer (Mpixel/s), ours / peer; "!" where a goal cell is behind the peer.
        out << "\n" << table << ": Mpixel/s, ours | SDL2 software renderer | ratio\n";
        out << std::string(rowWidth, ' ');
        for (const std::string& column : columns) {
            std::snprintf(cell, sizeof cell, "  %-*s", width[column], column.c_str());
            out << cell;
        }
        out << "\n";
        for (const std::string& row : rows) {
            out << row << std::string(rowWidth - row.size(), ' ');
            for (const std::string& column : columns) {
                const Pair* pair = nullptr;
                for (const Pair& p : pairs_)
                    if (p.table == table && p.row == row && p.column == column) pair = &p;
                const Result* ours = pair ? Find(pair->ours) : nullptr;
                const Result* peer = pair ? Find(pair->peer) : nullptr;
                // A cell with no pair also takes this branch, so pair is non-null below it.
                if (!ours && !peer) {
                    std::snprintf(cell, sizeof cell, "  %-*s", width[column], "-");
                    out << cell;
                    continue;
                }
                const double o = ours ? ours->pixelsPerSecond / 1e6 : 0;
                const double q = peer ? peer->pixelsPerSecond / 1e6 : 0;
                // Example: ours at 120 and peer at 150 Mpixel/s gives a ratio of 0.80. On a goal
                // pair that cell gets a "!" and the line "120 vs 150 Mpixel/s (20% slower)".
                const bool both = ours && peer && q > 0;
                const double ratio = both ? o / q : 0;
                const bool slow = pair->goal && both && ratio < 1.0;
                std::snprintf(cell, sizeof cell, "  %6s %6s %5s%c    ", Number(ours, o, 0).c_str(),
                              Number(peer, q, 0).c_str(), Number(both, ratio, 2).c_str(), slow ? '!' : ' ');
                out << cell;
                if (pair->perTriangle) {
                    // Seconds per triangle are printed as nanoseconds with one decimal.
                    std::snprintf(cell, sizeof cell, "ns/tri %6s %6s    ",
                                  Number(ours, ours ? ours->secondsPerTriangle * 1e9 : 0, 1).c_str(),
                                  Number(peer, peer ? peer->secondsPerTriangle * 1e9 : 0, 1).c_str());
                    out << cell;
                }
                if (slow) {
                    std::snprintf(cell, sizeof cell, " %s: %.0f vs %.0f Mpixel/s (%.0f%% slower)", column.c_str(), o,
                                  q, (1.0 - ratio) * 100.0);
                    behind.push_back(table + " " + row + cell);
                }
            }
            out << "\n";
        }
    }

    // The list appears only when at least one goal cell fell behind.
    if (!behind.empty()) {
        out << "\nBehind the peer (" << behind.size() << "):\n";
        for (const std::string& line : behind) out << "  " << line << "\n";
    }
    out.flush();
}

}  // namespace bench
