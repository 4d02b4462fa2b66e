/*
 * Turns the registered renderers, cameras and lights into one frame of backend calls. Render
 * chooses the scene target, then for each sorted camera groups sub-meshes into batches, derives a
 * view from them and hands both to the backend. The batches have to be finished before the view,
 * since the scene bounds are measured over their instances. An off-screen scene is presented
 * before the overlay stages run, so that these land on top of it.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/Screen.h"
#include "platform/render/ShaderLibrary.h"

namespace platform {

namespace {
// Keeps registration order and ignores a repeated add, so an object signed in twice is still
// listed once.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
}
template <class T>
void RemoveItem(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Colour and non-colour values after the material, then the renderer's block, then the slot's.
struct Resolved {
    InstanceData instance;
    std::shared_ptr<Texture2D> baseMap;
    Vector3 faceAxis{0.0f, 1.0f, 0.0f};
};

// Layers are applied from weakest to strongest. This relies on a property missing from the set
// leaving the earlier layer's value in place: a block holding just BaseColor changes that colour
// and keeps the material's SideColor.
void Apply(const PropertySet& set, Resolved& r) {
    set.TryGetVector(ShaderProperty::BaseColor(), r.instance.baseColor);
    set.TryGetVector(ShaderProperty::SideColor(), r.instance.sideColor);
    set.TryGetVector(ShaderProperty::EmissionColor(), r.instance.emissionColor);
    std::shared_ptr<Texture2D> texture;
    if (set.TryGetTexture(ShaderProperty::BaseMap(), texture)) {
        r.baseMap = texture;
    }
    Vector4 axis;
    if (set.TryGetVector(ShaderProperty::FaceAxis(), axis)) {
        r.faceAxis = Vector3(axis);
    }
}
// Unlike Apply, this copies every entry whatever its id, so properties known only to a custom
// shader come through as well. A float travels in the x of the entry's value.
void Overlay(const PropertySet& from, PropertySet& into) {
    for (const PropertySet::Entry& e : from.Entries()) {
        if (e.kind == PropertySet::Kind::Float) {
            into.SetFloat(e.id, e.value.x);
        } else if (e.kind == PropertySet::Kind::Vector) {
            into.SetVector(e.id, e.value);
        } else {
            into.SetTexture(e.id, e.texture);
        }
    }
}

PropertySet ResolvedProperties(const Material& material, const Renderer& renderer, int slot) {
    // A copy, so the overlays below leave the shared material's own set unchanged.
    PropertySet set = material.Properties();
    Overlay(renderer.WholePropertyBlock().Properties(), set);
    if (const MaterialPropertyBlock* block = renderer.SlotPropertyBlock(slot)) {
        Overlay(block->Properties(), set);
    }
    return set;
}
}  // namespace

// Restarts the per-frame records. The list of clears is left alone, so clears issued between
// frames stay recorded.
void NullRenderBackend::BeginFrame(int width, int height) {
    frameWidth = width;
    frameHeight = height;
    views.clear();
    presents = 0;
    overlays = 0;
}

void NullRenderBackend::PresentScene(int /*windowWidth*/, int /*windowHeight*/) {
    ++presents;
}

void NullRenderBackend::BeginOverlay(int /*width*/, int /*height*/) {
    ++overlays;
}

void NullRenderBackend::ClearTarget(const RenderTexture* target, bool clearDepth, bool clearColor,
                                    const Color& color) {
    clears.push_back(Clear{target, clearDepth, clearColor, color});
}

// Draws nothing but counts one call per batch, plus a second for a batch that casts shadows under
// a shadowed light. Three batches of which two cast give 5 draw calls with shadows on and 3 with
// them off.
BackendStats NullRenderBackend::RenderView(const ViewData& view,
                                           const std::vector<DrawBatch>& batches) {
    views.push_back(view);
    BackendStats stats;
    for (const DrawBatch& batch : batches) {
        ++stats.drawCalls;
        if (view.light.enabled && view.light.shadows && batch.castShadows) {
            ++stats.drawCalls;
        }
        stats.instances += static_cast<int>(batch.instances.size());
    }
    return stats;
}

