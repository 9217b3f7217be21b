#include "bench/support/SmashingGame.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/audio/VirtualAudioBackend.h"
#include "engine/ui/Button.h"
#include "game/LevelController.h"
#include "game/PlayerController.h"
#include "platform/Analytics.h"
#include "platform/Preferences.h"
#include "scenes/GameScenes.h"

namespace benchsupport {

namespace {

void SetAds(platform::ads::PrimaryAdNetwork* primary, platform::ads::VideoAdNetwork* video,
            platform::ads::PushMessaging* push) {
    platform::ads::PrimaryAdNetwork::SetCurrent(primary);
    platform::ads::VideoAdNetwork::SetCurrent(video);
    platform::ads::PushMessaging::SetCurrent(push);
}

} // namespace

SmashingGame::SmashingGame(int screenWidth, int screenHeight) {
    content = ringfall::GameContent::Load(RINGFALL_CONTENT_DIR);
    // The first level becomes the tall tower.
    ringfall::Level& level = content->levelDatabase.levels[0];
    for (std::size_t t = 0; t < content->levelDatabase.levelPlatformTypes.size(); ++t) {
        if (content->levelDatabase.levelPlatformTypes[t].elementsAmount == 12) {
            level.levelPlatformTypeID = static_cast<int>(t);
        }
    }
    level.levelPlatformsData.assign(RINGS, ringfall::LevelBytes{std::vector<std::uint8_t>(12, 0)});

    engine = std::make_unique<engine::Engine>(std::make_unique<engine::FixedClock>());
    engine::Engine& e = *engine;
    platform::Preferences::SetCurrent(&prefs);
    platform::Analytics::SetCurrent(&analytics);
    SetAds(&primaryAds, &videoAds, &push);
    loop = std::make_unique<host::FrameLoop>(e);
    e.log.echo = false;
    e.screen = {screenWidth, screenHeight};
    audio = std::make_unique<engine::AudioOutput>(e, std::make_unique<engine::VirtualAudioBackend>());
    ringfall::RegisterGameScenes(e, *content);
    // Consent given on an earlier start: the Game scene opens 0.2 s in, and the fade that covers the load has
    // gone 1.5 s in. The shop opens once a launch: closed, as a player would, then the finger goes down.
    prefs.SetInt("isconsentapproved", 1);
    e.LoadSceneNow("Init");
    Frames(90);
    if (engine::SceneObject* close = e.Find("CloseShopButton")) {
        close->GetComponent<engine::Button>()->Click();
    }
    Frames(2);
    e.pointer.QueueDown({540, 900});
    Frames(600); // pools warm, rings in flight, the combo reached
    // The fake networks journal every call they get, and the banner poll asks twice a second for a fill that
    // never comes: room made up front keeps the journals' growth out of the game's allocation figures.
    for (platform::ads::CallJournal* journal : {&primaryAds.journal, &videoAds.journal}) {
        for (int i = 0; i < JOURNAL_ROOM; ++i) {
            journal->Record({});
        }
        journal->Clear();
    }
}

void SmashingGame::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        if (!loop->Step()) {
            throw std::runtime_error("the warm-up ended early: " + loop->Failure());
        }
    }
}

SmashingGame::~SmashingGame() {
    engine->Shutdown();
    audio.reset();
    loop.reset();
    engine.reset();
}

bool SmashingGame::ComboReached() const {
    return ringfall::PlayerController::instance->isComboReached;
}

int SmashingGame::RingsStanding() const {
    return ringfall::PlayerController::instance->levelController->PlatformsQueueCount();
}

} // namespace benchsupport
