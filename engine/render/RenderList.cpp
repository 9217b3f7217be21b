#include "engine/render/RenderList.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

float SafeInverse(float v) {
    return v != 0 ? 1.0f / v : 0.0f;
}

RenderList::View ViewOf(const Camera* camera, float aspect) {
    RenderList::View v;
    if (camera == nullptr) {
        return v;
    }
    const Transform& t = camera->GetTransform();
    Quaternion rotation = t.Rotation();
    v.hasCamera = true;
    v.position = t.Position();
    v.right = rotation * Vector3::Right();
    v.up = rotation * Vector3::Up();
    v.background = camera->backgroundColor;
    Matrix4 projection =
        camera->orthographic
            ? Matrix4::Orthographic(camera->orthographicSize, aspect, camera->nearClipPlane,
                                    camera->farClipPlane)
            : Matrix4::Perspective(camera->fieldOfView, aspect, camera->nearClipPlane, camera->farClipPlane);
    v.viewProjection = projection * Matrix4::View(v.position, rotation);
    return v;
}

} // namespace

void RenderList::Collect(const Engine& engine, float aspect) {
    meshes.clear();
    particles.clear();
    ui.clear();
    view = ViewOf(Camera::Main(), aspect);

    for (const auto& object : engine.Objects()) {
        if (!object->ActiveInHierarchy() || object->IsDestroyed()) {
            continue;
        }
        for (const auto& component : object->Components()) {
            if (!component->IsActiveAndEnabled()) {
                continue;
            }
            if (const auto* renderer = dynamic_cast<const MeshRenderer*>(component.get())) {
                if (renderer->mesh == nullptr || renderer->mesh->indices.empty()) {
                    continue;
                }
                const Transform& t = object->GetTransform();
                Vector3 scale = t.LossyScale();
                if (scale == Vector3::Zero()) {
                    continue;
                }
                MeshDraw& d = meshes.emplace_back();
                d.mesh = renderer->mesh;
                d.model = Matrix4::TRS(t.Position(), t.Rotation(), scale);
                d.inverseScale = {SafeInverse(scale.x), SafeInverse(scale.y), SafeInverse(scale.z)};
                d.color = renderer->EffectiveColor();
            } else if (const auto* system = dynamic_cast<const ParticleSystem*>(component.get())) {
                for (const ParticleSystem::Particle& p : system->Particles()) {
                    if (p.color.a > 0 && p.size > 0) {
                        particles.push_back({system->WorldPosition(p), p.size, p.color});
                    }
                }
            }
        }
    }
    CollectUi();
}

void RenderList::CollectUi() {
    // Root canvases by sorting order (stable: equal orders keep their enabling order); a nested canvas's
    // images are reached through its root. Insertion sort: a handful of canvases, and no scratch memory.
    canvases.clear();
    for (const Canvas* c : Canvas::Enabled()) {
        if (c->IsNested()) {
            continue;
        }
        canvases.push_back(c);
        for (std::size_t i = canvases.size() - 1; i > 0 && canvases[i - 1]->sortingOrder > c->sortingOrder;
             --i) {
            canvases[i] = canvases[i - 1];
            canvases[i - 1] = c;
        }
    }
    for (const Canvas* canvas : canvases) {
        Vector2 screen = canvas->screenSize;
        if (!(screen.x > 0 && screen.y > 0)) {
            continue;
        }
        images.clear();
        // Depth first: parents before their children, so children are drawn on top.
        canvas->Object().GetComponentsInChildren<Image>(images);
        for (const Image* image : images) {
            const auto* rectTransform = image->Object().GetComponent<RectTransform>();
            Rect r;
            if (!image->IsActiveAndEnabled() || image->color.a <= 0 || rectTransform == nullptr ||
                !rectTransform->ScreenRect(r)) {
                continue;
            }
            if (image->type == Image::Type::Filled) {
                r.width *= image->FillAmount(); // filled from the left
            }
            if (r.width <= 0 || r.height <= 0) {
                continue;
            }
            ui.push_back(
                {{r.x / screen.x, r.y / screen.y, r.width / screen.x, r.height / screen.y}, image->color});
        }
    }
}

} // namespace engine