RenderSystem::RenderSystem(Scene& /*scene*/) : backend_(std::make_unique<NullRenderBackend>()) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // A null argument installs the null backend, so Render and Backend() can dereference backend_
    // without a check.
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void RenderSystem::Add(Renderer* renderer) {
    renderers_.Add(*renderer);
}
void RenderSystem::Remove(Renderer* renderer) {
    renderers_.Remove(*renderer);
    renderers_.Compact();
}
void RenderSystem::Add(Camera* camera) {
    AddOnce(cameras_, camera);
}
void RenderSystem::Remove(Camera* camera) {
    RemoveItem(cameras_, camera);
}
void RenderSystem::Add(Light* light) {
    AddOnce(lights_, light);
}
void RenderSystem::Remove(Light* light) {
    RemoveItem(lights_, light);
}

// Two passes, so a tagged camera wins even over an untagged one registered earlier. Without a
// tagged one the first enabled camera is used, and with none enabled the result is null.
Camera* RenderSystem::MainCamera() const {
    for (Camera* c : cameras_) {
        if (c->IsActiveAndEnabled() && c->GetGameObject().CompareTag("MainCamera")) {
            return c;
        }
    }
    for (Camera* c : cameras_) {
        if (c->IsActiveAndEnabled()) {
            return c;
        }
    }
    return nullptr;
}

std::vector<Camera*> RenderSystem::SortedCameras() const {
    std::vector<Camera*> sorted;
    for (Camera* c : cameras_) {
        if (c->IsActiveAndEnabled()) {
            sorted.push_back(c);
        }
    }
    // The sort has to be stable: cameras A, B and C with depths 1, 0 and 0 come out as B, C, A,
    // while a plain sort could swap B and C.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    return sorted;
}

// Registration order alone decides; intensity plays no part. Null means that no light is active.
Light* RenderSystem::MainLight() const {
    for (Light* l : lights_) {
        if (l->IsActiveAndEnabled()) {
            return l;
        }
    }
    return nullptr;
}

// Batches come out in the order their first instance was met. The map only remembers where each
// batch sits in the vector, so its own key ordering does not reach the result.
std::vector<DrawBatch> RenderSystem::BuildBatches(const Camera& camera) const {
    using Key = std::tuple<std::uint64_t, int, std::uint64_t, const Texture2D*, float, float, float,
                           bool, bool>;
    std::vector<DrawBatch> batches;
    std::map<Key, size_t> index;
    for (Renderer* renderer : renderers_) {
        if (renderer == nullptr || !renderer->IsActiveAndEnabled()) {
            continue;
        }
        // Has to run before the mesh, its vertex count and the matrix are read, because geometry
        // that faces the camera may change here.
        renderer->PrepareForCamera(camera);
        std::shared_ptr<Mesh> mesh = renderer->DrawnMesh();
        if (!mesh || mesh->VertexCount() == 0) {
            continue;
        }
        const bool many = renderer->DrawsInstances();
        // Renderers that draw many copies start from the identity, as placing each copy is left to
        // AppendInstances.
        const Matrix4x4 model = many ? Matrix4x4{1.0f} : renderer->DrawMatrix();
        const bool blend = renderer->NeedsBlending();
        const auto& materials = renderer->SharedMaterials();
        // The shorter list sets the limit: 2 sub-meshes with 3 materials use slots 0 and 1, and
        // the third material goes unused.
        const int slots = std::min(mesh->SubMeshCount(), static_cast<int>(materials.size()));
        for (int slot = 0; slot < slots; ++slot) {
            const std::shared_ptr<Material>& material = materials[static_cast<size_t>(slot)];
            if (!material || mesh->GetTriangles(slot).empty()) {
                continue;
            }
            Resolved r;
            r.instance.model = model;
            Apply(material->Properties(), r);
            Apply(renderer->WholePropertyBlock().Properties(), r);
            if (const MaterialPropertyBlock* block = renderer->SlotPropertyBlock(slot)) {
                Apply(block->Properties(), r);
            }
            const bool cast = renderer->CastShadows();
            // The key covers what built-in batches store once for all their instances. The three
            // colours are absent because each instance carries its own: ten cubes of one material
            // with ten base colours make one batch of ten, but a different face axis on one cube
            // splits it off. The raw texture pointer is a sound key because the batch's shared
            // pointer keeps that texture alive.
            const Key key{mesh->Id(),      slot,         material->Id(),
                          r.baseMap.get(), r.faceAxis.x, r.faceAxis.y,
                          r.faceAxis.z,    cast,         blend};
            // A shader that is not built in may read properties outside InstanceData, so its batch
            // carries the full resolved set. That set is not part of the key, so such batches are
            // kept out of the index and not merged.
            const bool ownProgram = !ShaderLibrary::IsBuiltIn(material->ShaderName());
            auto found = instancing_ && !ownProgram ? index.find(key) : index.end();
            // For a new batch this is the position the push_back below will give it, so it must be
            // read beforehand: with 4 batches present, the new one gets index 4.
            size_t at = found != index.end() ? found->second : batches.size();
            if (found == index.end()) {
                DrawBatch batch;
                batch.mesh = mesh;
                batch.subMesh = slot;
                batch.material = material;
                batch.baseMap = r.baseMap;
                batch.faceAxis = r.faceAxis;
                batch.castShadows = cast;
                batch.blend = blend;
                if (ownProgram) {
                    batch.properties = ResolvedProperties(*material, *renderer, slot);
                }
                batches.push_back(std::move(batch));
                // Without instancing every copy keeps a batch of its own.
                if (instancing_ && !ownProgram) {
                    index.emplace(key, at);
                }
            }
            // Bound only after the push_back, which can reallocate the vector and would leave an
            // earlier reference dangling.
            std::vector<InstanceData>& instances = batches[at].instances;
            if (many) {
                renderer->AppendInstances(camera, r.instance, instances);
            } else {
                instances.push_back(r.instance);
            }
        }
    }
    // Particle systems with nothing alive leave empty batches behind.
    std::erase_if(batches, [](const DrawBatch& b) { return b.instances.empty(); });
    return batches;
}

