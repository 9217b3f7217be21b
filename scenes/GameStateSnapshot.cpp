/*
 * Flattens the live UI into plain lists. TakeSnapshot sorts the enabled root canvases, and Walk
 * descends each one depth first, appending panel names and texts. The lookups search those copied
 * lists, so they answer for the moment of capture.
 */
#include "scenes/GameStateSnapshot.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace ringfall {

namespace {

bool EndsWith(const std::string& s, const std::string& suffix) {
    // The size test comes first because the subtraction is unsigned: "Pan" against "Panel" would
    // wrap at 3 - 5.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void Walk(const engine::SceneObject& o, GameStateSnapshot& out) {
    // Stops the descent, so nothing below an inactive object is listed.
    if (!o.ActiveInHierarchy()) {
        return;
    }
    if (EndsWith(o.name, "Panel")) {
        out.panels.push_back(o.name);
    }
    if (const auto* text = o.GetComponent<engine::Text>(); text != nullptr && text->IsActiveAndEnabled()) {
        out.texts.emplace_back(o.name, text->text);
    }
    for (const engine::Transform* child : o.GetTransform().Children()) {
        Walk(child->Object(), out);
    }
}

} // namespace

bool GameStateSnapshot::HasPanel(const std::string& name) const {
    return std::find(panels.begin(), panels.end(), name) != panels.end();
}

std::string GameStateSnapshot::Text(const std::string& objectName) const {
    for (const auto& [name, text] : texts) {
        if (name == objectName) {
            return text;
        }
    }
    // A widget whose text is empty gives the same result, so this does not prove the name absent.
    return {};
}

GameStateSnapshot TakeSnapshot(const engine::Engine& engine) {
    GameStateSnapshot snapshot;
    snapshot.scene = engine.ActiveScene().name;
    snapshot.game = ReadGameState();
    // Root canvases by sorting order, as they are drawn.
    std::vector<const engine::Canvas*> canvases;
    for (const engine::Canvas* c : engine::Canvas::Enabled(engine)) {
        // Walk reaches nested canvases through their parents; starting from them too would list
        // their contents twice.
        if (!c->IsNested()) {
            canvases.push_back(c);
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](const engine::Canvas* a, const engine::Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (const engine::Canvas* canvas : canvases) {
        Walk(canvas->Object(), snapshot);
    }
    return snapshot;
}

} // namespace ringfall
