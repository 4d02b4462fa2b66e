/*
 * Collects the scene's canvases and texts and turns them into one draw list per frame for a
 * replaceable backend. Canvases and texts register through Add and Remove; Render calls Build,
 * which refills the list back to front, then takes the statistics and draws. The registered
 * pointers are not owned, so each must be removed before its object dies.
 */
#include "platform/ui/UiRenderSystem.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace platform {

UiRenderSystem::UiRenderSystem(Scene& scene)
    : scene_(scene), backend_(std::make_unique<NullUiBackend>()) {}

UiRenderSystem::~UiRenderSystem() = default;

UiRenderSystem* UiRenderSystem::Ensure(Scene& scene) {
    if (auto* system = scene.GetSystem<UiRenderSystem>()) {
        return system;
    }
    // The UI draws over the 3D scene, so the 3D system must come first in the render order.
    scene.GetOrAddSystem<RenderSystem>();
    return scene.AddSystem<UiRenderSystem>(scene);
}

void UiRenderSystem::SetBackend(std::unique_ptr<UiBackend> backend) {
    // Null selects the null backend, so backend_ can be dereferenced without a check.
    backend_ = backend ? std::move(backend) : std::make_unique<NullUiBackend>();
}

void UiRenderSystem::Add(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) {
        canvases_.push_back(canvas);
    }
}
void UiRenderSystem::Remove(Canvas* canvas) {
    std::erase(canvases_, canvas);
}
void UiRenderSystem::Add(Text* text) {
    // A repeated Add is ignored; otherwise a world text would be drawn twice.
    if (std::find(texts_.begin(), texts_.end(), text) == texts_.end()) {
        texts_.push_back(text);
    }
}
void UiRenderSystem::Remove(Text* text) {
    std::erase(texts_, text);
}

std::vector<Canvas*> UiRenderSystem::SortedCanvases() const {
    std::vector<Canvas*> sorted;
    for (Canvas* c : canvases_) {
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) {
            sorted.push_back(c);
        }
    }
    // Stable, so canvases with equal sorting order keep the order they registered in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Canvas* a, const Canvas* b) {
        return a->SortingOrder() < b->SortingOrder();
    });
    return sorted;
}

void UiRenderSystem::Build(UiDrawList& list) const {
    list.Clear();
    list.width = Screen::Width();
    list.height = Screen::Height();
    const RenderSystem* render = scene_.GetSystem<RenderSystem>();
    // World texts need a main camera to project them; without one they are left out and the
    // canvases still draw.
    if (const Camera* camera = render != nullptr ? render->MainCamera() : nullptr) {
        for (const Text* text : texts_) {
            if (text->IsActiveAndEnabled() && text->IsWorldSpace()) {
                text->PopulateWorld(list, *camera);
            }
        }
    }
    for (const Canvas* canvas : SortedCanvases()) {
        canvas->Walk([&list](GameObject& object, const UiNode& node) {
            if (node.alpha <= 0.0f) {
                // Returning false keeps the walk from descending into this object's children.
                return false;  // nothing below a fully faded group shows
            }
            for (const Graphic* g : object.GetComponents<Graphic>()) {
                if (g->IsActiveAndEnabled()) {
                    g->Populate(list, node);
                }
            }
            return true;
        });
    }
}

void UiRenderSystem::Render() {
    Build(list_);
    stats_ = UiRenderStats{};
    stats_.canvases = static_cast<int>(SortedCanvases().size());
    // Counted by state, so a text behind the camera is included although it adds no quads.
    for (const Text* text : texts_) {
        stats_.worldTexts += text->IsActiveAndEnabled() && text->IsWorldSpace() ? 1 : 0;
    }
    stats_.quads = list_.QuadCount();
    // An empty list never reaches the backend.
    stats_.drawCalls = list_.vertices.empty() ? 0 : backend_->Draw(list_);
}

}  // namespace platform
