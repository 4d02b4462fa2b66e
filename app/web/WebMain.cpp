// The browser's entry: the game runs on the heap and the browser's animation frames drive it,
// one step each, because a page must never block. main returns at once; the last step ends the
// run, saves and frees everything, and the page hears the exit code. The canvas fills the
// viewport at the device's pixel ratio and follows resizes and rotation; saved progress lives
// in the browser's persistent storage (mounted and loaded by the page before main runs).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "app/Options.h"

namespace {

constexpr const char* kDataDir = "/data";

GameSession* session = nullptr;

// The canvas's size in CSS pixels (the page makes it fill the viewport); the window asks for
// high-dpi, so its drawable is that times the device pixel ratio. Unchanged without a page.
void ViewportSize(int& width, int& height) {
    double w = 0.0;
    double h = 0.0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) == EMSCRIPTEN_RESULT_SUCCESS &&
        w >= 1.0 && h >= 1.0) {
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    }
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    if (session != nullptr && session->GetWindow().IsOpen()) {
        int width = 0;
        int height = 0;
        ViewportSize(width, height);
        SDL_SetWindowSize(session->GetWindow().Handle(), width, height);
    }
    return EM_FALSE;
}

// Written back to the browser's storage when the store's files changed this frame.
void SyncStorageIfWritten() {
    EM_ASM({
        if (Module.sinkholeStorage) {
            Module.sinkholeStorage.syncIfChanged();
        }
    });
}

void Finish(int code) {
    EM_ASM(
        {
            if (Module.sinkholeStorage) {
                Module.sinkholeStorage.sync();
            }
            if (Module.onGameExit) {
                Module.onGameExit($0);
            }
        },
        code);
}

// Steps headless ticks for this long per turn: as fast as they go, yet the page (or node's
// event loop) gets control back between turns.
constexpr double kHeadlessTurnMs = 12.0;

bool StepTurn() {
    if (session->GetWindow().IsOpen()) {
        return session->Step();
    }
    const double until = emscripten_get_now() + kHeadlessTurnMs;
    while (session->Step()) {
        if (emscripten_get_now() >= until) {
            return true;
        }
    }
    return false;
}

void Frame(void*) {
    static bool first = true;
    if (first) {
        first = false;
        // The page's clock starts at navigation, so this is load, download and start-up.
        std::printf("[Web] first frame %.0f ms after the page began loading\n",
                    emscripten_get_now());
    }
    if (StepTurn()) {
        SyncStorageIfWritten();
        return;
    }
    const int code = session->End();
    delete session;
    session = nullptr;
    emscripten_cancel_main_loop();
    Finish(code);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    std::string error;
    if (!ParseOptions(args, options, error)) {
        std::fprintf(stderr, "sinkhole: %s\n", error.c_str());
        Finish(64);
        return 64;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        Finish(0);
        return 0;
    }
    if (options.assets.empty()) {
        options.assets = "/assets";
    }
    if (options.dataDir.empty()) {
        options.dataDir = kDataDir;
    }
    ViewportSize(options.windowWidth, options.windowHeight);

    session = new GameSession(options);
    if (!session->Begin()) {
        const int code = session->End();
        delete session;
        session = nullptr;
        Finish(code);
        return code;
    }
    if (session->GetWindow().IsOpen()) {
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
    }
    // Frame rate 0: the browser's animation frames.
    emscripten_set_main_loop_arg(Frame, session, 0, EM_FALSE);
    return 0;
}
