// Benchmark summaries with thousands grouping.
#include "harness/internal/report/bench_summary_text.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace harness {

std::string grouped_nanoseconds(double nanoseconds) {
    std::string text;
    double rest = nanoseconds;
    bool grouped = false;
    char buffer[64];
    for (double power : {1e9, 1e6, 1e3}) {
        double group = std::floor(rest / power);
        // Leading empty groups are dropped, but a zero group after a written one must stay:
        // 1000005 gives "1,", then "000,", then "005.00".
        if (group == 0 && !grouped) continue;
        rest -= group * power;
        std::snprintf(buffer, sizeof buffer, grouped ? "%03.0f," : "%.0f,", group);
        text += buffer;
        grouped = true;
    }
    // The width of 6 counts the point and both decimals, which leaves three digits before the
    // point.
    std::snprintf(buffer, sizeof buffer, grouped ? "%06.2f" : "%.2f", rest);
    return text + buffer;
}

std::string bench_summary_text(const BenchSummary& summary) {
    std::string median = grouped_nanoseconds(summary.median_ns);
    // The size test also keeps the unsigned subtraction from wrapping; a longer median is written
    // whole and pushes the rest to the right.
    if (median.size() < 14) median.insert(0, 14 - median.size(), ' ');
    std::string text = median + " ns/iter (+/- " + grouped_nanoseconds(summary.deviation_ns) + ")";
    if (summary.mb_per_s != 0) text += " = " + std::to_string(summary.mb_per_s) + " MB/s";
    return text;
}

}  // namespace harness
