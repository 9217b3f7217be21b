/*
 * Keeps a small panel of live figures up to date while rewriting little text. BuildDebugOverlay
 * makes the canvas, panel and labels, hands their pointers to the component and switches the
 * canvas on last. OnUpdate then samples the tween count and, while the panel shows, calls Refresh,
 * which gathers the figures, compares them with the copies in `shown` and sends changed lines
 * through Write. Opening the panel resets those copies and refreshes at once.
 */
#include "scenes/DebugOverlay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "framework/Tween.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelDatabase.h"
#include "game/Platform.h"
#include "game/PlayerController.h"
#include "game/PlayerHitParticle.h"
#include "game/Pool.h"
#include "scenes/UiBuilder.h"

namespace ringfall {

namespace {

constexpr int LINE_HEIGHT = 46;
constexpr int LINE_FONT_SIZE = 36;
// Room for the longest line, a ring of many segments included, so that writing one never allocates.
constexpr std::size_t LINE_CAPACITY = 256;
// Indexed by Line, so the order here must follow the enum.
constexpr const char* LINE_NAMES[DebugOverlay::LINE_COUNT] = {"DebugFrame", "DebugDrawCalls", "DebugTweens",
                                                              "DebugPools", "DebugRing"};

} // namespace

void DebugOverlay::OnCreate() {
    const char* show = std::getenv(SHOW_VARIABLE);
    SetVisible(show != nullptr && std::strcmp(show, "1") == 0);
}

void DebugOverlay::SetVisible(bool visible) {
    if (panel != nullptr && panel->ActiveSelf() != visible) {
        panel->SetActive(visible);
        if (visible) {
            // The reset values of drawCalls and ring are -2, because Refresh uses -1 for "none":
            // the first pass therefore differs and writes "draw calls -" or "ring -" too.
            shown = Shown{};
            Refresh();
        }
    }
}

bool DebugOverlay::Visible() const {
    return panel != nullptr && panel->ActiveSelf();
}

void DebugOverlay::OnUpdate() {
    // Sampled before the visibility test, so a peak reached while the panel is hidden still
    // counts.
    tweensHighWater = std::max(tweensHighWater, Tween::TweensCount());
    if (Visible()) {
        Refresh();
    }
}

// `length` is what snprintf returned: negative on an error, or the full length wanted even when
// the text was cut. The clamp turns 300 into 255, the characters the buffer really holds, and -1
// into 0.
void DebugOverlay::Write(Line line, const char* text, int length) {
    if (engine::Text* label = lines[static_cast<std::size_t>(line)]) {
        label->text.assign(
            text, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(LINE_CAPACITY) - 1)));
    }
}

