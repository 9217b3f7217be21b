/*
 * Drives AudioController through its static calls and its instance, steps a fixed clock frame by
 * frame, and checks which sources play, at what volume, and in which lists they stand. Pool
 * sources appear in the sound or music list while in use, whereas custom sources are lent out as
 * handles and come back to a free list of their own. The controller, the current preference store
 * and the tweens are reached through static calls, so the fixture sets all three up anew for each
 * test. Fades are checked by running frames up to and past their end, since a late step of an old
 * fade is what could disturb a reused source.
 */
#include "app/AudioController.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameSettingsPrefs.h"
#include "app/PauseManager.h"
#include "app/SceneLoader.h"
#include "engine/Engine.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "framework/Tween.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Preferences.h"
#include "tests/engine/audio/AudioTestClips.h"
#include "tests/support/FrameSteps.h"

namespace {

using engine::AudioSource;
using ringfall::AudioCase;
using ringfall::AudioCaseCustom;
using ringfall::AudioController;
using ringfall::GameSettingsPrefs;
using Type = AudioController::AudioType;

// Volumes are float products, such as 0.6 times 0.5, so they are compared with this tolerance;
// values that are stored and read back unchanged are compared exactly.
constexpr float EPS = 1e-5f;

bool Contains(const std::vector<AudioSource*>& list, const AudioSource* s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// A controller on the fixed clock with the virtual backend, a fresh preference store and a fresh tween
// registry. The short clip ends after seven frames; the long one outlasts every test.
class AudioControllerTest : public ::testing::Test {
protected:
    // At 60 frames a second, Run(60) is one second of game time, which is how the frame counts
    // below relate to the fade lengths. The preference store and the tweens are set up before the
    // controller is created, so nothing it reads at its start comes from an earlier test.
    AudioControllerTest() : engine(std::make_unique<engine::FixedClock>(1.0 / 60.0)) {
        engine.log.echo = false;
        platform::Preferences::SetCurrent(&store);
        ringfall::Tween::Init();
        controller = &engine.CreateObject("AudioController").AddComponent<AudioController>();
    }

    // A missing index throws from at(), which fails the test instead of reading past the pool.
    AudioSource* Pool(std::size_t i) const { return controller->AudioSources().at(i); }
    // Counts whole messages that match exactly, so spacing and number formatting are part of what
    // the tests check.
    std::size_t Logged(const std::string& message) const {
        return static_cast<std::size_t>(
            std::count_if(engine.log.Entries().begin(), engine.log.Entries().end(),
                          [&](const engine::LogEntry& e) { return e.message == message; }));
    }

    // Declared before the engine and so destroyed after it: the store is still there while the
    // engine's objects go.
    platform::MemoryPreferenceStore store;
    engine::Engine engine;
    testsupport::FrameSteps frames{engine};
    engine::AudioOutput output{engine, std::make_unique<engine::VirtualAudioBackend>()};
    AudioController* controller = nullptr;
    // Six frames cover 0.1 s and the seventh reaches 0.117 s, so the clip ends within the seventh.
    engine::AudioClip shortClip = enginetest::SilentClip(4631); // 0.105 s
    engine::AudioClip longClip = enginetest::SilentClip(44100 * 30);
};

TEST_F(AudioControllerTest, FourPoolSourcesAndOneMoreWhenAllArePlaying) {
    ASSERT_EQ(AudioController::instance, controller);
    ASSERT_EQ(controller->AudioSources().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        AudioSource* s = Pool(i);
        EXPECT_EQ(s->Object().name, "AudioSource " + std::to_string(i + 1));
        EXPECT_EQ(s->GetTransform().Parent(), &controller->GetTransform());
        EXPECT_FALSE(s->playOnAwake);
        EXPECT_FALSE(s->IsPlaying());
    }

    // No frame runs between the calls, so a source must count as busy as soon as it is started.
    // The first four calls fill the pool and the fifth finds nothing idle, which adds one source.
    for (int i = 0; i < 5; ++i) {
        AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f);
    }
    ASSERT_EQ(controller->AudioSources().size(), 5u);
    EXPECT_EQ(Pool(4)->Object().name, "AudioSource 5");
    // Comparing whole vectors checks the order too: sounds are listed in the order they started,
    // which here is the pool's order.
    EXPECT_EQ(controller->ActiveSounds(), controller->AudioSources());

    // The lowest idle source is handed out; no rotation, no new object.
    controller->StopSound(Pool(3), 0.0f);
    // Index 3 was freed first, so the next sound landing on index 1 shows that position in the
    // pool decides, not how long a source has been idle.
    controller->StopSound(Pool(1), 0.0f);
    AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f);
    EXPECT_TRUE(Pool(1)->IsPlaying());
    EXPECT_FALSE(Pool(3)->IsPlaying());
    EXPECT_EQ(controller->AudioSources().size(), 5u);
}

