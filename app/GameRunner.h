#pragma once
#include <chrono>
#include <memory>
#include <optional>

#include "app/Options.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/app/WindowRunner.h"

namespace platform {
class InputRecordingWriter;
class ReplayInputSource;
class Scene;
class ScriptedInputSource;
}  // namespace platform
class LevelTally;

// One run of the game, a frame at a time, kept on the heap by whoever drives it: Begin sets the
// game up from the options, Step runs one turn of its loop (a window's, a headless one or a
// replay's), End prints the tally, finishes a recording, saves and frees everything. The desktop
// loops over Step and Pace; a browser calls Step once per animation frame and never blocks.
class GameSession {
  public:
    explicit GameSession(Options options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // False when the game cannot start; End then gives the exit code.
    bool Begin();
    // False once the run is over.
    bool Step();
    // Waits as a blocking loop must between steps (the display, or real-time pace headless).
    void Pace();
    // Idempotent; returns the process exit code.
    int End();

    platform::Window& GetWindow() { return window_; }

  private:
    bool Fail(const std::string& message, int code);
    // Frees the run and puts back what Begin installed (input, the resolution platform,
    // attribution); the store stays for the caller.
    void Release();

    Options options_;
    int code_ = 0;
    bool ended_ = false;
    // Opened before the scene loads, so that what lays itself out against the screen in Awake
    // sees the real size; it outlives the scene.
    platform::Window window_;
    std::unique_ptr<platform::Scene> scene_;
    bool attribution_ = false;
    std::shared_ptr<platform::ScriptedInputSource> botInput_;
    std::shared_ptr<platform::ReplayInputSource> replayInput_;
    std::shared_ptr<platform::InputRecordingWriter> recorder_;
    std::unique_ptr<LevelTally> tally_;
    std::unique_ptr<platform::WindowRun> windowRun_;
    std::unique_ptr<platform::HeadlessRun> headlessRun_;
    platform::WindowRun::StepResult lastStep_ = platform::WindowRun::StepResult::Frame;
    std::chrono::steady_clock::time_point next_;
};

// Sets the game up from the options and runs it to the end; returns the process exit code.
int RunGame(const Options& options);
