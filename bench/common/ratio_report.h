#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvane::bench {

// A console report that ends with each measured figure as a ratio of its reference, both from
// this one run, so that a comparison holds however fast the machine is at the moment.
//
// Figures are named "<function>/<arguments>" ("BM_HistoryEncode/10000"); each pair compares
// the seconds per iteration (real or manual time). With repetitions, the median counts.
class RatioReport final : public benchmark::ConsoleReporter {
 public:
  struct Pair {
    std::string measured;
    std::string reference;
  };

  explicit RatioReport(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0)
        continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median)
        continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty())
        name += '/' + run.run_name.args;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      if (median)
        medians_[name] = seconds;
      else
        singles_[name] = seconds;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios (time of the first over time of its reference, same run):\n");
    for (const Pair& pair : pairs_) {
      const double measured = secondsOf(pair.measured);
      const double reference = secondsOf(pair.reference);
      if (measured <= 0 || reference <= 0)
        continue;  // not run (filtered out)
      std::printf("  %-32s / %-32s = %.2fx  (speed %.2fx)\n", pair.measured.c_str(),
                  pair.reference.c_str(), measured / reference, reference / measured);
    }
    std::fflush(stdout);
  }

 private:
  double secondsOf(const std::string& name) const {
    if (const auto it = medians_.find(name); it != medians_.end())
      return it->second;
    if (const auto it = singles_.find(name); it != singles_.end())
      return it->second;
    return 0;
  }

  std::vector<Pair> pairs_;
  std::map<std::string, double> medians_;
  std::map<std::string, double> singles_;
};

}  // namespace orvane::bench
