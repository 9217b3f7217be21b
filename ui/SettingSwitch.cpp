/*
 * Reads and writes the three on/off settings and paints the button for one of them. The component
 * keeps no copy of the state: OnEnable and Toggle both ask IsOn. Toggle then stores the opposite
 * through Set and paints the state it asked for, without reading it back.
 */
#include "ui/SettingSwitch.h"

#include "app/AudioController.h"
#include "app/GameSettingsPrefs.h"
#include "app/Vibration.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace ringfall {

namespace {

// Switched on: white on a blue that holds it at better than 4.5:1; off: a dim face with a grey word.
constexpr engine::Color ON_FACE{0.09f, 0.38f, 0.72f, 0.95f};
constexpr engine::Color ON_TEXT{1, 1, 1, 1};
constexpr engine::Color OFF_FACE{0.1f, 0.11f, 0.16f, 0.8f};
constexpr engine::Color OFF_TEXT{0.78f, 0.8f, 0.85f, 1};

// A full volume when switched on: the settings have no finer control than the switch.
constexpr float ON_VOLUME = 1.0f;
constexpr float OFF_VOLUME = 0.0f;

} // namespace

bool SettingSwitch::IsOn(Setting setting) {
    switch (setting) {
    case Setting::Sound:
        return AudioController::GetSoundVolume() > 0.0f;
    case Setting::Music:
        return AudioController::GetMusicVolume() > 0.0f;
    case Setting::Vibration:
        return Vibration::Enabled();
    }
    return false;
}

void SettingSwitch::Set(Setting setting, bool on) {
    const float volume = on ? ON_VOLUME : OFF_VOLUME;
    switch (setting) {
    case Setting::Sound:
        // With no live controller there is nothing to apply the volume through, so it is only
        // written to the preferences.
        if (AudioController::instance != nullptr) {
            AudioController::SetSoundVolume(volume);
        } else {
            GameSettingsPrefs::Set("sound", volume);
        }
        return;
    case Setting::Music:
        if (AudioController::instance != nullptr) {
            AudioController::SetMusicVolume(volume);
        } else {
            GameSettingsPrefs::Set("music", volume);
        }
        return;
    case Setting::Vibration:
        Vibration::SetEnabled(on);
        return;
    }
}

void SettingSwitch::Toggle() {
    // Anything above 0 counts as on, so a stored volume of 0.4 goes to 0 on the first tap and to 1
    // on the next, not back to 0.4.
    const bool on = !IsOn(setting);
    Set(setting, on);
    ShowState(on);
}

void SettingSwitch::OnEnable() {
    ShowState(IsOn(setting));
}

void SettingSwitch::ShowState(bool on) {
    if (face != nullptr) {
        face->color = on ? ON_FACE : OFF_FACE;
    }
    if (icon != nullptr) {
        // Both icons lie in one atlas, so changing the texture rectangle is enough to swap them.
        icon->uvRect = ui::IconUv(on ? onIcon : offIcon);
        icon->color = on ? ON_TEXT : OFF_TEXT;
    }
    if (stateText != nullptr) {
        stateText->text = on ? "On" : "Off";
        stateText->color = on ? ON_TEXT : OFF_TEXT;
    }
}

} // namespace ringfall
