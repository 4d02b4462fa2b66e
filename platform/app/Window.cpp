/*
 * Opens an SDL window together with an OpenGL context, falling back from one GL flavour to the
 * other, and passes SDL's events on. Open starts the SDL subsystems and Close stops them again, so
 * the two must stay matched. While the window is open, size events refresh Screen, so rendering
 * code can read the pixel size there.
 */
#include "platform/app/Window.h"

#include <SDL.h>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/render/Screen.h"

namespace platform {

namespace {
// SDL reads these attributes when a window or context is created, so this has to run before both.
void SetContextAttributes(bool gles, int msaa) {
    // Starts from SDL's defaults, so nothing from a failed first attempt, such as the other
    // profile, carries into the second.
    SDL_GL_ResetAttributes();
    if (gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // With 0 samples the multisample attributes stay at the defaults just restored.
    if (msaa > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa);
    }
}
}  // namespace

Window::~Window() {
    Close();
}

bool Window::Open(const WindowOptions& options) {
    if (window_ != nullptr) {
        Log::Warning("[Window.Open] a window is already open");
        // Counts as success, but the new options are ignored; call Close first to apply them.
        return true;
    }
    if (options.width < 1 || options.height < 1) {
        Log::Error(
            Format("[Window.Open] size {0}x{1} is not positive", options.width, options.height));
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(Format("[Window.Open] SDL video could not start: {0}", SDL_GetError()));
        return false;
    }
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.highDpi) {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    }
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    // Desktop core first; phones and some drivers only offer ES.
    for (bool gles : {options.preferGles, !options.preferGles}) {
        // The whole window is made anew for each attempt, because SDL picks its pixel format from
        // the attributes when the window is created. With preferGles false the order is GL 3.3
        // core, then GLES 3.0.
        SetContextAttributes(gles, options.msaaSamples);
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (window_ == nullptr) {
            Log::Warning(Format("[Window.Open] no window ({0}): {1}",
                                gles ? "GLES 3.0" : "GL 3.3 core", SDL_GetError()));
            // A failed window is only a warning here, as the other flavour may still work.
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_ != nullptr) {
            gles_ = gles;
            break;
        }
        Log::Warning(Format("[Window.Open] no {0} context: {1}", gles ? "GLES 3.0" : "GL 3.3 core",
                            SDL_GetError()));
        // The window is taken down and the pointer cleared, so that after the loop a null window_
        // means both attempts failed.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (window_ == nullptr) {
        Log::Error("[Window.Open] no OpenGL context could be created");
        // Close does nothing without a window, so the subsystems started above are stopped here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    quitRequested_ = false;
    // No resize event is needed for the first size: Screen is right as soon as Open returns.
    UpdateScreen();
    return true;
}

// May be called repeatedly and is also run by the destructor; the null check keeps
// SDL_QuitSubSystem from running more often than the matching init.
void Window::Close() {
    if (window_ == nullptr) {
        return;
    }
    // The context goes before the window it was made for. GL objects owned by others must be freed
    // before this point.
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::PumpEvents() {
    SDL_Event event;
    // The queue is emptied even after a quit event, so the callback still gets the events behind
    // it.
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            quitRequested_ = true;
        } else if (event.type == SDL_WINDOWEVENT &&
                   (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_RESIZED)) {
            UpdateScreen();
        }
        // Runs after the window's own handling, so a callback that reacts to a resize already
        // finds the new size in Screen.
        if (callback_) {
            callback_(event);
        }
    }
    // Stays false on later calls too, until Open starts a new window.
    return !quitRequested_;
}

void Window::Swap() {
    if (window_ != nullptr) {
        SDL_GL_SwapWindow(window_);
    }
}

bool Window::SetVSync(bool on) {
    // SDL applies the swap interval to the current context and returns 0 when it was accepted.
    return window_ != nullptr && SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

int Window::Width() const {
    int w = 0;
    if (window_ != nullptr) {
        SDL_GetWindowSize(window_, &w, nullptr);
    }
    return w;
}

int Window::Height() const {
    int h = 0;
    if (window_ != nullptr) {
        SDL_GetWindowSize(window_, nullptr, &h);
    }
    return h;
}

int Window::DrawableWidth() const {
    int w = 0;
    if (window_ != nullptr) {
        SDL_GL_GetDrawableSize(window_, &w, nullptr);
    }
    return w;
}

int Window::DrawableHeight() const {
    int h = 0;
    if (window_ != nullptr) {
        SDL_GL_GetDrawableSize(window_, nullptr, &h);
    }
    return h;
}

void Window::UpdateScreen() {
    // Takes the drawable size in pixels, not the window size in points; on a 2x display a 540
    // point width can give 1080 pixels.
    Screen::SetSize(DrawableWidth(), DrawableHeight());
    float dpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // Where SDL cannot tell the display or its dpi, Screen keeps the value it had.
    if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0) {
        Screen::SetDpi(dpi);
    }
}

}  // namespace platform