TEST_F(AudioControllerTest, ASourceThatFinishedIsReusedAndListedOnce) {
    AudioController::PlaySound(&shortClip, Type::Sound, 1.0f, 1.0f);
    // Eight frames are 0.133 s, past the clip's 0.105 s.
    frames.Run(8);
    ASSERT_FALSE(Pool(0)->IsPlaying());
    EXPECT_TRUE(Contains(controller->ActiveSounds(), Pool(0))); // finishing by itself keeps it listed

    // The source is idle but still listed from its first sound, so starting it again must not add
    // a second entry.
    AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f);
    EXPECT_TRUE(Pool(0)->IsPlaying());
    EXPECT_EQ(Pool(0)->clip, &longClip);
    EXPECT_EQ(controller->ActiveSounds().size(), 1u);
}

TEST_F(AudioControllerTest, PlayAppliesTheStoredVolumeTimesTheFactorAndThePitch) {
    struct Case {
        float stored;
        float factor;
        float heard;
    };
    for (Case c : {Case{0.8f, 0.5f, 0.4f}, Case{0.0f, 1.0f, 0.0f}, Case{1.0f, 0.5f, 0.5f}}) {
        SCOPED_TRACE(c.stored);
        GameSettingsPrefs::Set("sound", c.stored);
        // Frees Pool(0), so that the next case lands on it again instead of moving on through the
        // pool.
        AudioController::ReleaseSounds();
        AudioController::PlaySound(&longClip, Type::Sound, c.factor, 1.5f);
        EXPECT_NEAR(Pool(0)->volume, c.heard, EPS);
        EXPECT_EQ(Pool(0)->pitch, 1.5f);
        EXPECT_FALSE(Pool(0)->loop);
    }

    GameSettingsPrefs::Set("music", 0.6f);
    AudioController::PlayMusic(&longClip, 0.5f);
    // The last sound of the loop still holds Pool(0), so the music takes Pool(1), and the smart
    // music below takes Pool(2).
    AudioSource* music = Pool(1);
    EXPECT_NEAR(music->volume, 0.3f, EPS);
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->pitch, 1.0f);
    EXPECT_TRUE(Contains(controller->ActiveMusic(), music));
    EXPECT_FALSE(Contains(controller->ActiveSounds(), music));

    // The smart variant plays in the same way but returns a handle with the source and its type,
    // which StopStream takes later.
    const AudioCase smart = AudioController::PlaySmartMusic(&longClip, 0.5f);
    EXPECT_EQ(smart.source, Pool(2));
    EXPECT_EQ(smart.type, Type::Music);
    EXPECT_NEAR(smart.source->volume, 0.3f, EPS);
    EXPECT_TRUE(smart.source->IsPlaying());
}

