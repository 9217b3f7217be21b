// One switch of the settings group: sound, music or vibration. A tap turns its setting off or on and it takes
// effect at once (the sounds already playing fall silent in the same frame); the setting is stored, so it
// holds at the next launch. The button shows which state it is in.
#pragma once

#include "engine/Component.h"
#include "ui/IconAtlas.h"

namespace engine {
class Image;
class RawImage;
class Text;
} // namespace engine

namespace ringfall {

class SettingSwitch : public engine::Component {
public:
    enum class Setting { Sound, Music, Vibration };

    Setting setting = Setting::Sound;
    // The button's face: its background, its icon (which of the two shows says the state as well) and the
    // line that says on or off.
    engine::Image* face = nullptr;
    engine::RawImage* icon = nullptr;
    engine::Text* stateText = nullptr;
    ui::Icon onIcon = ui::Icon::SoundOn;
    ui::Icon offIcon = ui::Icon::SoundOff;

    // The stored state: sound and music are on while their volume is above 0.
    static bool IsOn(Setting setting);
    // Stores the state and applies it: the sound and music volumes through the audio controller, to the
    // sources playing now as to those played later; vibration through its setting.
    static void Set(Setting setting, bool on);

    // Button.
    void Toggle();

protected:
    void OnEnable() override;

private:
    // The one place that decides how each state looks.
    void ShowState(bool on);
};

} // namespace ringfall
