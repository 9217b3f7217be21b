/*
 * Shows the coin balance as plain digits. Enabling finds the text if none was set, writes the
 * current balance and then subscribes; disabling unsubscribes.
 */
#include "ui/CoinBalanceText.h"

#include <array>
#include <charconv>

#include "app/Coins.h"
#include "engine/Delegate.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"

namespace ringfall {

void CoinBalanceText::OnEnable() {
    if (text == nullptr) {
        text = GetComponent<engine::Text>();
    }
    Show(coins::Balance());
    coins::Changed() += engine::Delegate<void(int)>::Bind(this, &CoinBalanceText::Show);
}

void CoinBalanceText::OnDisable() {
    coins::Changed() -= engine::Delegate<void(int)>::Bind(this, &CoinBalanceText::Show);
}

void CoinBalanceText::Show(int balance) {
    if (text == nullptr) {
        return;
    }
    // The longest int, -2147483648, takes eleven characters. to_chars writes no terminator, so
    // result.ptr marks the end.
    std::array<char, 12> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), balance);
    text->text.assign(digits.data(), result.ptr);
}

} // namespace ringfall
