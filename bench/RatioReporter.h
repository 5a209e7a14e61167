#pragma once
// The console table, keeping each benchmark's real time per iteration so a program can print ratios
// between benchmarks of the same run after the table. With --benchmark_repetitions=N a benchmark's
// time is the median of its repetitions, which a loaded machine disturbs less than any single one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace zbench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            auto& all = samples[r.benchmark_name()];
            all.push_back(r.GetAdjustedRealTime());
            std::vector<double> sorted = all;
            std::sort(sorted.begin(), sorted.end());
            size_t n = sorted.size();
            times[r.benchmark_name()] = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;

  private:
    std::map<std::string, std::vector<double>> samples;
};

}  // namespace zbench
