// Writes mono samples in -1..1 as the bytes of a 16-bit PCM WAV file.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

// Rounded to the nearest 16-bit value, clamped at full scale.
std::string EncodeWav(const std::vector<double>& samples, int sampleRate);

} // namespace soundgen