TEST_F(AudioControllerTest, SettingTheSoundVolumeStoresItAndReachesListedAndLaterSounds) {
    // Starting from silence makes the later change visible. A sound at volume 0 still plays and
    // stays listed, so raising the setting can reach it.
    GameSettingsPrefs::Set("sound", 0.0f);
    AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f);
    EXPECT_EQ(Pool(0)->volume, 0.0f);

    const std::shared_ptr<AudioCaseCustom> custom = AudioController::GetCustomSource(false, Type::Sound);
    AudioController::SetSoundVolume(1.0f);
    // The setting called "sound" is stored under the key "settings_sound" as text, and 1.0 is
    // written as "1".
    EXPECT_EQ(store.GetString("settings_sound"), "1");
    EXPECT_EQ(AudioController::GetSoundVolume(), 1.0f);
    EXPECT_EQ(Pool(0)->volume, 1.0f);
    EXPECT_EQ(custom->source->volume, 1.0f);
    EXPECT_EQ(Logged("set Sound  vol:1  1"), 1u);
    EXPECT_EQ(Logged("setup: CustomAudioSource 5"), 1u);

    // Pool(0) is still busy, so this sound starts on Pool(1) and must pick up the new volume from
    // the stored setting.
    AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f);
    EXPECT_EQ(Pool(1)->volume, 1.0f);

    // Custom handles are typed Sound, so the music volume never reaches them.
    AudioController::SetMusicVolume(0.25f);
    EXPECT_EQ(AudioController::GetMusicVolume(), 0.25f);
    EXPECT_EQ(Logged("set Music  vol:0.25  1"), 1u);
    EXPECT_EQ(custom->source->volume, 1.0f);
    EXPECT_EQ(Pool(0)->volume, 1.0f);
}

TEST_F(AudioControllerTest, StopSoundAtOnceOrAfterAFadeThatHoldsWhileTimeStands) {
    AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f);
    AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f);
    AudioSource* now = Pool(0);
    AudioSource* faded = Pool(1);

    // A fade of 0 acts within the call: with no frame run, the source is stopped, stripped of its
    // clip and off the list.
    controller->StopSound(now, 0.0f);
    EXPECT_FALSE(now->IsPlaying());
    EXPECT_EQ(now->clip, nullptr);
    EXPECT_FALSE(Contains(controller->ActiveSounds(), now));

    controller->StopSound(faded, 1.0f);
    // Thirty frames are half of the one-second fade, so the volume should be near 0.5; the 0.02
    // allowed is a little more than one frame's step of 1/60.
    frames.Run(30);
    EXPECT_TRUE(faded->IsPlaying());
    EXPECT_TRUE(Contains(controller->ActiveSounds(), faded));
    EXPECT_NEAR(faded->volume, 0.5f, 0.02f);
    // A fading source is still busy: the next sound takes another.
    AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f);
    // The immediate stop had cleared this source's clip, so finding the long clip here proves that
    // the new sound went to it and not to the fading one.
    EXPECT_EQ(now->clip, &longClip);

    // Two seconds of frames pass at time scale 0, twice the whole fade, so a fade that ignored the
    // scale would have finished here.
    engine::Time::SetTimeScale(0.0f);
    frames.Run(120);
    EXPECT_TRUE(Contains(controller->ActiveSounds(), faded));
    engine::Time::SetTimeScale(1.0f);
    // Half of the fade, 30 frames, is left; two more allow for rounding and for the frame in which
    // the fade completes.
    frames.Run(32);
    EXPECT_FALSE(faded->IsPlaying());
    EXPECT_FALSE(Contains(controller->ActiveSounds(), faded));
    EXPECT_EQ(faded->clip, &longClip); // the fade path keeps the clip
    EXPECT_EQ(faded->volume, 0.0f);

    // Stopping what is not listed changes nothing.
    const auto custom = AudioController::GetCustomSource(false, Type::Sound);
    // The custom source plays but is not in the sound list, and Pool(0) holds a sound, not music,
    // so neither stop call finds its source.
    custom->source->clip = &longClip;
    custom->Play();
    controller->StopSound(custom->source, 0.0f);
    controller->StopMusic(Pool(0), 0.0f);
    EXPECT_TRUE(custom->source->IsPlaying());
    EXPECT_TRUE(Pool(0)->IsPlaying());
}

