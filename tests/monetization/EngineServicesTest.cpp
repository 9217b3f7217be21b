// Two engines in one process share none of the infrastructure the game runs on: each service given to one
// engine stays that engine's, a later engine starts with none of it, and the earlier one finds its own again
// when the later one goes.
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/Coins.h"
#include "app/GameSettingsPrefs.h"
#include "app/Vibration.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/ui/Font.h"
#include "monetization/AdRelay.h"
#include "platform/Analytics.h"
#include "platform/FakeDevice.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/RecordingAnalytics.h"
#include "platform/ads/AdPresenter.h"
#include "platform/ads/FakeAdNetworks.h"
#include "platform/android/AndroidBridge.h"

namespace {

constexpr int NONE = -1;

class NullPresenter final : public platform::ads::AdPresenter {
public:
    bool ShowFullScreen(const platform::ads::FullScreenAd&, std::function<void(bool)>) override {
        return false;
    }
    void ShowBanner(platform::ads::BannerSlot, const std::string&) override {}
    void HideBanner(platform::ads::BannerSlot) override {}
};

// Counts what reaches it; the handles it gives out are its own.
class CountingBridge final : public platform::AndroidBridge {
public:
    platform::AndroidObject FindPlayerClass() override { return Handle(); }
    platform::AndroidObject GetCurrentActivity(platform::AndroidObject) override { return Handle(); }
    platform::AndroidObject GetSystemService(platform::AndroidObject, std::string_view) override {
        return Handle();
    }
    void CallVibrate(platform::AndroidObject vibrator, std::int64_t) override {
        vibrations += vibrator == Handle() ? 1 : 0;
    }
    void CallCancel(platform::AndroidObject) override {}

