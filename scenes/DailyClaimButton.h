// Designer glue for the daily-reward panel's claim button: claims today's reward, or says when the next one
// comes if today's has been claimed already.
#pragma once

#include "engine/Component.h"
#include "monetization/DailyRewards.h"
#include "ui/Toast.h"

namespace ringfall {

class DailyClaimButton : public engine::Component {
public:
    static constexpr const char* COME_BACK = "Come back tomorrow for the next gift";
    static constexpr float MESSAGE_SECONDS = 2.0f;

    void OnClick() {
        if (DailyRewards::instance != nullptr && DailyRewards::instance->Claim()) {
            return;
        }
        if (Toast::instance != nullptr) {
            Toast::instance->ShowMessage(COME_BACK, MESSAGE_SECONDS);
        }
    }
};

} // namespace ringfall
