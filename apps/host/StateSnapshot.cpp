/*
 * Turns the application's state into JSON, and that JSON into hashes a replay can compare and a
 * text a person can read. HashedPart gathers what makes two runs the same game: scene, attempt, UI
 * and preferences. StateHash hashes just that, FrameHash adds the exact motion of ball and tower,
 * and StateText prints it with the frame, analytics, errors and layout, which stay out of the
 * hash. The output is built from one snapshot of the engine per call.
 */
#include "apps/host/StateSnapshot.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "apps/host/Application.h"
#include "apps/host/Recording.h"
#include "engine/Engine.h"
#include "engine/ui/WidgetList.h"
#include "platform/Files.h"
#include "platform/JsonLinesAnalytics.h"
#include "scenes/GameStateSnapshot.h"

namespace host {

namespace {

// The attempt in play (null when no level has started).
nlohmann::json GameJson(const ringfall::GameStateSnapshot& snapshot) {
    const ringfall::GameState& game = snapshot.game;
    // Outside a level the fields are left out altogether, so leftover values from an earlier
    // attempt cannot change the hash.
    if (!game.inGame) {
        return nullptr;
    }
    nlohmann::json out;
    out["levelIndex"] = game.levelIndex;
    out["score"] = game.score;
    out["bestScore"] = game.bestScore;
    out["rings"] = game.rings;
    out["ringsStanding"] = game.ringsStanding;
    out["ringsSmashed"] = game.ringsSmashed;
    out["ball"] = game.ball;
    out["combo"] = game.combo;
    out["comboFill"] = game.comboFill;
    out["coins"] = game.coins;
    return out;
}

nlohmann::json UiJson(const ringfall::GameStateSnapshot& snapshot) {
    nlohmann::json texts = nlohmann::json::object();
    for (const auto& [name, text] : snapshot.texts) {
        // When several texts share a name the first in the snapshot is kept, so the snapshot's
        // order matters to the hash.
        if (!texts.contains(name)) {
            texts[name] = text;
        }
    }
    return {{"panels", snapshot.panels}, {"texts", texts}};
}

nlohmann::json AnalyticsJson(const std::string& dataFolder) {
    nlohmann::json events = nlohmann::json::array();
    // Whatever stands at the name (a pipe, a folder, something huge) reads as no events; the analytics log
    // itself refuses to write there and says so.
    std::string text;
    std::string error;
    // The result is not looked at: a log that was never written is an ordinary case and gives an
    // empty list.
    platform::ReadWholeFile(dataFolder + "/" + platform::JsonLinesAnalytics::FILE_NAME, text, error);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a line that is not JSON, such as one cut short, comes back as
        // discarded and is skipped. Of a good line only the value under "event" is kept.
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_discarded() && event.contains("event")) {
            events.push_back(event["event"]);
        }
    }
    return events;
}

nlohmann::json PreferencesJson(const platform::BufferedPreferenceStore& store) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : store.Values()) {
        // Each value is stored under its own JSON type, so the type counts in the hash too: a
        // number 1 is written as 1, a string with quotes.
        std::visit([&out, &k = key](const auto& v) { out[k] = v; }, value);
    }
    return out;
}

// What is hashed of a state: keys sorted, numbers in their shortest exact form.
nlohmann::json HashedPart(Application& app, const ringfall::GameStateSnapshot& snapshot) {
    // Adding, renaming or dropping a key here changes every hash, and recordings made earlier
    // would no longer match.
    return {{"scene", app.GetEngine().ActiveScene().name},
            {"game", GameJson(snapshot)},
            {"ui", UiJson(snapshot)},
            {"preferences", PreferencesJson(app.Preferences())}};
}

// What the screen shows of the UI: every visible widget and the screen they are laid out on. Drawing only, so
// outside the hash: the same run on another screen shape plays the same game.
void AddLayout(const engine::Engine& engine, nlohmann::json& ui) {
    nlohmann::json widgets = nlohmann::json::array();
    for (const engine::Widget& w : engine::VisibleWidgets(engine)) {
        nlohmann::json item = {{"name", w.name},
                               {"kind", engine::WidgetKindName(w.kind)},
                               {"rect", {w.rect.x, w.rect.y, w.rect.width, w.rect.height}}};
        if (w.kind == engine::Widget::Kind::Text) {
            item["fontSize"] = w.fontSize;
        }
        widgets.push_back(std::move(item));
    }
    const engine::ScreenState& screen = engine.screen;
    ui["screen"] = {screen.width, screen.height};
    ui["density"] = screen.density;
    ui["safeArea"] = {{"top", screen.safeArea.top},
                      {"right", screen.safeArea.right},
                      {"bottom", screen.safeArea.bottom},
                      {"left", screen.safeArea.left}};
    ui["widgets"] = std::move(widgets);
}

std::string HashOf(const nlohmann::json& hashed) {
    // Sixteen hex digits and the closing zero. The padding keeps the width fixed, so a hash of
    // 0x2a is written as fourteen zeros and 2a.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Fnv1a64(hashed.dump())));
    return text;
}

} // namespace

std::string StateHash(Application& app) {
    return HashOf(HashedPart(app, ringfall::TakeSnapshot(app.GetEngine())));
}

std::string FrameHash(Application& app) {
    const ringfall::GameStateSnapshot snapshot = ringfall::TakeSnapshot(app.GetEngine());
    nlohmann::json hashed = HashedPart(app, snapshot);
    const ringfall::GameState& game = snapshot.game;
    // These move from frame to frame while score and texts stand still, so a drift shows here
    // first.
    const float motion[] = {game.ballPosition.x,  game.ballPosition.y,  game.ballPosition.z,
                            game.towerRotation.x, game.towerRotation.y, game.towerRotation.z,
                            game.towerRotation.w};
    nlohmann::json bits = nlohmann::json::array();
    for (float value : motion) {
        // The bit pattern is hashed rather than the number, so the smallest difference counts: 1.0
        // becomes 1065353216, and 0.0 and -0.0 differ although they compare equal.
        bits.push_back(std::bit_cast<std::uint32_t>(value));
    }
    hashed["motion"] = bits;
    return HashOf(hashed);
}

std::string StateText(Application& app) {
    engine::Engine& engine = app.GetEngine();
    const ringfall::GameStateSnapshot snapshot = ringfall::TakeSnapshot(engine);
    nlohmann::json state = HashedPart(app, snapshot);
    state["frame"] = engine.time.frameCount;
    state["analytics"] = AnalyticsJson(app.DataFolder());
    nlohmann::json errors = nlohmann::json::array();
    for (const auto& entry : engine.log.Entries()) {
        // Takes in errors and whatever levels rank above them.
        if (entry.level >= engine::LogLevel::Error) {
            errors.push_back({{"level", engine::LogLevelName(entry.level)},
                              {"message", entry.message},
                              {"context", entry.context}});
        }
    }
    state["errors"] = errors;
    // Hashed from a fresh HashedPart, since the state above already holds the frame, analytics and
    // errors. This keeps it equal to what StateHash gives for the same state, and to a recording's
    // end hash.
    state["hash"] = HashOf(HashedPart(app, snapshot));
    // Adds to the "ui" object that HashedPart made, so the layout is printed beside the panels and
    // texts without touching the hash.
    AddLayout(engine, state["ui"]);
    return state.dump(2) + "\n";
}

} // namespace host
