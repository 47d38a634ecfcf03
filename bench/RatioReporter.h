#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

/// The usual console table, then summary lines printed from the real times of the same run (the median
/// when repetitions are asked for). Plain output when not on a terminal.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    using Summary = std::function<void(const RatioReporter&)>;

    explicit RatioReporter(Summary summary)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None), summary_(std::move(summary)) {}

    /// Real time per iteration of a benchmark function in microseconds; 0 when it did not run.
    double microseconds(const std::string& function) const {
        const auto found = seconds_.find(function);
        return found == seconds_.end() ? 0.0 : found->second * 1e6;
    }
    /// `ours` over `bare`; 0 when either did not run.
    double ratio(const std::string& ours, const std::string& bare) const {
        const double a = microseconds(ours);
        const double b = microseconds(bare);
        return a > 0.0 && b > 0.0 ? a / b : 0.0;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the median stands for the benchmark; it is reported after the single runs.
            const bool representative = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
            if (representative && !run.error_occurred)
                seconds_[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        summary_(*this);
    }

  private:
    Summary summary_;
    std::map<std::string, double> seconds_;
};
