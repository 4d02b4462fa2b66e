#pragma once
#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/UiDrawList.h"

namespace platform {

class Canvas;
class Text;

// Draws a frame's UI draw list. The null backend only counts; the GL one draws.
class UiBackend {
  public:
    virtual ~UiBackend() = default;
    virtual const char* Name() const = 0;
    // Returns the draw calls made.
    virtual int Draw(const UiDrawList& list) = 0;
};

class NullUiBackend final : public UiBackend {
  public:
    const char* Name() const override { return "null"; }
    int Draw(const UiDrawList& list) override { return static_cast<int>(list.commands.size()); }
};

struct UiRenderStats {
    int canvases = 0;
    int worldTexts = 0;
    int quads = 0;
    int drawCalls = 0;
};

// Draws the UI once per frame over the 3D scene: world-space texts first, then every root
// canvas in ascending sorting order, each depth first in hierarchy order. Systems render in the
// order they were added, so Ensure adds the RenderSystem first; add this one by hand only
// after the RenderSystem. Starts with the null backend.
class UiRenderSystem final : public SceneSystem {
  public:
    explicit UiRenderSystem(Scene& scene);
    ~UiRenderSystem() override;

    // The scene's UI system, added after its RenderSystem when missing.
    static UiRenderSystem* Ensure(Scene& scene);

    void SetBackend(std::unique_ptr<UiBackend> backend);
    UiBackend& Backend() const { return *backend_; }

    void Render() override;
    // The draw list of the UI as it stands, for the current screen size.
    void Build(UiDrawList& list) const;
    const UiDrawList& LastDrawList() const { return list_; }
    const UiRenderStats& LastFrameStats() const { return stats_; }

    // Root canvases in draw order.
    std::vector<Canvas*> SortedCanvases() const;

    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);
    void Add(Text* text);
    void Remove(Text* text);

  private:
    Scene& scene_;
    std::unique_ptr<UiBackend> backend_;
    std::vector<Canvas*> canvases_;
    std::vector<Text*> texts_;
    UiDrawList list_;
    UiRenderStats stats_;
};

}  // namespace platform
