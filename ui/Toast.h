// Short text messages shown one at a time in a small panel that animates in, stays for the message's own
// time, animates out and then shows the next queued message (first in, first out). The panel's background
// widens to fit each message.
#pragma once

#include <deque>
#include <string>

#include "engine/Component.h"

namespace engine {
class RectTransform;
}

namespace ringfall {

class Toast : public engine::Component {
public:
    struct AToast {
        std::string msg;
        float time = 0; // seconds on screen before hiding starts

        AToast(std::string msg, float time) : msg(std::move(msg)), time(time) {}
    };

    engine::RectTransform* backgroundTransform = nullptr;
    engine::RectTransform* messageTransform = nullptr;

    // The live toast; null before the first is created and once it is destroyed.
    inline static Toast* instance = nullptr;

    ~Toast() override;
    bool isShowing = false;
    std::deque<AToast> queue;

    // Units added to the text's preferred width for the background.
    static constexpr float BACKGROUND_PADDING = 30.0f;
    // How long the hide animation is given before the next message.
    static constexpr float HIDE_TIME = 1.0f;

    void ShowMessage(const std::string& msg, float time);
    void Show(const AToast& aToast);
    void ShowOldestToast();
    void Hide();
    void CompleteHiding();
    void SetMessage(const std::string& msg);
    void SetEnabled(bool enabled);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

} // namespace ringfall
