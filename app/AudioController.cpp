/*
 * Plays clips on a pool of audio sources that are child objects of the controller, so callers
 * never create a source themselves. A play call takes an idle source, resets it to the stored
 * volume, sets the clip, starts it and enters it in the sound or music list. Stopping, pausing,
 * volume changes and scene-change release work through those lists, so a source missing from them
 * is not reached. Custom sources move between a free list and a list of lent handles instead. A
 * fade keeps its source listed until it ends, and each new use of a source must first cancel the
 * fade.
 */
#include "app/AudioController.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>
#include <string>

#include "app/GameSettingsPrefs.h"
#include "app/PauseManager.h"
#include "app/SceneLoader.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/TweenExtensions.h"

namespace ringfall {
namespace {

// Both keys must match entries in GameSettingsPrefs::Settings(), where they are floats that
// default to 1. For a key not found there, Set logs an error and stores nothing.
constexpr const char* MUSIC_KEY = "music";
constexpr const char* SOUND_KEY = "sound";
// Enough for the pool and a few custom sources, so that playing sounds never grows a list.
constexpr std::size_t LIST_CAPACITY = 16;

// A value outside the enum falls past the switch and is shown as its number, so 7 gives "7".
std::string TypeName(AudioController::AudioType type) {
    switch (type) {
    case AudioController::AudioType::Music:
        return "Music";
    case AudioController::AudioType::Sound:
        return "Sound";
    }
    return std::to_string(static_cast<int>(type));
}

// The shortest text that reads back as the same float: "1", "0.5", "0.8".
std::string FloatText(float value) {
    std::array<char, 32> text{};
    auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    // to_chars writes no terminating zero, so the string's length comes from result.ptr.
    return std::string(text.data(), result.ptr);
}

// Removes one entry at most and accepts a value that is absent. One is enough for the active lists
// because AddSound and AddMusic refuse duplicates.
template <class T> void EraseFirst(std::vector<T>& list, const T& value) {
    if (auto it = std::find(list.begin(), list.end(), value); it != list.end()) {
        list.erase(it);
    }
}

} // namespace

// ---------------------------------------------------------------- handles

AudioCase::AudioCase(const engine::AudioClip* clip, engine::AudioSource* s, AudioController::AudioType t)
    : source(s), type(t) {
    // The clip is written through source at once, so source must not be null. The handle keeps a
    // plain pointer and does not own the source, which belongs to a child object of the
    // controller.
    source->clip = clip;
}

void AudioCase::Play() {
    source->Play();
}

AudioCaseCustom::AudioCaseCustom(const engine::AudioClip* clip, engine::AudioSource* s,
                                 AudioController::AudioType t, bool release)
    : AudioCase(clip, s, t), autoRelease(release) {}

void AudioCaseCustom::Play() {
    // GetCustomSource lends a source without a clip, so this branch guards a Play that comes
    // before the caller has set one. A handle whose source was taken back at once also finds a
    // null clip here, until the source is lent again and given one.
    if (source->clip != nullptr) {
        source->Play();
    } else {
        engine::Log::Info("Audio clip is null", source);
    }
}

// ---------------------------------------------------------------- life

AudioController::AudioController() {
    audioSources.reserve(LIST_CAPACITY);
    activeSounds.reserve(LIST_CAPACITY);
    activeMusic.reserve(LIST_CAPACITY);
    customSources.reserve(LIST_CAPACITY);
    activeCustomSourcesCases.reserve(LIST_CAPACITY);
    fades.reserve(LIST_CAPACITY);
}

AudioController::~AudioController() {
    // Another controller may have taken over instance in its own OnCreate; the check keeps this
    // one's end from clearing that pointer.
    if (instance == this) {
        instance = nullptr;
    }
}

void AudioController::OnCreate() {
    // The controller created last becomes the one that the static operations use. Until this line
    // has run for some controller, they throw.
    instance = this;
    for (int i = 0; i < AUDIO_SOURCES_AMOUNT; ++i) {
        audioSources.push_back(CreateAudioSourceObject(false));
    }
}

void AudioController::OnEnable() {
    Follow();
}

// A pause manager or scene loader created after this controller in the same scene build is followed from the
// first frame on.
void AudioController::OnStart() {
    Follow();
}

void AudioController::OnDisable() {
    // An owner that has gone took its event with it.
    if (followedPauseManager != nullptr && followedPauseManager == PauseManager::instance) {
        PauseManager::OnPauseStateChanged() -=
            engine::Delegate<void(bool)>::Bind(this, &AudioController::PauseAudio);
    }
    if (followedSceneLoader != nullptr && followedSceneLoader == SceneLoader::instance) {
        SceneLoader::OnSceneChanged() -= &AudioController::ReleaseStreams;
    }
    // Cleared even when the owner has gone, so that the next OnEnable subscribes afresh through
    // Follow.
    followedPauseManager = nullptr;
    followedSceneLoader = nullptr;
}

// OnEnable and OnStart both end up here, so it must be harmless to repeat. Each pointer is set
// together with its subscription, and a non-null pointer skips that event, so no handler is added
// twice and PauseAudio runs once per raise.
void AudioController::Follow() {
    if (followedPauseManager == nullptr && PauseManager::instance != nullptr) {
        followedPauseManager = PauseManager::instance;
        PauseManager::OnPauseStateChanged() +=
            engine::Delegate<void(bool)>::Bind(this, &AudioController::PauseAudio);
    }
    if (followedSceneLoader == nullptr && SceneLoader::instance != nullptr) {
        followedSceneLoader = SceneLoader::instance;
        SceneLoader::OnSceneChanged() += &AudioController::ReleaseStreams;
    }
}

void AudioController::OnDestroy() {
    // The sources go with this object; a fade left running would write to them afterwards.
    for (Fade& fade : fades) {
        fade.tween.Kill();
    }
    fades.clear();
    if (instance == this) {
        instance = nullptr;
    }
}

AudioController& AudioController::Instance() {
    if (instance == nullptr) {
        throw std::logic_error("no AudioController is in the scene");
    }
    return *instance;
}

// ---------------------------------------------------------------- sources

engine::AudioSource* AudioController::CreateAudioSourceObject(bool isCustom) {
    // Pool and custom sources share this counter, so a number is not used twice within one
    // controller. After four pool sources named "AudioSource 1" to "AudioSource 4", a first custom
    // one is named "CustomAudioSource 5".
    ++lastSourceID;
    std::string name = isCustom ? "Custom" : "";
    name += "AudioSource ";
    name += std::to_string(lastSourceID);
    engine::SceneObject& object = GetEngine().CreateObject(std::move(name), &GetTransform());
    object.GetTransform().SetLocalPosition(engine::Vector3());
    engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
    // These are only starting values; the play methods and GetCustomSource set the defaults again
    // for the type they need.
    SetSourceDefaultSettings(source, AudioType::Sound);
    return &source;
}

// The source is not marked as taken: it counts as idle until Play is called on it, so a second
// call before that can return the same one. When every source is playing, the pool grows by one
// and keeps the new source for later calls.
engine::AudioSource* AudioController::GetAudioSource() {
    const std::size_t count = audioSources.size();
    for (std::size_t i = 0; i < count; ++i) {
        engine::AudioSource* source = audioSources[i];
        if (!source->IsPlaying()) {
            // A sound that ended by itself during its fade-out is idle; the fade must not reach the next one.
            CancelFade(source);
            return source;
        }
    }
    engine::AudioSource* source = CreateAudioSourceObject(false);
    audioSources.push_back(source);
    return source;
}

// Call this before setting clip, volume factor or pitch, since it overwrites all three. It also
// clears whatever the last user left behind, including a volume of 0 after a fade. It reads the
// stored volume each time, so a source started later follows a changed setting.
void AudioController::SetSourceDefaultSettings(engine::AudioSource& source, AudioType type) {
    float volume = 1.0f;
    if (type == AudioType::Music) {
        volume = GameSettingsPrefs::Get<float>(MUSIC_KEY);
        source.loop = true;
    } else if (type == AudioType::Sound) {
        volume = GameSettingsPrefs::Get<float>(SOUND_KEY);
        source.loop = false;
    }
    source.clip = nullptr;
    source.volume = volume;
    source.pitch = 1.0f;
    source.spatialBlend = 0.0f;
    source.mute = false;
    source.playOnAwake = false;
    source.mixerGroup.clear();
}

void AudioController::AddSound(engine::AudioSource* source) {
    auto& list = Instance().activeSounds;
    // A sound that ends by itself stays listed, and the pool may hand its source out again. The
    // check keeps that reuse from adding a second entry, which a single stop would leave behind.
    if (std::find(list.begin(), list.end(), source) == list.end()) {
        list.push_back(source);
    }
}

void AudioController::AddMusic(engine::AudioSource* source) {
    auto& list = Instance().activeMusic;
    if (std::find(list.begin(), list.end(), source) == list.end()) {
        list.push_back(source);
    }
}

// ---------------------------------------------------------------- playing

void AudioController::PlaySound(const engine::AudioClip* clip, AudioType type, float volumePercentage,
                                float pitch) {
    engine::AudioSource* source = Instance().GetAudioSource();
    SetSourceDefaultSettings(*source, type);
    // The stored volume is already in place, so the factor scales it: a stored 0.8 with
    // volumePercentage 0.5 plays at 0.4.
    source->volume *= volumePercentage;
    source->clip = clip;
    source->pitch = pitch;
    source->Play();
    AddSound(source);
}

AudioCase AudioController::PlaySmartSound(const engine::AudioClip* clip, AudioType type) {
    engine::AudioSource* source = Instance().GetAudioSource();
    SetSourceDefaultSettings(*source, type);
    // The handle's constructor sets the clip, so it must come after the defaults, which clear it.
    AudioCase audioCase(clip, source, type);
    audioCase.Play();
    AddSound(source);
    return audioCase;
}

// Music that is already playing is not stopped here; it goes on beside the new clip unless the
// caller stops it first.
void AudioController::PlayMusic(const engine::AudioClip* clip, float volumePercentage) {
    engine::AudioSource* source = Instance().GetAudioSource();
    SetSourceDefaultSettings(*source, AudioType::Music);
    source->volume *= volumePercentage;
    source->clip = clip;
    source->Play();
    AddMusic(source);
}

AudioCase AudioController::PlaySmartMusic(const engine::AudioClip* clip, float volumePercentage) {
    engine::AudioSource* source = Instance().GetAudioSource();
    SetSourceDefaultSettings(*source, AudioType::Music);
    source->volume *= volumePercentage;
    source->clip = clip;
    AudioCase audioCase(clip, source, AudioType::Music);
    audioCase.Play();
    AddMusic(source);
    return audioCase;
}

// ---------------------------------------------------------------- stopping

void AudioController::StopSound(engine::AudioSource* source, float fadeTime) {
    Stop(activeSounds, source, fadeTime, FadeEnd::Sound);
}

void AudioController::StopMusic(engine::AudioSource* source, float fadeTime) {
    Stop(activeMusic, source, fadeTime, FadeEnd::Music);
}

void AudioController::Stop(std::vector<engine::AudioSource*>& list, engine::AudioSource* source,
                           float fadeTime, FadeEnd end) {
    // Being listed is the condition for being stopped, so a second stop of a source that has
    // already been removed does nothing.
    auto it = std::find(list.begin(), list.end(), source);
    if (it == list.end()) {
        return;
    }
    if (fadeTime == 0.0f) {
        // The fade goes first, so that its completion cannot later stop the source after the pool
        // has handed it out again. CancelFade changes only fades, so the iterator into list stays
        // valid for the erase below.
        CancelFade(source);
        source->Stop();
        source->clip = nullptr;
        list.erase(it);
        return;
    }
    // The source stays in its list while it fades. A pause therefore still reaches it, and another
    // stop with fadeTime 0 cuts the fade short.
    StartFade(source, fadeTime, end);
}

void AudioController::StopStream(const AudioCase& audioCase, float fadeTime) {
    if (audioCase.type == AudioType::Sound) {
        Instance().StopSound(audioCase.source, fadeTime);
    } else {
        Instance().StopMusic(audioCase.source, fadeTime);
    }
}

// The overload is picked by the static type of the argument: a custom handle passed as a plain
// AudioCase reference goes to the overload above, which searches the sound and music lists and not
// the lent ones.
void AudioController::StopStream(const AudioCaseCustom& audioCase, float fadeTime) {
    ReleaseCustomSource(audioCase, fadeTime);
}

void AudioController::StartFade(engine::AudioSource* source, float fadeTime, FadeEnd end) {
    // A second fade of the same source takes over from the first, from the volume it has reached.
    CancelFade(source);
    TweenHandle tween = DOVolume(*source, 0.0f, fadeTime);
    switch (end) {
    case FadeEnd::Sound:
        // The callback holds this and source as plain pointers, so the tween must not outlive
        // either; OnDestroy kills all that remain.
        tween.OnComplete([this, source] { EndFade(source, FadeEnd::Sound); });
        break;
    case FadeEnd::Music:
        tween.OnComplete([this, source] { EndFade(source, FadeEnd::Music); });
        break;
    case FadeEnd::Custom:
        tween.OnComplete([this, source] { EndFade(source, FadeEnd::Custom); });
        break;
    }
    // There is at most one entry per source, because any earlier one was cancelled above.
    // CancelFade and EndFade rely on this when they end their search at the first match.
    fades.push_back({source, tween});
}

void AudioController::CancelFade(engine::AudioSource* source) {
    for (std::size_t i = 0; i < fades.size(); ++i) {
        if (fades[i].source == source) {
            fades[i].tween.Kill();
            fades.erase(fades.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// The source stops but keeps its clip, and its volume stays at 0 until the next play resets it.
void AudioController::EndFade(engine::AudioSource* source, FadeEnd end) {
    // Runs from the tween's own completion, so the entry is dropped without a Kill. It has to go,
    // or a later CancelFade would find a fade that is already over.
    for (std::size_t i = 0; i < fades.size(); ++i) {
        if (fades[i].source == source) {
            fades.erase(fades.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    switch (end) {
    case FadeEnd::Sound:
        EraseFirst(activeSounds, source);
        source->Stop();
        break;
    case FadeEnd::Music:
        EraseFirst(activeMusic, source);
        source->Stop();
        break;
    case FadeEnd::Custom:
        for (std::size_t i = 0; i < activeCustomSourcesCases.size(); ++i) {
            if (activeCustomSourcesCases[i]->source == source) {
                activeCustomSourcesCases.erase(activeCustomSourcesCases.begin() +
                                               static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        source->Stop();
        // Only now does the source become free to lend again; until the fade ends it counts as
        // lent, and GetCustomSource cannot pick it.
        customSources.push_back(source);
        break;
    }
}

// ---------------------------------------------------------------- custom sources

std::shared_ptr<AudioCaseCustom> AudioController::GetCustomSource(bool autoRelease, AudioType audioType) {
    // The source that has been free longest is lent first, and a new one is created only when none
    // is free. The controller and the caller share ownership of the handle, so the source can
    // still be paused and released if the caller drops its copy.
    AudioController& controller = Instance();
    engine::AudioSource* source = nullptr;
    if (controller.customSources.empty()) {
        source = controller.CreateAudioSourceObject(true);
    } else {
        source = controller.customSources.front();
        controller.customSources.erase(controller.customSources.begin());
    }
    SetSourceDefaultSettings(*source, audioType);
    auto audioCase = std::make_shared<AudioCaseCustom>(nullptr, source, AudioType::Sound, autoRelease);
    controller.activeCustomSourcesCases.push_back(audioCase);
    return audioCase;
}

void AudioController::ReleaseCustomSource(const AudioCaseCustom& audioCase, float fadeTime) {
    AudioController& controller = Instance();
    auto& cases = controller.activeCustomSourcesCases;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Handles are matched by their source, not by identity, so a copy of the lent handle works
        // as well. A source that is not lent matches nothing and the call has no effect.
        if (cases[i]->source != audioCase.source) {
            continue;
        }
        if (fadeTime == 0.0f) {
            controller.TakeBackCustom(i);
        } else {
            controller.StartFade(audioCase.source, fadeTime, FadeEnd::Custom);
        }
        // Leaving at once matters after TakeBackCustom, which has erased entry i and shifted those
        // behind it.
        return;
    }
}

void AudioController::TakeBackCustom(std::size_t index) {
    // Copied out before the erase, which may destroy the handle if the controller held the last
    // reference to it.
    engine::AudioSource* source = activeCustomSourcesCases[index]->source;
    CancelFade(source);
    source->Stop();
    source->clip = nullptr;
    activeCustomSourcesCases.erase(activeCustomSourcesCases.begin() + static_cast<std::ptrdiff_t>(index));
    customSources.push_back(source);
}

// ---------------------------------------------------------------- releasing

void AudioController::ReleaseStreams() {
    ReleaseMusic();
    ReleaseSounds();
    ReleaseCustomStreams();
}

void AudioController::Release(std::vector<engine::AudioSource*>& list) {
    // Counting down means that each erase removes the last entry and moves no others. The test
    // comes before the decrement, so an empty list ends the loop at once and the unsigned index is
    // never used after wrapping.
    for (std::size_t i = list.size(); i-- > 0;) {
        engine::AudioSource* source = list[i];
        Instance().CancelFade(source);
        source->Stop();
        source->clip = nullptr;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void AudioController::ReleaseMusic() {
    Release(Instance().activeMusic);
}

void AudioController::ReleaseSounds() {
    Release(Instance().activeSounds);
}

void AudioController::ReleaseCustomStreams() {
    AudioController& controller = Instance();
    // Runs backwards because TakeBackCustom erases entry i, which shifts only entries already
    // visited. With A and C set to autoRelease and B not, the list A, B, C loses C, keeps B and
    // loses A; the free list then gains C before A.
    for (std::size_t i = controller.activeCustomSourcesCases.size(); i-- > 0;) {
        if (controller.activeCustomSourcesCases[i]->autoRelease) {
            controller.TakeBackCustom(i);
        }
    }
}

// ---------------------------------------------------------------- pause and volume

void AudioController::PauseAudio(bool state) {
    const std::size_t sounds = activeSounds.size();
    const std::size_t music = activeMusic.size();
    const std::size_t custom = activeCustomSourcesCases.size();
    if (state) {
        for (std::size_t i = 0; i < sounds; ++i) {
            activeSounds[i]->Pause();
        }
        for (std::size_t i = 0; i < music; ++i) {
            activeMusic[i]->Pause();
        }
        for (std::size_t i = 0; i < custom; ++i) {
            activeCustomSourcesCases[i]->source->Pause();
        }
    } else {
        for (std::size_t i = 0; i < sounds; ++i) {
            activeSounds[i]->UnPause();
        }
        for (std::size_t i = 0; i < music; ++i) {
            activeMusic[i]->UnPause();
        }
        for (std::size_t i = 0; i < custom; ++i) {
            activeCustomSourcesCases[i]->source->UnPause();
        }
    }
}

void AudioController::SetVolumeForAudioType(float volume, AudioType type) {
    // Any type other than Sound selects the music list. Idle pool sources that are not listed need
    // no update, because they read the stored volume when next played.
    for (engine::AudioSource* source : type == AudioType::Sound ? activeSounds : activeMusic) {
        source->volume = volume;
    }
    engine::Log::Info("set " + TypeName(type) + "  vol:" + FloatText(volume) + "  " +
                          std::to_string(activeCustomSourcesCases.size()),
                      this);
    for (const auto& audioCase : activeCustomSourcesCases) {
        if (audioCase->type == type) {
            engine::Log::Info("setup: " + audioCase->source->Object().name, this);
            audioCase->source->volume = volume;
        }
    }
}

void AudioController::SetMusicVolume(float volume) {
    // The setting is stored before the controller is looked up, so without a controller the new
    // volume is kept and std::logic_error is thrown afterwards. SetSoundVolume follows the same
    // order.
    GameSettingsPrefs::Set(MUSIC_KEY, volume);
    Instance().SetVolumeForAudioType(volume, AudioType::Music);
}

void AudioController::SetSoundVolume(float volume) {
    GameSettingsPrefs::Set(SOUND_KEY, volume);
    Instance().SetVolumeForAudioType(volume, AudioType::Sound);
}

// Reads the settings alone, so unlike the setters it also works when no controller exists.
float AudioController::GetMusicVolume() {
    return GameSettingsPrefs::Get<float>(MUSIC_KEY);
}

float AudioController::GetSoundVolume() {
    return GameSettingsPrefs::Get<float>(SOUND_KEY);
}

} // namespace ringfall
