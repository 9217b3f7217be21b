/*
 * Finds which UI elements lie under a screen point and turns a press and release over the same
 * button into a click. One walk over the enabled canvases serves every query: it reports each hit
 * with its sorting order, canvas index and depth, and the caller's visitor collects, compares or
 * stops. OnUpdate remembers the pressed button between frames, and Button clears that memory when
 * it is disabled.
 */
#include "engine/ui/EventSystem.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIElement.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {

// Walks every root canvas's hierarchy in drawing order and hands each element under the point to `visit`,
// which returns true to stop the walk.
template <class Visit> class RayWalk {
public:
    RayWalk(const std::vector<Canvas*>& c, Vector2 p, Visit& v) : canvases(c), point(p), visit(v) {}

    void Run() {
        for (std::size_t i = 0; i < canvases.size() && !stopped; ++i) {
            const Canvas& canvas = *canvases[i];
            if (canvas.IsNested()) {
                continue; // laid out as part of the canvas above it
            }
            sortingOrder = canvas.sortingOrder;
            // The index counts nested canvases too, as it is the place in the whole enabled list.
            canvasIndex = static_cast<int>(i);
            depth = 0;
            Walk(canvas.Object(), uilayout::CanvasSpace(canvas));
        }
    }

private:
    void Walk(const SceneObject& o, const uilayout::Space& space) {
        // An inactive object hides its whole subtree and takes no depth number.
        if (!o.ActiveInHierarchy() || stopped) {
            return;
        }
        // Every active object gets a number, hit or not, so depth follows drawing order: a root is
        // 0, its first child 1, that child's child 2, the root's second child 3.
        int here = depth++;
        if (o.GetComponent<RectTransform>() != nullptr && uilayout::ToScreen(space).Contains(point)) {
            for (const auto& c : o.Components()) {
                auto* e = dynamic_cast<UIElement*>(c.get());
                if (e != nullptr && e->raycastTarget && e->IsActiveAndEnabled() &&
                    visit(RaycastResult{e, sortingOrder, canvasIndex, here})) {
                    stopped = true;
                    return;
                }
            }
        }
        // Children are tried even when the point misses this object's rectangle, because they may
        // reach outside it.
        for (const Transform* child : o.GetTransform().Children()) {
            Walk(child->Object(), uilayout::ChildSpace(space, child->Object()));
        }
    }

    const std::vector<Canvas*>& canvases;
    Vector2 point;
    Visit& visit;
    int sortingOrder = 0;
    int canvasIndex = 0;
    int depth = 0;
    bool stopped = false;
};

// The walker holds references to `canvases` and `visit`, so it lives only for this call.
template <class Visit> void Walk(const std::vector<Canvas*>& canvases, Vector2 point, Visit visit) {
    RayWalk<Visit>(canvases, point, visit).Run();
}

// Whether a is drawn above b.
bool Above(const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) {
        return a.sortingOrder > b.sortingOrder;
    }
    if (a.canvasIndex != b.canvasIndex) {
        return a.canvasIndex > b.canvasIndex;
    }
    // Two elements on one object tie here, and neither counts as above the other.
    return a.depth > b.depth;
}

// The first enabled button on the topmost element's object or above it.
Button* TopButton(const std::vector<Canvas*>& canvases, Vector2 point) {
    RaycastResult top;
    Walk(canvases, point, [&top](const RaycastResult& r) {
        if (top.element == nullptr || Above(r, top)) {
            top = r;
        }
        // The walk must run to its end, since later elements may lie above earlier ones; on a tie
        // the first component stays on top.
        return false;
    });
    if (top.element == nullptr) {
        return nullptr;
    }
    for (const Transform* t = &top.element->GetTransform(); t != nullptr; t = t->Parent()) {
        // A disabled button is passed over and the search goes on upwards, but one that is merely
        // not interactable is still returned; Click then ignores it.
        if (Button* b = t->Object().GetComponent<Button>(); b != nullptr && b->IsActiveAndEnabled()) {
            return b;
        }
    }
    return nullptr;
}

} // namespace

int EventSystem::RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results) {
    results.clear();
    Walk(Canvas::Enabled(), screenPosition, [&results](const RaycastResult& r) {
        results.push_back(r);
        return false;
    });
    // Insertion sort: stable, so that two elements on one object keep their component order, and in place,
    // so that a ray cast allocates nothing while `results` has room.
    for (std::size_t i = 1; i < results.size(); ++i) {
        RaycastResult r = results[i];
        std::size_t j = i;
        for (; j > 0 && Above(r, results[j - 1]); --j) {
            results[j] = results[j - 1];
        }
        results[j] = r;
    }
    return static_cast<int>(results.size());
}

bool EventSystem::IsPointerOverUI(Vector2 screenPosition) {
    bool hit = false;
    // The assignment is also the return value, so the walk stops at the first hit.
    Walk(Canvas::Enabled(), screenPosition, [&hit](const RaycastResult&) { return hit = true; });
    return hit;
}

Button* EventSystem::ButtonAt(Vector2 screenPosition) {
    return TopButton(Canvas::Enabled(), screenPosition);
}

EventSystem* EventSystem::Current() {
    return Engine::Current().registries.eventSystem;
}

EventSystem* EventSystem::Current(const Engine& engine) {
    return engine.registries.eventSystem;
}

void EventSystem::OnEnable() {
    GetEngine().registries.eventSystem = this;
}

void EventSystem::OnDisable() {
    pressed = nullptr;
    EventSystem*& current = GetEngine().registries.eventSystem;
    // If another event system was enabled later, the registry already points to that one and must
    // be left alone.
    if (current == this) {
        current = nullptr;
    }
}

void EventSystem::OnUpdate() {
    const Engine& engine = GetEngine();
    // With several event systems enabled, only the registered one acts, so a press is not handled
    // twice.
    if (engine.registries.eventSystem != this) {
        return;
    }
    const PointerState& pointer = engine.pointer;
    const std::vector<Canvas*>& canvases = Canvas::Enabled(engine);
    // The press comes before the release, so a tap that begins and ends within one frame still
    // clicks.
    if (pointer.WentDown()) {
        pressed = TopButton(canvases, pointer.Position());
    }
    if (pointer.WentUp()) {
        Button* released = pressed;
        // Cleared before Click, so that onClick handlers already see no pressed button, and
        // cleared even when the release lands elsewhere.
        pressed = nullptr;
        if (released != nullptr && TopButton(canvases, pointer.Position()) == released) {
            released->Click();
        }
    }
}

} // namespace engine
