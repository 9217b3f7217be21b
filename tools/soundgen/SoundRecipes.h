// The game's five sounds, each a short recipe of noise, gliding tones and envelopes: mono samples in -1..1
// at soundgen::SAMPLE_RATE.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

// A ring flying apart: a filtered noise burst over a pitched click and a low body.
std::vector<double> Smash();
// The ball landing without breaking anything: a short soft thump.
std::vector<double> Bounce();
// A hit particle: a tick.
std::vector<double> Hit();
// The ball shattering: a falling, crunching tone.
std::vector<double> Death();
// A level won: a bright rising arpeggio.
std::vector<double> Win();

struct Recipe {
    std::string fileName;
    std::vector<double> (*make)();
};

// Every sound with the file it goes to under content/sounds/.
const std::vector<Recipe>& Recipes();

} // namespace soundgen
