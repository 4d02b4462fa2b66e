#include "app/GameRunner.h"

#include "app/AttributionSetup.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "app/BuildIdentity.h"
#include "app/ComponentTypes.h"
#include "app/DebugOverlay.h"
#include "app/GameScene.h"
#include "app/LevelTally.h"
#include "app/RunRecording.h"
#include "game/flow/SaveData.h"
#include "game/flow/SaveDataModel.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/app/WindowRunner.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecording.h"
#include "platform/input/RecordingInputSource.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/Screen.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/UiRenderSystem.h"
#include "services/rendering/ResolutionPlatform.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The assets folder of the source tree the executable was built in (build/bin/sinkhole), or
// ./assets when run from elsewhere.
fs::path DefaultAssetRoot() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path candidate = exe.parent_path().parent_path().parent_path() / "assets";
        if (fs::is_directory(candidate / "Scenes", ec)) {
            return candidate;
        }
    }
    return "assets";
}

int FailLine(const std::string& message, int code) {
    std::fprintf(stderr, "sinkhole: %s\n", message.c_str());
    return code;
}

// Opens the game's window; on failure `reason` holds the first cause SDL gave, and nothing else
// is printed, so the caller can say it in one line.
bool OpenWindow(Window& window, const Options& options, std::string& reason) {
    WindowOptions windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    LogCapture quiet;
    if (window.Open(windowOptions)) {
        // Without a display SDL falls back to drawing off-screen, which nobody would see; that
        // counts as no window unless it was asked for.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy") &&
            (asked == nullptr || std::string(asked).find(driver) == std::string::npos)) {
            window.Close();
            reason = "no display; SDL offered only its " + driver + " driver";
            return false;
        }
        return true;
    }
    reason = quiet.Lines().empty() ? "unknown cause" : quiet.Lines().front().text;
    const std::string prefix = "[Window.Open] ";
    if (reason.rfind(prefix, 0) == 0) {
        reason.erase(0, prefix.size());
    }
    return false;
}

}  // namespace

