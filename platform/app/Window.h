#pragma once
#include <functional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace platform {

struct WindowOptions {
    std::string title = "Sinkhole";
    int width = 540;  // in screen points; high-dpi displays give more pixels
    int height = 960;
    bool resizable = true;
    bool highDpi = true;
    bool hidden = false;
    // Multisampling of the window's own back buffer; 0 for none.
    int msaaSamples = 0;
    // Ask for OpenGL ES 3.0 first (what phones and browsers offer), desktop core second.
#if defined(__EMSCRIPTEN__)
    bool preferGles = true;
#else
    bool preferGles = false;
#endif
};

// An SDL2 window with an OpenGL context (3.3 core, or OpenGL ES 3.0 where core is not
// offered), current on the thread that opened it. Keeps Screen's size and dpi up to date.
// One window at a time.
class Window {
  public:
    using EventCallback = std::function<void(const SDL_Event&)>;

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False, with the reason logged, when no window or no GL context can be made.
    bool Open(const WindowOptions& options = {});
    void Close();
    bool IsOpen() const { return window_ != nullptr; }
    // True when the context is OpenGL ES rather than desktop GL.
    bool IsGles() const { return gles_; }

    // Every SDL event is handed to the callback as it is pumped; the window handles resizes
    // and the quit request itself too.
    void SetEventCallback(EventCallback callback) { callback_ = std::move(callback); }
    // Drains SDL's queue. Returns false once a quit was asked for (window closed).
    bool PumpEvents();
    bool QuitRequested() const { return quitRequested_; }

    void Swap();
    // Requests vsync; false where the driver refuses (the offscreen driver does).
    bool SetVSync(bool on);

    // In screen points.
    int Width() const;
    int Height() const;
    // In pixels: what the renderer draws to.
    int DrawableWidth() const;
    int DrawableHeight() const;
    SDL_Window* Handle() const { return window_; }

  private:
    void UpdateScreen();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool quitRequested_ = false;
    EventCallback callback_;
};

}  // namespace platform