TEST_F(AudioControllerTest, AFadeNeverStopsASoundThatLaterReusedItsSource) {
    AudioController::PlaySound(&shortClip, Type::Sound, 1.0f, 1.0f);
    // The fade would last 60 frames, but the clip is over after seven, so the source becomes idle
    // with the fade still pending.
    controller->StopSound(Pool(0), 1.0f);
    frames.Run(10); // the short clip ends by itself during the fade
    ASSERT_FALSE(Pool(0)->IsPlaying());

    AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f);
    ASSERT_EQ(Pool(0)->clip, &longClip);
    // With the ten frames before, this reaches frame 80, well past the old fade's end at 60. The
    // volume of exactly 1 shows that the old fade no longer writes to the source either.
    frames.Run(70);
    EXPECT_TRUE(Pool(0)->IsPlaying());
    EXPECT_EQ(Pool(0)->volume, 1.0f);
    EXPECT_TRUE(Contains(controller->ActiveSounds(), Pool(0)));
}

TEST_F(AudioControllerTest, StopStreamGoesByTheHandlesTypeNotByTheList) {
    // The handle carries the type passed in, Music, while the source goes into the sound list: the
    // two deliberately disagree here.
    const AudioCase sound = AudioController::PlaySmartSound(&longClip, Type::Music);
    EXPECT_EQ(sound.type, Type::Music);
    EXPECT_TRUE(Contains(controller->ActiveSounds(), sound.source));
    EXPECT_EQ(sound.source->pitch, 1.0f);
    EXPECT_TRUE(sound.source->loop); // music defaults

    // A Music handle is looked up among the music, where this source is not listed, so the call
    // leaves it playing.
    AudioController::StopStream(sound, 0.0f);
    EXPECT_TRUE(sound.source->IsPlaying());
    EXPECT_TRUE(Contains(controller->ActiveSounds(), sound.source));

    // Here type and list agree, so the same call does stop the source.
    const AudioCase music = AudioController::PlaySmartMusic(&longClip, 1.0f);
    AudioController::StopStream(music, 0.0f);
    EXPECT_FALSE(music.source->IsPlaying());
    EXPECT_TRUE(controller->ActiveMusic().empty());
}

TEST_F(AudioControllerTest, ReleaseStreamsEmptiesTheListsAndKeepsCustomSourcesLentForGood) {
    AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f);
    AudioController::PlayMusic(&longClip, 1.0f);
    // The first argument tells whether a general release takes the source back: false keeps it
    // with its borrower, true gives it up.
    const auto kept = AudioController::GetCustomSource(false, Type::Sound);
    const auto released = AudioController::GetCustomSource(true, Type::Sound);
    for (const auto& c : {kept, released}) {
        c->source->clip = &longClip;
        c->Play();
    }

    AudioController::ReleaseStreams();
    EXPECT_TRUE(controller->ActiveSounds().empty());
    EXPECT_TRUE(controller->ActiveMusic().empty());
    EXPECT_FALSE(Pool(0)->IsPlaying());
    // The released music loses its clip, as after a stop without a fade.
    EXPECT_EQ(Pool(1)->clip, nullptr);
    ASSERT_EQ(controller->ActiveCustomSourcesCases().size(), 1u);
    EXPECT_EQ(controller->ActiveCustomSourcesCases()[0], kept);
    EXPECT_TRUE(kept->source->IsPlaying());
    EXPECT_FALSE(released->source->IsPlaying());
    // A released custom source moves to the free list, ready to be lent again; the kept one must
    // not appear there while its borrower still uses it.
    EXPECT_EQ(controller->CustomSources(), std::vector<AudioSource*>{released->source});
}