ViewData RenderSystem::BuildView(const Camera& camera,
                                 const std::vector<DrawBatch>& batches) const {
    ViewData view;
    // The camera's own pixel size; Render replaces it with the scene target's size for cameras
    // that draw to the window.
    view.width = camera.PixelWidth();
    view.height = camera.PixelHeight();
    view.view = camera.WorldToCameraMatrix();
    view.projection = camera.ProjectionMatrix();
    view.cameraPosition = camera.GetTransform().Position();
    view.cameraForward = camera.GetTransform().Forward();
    view.nearPlane = camera.NearClipPlane();
    view.farPlane = camera.FarClipPlane();
    view.clearFlags = camera.ClearFlags();
    view.clearColor = camera.BackgroundColor();
    view.ambient = ambient_;
    view.environment = RenderEnvironment::Current();
    if (const Light* light = MainLight()) {
        view.light.enabled = true;
        view.light.direction = Vec3::Normalized(light->Direction());
        view.light.color = light->GetColor();
        view.light.intensity = light->Intensity();
        view.light.shadows = light->Shadows() != LightShadows::None;
        view.light.shadowStrength = light->ShadowStrength();
    }
    // The first corner seeds both limits, as starting from zero would pull the origin into a scene
    // that lies elsewhere. With no instances at all, sceneMin and sceneMax keep their initial
    // values.
    bool first = true;
    for (const DrawBatch& batch : batches) {
        const Bounds& local = batch.mesh->GetBounds();
        for (const InstanceData& instance : batch.instances) {
            for (int corner = 0; corner < 8; ++corner) {
                // Each bit of the corner number picks the sign of one axis: corner 5, binary 101,
                // gives (1, -1, 1). All eight corners are transformed because under rotation any
                // of them can become the outermost.
                const Vector3 sign{(corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                   (corner & 4) ? 1.0f : -1.0f};
                const Vector3 p =
                    Vector3(instance.model * Vector4(local.center + local.Extents() * sign, 1.0f));
                view.sceneMin = first ? p : glm::min(view.sceneMin, p);
                view.sceneMax = first ? p : glm::max(view.sceneMax, p);
                first = false;
            }
        }
    }
    return view;
}

// A 1920 x 1080 window at scale 0.5 gives a 960 x 540 off-screen target; at scale 1 with 4 samples
// the size stays and the samples alone force the off-screen pass. Each side is held at 1 or more,
// so a tiny scale cannot round it to zero.
SceneTarget RenderSystem::SceneTargetFor(int windowWidth, int windowHeight, bool& offscreen) {
    const RenderPipelineSettings pipeline = RenderPipeline::Current();
    SceneTarget target;
    target.width = std::max(
        1, static_cast<int>(std::lround(static_cast<float>(windowWidth) * pipeline.renderScale)));
    target.height = std::max(
        1, static_cast<int>(std::lround(static_cast<float>(windowHeight) * pipeline.renderScale)));
    target.samples = std::max(1, pipeline.msaaSampleCount);
    // Compares the rounded sizes, not the scale: 1000 pixels at scale 1.0001 still round to 1000
    // and can be drawn directly.
    offscreen = target.samples > 1 || target.width != windowWidth || target.height != windowHeight;
    return target;
}

int RenderSystem::AddOverlay(OverlayStage stage, int order, const void* owner) {
    if (!stage) {
        Log::Error("[RenderSystem.AddOverlay] an empty stage was not added");
        // Real ids start at 1, so passing this 0 to RemoveOverlay removes nothing.
        return 0;
    }
    const int id = nextOverlayId_++;
    Overlay overlay{id, order, owner, std::move(stage)};
    // Finds the place after the last stage of equal order, which keeps the list sorted without
    // sorting it in Render. With orders 0, 0 and 5 present, another 0 goes in at index 2.
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int o, const Overlay& other) { return o < other.order; });
    overlays_.insert(at, std::move(overlay));
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(overlays_, [id](const Overlay& o) { return o.id == id; });
}

