#include "app/GameRunner.h"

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

#include "app/AttributionSetup.h"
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

GameSession::GameSession(Options options) : options_(std::move(options)) {}

GameSession::~GameSession() {
    End();
}

bool GameSession::Fail(const std::string& message, int code) {
    code_ = FailLine(message, code);
    ended_ = true;
    Release();
    KeyValueStore::SetCurrent(nullptr);
    return false;
}

void GameSession::Release() {
    windowRun_.reset();
    headlessRun_.reset();
    tally_.reset();
    scene_.reset();
    Input::SetSource(nullptr);
    Utilities::ResolutionPlatform::SetCurrent(nullptr);
    if (attribution_) {
        attribution_ = false;
        ShutDownAttribution();
    }
}

bool GameSession::Begin() {
    // A replay runs with what its recording says.
    Options& options = options_;
    std::optional<Replay> replay;
    if (!options.replay.empty()) {
        replay.emplace();
        std::string replayError;
        if (!LoadReplay(options, *replay, replayError)) {
            return Fail(replayError, 65);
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
        return Fail("no asset root at '" + assets.string() + "'", 66);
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
        return Fail("cannot open the saved record in '" + dataDir + "': " + error, 73);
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
    attribution_ = true;

    if (!options.headless && !OpenWindow(window_, options, error)) {
        if (!options.screenshot.empty()) {
            return Fail("no window could be opened (" + error + "), so no screenshot", 69);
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
    } else if (window_.IsOpen()) {
        Input::SetScreenSize(window_.DrawableWidth(), window_.DrawableHeight());
    } else {
        Input::SetScreenSize(Screen::Width(), Screen::Height());
    }

    // Heard only in a window; a headless run, and a screenshot's frames of fixed length, keep the
    // silent output's time and play nothing.
    AudioSystemOptions audio;
    audio.output =
        window_.IsOpen() && options.screenshot.empty() ? AudioOutput::Device : AudioOutput::Silent;
    AudioSystem::SetDefaultOptions(audio);

    if (!options.record.empty()) {
        recorder_ = std::make_shared<InputRecordingWriter>();
        const RecordedScreen screen{Input::ScreenWidth(), Input::ScreenHeight(), Screen::Width(),
                                    Screen::Height()};
        if (!recorder_->Open(options.record, BuildIdentity(),
                             DescribeRun(options, startRecord, screen), &error)) {
            recorder_.reset();
            return Fail(error, 73);
        }
    }
    const auto recorded = [recorder = recorder_](std::shared_ptr<InputSource> source) {
        return recorder ? std::make_shared<RecordingInputSource>(std::move(source), recorder)
                        : source;
    };

    // The resolution optimizer tunes what a window shows; headless it stays idle and silent.
    if (window_.IsOpen()) {
        Utilities::ResolutionPlatform::SetCurrent(
            std::make_shared<Utilities::PlatformResolutionPlatform>());
    }
    scene_ = std::make_unique<Scene>();
    if (replay) {
        // The recorded finger stands in for whoever played, the bot included.
        replayInput_ = std::make_shared<ReplayInputSource>(std::move(replay->recording.frames));
        Input::SetSource(replayInput_);
    } else if (options.bot) {
        // The bot's finger is down before the frame's input is read.
        botInput_ = std::make_shared<ScriptedInputSource>();
        Input::SetSource(recorded(botInput_));
    } else if (recorder_ && !window_.IsOpen()) {
        Input::SetSource(recorded(nullptr));
    }
    if (!LoadGameScene(*scene_, replay ? std::nullopt : options.bot, botInput_, &error,
                       options.scene)) {
        return Fail(error, 66);
    }
    // Without a window nobody sees a frame, so none is drawn; the null backends would only
    // count what a GPU would do.
    scene_->SetRenderStageEnabled(window_.IsOpen());
    if (window_.IsOpen()) {
        // After the UI's system, so that it draws over the UI.
        UiRenderSystem::Ensure(*scene_);
        scene_->AddSystem<DebugOverlay>(*scene_, options.overlay);
    }
    const RunLimits limits{options.ticks, options.seconds};
    tally_ = std::make_unique<LevelTally>(*scene_, options.levels);
    const auto afterFrame = [tally = tally_.get()] { tally->AfterFrame(); };
    if (window_.IsOpen()) {
        WindowRunOptions run;
        run.limits = limits;
        run.screenshotPath = options.screenshot;
        run.screenshotFrame = options.frames;
        run.inputSource = botInput_;
        if (recorder_) {
            run.wrapInput = recorded;
        }
        windowRun_ = std::make_unique<WindowRun>(*scene_, window_, run, afterFrame);
        if (!windowRun_->Begin()) {
            End();
            return false;
        }
    } else if (!replayInput_) {
        headlessRun_ = std::make_unique<HeadlessRun>(*scene_, limits, afterFrame);
        next_ = std::chrono::steady_clock::now();
    }
    return true;
}

bool GameSession::Step() {
    if (ended_) {
        return false;
    }
    if (windowRun_) {
        lastStep_ = windowRun_->Step();
        return lastStep_ != WindowRun::StepResult::Done;
    }
    if (replayInput_) {
        // Each recorded frame runs with the time it had, so the replay takes the same course.
        if (Application::IsQuitRequested() || !replayInput_->HasNextFrame()) {
            return false;
        }
        scene_->RunFrame(replayInput_->NextDelta());
        tally_->AfterFrame();
        return true;
    }
    return headlessRun_ && headlessRun_->Step();
}

void GameSession::Pace() {
    if (windowRun_) {
        windowRun_->Pace(lastStep_);
    } else if (headlessRun_ && !options_.headless) {
        // Without a window, a normal run plays headless at the game's own pace.
        next_ += std::chrono::microseconds(static_cast<long long>(Time::FixedDeltaTime() * 1e6));
        std::this_thread::sleep_until(next_);
    }
}

int GameSession::End() {
    if (ended_) {
        return code_;
    }
    ended_ = true;
    code_ = windowRun_ ? windowRun_->End() : Application::ExitCode();
    // A failed level is a result of play, not of the program: the code stays as it is. A run
    // that stopped on an error has said why in its one line; no summary follows.
    if (tally_ && (options_.bot || options_.levels) && code_ == 0) {
        std::printf("%s\n", tally_->Summary().c_str());
    }
    if (replayInput_ && replayInput_->HasNextFrame()) {
        std::fprintf(stderr,
                     "sinkhole: the replay ended at frame %zu of %zu: this run took another "
                     "course than the recorded one\n",
                     replayInput_->FramesPlayed(), replayInput_->FrameCount());
        code_ = code_ != 0 ? code_ : 70;
    }
    windowRun_.reset();
    headlessRun_.reset();
    tally_.reset();
    scene_.reset();
    if (recorder_ && !recorder_->Finish()) {
        std::fprintf(stderr, "sinkhole: the recording '%s' could not be written whole\n",
                     options_.record.c_str());
        code_ = code_ != 0 ? code_ : 74;
    }
    Release();
    if (KeyValueStore* current = KeyValueStore::Current()) {
        current->Save();
    }
    KeyValueStore::SetCurrent(nullptr);
    return code_;
}

int RunGame(const Options& options) {
    GameSession session(options);
    if (!session.Begin()) {
        return session.End();
    }
    while (session.Step()) {
        session.Pace();
    }
    return session.End();
}