void DebugOverlay::Refresh() {
    char text[LINE_CAPACITY];
    engine::Engine& engine = engine::Engine::Current();

    const int frameMicros = static_cast<int>(engine.time.unscaledDelta * 1e6);
    // Compared in tenths of a millisecond, the precision printed: 16610 and 16640 microseconds
    // both give 166 and leave the line alone, 16710 gives 167 and rewrites it.
    if (frameMicros / 100 != shown.frameMicros / 100) {
        shown.frameMicros = frameMicros;
        Write(FRAME, text,
              std::snprintf(text, sizeof text, "frame %.1f ms", static_cast<double>(frameMicros) / 1000.0));
    }

    const int calls = drawCalls ? drawCalls() : -1;
    if (calls != shown.drawCalls) {
        shown.drawCalls = calls;
        Write(DRAW_CALLS, text,
              calls < 0 ? std::snprintf(text, sizeof text, "draw calls -")
                        : std::snprintf(text, sizeof text, "draw calls %d", calls));
    }

    const int tweens = Tween::TweensCount();
    if (tweens != shown.tweens || tweensHighWater != shown.tweensHighWater) {
        shown.tweens = tweens;
        shown.tweensHighWater = tweensHighWater;
        Write(TWEENS, text,
              std::snprintf(text, sizeof text, "tweens %d (most %d of %d)", tweens, tweensHighWater,
                            Tween::DEFAULT_MAX_TWEENS));
    }

    // The attempt in play, if any: its ring pool, the ball's burst pool and the ring under the ball.
    const GameController* game = GameController::newinstance;
    const LevelController* tower = game != nullptr ? game->levelController : nullptr;
    const Level* level = game != nullptr ? game->CurrentLevel() : nullptr;
    // -1 means there is no pool to count, as opposed to an empty one, which shows 0.
    int ringsInUse = -1;
    int ringsMade = -1;
    if (const Pool* pool = game != nullptr ? game->PlatformPool() : nullptr) {
        ringsMade = static_cast<int>(pool->pooledObjects.size());
        // An active object counts as in use, an inactive one as waiting in the pool.
        ringsInUse =
            static_cast<int>(std::count_if(pool->pooledObjects.begin(), pool->pooledObjects.end(),
                                           [](const engine::SceneObject* o) { return o->ActiveSelf(); }));
    }
    int burstsMade = -1;
    if (const auto* hits = engine.FindComponent<PlayerHitParticle>();
        hits != nullptr && hits->hitParticlePool) {
        burstsMade = static_cast<int>(hits->hitParticlePool->pooledObjects.size());
    }
    if (ringsInUse != shown.ringsInUse || ringsMade != shown.ringsMade || burstsMade != shown.burstsMade) {
        shown.ringsInUse = ringsInUse;
        shown.ringsMade = ringsMade;
        shown.burstsMade = burstsMade;
        Write(POOLS, text,
              ringsMade < 0 ? std::snprintf(text, sizeof text, "pools -")
                            : std::snprintf(text, sizeof text, "pools rings %d in use of %d, bursts %d",
                                            ringsInUse, ringsMade, std::max(burstsMade, 0)));
    }

    const Platform* ring = tower != nullptr ? tower->NextPlatform() : nullptr;
    const int index = ring != nullptr && level != nullptr ? ring->platformIndex : -1;
    const int count = level != nullptr ? static_cast<int>(level->levelPlatformsData.size()) : -1;
    // The range check keeps an index of -1, or one beyond this level's list, from reaching the
    // vector.
    const LevelBytes* bytes =
        index >= 0 && index < count ? &level->levelPlatformsData[static_cast<std::size_t>(index)] : nullptr;
    // The bytes are compared by address, so the same index and count in another level's data still
    // rewrites the line. The stored address is never dereferenced.
    if (index != shown.ring || count != shown.ringCount || bytes != shown.ringBytes) {
        shown.ring = index;
        shown.ringCount = count;
        shown.ringBytes = bytes;
        if (bytes == nullptr) {
            Write(RING, text, std::snprintf(text, sizeof text, "ring -"));
        } else {
            // Numbered from the bottom, as the level file lists them; one digit per segment.
            int n = std::snprintf(text, sizeof text, "ring %d of %d: ", index + 1, count);
            for (std::uint8_t b : bytes->data) {
                // Stops at n = 254, so the last digit lands at 253 and the terminator at 254,
                // inside the 256 bytes.
                if (n + 2 >= static_cast<int>(sizeof text)) {
                    break;
                }
                // A value of 10 or more becomes '?', which keeps one character per segment.
                text[n++] = b < 10 ? static_cast<char>('0' + b) : '?';
            }
            text[n] = '\0';
            Write(RING, text, n);
        }
    }
}

DebugOverlay& BuildDebugOverlay(engine::Engine& engine) {
    ui::UiBuilder ui(engine);
    auto& canvas = ui.Canvas("DebugOverlay", ui::order::DEBUG_OVERLAY, false);
    auto& overlay = canvas.AddComponent<DebugOverlay>();
    // Offsets are to the panel's centre from the top left corner. With five lines the height is 46
    // * 5 + 20 = 250 and the centre is at -145, which puts the top edge at -20.
    auto& panel = ui.Panel("DebugPanel", canvas,
                           ui::At(0, 1, 20 + 520, -20 - LINE_HEIGHT * DebugOverlay::LINE_COUNT / 2 - 10, 1040,
                                  LINE_HEIGHT * DebugOverlay::LINE_COUNT + 20),
                           engine::Color(0, 0, 0, 0.6f));
    overlay.panel = &panel;
    for (int i = 0; i < DebugOverlay::LINE_COUNT; ++i) {
        engine::Text& line =
            ui.Label(LINE_NAMES[i], panel,
                     ui::At(0, 1, 20 + 500, -10 - LINE_HEIGHT * i - LINE_HEIGHT / 2, 1000, LINE_HEIGHT), "",
                     LINE_FONT_SIZE, ui::colors::WHITE, engine::TextAnchor::MiddleLeft);
        // Reserved up front so that the assign in Write fits the existing storage.
        line.text.reserve(LINE_CAPACITY);
        overlay.lines[static_cast<std::size_t>(i)] = &line;
    }
    engine.SurviveSceneLoads(canvas);
    // Must follow the assignments above: OnCreate goes through SetVisible, which does nothing
    // while `panel` is null.
    canvas.SetActive(true);
    return overlay;
}

} // namespace ringfall
