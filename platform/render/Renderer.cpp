/*
 * Holds what an object contributes to a frame, namely its materials, override blocks and mesh, and
 * signs it in with the scene's render system while enabled. One flag, ownsMaterials_, tells
 * whether the material list holds private clones: the shared setters clear it, and the first
 * GetMaterials call or SetMaterials sets it. The render system reads this state when it builds
 * batches, so changes need no notification.
 */
#include "platform/render/Renderer.h"

#include "platform/assets/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSystem.h"

namespace platform {

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ownsMaterials_ = false;
}

std::shared_ptr<Material> Renderer::SharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

// Replaces slot 0 only, but clears the flag for the whole list, so the next GetMaterials clones
// every slot again, even those that were already private.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
    } else {
        materials_.front() = std::move(material);
    }
    ownsMaterials_ = false;
}

const std::vector<std::shared_ptr<Material>>& Renderer::GetMaterials() {
    if (!ownsMaterials_) {
        // Empty slots stay null, which keeps the slot numbers in step with the sub-meshes.
        for (auto& m : materials_) {
            if (m) {
                m = m->Clone();
            }
        }
        ownsMaterials_ = true;
    }
    return materials_;
}

std::shared_ptr<Material> Renderer::GetMaterial() {
    const auto& materials = GetMaterials();
    return materials.empty() ? nullptr : materials.front();
}

void Renderer::SetMaterials(const std::vector<std::shared_ptr<Material>>& materials) {
    materials_.clear();
    for (const auto& m : materials) {
        materials_.push_back(m ? m->Clone() : nullptr);
    }
    ownsMaterials_ = true;
}

void Renderer::SetMaterial(const std::shared_ptr<Material>& material) {
    // Makes the other slots private first, since the flag covers the whole list and slot 0 is
    // about to hold a clone.
    GetMaterials();
    std::shared_ptr<Material> copy = material ? material->Clone() : nullptr;
    if (materials_.empty()) {
        materials_.push_back(std::move(copy));
    } else {
        materials_.front() = std::move(copy);
    }
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
    if (materialIndex < 0) {
        Log::Error(Format("[Renderer.SetPropertyBlock] negative material index {0} on {1}",
                          materialIndex, Name()));
        return;
    }
    const auto index = static_cast<size_t>(materialIndex);
    if (index >= slotBlocks_.size()) {
        // Both vectors grow together so that one index fits both. Setting slot 3 first makes 4
        // entries, with slots 0 to 2 flagged as having no block.
        slotBlocks_.resize(index + 1);
        slotHasBlock_.resize(index + 1, false);
    }
    slotBlocks_[index] = block;
    // An empty block switches the slot's overrides off without shrinking the vectors.
    slotHasBlock_[index] = !block.IsEmpty();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const {
    block = block_;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block, int materialIndex) const {
    const MaterialPropertyBlock* slot = SlotPropertyBlock(materialIndex);
    if (slot != nullptr) {
        block = *slot;
    } else {
        block.Clear();
    }
}

bool Renderer::HasPropertyBlock() const {
    if (!block_.IsEmpty()) {
        return true;
    }
    for (bool has : slotHasBlock_) {
        if (has) {
            return true;
        }
    }
    return false;
}

// The pointer leads into slotBlocks_, so it holds only until SetPropertyBlock grows that vector
// for a higher slot.
const MaterialPropertyBlock* Renderer::SlotPropertyBlock(int materialIndex) const {
    if (materialIndex < 0 || static_cast<size_t>(materialIndex) >= slotBlocks_.size() ||
        !slotHasBlock_[static_cast<size_t>(materialIndex)]) {
        return nullptr;
    }
    return &slotBlocks_[static_cast<size_t>(materialIndex)];
}

Matrix4x4 Renderer::DrawMatrix() const {
    return GetTransform().LocalToWorldMatrix();
}

// Without a mesh the result is a box of zero size at the object's position.
Bounds Renderer::WorldBounds() const {
    const std::shared_ptr<Mesh> mesh = DrawnMesh();
    const Vector3 position = GetTransform().Position();
    if (!mesh) {
        return Bounds{position, Vector3{0.0f}};
    }
    const Bounds& local = mesh->GetBounds();
    const Matrix4x4 m = DrawMatrix();
    const Vector3 centre = Vector3(m * Vector4(local.center, 1.0f));
    // The extents of a transformed box: the absolute matrix applied to the local extents.
    const glm::mat3 abs =
        glm::mat3(glm::abs(Vector3(m[0])), glm::abs(Vector3(m[1])), glm::abs(Vector3(m[2])));
    Bounds world;
    world.center = centre;
    // Full sizes scale just as half extents do. A unit cube turned 45 degrees about z becomes
    // about 1.41 wide in x and y (0.707 + 0.707) and stays 1 in z.
    world.size = abs * local.size;
    return world;
}

void Renderer::OnEnable() {
    GetScene().GetOrAddSystem<RenderSystem>()->Add(this);
}

void Renderer::OnDisable() {
    // Looks the system up without adding one, so disabling a renderer does not create a render
    // system in a scene that has none.
    if (auto* system = GetScene().GetSystem<RenderSystem>()) {
        system->Remove(this);
    }
}

std::shared_ptr<Mesh> MeshFilter::GetMesh() {
    if (mesh_ && !ownsMesh_) {
        mesh_ = mesh_->Clone();
    }
    ownsMesh_ = true;
    return mesh_;
}

// Takes the given mesh as it is and counts it as owned, so GetMesh will not clone it;
// SetMaterials, by contrast, copies what it is given.
void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    ownsMesh_ = true;
}

std::shared_ptr<Mesh> MeshRenderer::DrawnMesh() const {
    // Looked up on every call, so a filter or mesh swapped at run time shows in the next batches
    // built.
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter != nullptr ? filter->SharedMesh() : nullptr;
}

void Renderer::Describe(Fields<Renderer>& f) {
    f.Field("_materials", &Renderer::materials_).Field("_castShadows", &Renderer::castShadows_);
}

void MeshFilter::Describe(Fields<MeshFilter>& f) {
    f.Field("_mesh", &MeshFilter::mesh_);
}

void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
    f.Inherit<Renderer>();
}

}  // namespace platform
