#include "ui/Toast.h"

#include "engine/Animator.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/Timer.h"

namespace ringfall {

namespace {
constexpr const char* SHOW_PARAMETER = "show";
}

void Toast::OnCreate() {
    instance = this;
    SetEnabled(false);
    isShowing = false;
}

Toast::~Toast() {
    if (instance == this) {
        instance = nullptr;
    }
}

// Nothing may find a toast that has gone: the screenshot and the daily gift ask for it by its instance.
void Toast::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void Toast::ShowMessage(const std::string& msg, float time) {
    queue.emplace_back(msg, time);
    ShowOldestToast();
}

void Toast::ShowOldestToast() {
    if (queue.empty() || isShowing) {
        return;
    }
    AToast oldest = std::move(queue.front());
    queue.pop_front();
    Show(oldest);
}

void Toast::Show(const AToast& aToast) {
    SetMessage(aToast.msg);
    SetEnabled(true);
    GetComponent<engine::Animator>()->SetBool(SHOW_PARAMETER, true);
    Timer::Schedule(*this, aToast.time, engine::Delegate<void()>::Bind(this, &Toast::Hide));
    isShowing = true;
}

void Toast::Hide() {
    GetComponent<engine::Animator>()->SetBool(SHOW_PARAMETER, false);
    Timer::Schedule(*this, HIDE_TIME, engine::Delegate<void()>::Bind(this, &Toast::CompleteHiding));
}

void Toast::CompleteHiding() {
    SetEnabled(false);
    isShowing = false;
    ShowOldestToast();
}

void Toast::SetMessage(const std::string& msg) {
    messageTransform->GetComponent<engine::Text>()->text = msg;
    // The background follows on the next frame, measuring whatever text is shown by then. It is anchored to a
    // point horizontally, so its size delta is its width.
    Timer::Schedule(*this, 0.0f, [toast = this] {
        float width = toast->messageTransform->GetComponent<engine::Text>()->PreferredWidth();
        toast->backgroundTransform->sizeDelta.x = width + BACKGROUND_PADDING;
    });
}

void Toast::SetEnabled(bool enabled) {
    // Only the panel's parts: the toast object itself stays active so that its scheduled steps go on.
    for (engine::Transform* child : GetTransform().Children()) {
        child->Object().SetActive(enabled);
    }
}

} // namespace ringfall
