#pragma once
// The shader programs a material names other than Lit and Unlit (see ShaderLibrary). Each reads
// the same vertex and instance layout as the lit program, the frame's uniforms (view and light)
// and the batch's properties by name: a property "_TransitionRate" sets the uniform of that
// name when the program has one.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/RenderBackend.h"

namespace platform {

class GlMaterialPrograms {
  public:
    GlMaterialPrograms();
    ~GlMaterialPrograms();
    GlMaterialPrograms(const GlMaterialPrograms&) = delete;
    GlMaterialPrograms& operator=(const GlMaterialPrograms&) = delete;

    // Builds every program for the current context; false (logged) when one does not build.
    bool Build(bool gles);
    // Frees the programs; the context must still be current.
    void Release();

    // Makes the shader's program current with the view's uniforms and the batch's properties;
    // false when there is no program of that name (the caller draws with its own).
    bool Use(std::string_view shader, const ViewData& view, const Matrix4x4& viewProjection,
             const DrawBatch& batch);

  private:
    struct Program;
    std::unordered_map<std::string, std::unique_ptr<Program>> programs_;
};

}  // namespace platform
