/*
 * Computes five short sound effects as vectors of samples, one sample at a time from its time in
 * seconds. Each effect sizes its buffer with Samples, mixes its enveloped layers in a loop and
 * passes the whole buffer to Finish last. Noise, filters and glides are locals created before the
 * loop, so they last for the whole sound and each call begins with new ones. Recipes pairs every
 * effect with its file name.
 */
#include "tools/soundgen/SoundRecipes.h"

#include <cmath>
#include <numbers>

#include "tools/soundgen/Synth.h"

namespace soundgen {
namespace {

double Time(int i) {
    return static_cast<double>(i) / SAMPLE_RATE;
}

// Harmonics of a plucked, bell-like note at frequency f and time t since its start.
double Note(double f, double t, double decay) {
    // Win adds up all four notes at every sample, so a note that has not started must give
    // silence: at t = 0.10 the second note is 0.01 s old and the third is at -0.08.
    if (t < 0.0) {
        return 0.0;
    }
    const double w = 2.0 * std::numbers::pi * f * t;
    const double tone =
        std::sin(w) + 0.35 * std::sin(2.0 * w) + 0.15 * std::sin(3.0 * w) + 0.07 * std::sin(4.0 * w);
    // Upper harmonics die first, which keeps the attack bright and the tail soft.
    return tone * Envelope(t, 0.003, decay);
}

} // namespace

std::vector<double> Smash() {
    std::vector<double> out(static_cast<std::size_t>(Samples(0.30)));
    Noise noise(0x5A5A0001u);
    OnePole low(3500.0);
    OnePole high(400.0);
    Glide click(1400.0, 500.0, 0.012);
    Glide body(150.0, 70.0, 0.05);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Time(static_cast<int>(i));
        // The last Envelope argument is the decay: the click goes first (0.012), then the noise
        // (0.045), and the thud lasts longest (0.07).
        const double burst = high.High(low.Low(noise.Next())) * Envelope(t, 0.001, 0.045);
        const double pitched = click.Sine(t) * Envelope(t, 0.0005, 0.012);
        const double thud = body.Sine(t) * Envelope(t, 0.002, 0.07);
        out[i] = 0.9 * burst + 0.6 * pitched + 0.5 * thud;
    }
    Finish(out, 0.02, 0.9);
    return out;
}

std::vector<double> Bounce() {
    std::vector<double> out(static_cast<std::size_t>(Samples(0.16)));
    Noise noise(0x5A5A0002u);
    OnePole low(600.0);
    Glide thump(210.0, 95.0, 0.03);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Time(static_cast<int>(i));
        const double tone = thump.Sine(t) * Envelope(t, 0.002, 0.035);
        // Decays in less than half the time of the tone, so the noise colours mainly the start.
        const double air = low.Low(noise.Next()) * Envelope(t, 0.001, 0.015);
        out[i] = tone + 0.5 * air;
    }
    Finish(out, 0.02, 0.7);
    return out;
}

std::vector<double> Hit() {
    std::vector<double> out(static_cast<std::size_t>(Samples(0.07)));
    Noise noise(0x5A5A0003u);
    OnePole high(2000.0);
    Glide tick(2600.0, 2200.0, 0.01);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Time(static_cast<int>(i));
        out[i] = tick.Sine(t) * Envelope(t, 0.0003, 0.006) +
                 0.4 * high.High(noise.Next()) * Envelope(t, 0.0002, 0.004);
    }
    Finish(out, 0.01, 0.6);
    return out;
}

std::vector<double> Death() {
    std::vector<double> out(static_cast<std::size_t>(Samples(0.65)));
    Noise noise(0x5A5A0004u);
    OnePole low(2500.0);
    Glide fall(320.0, 45.0, 0.22);
    double held = 0.0;
    // Starting at a full phase makes the first sample draw a noise value at once instead of
    // holding the initial 0.
    double holdPhase = 1.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Time(static_cast<int>(i));
        // A soft square that falls in pitch.
        const double tone = std::tanh(3.0 * fall.Sine(t));
        // Sample-and-hold noise whose rate falls with the tone: the crunch.
        holdPhase += (300.0 + 2700.0 * std::exp(-t / 0.15)) / SAMPLE_RATE;
        // The draw rate is 3000 a second at t = 0, about 1293 at 0.15 s, and tends to 300. Keeping
        // the fraction after a draw stops rounding to whole samples from shifting the average
        // rate.
        if (holdPhase >= 1.0) {
            holdPhase -= std::floor(holdPhase);
            held = noise.Next();
        }
        const double crunch = low.Low(held);
        double mixed = (0.6 * tone + 0.5 * crunch) * Envelope(t, 0.003, 0.25);
        // A coarse quantiser roughens it further, more so as it fades.
        const double steps = 24.0;
        // Rounds to multiples of 1/24, after the envelope so that the steps grow large beside the
        // fading signal: 0.30 becomes 7/24, and anything under 1/48 becomes 0.
        mixed = std::round(mixed * steps) / steps;
        out[i] = mixed;
    }
    Finish(out, 0.04, 0.85);
    return out;
}

std::vector<double> Win() {
    std::vector<double> out(static_cast<std::size_t>(Samples(0.85)));
    // C, E, G and the C above: a major arpeggio rising an octave.
    constexpr double NOTES[] = {523.25, 659.26, 783.99, 1046.50};
    constexpr double STEP = 0.09;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Time(static_cast<int>(i));
        double sum = 0.0;
        for (int n = 0; n < 4; ++n) {
            const double start = STEP * n;
            // Notes start at 0, 0.09, 0.18 and 0.27 s; the last has the longer decay because it
            // rings out alone.
            sum += Note(NOTES[n], t - start, n == 3 ? 0.25 : 0.12);
        }
        // A sparkle two octaves above the last note.
        const double last = t - 3 * STEP;
        if (last >= 0.0) {
            sum += 0.15 * std::sin(2.0 * std::numbers::pi * 4186.0 * last) * Envelope(last, 0.002, 0.08);
        }
        out[i] = sum;
    }
    Finish(out, 0.03, 0.85);
    return out;
}

const std::vector<Recipe>& Recipes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Recipe> recipes = {
        {"smash.ogg", Smash}, {"bounce.ogg", Bounce}, {"hit.ogg", Hit},
        {"death.ogg", Death}, {"win.ogg", Win},
    };
    return recipes;
}

} // namespace soundgen
