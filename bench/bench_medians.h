// The benchmarks' median times, kept by the reporter to print figures after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

using BenchMedians = std::map<std::string, double>;

// Keeps each benchmark's median time per iteration (in microseconds), to print the
// figures after the table.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.aggregate_name == "median") medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  BenchMedians medians;
};
