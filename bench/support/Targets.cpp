/*
 * Reads the calling thread's CPU clock, and builds a benchmark's label by sending ceilings and
 * floors alike through Add, which compares, formats and appends.
 */
#include "bench/support/Targets.h"

#include <cstdio>
#include <ctime>

namespace benchsupport {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

namespace {
// Three significant digits, for display only: Add compares the unrounded figures, so 4.001 against
// a ceiling of 4 prints as 4 and still misses.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", v);
    return text;
}
} // namespace

Verdicts& Verdicts::Note(std::string_view text) {
    if (!label.empty()) {
        label += "; ";
    }
    label += text;
    return *this;
}

Verdicts& Verdicts::AtMost(std::string_view name, double value, double target, std::string_view unit) {
    Add(name, value, target, unit, true);
    return *this;
}

Verdicts& Verdicts::AtLeast(std::string_view name, double value, double target, std::string_view unit) {
    Add(name, value, target, unit, false);
    return *this;
}

void Verdicts::Add(std::string_view name, double value, double target, std::string_view unit, bool atMost) {
    // A figure that is not a number (nothing was measured) meets nothing.
    const bool met = atMost ? value <= target : value >= target;
    // Starts true and can only go down: one miss keeps it false whatever is added later, and with
    // no targets it stays true.
    allMet = allMet && met;
    std::string u = unit.empty() ? std::string() : " " + std::string(unit);
    if (!label.empty()) {
        label += "; ";
    }
    label += std::string(name) + " " + Number(value) + u + " (target " + (atMost ? "at most " : "at least ") +
             Number(target) + u + "): " + (met ? "meets" : "misses");
}

} // namespace benchsupport
