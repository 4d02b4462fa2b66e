// The windowed main loop in an off-screen SDL window, drawing through Mesa.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/app/WindowRunner.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputPolling.h"
#include "platform/input/InputRecording.h"
#include "platform/input/RecordingInputSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// What each Update saw.
struct FrameRecord {
    // Taken from the unscaled clock, so it goes on showing real frame time while the time scale is
    // 0.
    float deltaTime = 0.0f;
    float gameTime = 0.0f;
    float timeScale = 1.0f;
    bool audioPaused = false;
    int touchCount = 0;
    // Keeps its default value when the touch count is 0, so check the count before reading it.
    Touch firstTouch;
};

// Adds one entry for each Update, so the size of the list is the number of the current frame
// counted from 1, and entry 0 belongs to frame 1.
class FrameProbe : public Component {
  public:
    void Update() override {
        FrameRecord r;
        r.deltaTime = Time::UnscaledDeltaTime();
        r.gameTime = Time::GetTime();
        r.timeScale = Time::TimeScale();
        r.audioPaused = AudioListener::Pause();
        r.touchCount = Input::TouchCount();
        if (r.touchCount > 0) {
            r.firstTouch = Input::GetTouch(0);
        }
        frames.push_back(r);
        // The frame is stored before this check, so the quitting frame is counted too. Comparing
        // for equality asks for the quit once, and the default of 0 means never.
        if (quitAtFrame > 0 && static_cast<int>(frames.size()) == quitAtFrame) {
            Application::Quit(quitCode);
        }
    }
    // Keeps the calls in order, so a test can see that a pause and its end each came exactly once.
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    std::vector<FrameRecord> frames;
    std::vector<bool> pauses;
    int quitAtFrame = 0;
    int quitCode = 0;
};

// "Screenshot" in the name: the sanitizer run skips the leak check of Mesa for these.
class WindowRunnerScreenshotTest : public ::testing::Test {
  protected:
    // Skipping here also skips the test body, but TearDown still runs, with a scene that is null.
    void SetUp() override {
        if (const std::string why = gl.Open(270, 480); !why.empty()) {
            GTEST_SKIP() << why;
        }
        scene = std::make_unique<Scene>();
        scene->AddSystem<InputPolling>();
        // The scene owns the probe. The plain pointer is good until TearDown drops the scene, so
        // tests can read the frames after Run has returned.
        probe = scene->CreateObject("Probe")->AddComponent<FrameProbe>();
    }

    void TearDown() override {
        // The scene goes first, while the window and context it was drawn with still exist.
        scene.reset();
        gl.Close();
    }

    // A red cube in front of a camera that clears to blue.
    void AddCubeAndCamera() {
        // The camera is moved back to z = -5, while the cube stays where it was created, so the
        // cube fills the middle of the picture and leaves the corners to the background.
        GameObject* cam = scene->CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->SetBackgroundColor(Color(0.1f, 0.2f, 0.6f, 1.0f));
        cam->GetTransform().SetPosition({0.0f, 0.0f, -5.0f});
        auto material = std::make_shared<Material>("Red");
        material->SetColor("_BaseColor", Color(0.95f, 0.1f, 0.1f));
        material->SetColor("_SideColor", Color(0.95f, 0.1f, 0.1f));
        // The emission adds red whatever the lighting does, which keeps the middle of the picture
        // clearly red.
        material->SetColor("_EmissionColor", Color(0.5f, 0.0f, 0.0f));
        GameObject* cube = scene->CreateObject("Cube");
        cube->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreateCube());
        cube->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }

    // Declared before the scene because members are destroyed in reverse order, so the scene is
    // gone before the window in any case.
    testsupport::OffscreenGl gl;
    std::unique_ptr<Scene> scene;
    FrameProbe* probe = nullptr;
};

TEST_F(WindowRunnerScreenshotTest, WritesTheAskedFrameDrawnThroughGlAndStopsThere) {
    AddCubeAndCamera();
    testsupport::TempDir dir;
    WindowRunOptions options;
    options.screenshotPath = (dir.Path() / "frame3.png").string();
    // Frames count from 1, so 3 asks for the third frame and the probe must have seen exactly
    // three.
    options.screenshotFrame = 3;

    // Nothing asks to quit here: writing the screenshot is what ends the run.
    EXPECT_EQ(WindowRunner::Run(*scene, gl.Window(), options), 0);

    ASSERT_EQ(probe->frames.size(), 3u);
    for (const FrameRecord& f : probe->frames) {
        EXPECT_FLOAT_EQ(f.deltaTime, 1.0f / 60.0f);  // screenshot runs step evenly
    }
    testsupport::Picture image(options.screenshotPath);
    ASSERT_TRUE(image.Loaded());
    EXPECT_EQ(image.Width(), 270);
    EXPECT_EQ(image.Height(), 480);
    EXPECT_TRUE(image.Opaque());
    // The middle of a 270 by 480 picture. Lighting changes the exact shade, so only a clear lead
    // of red over green is asked for.
    const testsupport::Rgba centre = image.At(135, 240);
    EXPECT_GT(centre.r, centre.g + 60) << centre.r << "," << centre.g << "," << centre.b;
    // The corner shows the clear colour: 0.6 * 255 = 153 for blue and 0.1 * 255 = 25.5, about 26,
    // for red. The tolerance of 3 allows for rounding.
    const testsupport::Rgba corner = image.At(2, 2);
    EXPECT_NEAR(corner.b, 153, 3);
    EXPECT_NEAR(corner.r, 26, 3);
    // The backend goes back to the null one before the context can go away.
    EXPECT_STREQ(scene->GetSystem<RenderSystem>()->Backend().Name(), "null");
}

