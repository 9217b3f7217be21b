// levelgen: writes the level content file from a seed. The same seed always writes the same bytes.
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "tools/common/ReplaceFile.h"
#include "tools/levelgen/LevelGenerator.h"

namespace {

const std::string USAGE = "usage: levelgen [--seed N] --out FILE\n"
                          "  --seed N    seed of the level layouts, a decimal number (default " +
                          std::to_string(levelgen::DEFAULT_SEED) +
                          ")\n"
                          "  --out FILE  where to write the level file (content/levels.json)\n";

// Writes seed only on success, so a rejected text leaves the caller's value alone. The digit test
// matters because strtoull itself would accept leading spaces and signs, turning "-1" into
// 18446744073709551615. Twenty characters is the length of that largest value, so
// 99999999999999999999 passes this test and is caught by the range check below.
bool ParseSeed(const std::string& text, std::uint64_t& seed) {
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // strtoull sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0') {
        return false;
    }
    seed = value;
    return true;
}

// Exit status 2 marks a bad command line; a broken level or a failed write ends with 1.
int Usage(const std::string& problem) {
    std::cerr << "levelgen: " << problem << "\n" << USAGE;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::uint64_t seed = levelgen::DEFAULT_SEED;
    std::string outPath;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            std::cout << USAGE;
            return 0;
        }
        if (flag != "--seed" && flag != "--out") {
            return Usage("unknown argument '" + flag + "'");
        }
        if (i + 1 >= args.size()) {
            return Usage(flag + " needs a value");
        }
        // Takes the next argument whatever it looks like, so "--seed --out" fails as a bad seed.
        // When a flag is repeated, the last value wins.
        const std::string& value = args[++i];
        if (flag == "--seed" && !ParseSeed(value, seed)) {
            return Usage("--seed must be a decimal number from 0 to 18446744073709551615, got '" + value +
                         "'");
        }
        if (flag == "--out") {
            if (value.empty()) {
                return Usage("--out needs a file name");
            }
            outPath = value;
        }
    }
    if (outPath.empty()) {
        return Usage("--out FILE is required");
    }

    // All levels are generated and checked before anything is written, so a broken rule leaves the
    // output file untouched. The level number in the message counts from 0.
    levelgen::LevelContent content = levelgen::GenerateLevels(seed);
    for (std::size_t i = 0; i < content.levels.size(); ++i) {
        const levelgen::GeneratedLevel& level = content.levels[i];
        std::string problem =
            levelgen::CheckLevel(level, content.ringTypes[static_cast<std::size_t>(level.ringType)].segments);
        if (!problem.empty()) {
            std::cerr << "levelgen: level " << i << " breaks a rule: " << problem << "\n";
            return 1;
        }
    }
    std::string error;
    if (!tools::ReplaceFile(outPath, levelgen::WriteLevelsJson(content), error)) {
        std::cerr << "levelgen: cannot write " << outPath << ": " << error << "\n";
        return 1;
    }
    std::cout << "levelgen: wrote " << content.levels.size() << " levels to " << outPath << " (seed " << seed
              << ")\n";
    return 0;
}
