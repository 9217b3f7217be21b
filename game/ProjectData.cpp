/*
 * Loads the tuning values from a JSON file and refuses what the game cannot use. LoadProjectData
 * reads and parses the text, rejects unknown fields, passes the known ones through Read for type
 * and range checks, and finally tests the limits that the game's arithmetic depends on. Problems
 * found on the way are thrown as ProjectDataError, so the caller never receives a half-checked
 * result.
 */
#include "game/ProjectData.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/ContentJson.h"

namespace ringfall {

namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw ProjectDataError(path + ": " + what);
}

// Copies one field into out after checking that its JSON type suits T. An absent key leaves out
// untouched, so the default from ProjectData stands.
template <class T> void Read(const json& doc, const std::string& path, const char* key, T& out) {
    auto it = doc.find(key);
    if (it == doc.end()) {
        return;
    }
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) {
            Fail(path, std::string("'") + key + "' must be true or false");
        }
    } else if constexpr (std::is_same_v<T, int>) {
        // A number written with a fraction, even 10.0, is held as floating point and is refused
        // here.
        if (!it->is_number_integer()) {
            Fail(path, std::string("'") + key + "' must be a whole number");
        }
        // Read wide and checked, so that 4294967297 is refused instead of wrapping to 1.
        bool fits = it->is_number_unsigned() ? it->get<std::uint64_t>() <=
                                                   static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                             : it->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                   it->get<std::int64_t>() <= std::numeric_limits<int>::max();
        // The signed and unsigned forms are each compared in their own type, since a value beyond
        // the signed 64-bit range would turn negative if read as signed.
        if (!fits) {
            Fail(path, std::string("'") + key + "' is " + it->dump() + ", expected a whole number from " +
                           std::to_string(std::numeric_limits<int>::min()) + " to " +
                           std::to_string(std::numeric_limits<int>::max()));
        }
    } else if constexpr (std::is_same_v<T, float>) {
        if (!it->is_number()) {
            Fail(path, std::string("'") + key + "' must be a number");
        }
        // Tested as a double before narrowing: 1e39 is refused because a float ends near 3.4e38.
        // The negated form would also refuse a NaN, for which both comparisons are false.
        if (double v = it->get<double>();
            !(v >= -std::numeric_limits<float>::max() && v <= std::numeric_limits<float>::max())) {
            Fail(path, std::string("'") + key + "' is " + it->dump() + ", too large for a float");
        }
    } else {
        if (!it->is_string()) {
            Fail(path, std::string("'") + key + "' must be a text");
        }
    }
    out = it->get<T>();
}

} // namespace

ProjectData LoadProjectData(const std::string& path) {
    std::string text;
    std::string error;
    if (!ReadContentFile(path, text, error)) {
        throw ProjectDataError(error);
    }
    json doc;
    if (!ParseContentJson(text, doc, error)) {
        Fail(path, error);
    }
    if (!doc.is_object()) {
        Fail(path, "the top level must be an object");
    }
    // Must list the same keys as the Read calls below. A key missing here makes files that use it
    // fail, while one listed here but not read would be silently ignored.
    static const char* const KNOWN[] = {"isOrthographicCamera", "showInterstitialDelay",
                                        "comboStartColums",     "comboRequireColums",
                                        "comboActiveTime",      "destructAudioClip",
                                        "bounceAudioClip",      "playerHitAudioClip",
                                        "playerDeathAudioClip", "winSound"};
    for (const auto& [key, value] : doc.items()) {
        bool known = false;
        for (const char* k : KNOWN) {
            known = known || key == k;
        }
        // A misspelt key is an error, as it would otherwise leave the default in force without a
        // word.
        if (!known) {
            Fail(path, "unknown field '" + key + "'");
        }
    }
    ProjectData d;
    Read(doc, path, "isOrthographicCamera", d.isOrthographicCamera);
    Read(doc, path, "showInterstitialDelay", d.showInterstitialDelay);
    Read(doc, path, "comboStartColums", d.comboStartColums);
    Read(doc, path, "comboRequireColums", d.comboRequireColums);
    Read(doc, path, "comboActiveTime", d.comboActiveTime);
    // The audio fields hold only clip names at this point; the clips that PlayerController plays
    // are not set here.
    Read(doc, path, "destructAudioClip", d.destructAudioClipName);
    Read(doc, path, "bounceAudioClip", d.bounceAudioClipName);
    Read(doc, path, "playerHitAudioClip", d.playerHitAudioClipName);
    Read(doc, path, "playerDeathAudioClip", d.playerDeathAudioClipName);
    Read(doc, path, "winSound", d.winSoundName);
    // These limits are tested on the filled structure, so they cover defaults as well as values
    // from the file.
    if (d.showInterstitialDelay < 0) {
        Fail(path, "'showInterstitialDelay' must not be negative");
    }
    // PlayerController divides 1 by comboRequireColums, so 0 must not pass. A comboStartColums of
    // 0 is fine: the first smash already begins the bar.
    if (d.comboStartColums < 0 || d.comboRequireColums < 1) {
        Fail(path, "'comboStartColums' must be 0 or more and 'comboRequireColums' 1 or more");
    }
    // The combo drain divides by this time. Writing the test as a negation refuses NaN along with
    // zero and negative values.
    if (!(d.comboActiveTime > 0)) {
        Fail(path, "'comboActiveTime' must be a positive number of seconds");
    }
    return d;
}

} // namespace ringfall