TEST_F(WindowRunnerScreenshotTest, WindowEventsReachInputAndClosingTheWindowStops) {
    int frame = 0;
    // Called after each frame, so an event pushed after frame 1 is first seen by frame 2, which is
    // entry 1 in the probe. The quit pushed after frame 3 prevents a fourth.
    const auto afterFrame = [&frame] {
        ++frame;
        SDL_Event e{};
        if (frame == 1) {
            e.type = SDL_FINGERDOWN;
            e.tfinger.touchId = 3;
            e.tfinger.fingerId = 11;
            e.tfinger.x = 0.5f;
            e.tfinger.y = 0.25f;
            SDL_PushEvent(&e);
        } else if (frame == 3) {
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    };

    EXPECT_EQ(WindowRunner::Run(*scene, gl.Window(), {}, afterFrame), 0);

    ASSERT_EQ(probe->frames.size(), 3u);
    EXPECT_EQ(probe->frames[0].touchCount, 0);
    ASSERT_EQ(probe->frames[1].touchCount, 1);
    EXPECT_EQ(probe->frames[1].firstTouch.phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(probe->frames[1].firstTouch.position.x, 135.0f);
    // SDL gives the finger as a fraction measured from the top, while Input measures from the
    // bottom: 0.25 * 480 is 120 from the top, so 480 - 120 = 360. For x, 0.5 * 270 = 135.
    EXPECT_FLOAT_EQ(probe->frames[1].firstTouch.position.y, 360.0f);
    // The finger was neither moved nor lifted after frame 1, so one frame after it began the touch
    // is stationary.
    EXPECT_EQ(probe->frames[2].firstTouch.phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::ScreenWidth(), 270);
    EXPECT_EQ(Input::Source(), nullptr);  // the source went with the run
}

// A person's window input, recorded through the wrapper, is what a replay gives back: the touch
// where it landed and every frame's real time.
TEST_F(WindowRunnerScreenshotTest, TheWindowsInputIsRecordedWithEachFramesTime) {
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "window.rec").string();
    // Shared because the recording source writes to it during the run and the test has to finish
    // it afterwards.
    auto writer = std::make_shared<InputRecordingWriter>();
    std::string error;
    ASSERT_TRUE(writer->Open(path, "test", nlohmann::json::object(), &error)) << error;
    WindowRunOptions options;
    // Receives the window's own source and returns one that takes it over and also writes to the
    // recording.
    options.wrapInput = [writer](std::shared_ptr<InputSource> window) {
        EXPECT_NE(window, nullptr);
        return std::make_shared<RecordingInputSource>(std::move(window), writer);
    };
    int frame = 0;
    const auto afterFrame = [&frame] {
        SDL_Event e{};
        if (++frame == 1) {
            e.type = SDL_FINGERDOWN;
            e.tfinger.fingerId = 11;
            e.tfinger.x = 0.5f;
            e.tfinger.y = 0.25f;
            SDL_PushEvent(&e);
        } else if (frame == 4) {
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    };
    EXPECT_EQ(WindowRunner::Run(*scene, gl.Window(), options, afterFrame), 0);
    // The recording is finished only after the run has ended, and before it is read back.
    ASSERT_TRUE(writer->Finish());

    InputRecording read;
    ASSERT_TRUE(InputRecording::Read(path, read, &error)) << error;
    ASSERT_EQ(read.frames.size(), probe->frames.size());
    for (size_t i = 0; i < read.frames.size(); ++i) {
        // Compared exactly and not approximately: a replay can repeat the run only if the frame
        // time survives the file unchanged.
        EXPECT_EQ(read.frames[i].unscaledDelta, probe->frames[i].deltaTime) << i;
        EXPECT_EQ(read.frames[i].input.screenWidth, 270) << i;
    }
    // The touch was pushed after the first frame, so it belongs to the second recorded one, with
    // the same converted position as in the event test.
    ASSERT_EQ(read.frames[1].input.touches.size(), 1u);
    EXPECT_FLOAT_EQ(read.frames[1].input.touches[0].position.x, 135.0f);
    EXPECT_FLOAT_EQ(read.frames[1].input.touches[0].position.y, 360.0f);
}

TEST_F(WindowRunnerScreenshotTest, InTheBackgroundNoFramesRunAndTheGameHearsOfIt) {
    // No frames run in the background, so the callback is not called either. The event that brings
    // the game back must therefore come from another thread.
    std::thread comeBack;
    int frame = 0;
    const auto afterFrame = [&] {
        SDL_Event e{};
        if (++frame == 1) {
            e.type = SDL_APP_DIDENTERBACKGROUND;
            SDL_PushEvent(&e);
            comeBack = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                SDL_Event back{};
                back.type = SDL_APP_DIDENTERFOREGROUND;
                SDL_PushEvent(&back);
            });
        } else if (frame == 2) {
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WindowRunner::Run(*scene, gl.Window(), {}, afterFrame), 0);
    // Joined before any check that could leave the test early, because destroying a thread that is
    // still joinable ends the program.
    comeBack.join();

    // The thread starts its 200 ms sleep after the clock was read, and the run cannot go on before
    // it wakes, so the run takes at least that long.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
    ASSERT_EQ(probe->frames.size(), 2u);
    // If the time away were counted, this frame would last at least 0.2 seconds.
    EXPECT_LT(probe->frames[1].deltaTime, 0.1f);  // the time away is not played
}

TEST_F(WindowRunnerScreenshotTest, LosingFocusStopsGameTimeUntilItComesBack) {
    int frame = 0;
    // A scale other than the usual 1 shows that the earlier value is put back, and not simply 1.
    Time::SetTimeScale(0.5f);
    const auto afterFrame = [&frame] {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // Focus is lost after frame 2 and regained after frame 6, so entries 2 to 5 are the paused
        // ones. Unlike in the background, frames go on running, which is why the callback can
        // count up to 6.
        if (++frame == 2) {
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            SDL_PushEvent(&e);
        } else if (frame == 6) {
            e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            SDL_PushEvent(&e);
        }
    };
    probe->quitAtFrame = 9;
    EXPECT_EQ(WindowRunner::Run(*scene, gl.Window(), {}, afterFrame), 0);

    ASSERT_EQ(probe->frames.size(), 9u);
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
    // Frames 3 to 6 are drawn paused: the clock stands where it was and resumes from there.
    for (int i = 2; i < 6; ++i) {
        EXPECT_EQ(probe->frames[i].timeScale, 0.0f) << i;
        EXPECT_EQ(probe->frames[i].gameTime, probe->frames[1].gameTime) << i;
        EXPECT_TRUE(probe->frames[i].audioPaused) << i;
    }
    EXPECT_FALSE(probe->frames[1].audioPaused);
    EXPECT_FALSE(probe->frames[6].audioPaused);
    EXPECT_EQ(probe->frames[6].timeScale, 0.5f);
    EXPECT_GT(probe->frames[6].gameTime, probe->frames[5].gameTime);
    // The four paused frames must not be added in one jump when time resumes.
    EXPECT_LT(probe->frames[6].gameTime - probe->frames[5].gameTime, 0.1f);
    EXPECT_EQ(Time::TimeScale(), 0.5f);
}

TEST_F(WindowRunnerScreenshotTest, StopsOnQuitOrALimitAndPlaysAtRealTime) {
    probe->quitAtFrame = 4;
    probe->quitCode = 3;
    // The code given to Quit becomes the return value of Run.
    EXPECT_EQ(WindowRunner::Run(*scene, gl.Window(), {}), 3);
    EXPECT_EQ(probe->frames.size(), 4u);

    // Clears the quit and its code left by the first run, so that the second can play on and
    // return 0.
    Application::Reset();
    probe->quitAtFrame = 0;
    probe->frames.clear();
    WindowRunOptions limited;
    // The limit is a point on the unscaled clock and not a duration. That clock already holds the
    // first run's time, so the quarter second is added to its present value.
    limited.limits.seconds = Time::UnscaledTime() + 0.25;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WindowRunner::Run(*scene, gl.Window(), limited), 0);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Paced to about 60 frames a second, so a quarter second of game time takes about as long.
    EXPECT_GE(wall, 0.2);
    // Unpaced, this would be hundreds of frames; a few race while vsync is being measured.
    EXPECT_LE(probe->frames.size(), 40u);
    EXPECT_GE(probe->frames.size(), 2u);
    EXPECT_GT(probe->frames.back().deltaTime, 0.0f);
}

TEST_F(WindowRunnerScreenshotTest, ARunThatEndsBeforeTheScreenshotFrameFails) {
    testsupport::TempDir dir;
    // The quit comes at frame 2, well before the frame asked for, and with code 0, so the 1
    // returned below comes from the missed screenshot.
    probe->quitAtFrame = 2;
    WindowRunOptions options;
    options.screenshotPath = (dir.Path() / "late.png").string();
    options.screenshotFrame = 10;
    // Has to exist before the run starts in order to catch its message.
    LogCapture log;
    EXPECT_EQ(WindowRunner::Run(*scene, gl.Window(), options), 1);
    EXPECT_TRUE(log.Contains("[WindowRunner.Run] the run ended after 2 frames, before frame 10"));
    EXPECT_FALSE(std::filesystem::exists(options.screenshotPath));
}

}  // namespace
