#pragma once

// A console reporter that also keeps, per benchmark function, the wall-clock
// and CPU seconds of one iteration and the user counters (the median when
// repetitions are asked for), so that a program can print ratios after the
// table.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace velmora::bench {

class TimesReporter : public benchmark::ConsoleReporter {
public:
    struct Seconds {
        double real = 0;
        double cpu = 0;
        std::map<std::string, double> counters;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.iterations > 0;
            if (!median && !(single && !times.contains(run.run_name.function_name))) {
                continue;
            }
            const double iterations = static_cast<double>(run.iterations);
            Seconds& seconds = times[run.run_name.function_name];
            seconds.real = run.real_accumulated_time / iterations;
            seconds.cpu = run.cpu_accumulated_time / iterations;
            for (const auto& [name, counter] : run.counters) {
                seconds.counters[name] = counter.value;
            }
        }
    }

    std::map<std::string, Seconds> times;
};

} // namespace velmora::bench
