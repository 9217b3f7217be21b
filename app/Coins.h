// The coin balance: one integer in the preference store, changed only by reading it, adding and writing it
// back, on the main thread, so that two changes never interleave. The store writes it out at the end of the
// frame. Every change goes through here and is announced, so that whatever shows the balance follows it in
// the same moment: play spends here (a coin revive) as the monetization grants here.
#pragma once

#include "engine/Delegate.h"

namespace engine {
class Text;
}

namespace ringfall::coins {

// The stored balance; 0 when absent.
int Balance();
// Adds `amount` (negative to spend; the sum stops at the 32-bit limits) and returns the new balance, read
// back from the store. When `text` is given, it shows the new balance in decimal. Raises Changed() with the
// new balance, also when it is the old one (a grant of 0, or a sum already at its limit).
int Add(int amount, engine::Text* text = nullptr);
// Takes `price` when the balance holds it and returns true; otherwise changes nothing and returns false.
bool Spend(int price);

// Raised after every Add and Spend, with the balance as stored; one for each engine. Views add themselves
// while they are shown and remove themselves when hidden; raising it allocates nothing.
engine::Multicast<int>& Changed();

} // namespace ringfall::coins