int RunGame(const Options& given) {
    // A replay runs with what its recording says.
    Options options = given;
    std::optional<Replay> replay;
    if (!options.replay.empty()) {
        replay.emplace();
        std::string replayError;
        if (!LoadReplay(options, *replay, replayError)) {
            return FailLine(replayError, 65);
        }
        if (!replay->recording.complete) {
            std::fprintf(stderr,
                         "sinkhole: '%s' has no end mark (the recorded run stopped before it "
                         "ended); playing its %zu frames\n",
                         options.replay.c_str(), replay->recording.frames.size());
        }
    }
    Log::SetMinimumLevel(options.logLevel);
    Random::Seed(options.seed);
    Time::Reset();
    Application::Reset();

    const fs::path assets = options.assets.empty() ? DefaultAssetRoot() : fs::path(options.assets);
    std::error_code ec;
    if (!fs::is_directory(assets, ec)) {
        return FailLine("no asset root at '" + assets.string() + "'", 66);
    }
    AssetDatabase::SetRoot(assets);

    const std::string dataDir = options.dataDir.empty() ? DefaultDataDirectory() : options.dataDir;
    std::string error;
    std::unique_ptr<KeyValueStore> store;
    std::vector<LogCapture::Line> openLines;
    {
        // A store that cannot be opened is said in the one line below; what an opened store
        // reported (a damaged file kept aside) is logged as it was.
        LogCapture quiet;
        store = KeyValueStore::Open(dataDir, &error);
        openLines = quiet.Lines();
    }
    if (!store) {
        return FailLine("cannot open the saved record in '" + dataDir + "': " + error, 73);
    }
    for (const LogCapture::Line& line : openLines) {
        Log::Write(line.level, line.text);
    }
    if (replay) {
        RestoreRecord(*store, replay->record);
    }
    KeyValueStore::SetCurrent(std::move(store));
    if (options.startLevel) {
        // The list wraps, so any level number names one of its levels.
        SaveData<SaveDataModel> record(std::make_shared<SaveDataModel>());
        record.SaveDataModel().LevelIndex = *options.startLevel - 1;
        record.Save();
    }
    const auto startRecord = options.record.empty()
                                 ? std::vector<std::pair<std::string, std::string>>()
                                 : KeyValueStore::Current()->Entries();
    RegisterAllComponents();
    SetUpAttribution(dataDir, options.attributionEndpoint);

    // Opened before the scene loads, so that what lays itself out against the screen in Awake
    // sees the real size; it outlives the scene.
    Window window;
    if (!options.headless && !OpenWindow(window, options, error)) {
        if (!options.screenshot.empty()) {
            ShutDownAttribution();
            KeyValueStore::SetCurrent(nullptr);
            return FailLine("no window could be opened (" + error + "), so no screenshot", 69);
        }
        std::fprintf(stderr,
                     "sinkhole: no window could be opened (%s); playing headless at real-time "
                     "pace\n",
                     error.c_str());
    }
    // Touches are read against the surface the UI lays itself out on; headless, that is the
    // screen's portrait default.
    if (replay) {
        Screen::SetSize(replay->screen.screenWidth, replay->screen.screenHeight);
        Input::SetScreenSize(replay->screen.inputWidth, replay->screen.inputHeight);
    } else if (window.IsOpen()) {
        Input::SetScreenSize(window.DrawableWidth(), window.DrawableHeight());
    } else {
        Input::SetScreenSize(Screen::Width(), Screen::Height());
    }

    // Heard only in a window; a headless run, and a screenshot's frames of fixed length, keep the
    // silent output's time and play nothing.
    AudioSystemOptions audio;
    audio.output =
        window.IsOpen() && options.screenshot.empty() ? AudioOutput::Device : AudioOutput::Silent;
    AudioSystem::SetDefaultOptions(audio);

    std::shared_ptr<InputRecordingWriter> recorder;
    if (!options.record.empty()) {
        recorder = std::make_shared<InputRecordingWriter>();
        const RecordedScreen screen{Input::ScreenWidth(), Input::ScreenHeight(), Screen::Width(),
                                    Screen::Height()};
        if (!recorder->Open(options.record, BuildIdentity(),
                            DescribeRun(options, startRecord, screen), &error)) {
            KeyValueStore::SetCurrent(nullptr);
            return FailLine(error, 73);
        }
    }
    const auto recorded = [&recorder](std::shared_ptr<InputSource> source) {
        return recorder ? std::make_shared<RecordingInputSource>(std::move(source), recorder)
                        : source;
    };

    // The resolution optimizer tunes what a window shows; headless it stays idle and silent.
    if (window.IsOpen()) {
        Utilities::ResolutionPlatform::SetCurrent(
            std::make_shared<Utilities::PlatformResolutionPlatform>());
    }
    int code = 0;
    std::shared_ptr<ScriptedInputSource> botInput;
    std::shared_ptr<ReplayInputSource> replayInput;
    {
        Scene scene;
        if (replay) {
            // The recorded finger stands in for whoever played, the bot included.
            replayInput = std::make_shared<ReplayInputSource>(std::move(replay->recording.frames));
            Input::SetSource(replayInput);
        } else if (options.bot) {
            // The bot's finger is down before the frame's input is read.
            botInput = std::make_shared<ScriptedInputSource>();
            Input::SetSource(recorded(botInput));
        } else if (recorder && !window.IsOpen()) {
            Input::SetSource(recorded(nullptr));
        }
        if (!LoadGameScene(scene, replay ? std::nullopt : options.bot, botInput, &error,
                           options.scene)) {
            ShutDownAttribution();
            KeyValueStore::SetCurrent(nullptr);
            return FailLine(error, 66);
        }
        // Without a window nobody sees a frame, so none is drawn; the null backends would only
        // count what a GPU would do.
        scene.SetRenderStageEnabled(window.IsOpen());
        if (window.IsOpen()) {
            // After the UI's system, so that it draws over the UI.
            UiRenderSystem::Ensure(scene);
            scene.AddSystem<DebugOverlay>(scene, options.overlay);
        }
        const RunLimits limits{options.ticks, options.seconds};
        LevelTally tally(scene, options.levels);
        const auto afterFrame = [&tally] { tally.AfterFrame(); };
        if (window.IsOpen()) {
            WindowRunOptions run;
            run.limits = limits;
            run.screenshotPath = options.screenshot;
            run.screenshotFrame = options.frames;
            run.inputSource = botInput;
            if (recorder) {
                run.wrapInput = recorded;
            }
            code = WindowRunner::Run(scene, window, run, afterFrame);
        } else if (replayInput) {
            while (!Application::IsQuitRequested() && replayInput->HasNextFrame()) {
                scene.RunFrame(replayInput->NextDelta());
                afterFrame();
            }
            code = Application::ExitCode();
        } else {
            auto next = std::chrono::steady_clock::now();
            // Without a window, a normal run plays headless at the game's own pace.
            const auto paceFrame = [&] {
                afterFrame();
                if (options.headless) {
                    return;
                }
                next +=
                    std::chrono::microseconds(static_cast<long long>(Time::FixedDeltaTime() * 1e6));
                std::this_thread::sleep_until(next);
            };
            code = HeadlessRunner::Run(scene, limits, paceFrame);
        }
        // A failed level is a result of play, not of the program: the code stays as it is. A run
        // that stopped on an error has said why in its one line; no summary follows.
        if ((options.bot || options.levels) && code == 0) {
            std::printf("%s\n", tally.Summary().c_str());
        }
        if (replayInput && replayInput->HasNextFrame()) {
            std::fprintf(stderr,
                         "sinkhole: the replay ended at frame %zu of %zu: this run took another "
                         "course than the recorded one\n",
                         replayInput->FramesPlayed(), replayInput->FrameCount());
            code = code != 0 ? code : 70;
        }
    }
    if (recorder && !recorder->Finish()) {
        std::fprintf(stderr, "sinkhole: the recording '%s' could not be written whole\n",
                     options.record.c_str());
        code = code != 0 ? code : 74;
    }
    Input::SetSource(nullptr);
    Utilities::ResolutionPlatform::SetCurrent(nullptr);
    ShutDownAttribution();
    if (KeyValueStore* current = KeyValueStore::Current()) {
        current->Save();
    }
    KeyValueStore::SetCurrent(nullptr);
    return code;
}
