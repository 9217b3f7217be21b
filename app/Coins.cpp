#include "app/Coins.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/PreferenceKeys.h"
#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "platform/Preferences.h"

namespace ringfall::coins {

int Balance() {
    return platform::Preferences::GetInt(keys::COINS, 0);
}

int Add(int amount, engine::Text* text) {
    // The balance has no ceiling of its own; the store's 32 bits are one, and a sum past it stops there
    // instead of wrapping round to a debt.
    const std::int64_t sum = static_cast<std::int64_t>(Balance()) + amount;
    const std::int64_t clamped =
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    platform::Preferences::SetInt(keys::COINS, static_cast<int>(clamped));
    const int balance = Balance();
    if (text != nullptr) {
        text->text = std::to_string(balance);
    }
    Changed().Invoke(balance);
    return balance;
}

bool Spend(int price) {
    if (Balance() < price) {
        return false;
    }
    Add(-price);
    return true;
}

namespace {
// Who follows the balance: kept by the engine, so that views of one engine never hear another's coins.
struct Listeners final : engine::EngineAttachment {
    engine::Multicast<int> changed;
};
} // namespace

engine::Multicast<int>& Changed() {
    return engine::Engine::Current().services.Get<Listeners>().changed;
}

} // namespace ringfall::coins
