// What a benchmark reports beside each of its targets: whether the run met it. A figure meets a ceiling when
// it is at or under it and a floor when it is at or over it; the verdict goes into the benchmark's label,
// which the console and the JSON output both show.
#pragma once

#include <string>
#include <string_view>

namespace benchsupport {

// Processor time of the calling thread, in seconds: the clock behind the benchmark's CPU column.
double ThreadCpuSeconds();

// Gathers "name 3.1 ns (target at most 4 ns): meets" entries for one benchmark's label.
class Verdicts {
public:
    Verdicts& AtMost(std::string_view name, double value, double target, std::string_view unit = "");
    Verdicts& AtLeast(std::string_view name, double value, double target, std::string_view unit = "");
    // Something the label says besides the verdicts, such as what was measured.
    Verdicts& Note(std::string_view text);
    const std::string& Label() const { return label; }
    bool AllMet() const { return allMet; }

private:
    void Add(std::string_view name, double value, double target, std::string_view unit, bool atMost);
    std::string label;
    bool allMet = true;
};

} // namespace benchsupport