    int vibrations = 0;

private:
    platform::AndroidObject Handle() { return reinterpret_cast<platform::AndroidObject>(&token); }
    char token = 0;
};

// The index of `found` among `items`, NONE when it is none of them.
template <class Base, class T, std::size_t N> int IndexOf(const Base* found, const std::array<T, N>& items) {
    for (std::size_t i = 0; i < N; ++i) {
        if (found == static_cast<const Base*>(&items[i])) {
            return static_cast<int>(i);
        }
    }
    return NONE;
}

// Counts the balances it hears.
struct CoinListener {
    int heard = 0;
    void Hear(int /*balance*/) { ++heard; }
};

// Two of each service, one for each engine.
struct Services {
    std::array<platform::MemoryPreferenceStore, 2> stores;
    std::array<platform::RecordingAnalytics, 2> analytics;
    std::array<platform::FakeDevice, 2> devices{
        platform::FakeDevice(platform::Platform::Android, "/nonexistent/a", "/nonexistent/a-cache"),
        platform::FakeDevice(platform::Platform::Android, "/nonexistent/b", "/nonexistent/b-cache")};
    std::array<platform::ads::FakePrimaryAdNetwork, 2> primaries;
    std::array<platform::ads::FakeVideoAdNetwork, 2> videos;
    std::array<platform::ads::FakePushMessaging, 2> pushes;
    std::array<NullPresenter, 2> presenters;
    std::array<CountingBridge, 2> bridges;
    std::array<std::shared_ptr<const engine::Font>, 2> fonts;
    std::array<ringfall::AdRelay*, 2> relays{};
    std::array<CoinListener, 2> coinListeners;
};

struct Case {
    const char* name;
    // Gives the current engine the service of index `which`.
    std::function<void(Services&, int which)> give;
    // The index of the service the current engine uses, NONE for none of them.
    std::function<int(Services&)> seen;
};

const Case CASES[] = {
    {"preference store", [](Services& s, int i) { platform::Preferences::SetCurrent(&s.stores[i]); },
     [](Services& s) { return IndexOf(platform::Preferences::Current(), s.stores); }},
    {"analytics", [](Services& s, int i) { platform::Analytics::SetCurrent(&s.analytics[i]); },
     [](Services& s) { return IndexOf(platform::Analytics::Current(), s.analytics); }},
    {"device", [](Services& s, int i) { platform::Device::SetCurrent(&s.devices[i]); },
     [](Services& s) { return IndexOf(platform::Device::Current(), s.devices); }},
    {"primary ad network",
     [](Services& s, int i) { platform::ads::PrimaryAdNetwork::SetCurrent(&s.primaries[i]); },
     [](Services& s) { return IndexOf(platform::ads::PrimaryAdNetwork::Current(), s.primaries); }},
    {"video ad network", [](Services& s, int i) { platform::ads::VideoAdNetwork::SetCurrent(&s.videos[i]); },
     [](Services& s) { return IndexOf(platform::ads::VideoAdNetwork::Current(), s.videos); }},
    {"push client", [](Services& s, int i) { platform::ads::PushMessaging::SetCurrent(&s.pushes[i]); },
     [](Services& s) { return IndexOf(platform::ads::PushMessaging::Current(), s.pushes); }},
    {"ad presenter", [](Services& s, int i) { platform::ads::AdPresenter::SetCurrent(&s.presenters[i]); },
     [](Services& s) { return IndexOf(platform::ads::AdPresenter::Current(), s.presenters); }},
    {"Android bridge", [](Services& s, int i) { platform::AndroidBridge::SetCurrent(&s.bridges[i]); },
     [](Services& s) { return IndexOf(platform::AndroidBridge::Current(), s.bridges); }},
    {"default font", [](Services& s, int i) { engine::Font::SetDefault(s.fonts[i]); },
     [](Services& s) {
         const engine::Font* font = engine::Font::Default();
         for (int i = 0; i < 2; ++i) {
             if (font != nullptr && font == s.fonts[i].get()) {
                 return i;
             }
         }
         return NONE;
     }},
    // The values are loaded from the store the engine had at its first use.
    {"settings cache",
     [](Services& s, int i) {
         s.stores[i].SetString("settings_sound", i == 0 ? "0.25" : "0.5");
         platform::Preferences::SetCurrent(&s.stores[i]);
         ringfall::GameSettingsPrefs::Get<float>("sound");
         // Changing the store under the engine changes nothing it has loaded.
         platform::Preferences::SetCurrent(nullptr);
     },
     [](Services&) {
         try {
             const float sound = ringfall::GameSettingsPrefs::Get<float>("sound");
             return sound == 0.25f ? 0 : sound == 0.5f ? 1 : NONE;
         } catch (const std::logic_error&) {
             return NONE; // nothing loaded, and no store to load from
         }
     }},
    // A view that follows the balance hears its own engine's coins only.
    {"coin listeners",
     [](Services& s, int i) {
         platform::Preferences::SetCurrent(&s.stores[i]);
         ringfall::coins::Changed() +=
             engine::Delegate<void(int)>::Bind(&s.coinListeners[i], &CoinListener::Hear);
     },
     [](Services& s) {
         if (platform::Preferences::Current() == nullptr) {
             return NONE;
         }
         const std::array<int, 2> before = {s.coinListeners[0].heard, s.coinListeners[1].heard};
         ringfall::coins::Add(0);
         for (int i = 0; i < 2; ++i) {
             if (s.coinListeners[i].heard > before[i]) {
                 return i;
             }
         }
         return NONE;
     }},
    // The vibrator found through a bridge is kept: a shared one would vibrate through the first bridge.
    {"vibration state",
     [](Services& s, int i) {
         platform::Device::SetCurrent(&s.devices[i]);
         platform::AndroidBridge::SetCurrent(&s.bridges[i]);
         platform::Preferences::SetCurrent(&s.stores[i]); // where the vibration setting is read
         ringfall::Vibration::Vibrate(10);
     },
     [](Services& s) {
         const std::array<int, 2> before = {s.bridges[0].vibrations, s.bridges[1].vibrations};
         if (platform::Device::Current() == nullptr) {
             return NONE;
         }
         ringfall::Vibration::Vibrate(10);
         for (int i = 0; i < 2; ++i) {
             if (s.bridges[i].vibrations > before[i]) {
                 return i;
             }
         }
         return NONE;
     }},
    // A task posted through the relay runs on its own engine's next frame.
    {"ad relay",
     [](Services& s, int i) {
         ringfall::AdRelay::Get().Attach(engine::Engine::Current());
         s.relays[i] = &ringfall::AdRelay::Get();
     },
     [](Services& s) {
         bool ran = false;
         ringfall::AdRelay::Get().Post([&ran] { ran = true; });
         engine::Engine::Current().Frame();
         for (int i = 0; i < 2; ++i) {
             if (ran && s.relays[i] == &ringfall::AdRelay::Get()) {
                 return i;
             }
         }
         return NONE;
     }},
};

TEST(EngineServicesTest, TwoEnginesInOneProcessShareNoneOfTheInfrastructure) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        Services s;
        s.fonts = {std::make_shared<const engine::Font>(
                       *engine::Font::LoadShared(RINGFALL_CONTENT_DIR "/fonts/DejaVuSans.ttf")),
                   std::make_shared<const engine::Font>(
                       *engine::Font::LoadShared(RINGFALL_CONTENT_DIR "/fonts/DejaVuSans.ttf"))};
        engine::Engine first(std::make_unique<engine::FixedClock>());
        first.log.echo = false;
        c.give(s, 0);
        EXPECT_EQ(c.seen(s), 0);
        {
            engine::Engine second(std::make_unique<engine::FixedClock>());
            second.log.echo = false;
            EXPECT_EQ(c.seen(s), NONE) << "a new engine starts with none of the first one's";
            c.give(s, 1);
            EXPECT_EQ(c.seen(s), 1);
        }
        EXPECT_EQ(c.seen(s), 0) << "the first engine keeps its own";
    }
}

} // namespace
