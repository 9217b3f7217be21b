// soundgen: synthesises the game's sounds into a folder (content/sounds/) as Ogg Vorbis files. Every run of
// the same build writes the same bytes.
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/common/ReplaceFile.h"
#include "tools/soundgen/SoundRecipes.h"
#include "tools/soundgen/Synth.h"
#include "tools/soundgen/VorbisEncoder.h"

namespace {

const char* const USAGE = "usage: soundgen --out FOLDER\n"
                          "  --out FOLDER  where to write the sounds (content/sounds); it must exist\n";

// Returns 2 for a bad command line, which sets it apart from the 1 that main returns when encoding
// or writing fails.
int Usage(const std::string& problem) {
    std::cerr << "soundgen: " << problem << "\n" << USAGE;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An --out with nothing after it fails this test and ends up in the last branch, reported
        // as incomplete. When the option is repeated, the last folder wins.
        if (arg == "--out" && i + 1 < argc) {
            folder = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::cout << USAGE;
            return 0;
        } else {
            return Usage("unknown or incomplete argument '" + arg + "'");
        }
    }
    if (folder.empty()) {
        return Usage("--out is required");
    }
    std::error_code checked;
    // The error_code overload reports a failed lookup as false instead of throwing, so a missing
    // path gets the usage message too.
    if (!std::filesystem::is_directory(folder, checked)) {
        return Usage("'" + folder + "' is not a folder");
    }
    for (const soundgen::Recipe& recipe : soundgen::Recipes()) {
        std::string bytes;
        try {
            // The sound is encoded completely in memory before its file is touched, so a refusal
            // by the encoder leaves that file as it was. The first failure ends the run, and
            // sounds already written stay in place.
            bytes = soundgen::EncodeVorbis(recipe.make(), soundgen::SAMPLE_RATE);
        } catch (const soundgen::VorbisEncodeError& e) {
            std::cerr << "soundgen: " << recipe.fileName << ": " << e.what() << "\n";
            return 1;
        }
        const std::filesystem::path path = std::filesystem::path(folder) / recipe.fileName;
        std::string error;
        if (!tools::ReplaceFile(path, bytes, error)) {
            std::cerr << "soundgen: cannot write " << path.string() << ": " << error << "\n";
            return 1;
        }
        std::cout << path.string() << ": " << bytes.size() << " bytes\n";
    }
    return 0;
}