TEST_F(AudioControllerTest, CustomSourcesAreLentWithoutAClipAndReturnedForReuse) {
    GameSettingsPrefs::Set("music", 0.5f);
    const auto lent = AudioController::GetCustomSource(false, Type::Music);
    AudioSource* source = lent->source;
    EXPECT_EQ(source->Object().name, "CustomAudioSource 5");
    EXPECT_EQ(lent->type, Type::Sound); // audioType only picks the defaults
    // Looping and the 0.5 volume both come from the music defaults, although the handle itself is
    // typed Sound.
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(source->volume, 0.5f);
    EXPECT_EQ(source->clip, nullptr);
    EXPECT_FALSE(Contains(controller->AudioSources(), source));

    // Playing without a clip is reported in the log and leaves the source idle; it does not throw.
    lent->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Logged("Audio clip is null"), 1u);

    source->clip = &longClip;
    lent->Play();
    EXPECT_TRUE(source->IsPlaying());
    // Lending with false spares a source from ReleaseStreams only. Stopping its own handle still
    // takes it back and clears its clip for the next borrower.
    AudioController::StopStream(*lent, 0.0f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->clip, nullptr);
    EXPECT_TRUE(controller->ActiveCustomSourcesCases().empty());

    const auto again = AudioController::GetCustomSource(true, Type::Sound);
    EXPECT_EQ(again->source, source);
    // Lending takes the source off the free list, so it cannot go to two borrowers at once.
    EXPECT_TRUE(controller->CustomSources().empty());
    // Custom and pool sources share the numbering.
    for (int i = 0; i < 5; ++i) {
        AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f);
    }
    // The four pool sources took numbers 1 to 4 and the custom one 5, so the fifth pool source is
    // the sixth one made.
    EXPECT_EQ(Pool(4)->Object().name, "AudioSource 6");
}

TEST_F(AudioControllerTest, ACustomSourceReleasedTwiceIsReturnedOnce) {
    const auto lent = AudioController::GetCustomSource(false, Type::Sound);
    lent->source->clip = &longClip;
    lent->Play();

    // The fade lasts 30 frames; after ten of them the source still plays and still counts as lent.
    AudioController::ReleaseCustomSource(*lent, 0.5f);
    frames.Run(10);
    EXPECT_TRUE(lent->source->IsPlaying());
    EXPECT_EQ(controller->ActiveCustomSourcesCases().size(), 1u);

    // The second release takes effect at once while the first one's fade is pending. The 60 frames
    // then pass the moment when that fade would have returned the source again; a double entry
    // could lend it to two borrowers.
    AudioController::ReleaseCustomSource(*lent, 0.0f);
    frames.Run(60);
    EXPECT_EQ(controller->CustomSources(), std::vector<AudioSource*>{lent->source});
    EXPECT_TRUE(controller->ActiveCustomSourcesCases().empty());

    // After a fade of its own, a source comes back once too.
    const auto second = AudioController::GetCustomSource(false, Type::Sound);
    // This handle is never played, so the return after the fade does not depend on a sounding
    // source. Forty frames cover the fade's 30.
    AudioController::ReleaseCustomSource(*second, 0.5f);
    frames.Run(40);
    EXPECT_EQ(controller->CustomSources(), std::vector<AudioSource*>{second->source});
}

TEST_F(AudioControllerTest, PauseAudioHoldsEverythingListedAndResumesWhereItWas) {
    AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f);
    AudioController::PlayMusic(&longClip, 1.0f);
    const auto custom = AudioController::GetCustomSource(false, Type::Sound);
    custom->source->clip = &longClip;
    custom->Play();
    frames.Run(20);
    // One source of each kind that the pause must reach: a listed sound, listed music and a lent
    // custom source.
    const std::vector<AudioSource*> all = {Pool(0), Pool(1), custom->source};
    std::vector<double> heads;
    for (AudioSource* s : all) {
        heads.push_back(s->playhead);
    }

    controller->PauseAudio(true);
    frames.Run(30);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(all[i]->IsPaused());
        // Compared exactly: a paused playhead must not move at all during the 30 frames.
        EXPECT_EQ(all[i]->playhead, heads[i]);
    }
    controller->PauseAudio(false);
    frames.Run(6);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(all[i]->IsPlaying());
        // Six frames are 0.1 s, added to the position where the source was paused, not to the
        // start of the clip. The tolerance absorbs the rounding of summed steps.
        EXPECT_NEAR(all[i]->playhead, heads[i] + 0.1, 1e-6);
    }
}

