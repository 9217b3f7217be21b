// The coin balance: one integer in the preference store, changed only by reading it, adding and writing it
// back, on the main thread, so that two changes never interleave. The store writes it out at the end of the
// frame.
#pragma once

namespace engine {
class Text;
}

namespace ringfall::coins {

// The stored balance; 0 when absent.
int Balance();
// Adds `amount` (negative to spend; the sum stops at the 32-bit limits) and returns the new balance, read
// back from the store. When `text` is given, it shows the new balance in decimal.
int Add(int amount, engine::Text* text = nullptr);

} // namespace ringfall::coins
