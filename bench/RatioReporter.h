#pragma once
// The console table, keeping each benchmark's real time per iteration so a program can print ratios
// between benchmarks of the same run after the table.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace zbench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace zbench
