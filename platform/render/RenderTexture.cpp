/*
 * Keeps the description and state of an off-screen target and lets backends learn when their GPU
 * copy is out of date. Create checks the description and marks it usable, Release undoes that and
 * queues the id, and TakeReleased hands the queue over. The active target and that queue are
 * shared by all textures in the process. Only ClearActive reaches a backend, by way of the active
 * scene's render system.
 */
#include "platform/render/RenderTexture.h"

#include <atomic>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"

namespace platform {

namespace {
// Atomic, so textures constructed on different threads still get distinct ids. Counting starts at
// 1.
std::uint64_t NextTargetId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
RenderTexture*& ActiveTarget() {
    static RenderTexture* active = nullptr;
    return active;
}
// Holds ids rather than pointers, because an entry queued by the destructor outlives its texture.
std::vector<std::uint64_t>& Released() {
    static std::vector<std::uint64_t> released;
    return released;
}
bool ValidSamples(int samples) {
    return samples == 1 || samples == 2 || samples == 4 || samples == 8;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, int antiAliasing)
    : width_(width),
      height_(height),
      depthBits_(depthBits),
      antiAliasing_(antiAliasing),
      id_(NextTargetId()) {}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format,
                             bool linear)
    : RenderTexture(width, height, depthBits, 1) {
    format_ = format;
    linear_ = linear;
}

RenderTexture::~RenderTexture() {
    Release();
    // Without this the active target would be left pointing at a destroyed texture.
    if (ActiveTarget() == this) {
        ActiveTarget() = nullptr;
    }
}

bool RenderTexture::SetSize(int width, int height) {
    if (created_) {
        Log::Error(Format("[RenderTexture.SetSize] '{0}' is created; release it first", name_));
        return false;
    }
    // Only the lower limit is checked here: 20000 x 10 is accepted now and refused later by
    // Create.
    if (width < 1 || height < 1) {
        Log::Error(Format("[RenderTexture.SetSize] {0} x {1} is not a size", width, height));
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool RenderTexture::SetAntiAliasing(int samples) {
    if (created_) {
        Log::Error(
            Format("[RenderTexture.SetAntiAliasing] '{0}' is created; release it first", name_));
        return false;
    }
    if (!ValidSamples(samples)) {
        Log::Error(
            Format("[RenderTexture.SetAntiAliasing] {0} samples; use 1, 2, 4 or 8", samples));
        return false;
    }
    antiAliasing_ = samples;
    return true;
}

// The constructors take their values unchecked, so the whole description is verified here. A
// failure changes neither the state nor the version, and the call can be repeated after a
// correction.
bool RenderTexture::Create() {
    if (created_) {
        return true;
    }
    if (width_ < 1 || height_ < 1 || width_ > 16384 || height_ > 16384) {
        Log::Error(Format("[RenderTexture.Create] '{0}': {1} x {2} is not a usable size", name_,
                          width_, height_));
        return false;
    }
    if (!ValidSamples(antiAliasing_)) {
        Log::Error(Format("[RenderTexture.Create] '{0}': {1} samples; use 1, 2, 4 or 8", name_,
                          antiAliasing_));
        return false;
    }
    if (depthBits_ != 0 && depthBits_ != 16 && depthBits_ != 24 && depthBits_ != 32) {
        Log::Error(Format("[RenderTexture.Create] '{0}': {1} depth bits; use 0, 16, 24 or 32",
                          name_, depthBits_));
        return false;
    }
    created_ = true;
    // Releasing and creating again raises the version by 2 while the id stays the same, so the
    // version is what tells the new copy from the old.
    ++version_;
    return true;
}

// The guard queues the id once per successful Create; a texture that was not created queues
// nothing.
void RenderTexture::Release() {
    if (!created_) {
        return;
    }
    created_ = false;
    ++version_;
    Released().push_back(id_);
}

RenderTexture* RenderTexture::Active() {
    return ActiveTarget();
}

void RenderTexture::SetActive(RenderTexture* texture) {
    ActiveTarget() = texture;
}

void RenderTexture::ClearActive(bool clearDepth, bool clearColor, const Color& color) {
    Scene* scene = Scene::Active();
    RenderSystem* system = scene != nullptr ? scene->GetSystem<RenderSystem>() : nullptr;
    if (system == nullptr) {
        Log::Warning("[RenderTexture.ClearActive] no scene with a render system; nothing cleared");
        return;
    }
    RenderTexture* target = Active();
    // A texture target is created on demand, while null passes straight through as the window.
    if (target != nullptr && !target->IsCreated() && !target->Create()) {
        return;
    }
    system->Backend().ClearTarget(target, clearDepth, clearColor, color);
}

std::vector<std::uint64_t> RenderTexture::TakeReleased() {
    std::vector<std::uint64_t> ids;
    // The swap empties the shared queue, so each release is delivered to one caller only.
    ids.swap(Released());
    return ids;
}

}  // namespace platform