// Compares the pointer only and does not dereference it. Null matches the stages added without an
// owner.
void RenderSystem::RemoveOverlays(const void* owner) {
    std::erase_if(overlays_, [owner](const Overlay& o) { return o.owner == owner; });
}

void RenderSystem::Render() {
    stats_ = RenderStats{};
    const int width = Screen::Width();
    const int height = Screen::Height();
    backend_->SetShadowMapResolution(RenderPipeline::Current().mainLightShadowmapResolution);
    backend_->BeginFrame(width, height);
    bool offscreen = false;
    const SceneTarget scene = SceneTargetFor(width, height, offscreen);
    stats_.offscreen = offscreen;
    stats_.sceneWidth = scene.width;
    stats_.sceneHeight = scene.height;
    stats_.msaaSamples = scene.samples;
    if (offscreen) {
        // Prepared once before the loop, because all cameras that draw to the window share this
        // target.
        backend_->PrepareSceneTarget(scene);
    }
    bool drewScene = false;
    for (Camera* camera : SortedCameras()) {
        // Rebuilt for each camera, since prepared geometry and appended instances can depend on
        // the viewpoint.
        const std::vector<DrawBatch> batches = BuildBatches(*camera);
        ViewData view = BuildView(*camera, batches);
        view.time = Time::GetTime();
        if (const auto& texture = camera->TargetTexture()) {
            // Target textures are created on first use. If that fails, only this camera is
            // skipped, and it does not count in the statistics.
            if (!texture->IsCreated() && !texture->Create()) {
                continue;
            }
            view.target = texture.get();
        } else {
            view.sceneTarget = offscreen;
            view.width = scene.width;
            view.height = scene.height;
            drewScene = true;
        }
        const BackendStats drawn = backend_->RenderView(view, batches);
        ++stats_.cameras;
        stats_.batches += static_cast<int>(batches.size());
        stats_.instances += drawn.instances;
        stats_.drawCalls += drawn.drawCalls;
    }
    // When every camera drew into a texture of its own, the scene target received nothing this
    // frame and must not be put over the window.
    if (offscreen && drewScene) {
        backend_->PresentScene(width, height);
    }
    if (!overlays_.empty()) {
        backend_->BeginOverlay(width, height);
        // A stage may add or remove stages; run the ones present when the overlay pass began.
        const std::vector<Overlay> stages = overlays_;
        const OverlayContext context{width, height, *backend_};
        for (const Overlay& overlay : stages) {
            // Runs from a copied list, so a stage removed by an earlier one still runs this frame;
            // whatever it refers to must live until the pass ends.
            overlay.stage(context);
            ++stats_.overlays;
        }
    }
    backend_->EndFrame();
}

}  // namespace platform
