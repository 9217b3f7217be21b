// The one component through which the game plays sound effects and music: a pool of sources on child objects
// at the stored volumes, kept in lists so that all of it can be paused, re-volumed, faded and released.
#pragma once

#include <memory>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "framework/TweenHandle.h"

namespace ringfall {

class AudioCase;
class AudioCaseCustom;
class PauseManager;
class SceneLoader;

class AudioController : public engine::Component {
public:
    enum class AudioType : int { Music = 0, Sound = 1 };

    static constexpr int AUDIO_SOURCES_AMOUNT = 4;

    // The live controller; null before the first is created and after it is destroyed.
    inline static AudioController* instance = nullptr;

    AudioController();
    ~AudioController() override;

    // The static operations act on `instance` and throw std::logic_error when there is none.

    // Plays clip once on an idle pool source at the stored volume for type × volumePercentage. The source
    // is listed among the sounds whatever the type.
    static void PlaySound(const engine::AudioClip* clip, AudioType type, float volumePercentage, float pitch);
    // Plays clip at the stored volume for type and pitch 1, and returns its handle.
    static AudioCase PlaySmartSound(const engine::AudioClip* clip, AudioType type);
    // Plays clip looping at the stored music volume × volumePercentage.
    static void PlayMusic(const engine::AudioClip* clip, float volumePercentage);
    static AudioCase PlaySmartMusic(const engine::AudioClip* clip, float volumePercentage);

    // Stops a listed source at once (fadeTime 0: its clip is cleared too) or after fading its volume to 0
    // over fadeTime seconds of scaled time. A source that is not listed is left alone.
    void StopSound(engine::AudioSource* source, float fadeTime);
    void StopMusic(engine::AudioSource* source, float fadeTime);
    // By the handle's type: StopSound for Sound, StopMusic otherwise.
    static void StopStream(const AudioCase& audioCase, float fadeTime);
    static void StopStream(const AudioCaseCustom& audioCase, float fadeTime);

    // Lends a source set up with the defaults of audioType and no clip; the caller sets the clip and calls
    // Play. With autoRelease, ReleaseStreams takes it back.
    static std::shared_ptr<AudioCaseCustom> GetCustomSource(bool autoRelease, AudioType audioType);
    static void ReleaseCustomSource(const AudioCaseCustom& audioCase, float fadeTime);

    // Stops and forgets all music, then all sounds, then takes back the auto-release custom sources: the
    // handler of the scene loader's scene-changed event.
    static void ReleaseStreams();
    static void ReleaseMusic();
    static void ReleaseSounds();
    static void ReleaseCustomStreams();

    // Pauses (true) or unpauses every listed source and every lent custom source: the handler of the pause
    // manager's pause-state event.
    void PauseAudio(bool state);

    // Store the volume in the settings and apply it to the listed sources of that type.
    static void SetMusicVolume(float volume);
    static void SetSoundVolume(float volume);
    static float GetMusicVolume();
    static float GetSoundVolume();
    void SetVolumeForAudioType(float volume, AudioType type);

    static void AddSound(engine::AudioSource* source);
    static void AddMusic(engine::AudioSource* source);

    // The first idle pool source, or a new one added to the pool.
    engine::AudioSource* GetAudioSource();
    engine::AudioSource* CreateAudioSourceObject(bool isCustom);
    static void SetSourceDefaultSettings(engine::AudioSource& source, AudioType type);

    const std::vector<engine::AudioSource*>& AudioSources() const { return audioSources; }
    const std::vector<engine::AudioSource*>& ActiveSounds() const { return activeSounds; }
    const std::vector<engine::AudioSource*>& ActiveMusic() const { return activeMusic; }
    const std::vector<engine::AudioSource*>& CustomSources() const { return customSources; }
    const std::vector<std::shared_ptr<AudioCaseCustom>>& ActiveCustomSourcesCases() const {
        return activeCustomSourcesCases;
    }

protected:
    void OnCreate() override;
    // While enabled, the controller follows the pause manager's pause-state event (PauseAudio) and the scene
    // loader's scene-changed event (ReleaseStreams).
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class FadeEnd { Sound, Music, Custom };
    struct Fade {
        engine::AudioSource* source;
        TweenHandle tween;
    };

    static AudioController& Instance();
    static void Release(std::vector<engine::AudioSource*>& list);
    void Stop(std::vector<engine::AudioSource*>& list, engine::AudioSource* source, float fadeTime,
              FadeEnd end);
    void StartFade(engine::AudioSource* source, float fadeTime, FadeEnd end);
    // Stops a fade before it completes: whatever stops, releases or hands out the source again first does
    // this, so that a fade that was overtaken never stops a source that has been put to other use.
    void CancelFade(engine::AudioSource* source);
    void EndFade(engine::AudioSource* source, FadeEnd end);
    void TakeBackCustom(std::size_t index);
    // Subscribes to whichever of the two events is not yet followed and has a live owner.
    void Follow();

    // The owners of the events this controller is subscribed to; null while it is not.
    PauseManager* followedPauseManager = nullptr;
    SceneLoader* followedSceneLoader = nullptr;

    std::vector<engine::AudioSource*> audioSources;
    std::vector<engine::AudioSource*> activeSounds;
    std::vector<engine::AudioSource*> activeMusic;
    std::vector<engine::AudioSource*> customSources;
    std::vector<std::shared_ptr<AudioCaseCustom>> activeCustomSourcesCases;
    int lastSourceID = 0;
    std::vector<Fade> fades;
};

// The handle of one playing source, as PlaySmartSound and PlaySmartMusic return it.
class AudioCase {
public:
    // Sets the source's clip to clip.
    AudioCase(const engine::AudioClip* clip, engine::AudioSource* source, AudioController::AudioType type);
    virtual ~AudioCase() = default;
    AudioCase(const AudioCase&) = default;
    AudioCase& operator=(const AudioCase&) = default;

    virtual void Play();

    engine::AudioSource* source;
    AudioController::AudioType type;
};

// The handle of a lent custom source.
class AudioCaseCustom final : public AudioCase {
public:
    AudioCaseCustom(const engine::AudioClip* clip, engine::AudioSource* source,
                    AudioController::AudioType type, bool autoRelease);

    // Starts the source when it has a clip; otherwise logs "Audio clip is null" and does nothing.
    void Play() override;

    bool autoRelease;
};

} // namespace ringfall
