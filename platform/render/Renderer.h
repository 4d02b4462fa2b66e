#pragma once
#include <memory>
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Matrix.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class Camera;
struct InstanceData;

// The base of everything drawn with materials: a list of materials, one per sub-mesh slot,
// either shared with other renderers or this renderer's own copies, and property overrides for
// the whole renderer or per material slot.
class Renderer : public Component {
  public:
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::shared_ptr<Material> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // The first call replaces every shared material by a copy that only this renderer uses;
    // later calls return the same copies.
    const std::vector<std::shared_ptr<Material>>& GetMaterials();
    std::shared_ptr<Material> GetMaterial();
    // Copies each material, so later changes to them affect this renderer only.
    void SetMaterials(const std::vector<std::shared_ptr<Material>>& materials);
    void SetMaterial(const std::shared_ptr<Material>& material);
    bool OwnsMaterials() const { return ownsMaterials_; }

    // Whole-renderer overrides; an empty block removes them.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    // Overrides for one material slot, applied after the whole-renderer ones.
    void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex);
    // Copies the overrides into `block` (cleared when there are none).
    void GetPropertyBlock(MaterialPropertyBlock& block) const;
    void GetPropertyBlock(MaterialPropertyBlock& block, int materialIndex) const;
    bool HasPropertyBlock() const;
    const MaterialPropertyBlock& WholePropertyBlock() const { return block_; }
    // Null when the slot has no overrides of its own.
    const MaterialPropertyBlock* SlotPropertyBlock(int materialIndex) const;

    bool CastShadows() const { return castShadows_; }
    void SetCastShadows(bool cast) { castShadows_ = cast; }

    // The mesh this renderer draws, or null.
    virtual std::shared_ptr<Mesh> DrawnMesh() const { return nullptr; }
    // Runs before a camera collects this renderer, for geometry that faces the camera.
    virtual void PrepareForCamera(const Camera& /*camera*/) {}
    // Where the mesh is drawn; the transform's matrix unless the mesh is built in world space.
    virtual Matrix4x4 DrawMatrix() const;
    // Renderers that draw many copies of their mesh (particles) say so and list the copies;
    // `base` carries the resolved material colours.
    virtual bool DrawsInstances() const { return false; }
    virtual void AppendInstances(const Camera& /*camera*/, const InstanceData& /*base*/,
                                 std::vector<InstanceData>& /*out*/) const {}
    // Blend even when the material colours are opaque (vertex colours with alpha).
    virtual bool NeedsBlending() const { return false; }
    // The drawn mesh's bounds in world space.
    Bounds WorldBounds() const;

    void OnEnable() override;
    void OnDisable() override;

    // "_materials" (material asset paths), "_castShadows".
    static void Describe(Fields<Renderer>& f);

  private:
    friend class RenderSystem;
    std::vector<std::shared_ptr<Material>> materials_;
    MaterialPropertyBlock block_;
    std::vector<MaterialPropertyBlock> slotBlocks_;
    std::vector<bool> slotHasBlock_;
    bool ownsMaterials_ = false;
    bool castShadows_ = true;
    int registryIndex_ = -1;
};

// Holds the mesh that a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
  public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    // The first call replaces a shared mesh by a copy only this filter uses.
    std::shared_ptr<Mesh> GetMesh();
    void SetMesh(std::shared_ptr<Mesh> mesh);

    // "_mesh": "Cube", "Plane", "Grid" (the plane in 128 x 128 cells), "Cylinder", "Quad" or a mesh
    // asset path.
    static void Describe(Fields<MeshFilter>& f);

  private:
    std::shared_ptr<Mesh> mesh_;
    bool ownsMesh_ = false;
};

// Draws the MeshFilter's mesh of its object, sub-mesh i with material slot i; sub-meshes
// without a material slot are not drawn.
class MeshRenderer final : public Renderer {
  public:
    std::shared_ptr<Mesh> DrawnMesh() const override;
    static void Describe(Fields<MeshRenderer>& f);
};

}  // namespace platform
