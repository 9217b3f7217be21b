// Keeps a text on the stored coin balance: it reads the balance whenever it is shown and follows every change
// while it is, so a balance on screen never lags the store, whichever part of the game granted or spent.
#pragma once

#include "engine/Component.h"

namespace engine {
class Text;
}

namespace ringfall {

class CoinBalanceText : public engine::Component {
public:
    // The text to keep; when null, the text on this component's object.
    engine::Text* text = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Writes the digits into the text's own string, which holds any balance's eleven characters in place:
    // following a change allocates nothing.
    void Show(int balance);
};

} // namespace ringfall