TEST_F(AudioControllerTest, WithoutAControllerPlayingIsAnErrorNotACrash) {
    AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f);
    controller->StopSound(Pool(0), 1.0f); // a fade still running when the controller goes
    engine.Destroy(controller->Object());
    // Ninety frames run past the end of the one-second fade with the controller gone. The pool
    // sources are its children, so a fade step that still used them would touch destroyed objects
    // here.
    frames.Run(90);
    EXPECT_EQ(AudioController::instance, nullptr);
    // The static calls need a live instance, and without one they throw std::logic_error.
    EXPECT_THROW(AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f), std::logic_error);
    EXPECT_THROW(AudioController::ReleaseStreams(), std::logic_error);
}

// The pause manager and the scene loader made after the controller, as a scene may list them: the controller
// follows both from its first frame on, and only while it is enabled.
TEST_F(AudioControllerTest, FollowsThePauseStateAndReleasesEverythingOnASceneChange) {
    using ringfall::PauseManager;
    using ringfall::SceneLoader;
    // An empty scene is enough, since what is checked is the controller's reaction to the load.
    engine.RegisterScene("Game", [](engine::Engine&) {});
    engine.CreateObject("PauseManager").AddComponent<PauseManager>();
    // The loader starts inactive and is switched on after its consent panel is assigned, so the
    // panel is in place when the object becomes active.
    auto& loaderObject = engine.CreateObject("SceneLoader", nullptr, false);
    auto& loader = loaderObject.AddComponent<SceneLoader>();
    loader.consentpanel = &engine.CreateObject("ConsentPanel", &loaderObject.GetTransform(), false);
    loaderObject.SetActive(true);
    // This frame is the controller's first, from which it follows both; a pause set before it
    // would go unnoticed.
    frames.Run(1);

    AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f);
    AudioController::PlayMusic(&longClip, 1.0f);
    // No frame runs before the checks, so the pause must reach the sources within the call itself.
    PauseManager::SetPause(true, true);
    EXPECT_TRUE(Pool(0)->IsPaused());
    EXPECT_TRUE(Pool(1)->IsPaused());
    PauseManager::SetPause(false, true);
    EXPECT_TRUE(Pool(0)->IsPlaying());

    // With no transition, the release is likewise expected by the time LoadScene returns.
    SceneLoader::LoadScene(ringfall::Scenes::Game, SceneLoader::SceneTransition::None);
    EXPECT_TRUE(controller->ActiveSounds().empty());
    EXPECT_TRUE(controller->ActiveMusic().empty());
    EXPECT_FALSE(Pool(0)->IsPlaying());
    EXPECT_EQ(Pool(1)->clip, nullptr);

    // Disabling the controller cuts it off from both events, while the static PlaySound keeps
    // working. The sound must therefore outlast a pause and a scene change that would otherwise
    // have held and released it.
    controller->SetEnabled(false);
    AudioController::PlaySound(&longClip, Type::Sound, 1.0f, 1.0f);
    PauseManager::SetPause(true, true);
    SceneLoader::LoadScene(ringfall::Scenes::Game, SceneLoader::SceneTransition::None);
    EXPECT_TRUE(Pool(0)->IsPlaying());
    EXPECT_EQ(controller->ActiveSounds().size(), 1u);
}

} // namespace
