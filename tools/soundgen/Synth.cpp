/*
 * Provides the oscillator, filter and envelope steps that make a sound sample by sample, and the
 * pass that finishes the whole buffer. Noise, filters and glides carry state from one call to the
 * next, so each needs one call per sample, in order.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

int Samples(double seconds) {
    return static_cast<int>(std::lround(seconds * SAMPLE_RATE));
}

double Noise::Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483647.5 - 1.0;
}

OnePole::OnePole(double cutoff) : a(1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / SAMPLE_RATE)) {}

double OnePole::Low(double x) {
    y += a * (x - y);
    return y;
}

double Glide::Frequency(double t) const {
    if (tau <= 0.0) {
        return start;
    }
    return end + (start - end) * std::exp(-t / tau);
}

// The phase is read before it advances, so the first sample is sin(0) = 0. Adding up each step's
// frequency keeps the wave continuous while the pitch moves.
double Glide::Sine(double t) {
    const double value = std::sin(2.0 * std::numbers::pi * phase);
    phase += Frequency(t) / SAMPLE_RATE;
    phase -= std::floor(phase);
    return value;
}

double Envelope(double t, double attack, double decay) {
    if (t < 0.0) {
        return 0.0;
    }
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / decay);
}

void Finish(std::vector<double>& samples, double fadeOut, double peak) {
    if (samples.empty()) {
        return;
    }
    double mean = 0.0;
    for (double s : samples) {
        mean += s;
    }
    mean /= static_cast<double>(samples.size());
    // The offset goes before the fade, since subtracting it later would lift the silent end. With
    // fade = 4 the last gains are 3/4, 2/4, 1/4 and 0.
    const std::size_t fade = std::min(samples.size(), static_cast<std::size_t>(Samples(fadeOut)));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] -= mean;
        const std::size_t left = samples.size() - i;
        if (left <= fade) {
            samples[i] *= static_cast<double>(left - 1) / static_cast<double>(fade);
        }
    }
    double maximum = 0.0;
    for (double s : samples) {
        maximum = std::max(maximum, std::abs(s));
    }
    if (maximum > 0.0) {
        for (double& s : samples) {
            s *= peak / maximum;
        }
    }
}

} // namespace soundgen
