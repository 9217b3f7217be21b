// The object name of every button the scenes build, so that a script's `tap NAME` can be checked before the
// run starts. A button added to a scene is added here (a test builds the scenes and compares).
#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

namespace ringfall {

inline constexpr std::string_view BUTTON_NAMES[] = {
    // The Init scene: consent and pause.
    "AcceptButton", "ConsentPrivacyButton", "ResumeButton",
    // The HUD and its settings group.
    "ShopButton", "DailyButton", "SettingsButton", "PrivacyButton", "ShareButton", "RateButton", "SoundSwitch",
    "MusicSwitch", "VibrationSwitch",
    // The revive, result and win panels.
    "ReviveCoinsButton", "ReviveVideoButton", "SkipReviveButton", "RetryButton", "NextButton",
    "WinVideoButton", "FailVideoButton",
    // The shop, the daily gift and the simulated advert.
    "WatchVideoButton", "CloseShopButton", "ClaimDailyButton", "CloseDailyButton", "AdCloseButton"};

inline bool IsButtonName(std::string_view name) {
    return std::find(std::begin(BUTTON_NAMES), std::end(BUTTON_NAMES), name) != std::end(BUTTON_NAMES);
}

} // namespace ringfall
