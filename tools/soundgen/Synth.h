// The building blocks of the synthesised sounds: seeded noise, one-pole filters, gliding oscillators,
// envelopes and the final shaping of a mono buffer; plain arithmetic, so every run gives the same samples.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int SAMPLE_RATE = 44100;

// Seconds to samples, rounded.
int Samples(double seconds);

// White noise in -1..1 from a 32-bit xorshift generator: the same seed, the same noise, on every platform.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed != 0 ? seed : 1) {}
    double Next();

private:
    std::uint32_t state;
};

// A first-order low-pass at cutoff Hz; High() gives the complementary high-pass of the same input.
class OnePole {
public:
    explicit OnePole(double cutoff);
    double Low(double x);
    double High(double x) { return x - Low(x); }

private:
    double a;
    double y = 0.0;
};

// A sine whose frequency glides exponentially from `from` to `to` Hz with the time constant `glide`
// seconds (0: no glide).
class Glide {
public:
    Glide(double from, double to, double glide) : start(from), end(to), tau(glide) {}
    double Frequency(double t) const;
    // The next sample at time t; the phase accumulates, so gliding never clicks.
    double Sine(double t);
    // Phase in turns (0..1) after the last Sine call.
    double Phase() const { return phase; }

private:
    double start, end, tau;
    double phase = 0.0;
};

// A linear attack of `attack` seconds followed by an exponential decay with time constant `decay`.
double Envelope(double t, double attack, double decay);

// Fades the last `fadeOut` seconds to silence, takes out any offset, and scales the peak to `peak` (0..1).
void Finish(std::vector<double>& samples, double fadeOut, double peak);

} // namespace soundgen
