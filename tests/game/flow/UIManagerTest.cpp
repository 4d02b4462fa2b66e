// The level UI's manager, headless over a small UI tree; then the main scene's UI prefab drawn
// by GL in an off-screen window at 540 x 960 (half the 1080 x 1920 layout) and read back:
// where its pieces sit, and a result picture popping in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "game/flow/UIManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/GlUiBackend.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRenderSystem.h"
#include "tests/support/OffscreenGl.h"

using namespace platform;

namespace {

// The tests count a frame of this length as one fixed step, and turn durations into frames by
// dividing by it: 2.5 s is 125 frames.
constexpr float kStep = 0.02f;

// A minimal level UI: two result pictures under their animators, the countdown and hint
// groups and, unless left out, a retry button.
std::string SmallUi(bool withButton, const std::string& managerFields = "") {
    // Only the manager's reference depends on the flag. The Retry object is in the tree either
    // way, so a test can click a button the manager does not know.
    const std::string button = withButton ? R"(, "_retryButton": {"ref": "Retry"})" : std::string();
    // The extra fields are pasted straight after the manager's last field, inside its braces, so a
    // caller's text must begin with a comma. References are paths below the root, such as
    // Countdown/Text.
    return R"({"name": "UI", "components": [{"type": "Canvas"}, {"type": "UIManager",
        "_completedLevelAnimation": {"ref": "Cleared"}, "_failedLevelAnimation": {"ref": "Failed"},
        "_countdownRootObj": {"ref": "Countdown"}, "_countdownText": {"ref": "Countdown/Text"},
        "_holdToShootRootObj": {"ref": "Hint"})" +
           button + managerFields + R"(}],
      "children": [
        {"name": "Countdown", "children": [{"name": "Text", "components": [{"type": "Text",
            "_text": "0:30"}]}]},
        {"name": "Hint"},
        {"name": "Cleared", "components": [{"type": "LevelResultUIAnimation",
            "levelCompleteImg": {"ref": "Cleared/Picture"}}],
         "children": [{"name": "Picture", "components": [{"type": "Image"}]}]},
        {"name": "Failed", "components": [{"type": "LevelResultUIAnimation",
            "levelCompleteImg": {"ref": "Failed/Picture"}}],
         "children": [{"name": "Picture", "components": [{"type": "Image"}]}]},
        {"name": "Retry", "components": [{"type": "Image"}, {"type": "Button"}]}]})";
}

class UIManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterAllComponents(); }

    // Builds into whatever scene the fixture holds at the moment, so tests that run a table
    // replace the scene first. A build error is recorded but does not stop the test, and the
    // result may be null, so callers check it before use.
    UIManager* Build(bool withButton = true, const std::string& managerFields = "") {
        BuildReport report;
        GameObject* root =
            Templates::Build(*scene, nlohmann::json::parse(SmallUi(withButton, managerFields)),
                             "<test>", nullptr, nullptr, &report);
        EXPECT_EQ(report.errors, 0);
        return root != nullptr ? root->GetComponent<UIManager>() : nullptr;
    }
    // The path is dereferenced unchecked, so the result must be Cleared or Failed and the tree
    // must be built. The lookup has to find hidden pictures too, since the tests ask whether they
    // are hidden.
    GameObject& Picture(const std::string& result) {
        return *scene->Find("UI/" + result + "/Picture");
    }
    Button& RetryButton() { return *scene->Find("UI/Retry")->GetComponent<Button>(); }

    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
};

TEST_F(UIManagerTest, EachPressOfTheRetryButtonIsARequestForOneFixedStep) {
    struct Case {
        const char* name;
        // Button clicks before each fixed step.
        std::vector<int> clicks;
        std::vector<bool> requested;
    };
    const Case cases[] = {
        {"one press", {1, 0, 0}, {true, false, false}},
        {"two presses in one step count once", {2, 0, 0}, {true, false, false}},
        {"presses a step apart", {1, 0, 1, 0}, {true, false, true, false}},
        // The second press lands while the first is still seen: one request, and the flag
        // is not left up for later presses.
        {"presses in consecutive steps", {1, 1, 0, 1, 0}, {true, false, false, true, false}},
        {"no press", {0, 0}, {false, false}},
    };
    for (const Case& c : cases) {
        // A new scene and manager per case, so that a press still pending at the end of one row
        // cannot show up in the next.
        scene = std::make_unique<Scene>();
        UIManager* ui = Build();
        ASSERT_NE(ui, nullptr);
        for (size_t step = 0; step < c.clicks.size(); ++step) {
            for (int i = 0; i < c.clicks[step]; ++i) {
                // The clicks come before the frame and the flag is read after it. Two clicks ahead
                // of step 0 thus give true for that step and false for the next two, not one
                // request per click.
                RetryButton().Click();
            }
            scene->RunFrame(kStep);
            EXPECT_EQ(ui->IsClickedRetryButton(), c.requested[step]) << c.name << ", step " << step;
        }
    }
}

TEST_F(UIManagerTest, WithoutARetryButtonItWorksAndNeverAsksForARetry) {
    // The capture opens before the build, so an error logged about the missing button while the UI
    // is being set up would count as well.
    LogCapture log;
    UIManager* ui = Build(false);
    ASSERT_NE(ui, nullptr);
    RetryButton().Click();  // a button the manager was not given
    for (int i = 0; i < 5; ++i) {
        scene->RunFrame(kStep);
        EXPECT_FALSE(ui->IsClickedRetryButton());
    }
    // No frame runs between starting the sequence and the check: the result must show its picture
    // in the part that runs at once, before its first wait.
    ui->StartSequence(ui->FailedLevel());
    EXPECT_TRUE(Picture("Failed").ActiveSelf());
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

TEST_F(UIManagerTest, TheButtonCallsTheManagerOnlyWhileItLives) {
    UIManager* ui = Build();
    ASSERT_NE(ui, nullptr);
    // Exactly one listener: the manager has hooked itself up during the build, and a second hook
    // would call it twice for one press.
    EXPECT_EQ(RetryButton().OnClick().Count(), 1u);
    // The button outlives the manager here, so a listener left behind would call into a destroyed
    // object. The frame that follows lets the destruction take effect before the list is looked
    // at.
    scene->Destroy(ui);
    scene->RunFrame(kStep);
    EXPECT_TRUE(RetryButton().OnClick().Empty());
}

TEST_F(UIManagerTest, InitializeHidesBothResultPicturesAndResetsTheirPops) {
    UIManager* ui = Build();
    ASSERT_NE(ui, nullptr);
    // The tree does not mark the pictures as inactive, so it is the components that hide them
    // during the build, before a frame has run.
    EXPECT_FALSE(Picture("Cleared").ActiveSelf()) << "hidden from the start";
    EXPECT_FALSE(Picture("Failed").ActiveSelf());

    // The pops are started directly, without a result sequence, and run for a tenth of a second.
    // That gives Initialize shown pictures and running animations to undo; on untouched ones the
    // checks below would pass without it.
    ui->CompletedLevelAnimation()->BeginAnimation();
    ui->FailedLevelAnimation()->BeginAnimation();
    scene->RunFrame(0.1f);
    ASSERT_TRUE(Picture("Cleared").ActiveSelf());
    ui->Initialize();
    for (const char* result : {"Cleared", "Failed"}) {
        EXPECT_FALSE(Picture(result).ActiveSelf()) << result;
        EXPECT_EQ(Picture(result).GetTransform().LocalScale(), Vector3(1.0f, 1.0f, 1.0f)) << result;
    }
    EXPECT_FALSE(ui->CompletedLevelAnimation()->IsPlayingAnim());
    EXPECT_FALSE(ui->FailedLevelAnimation()->IsPlayingAnim());
}

TEST_F(UIManagerTest, AResultShowsItsPictureAndEndsAfterItsDisplayTime) {
    struct Case {
        const char* name;
        bool cleared;
        std::string fields;
        float seconds;
    };
    const Case cases[] = {
        {"cleared, default", true, "", 2.5f},
        {"failed, default", false, "", 2.0f},
        {"cleared, from data", true, R"(, "_keepCompletedLevelDuration": 1)", 1.0f},
        {"failed, from data", false, R"(, "_keepFailedLevelDuration": 0.5)", 0.5f},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<Scene>();
        // The clock is static and outlives the scene, so it is reset along with it to start each
        // case from the same time.
        Time::Reset();
        UIManager* ui = Build(true, c.fields);
        ASSERT_NE(ui, nullptr);
        const std::string shown = c.cleared ? "Cleared" : "Failed";
        const std::string other = c.cleared ? "Failed" : "Cleared";
        // The hint is turned on first so that finding it hidden afterwards is the work of the
        // result.
        ui->ShowHoldToShootText();
        SequenceHandle result =
            ui->StartSequence(c.cleared ? ui->CompletedLevel() : ui->FailedLevel());
        // Still before the first frame. This also fixes that a manager given no badge delay shows
        // the cleared picture at once.
        EXPECT_TRUE(Picture(shown).ActiveSelf()) << c.name;
        EXPECT_FALSE(Picture(other).ActiveSelf()) << c.name;
        EXPECT_FALSE(scene->Find("UI/Hint")->ActiveSelf()) << c.name << ": no hint over a result";

        // Rounded, not truncated, because 0.02 has no exact float and a quotient just under a
        // whole number would lose a step. The four cases give 125, 100, 50 and 25 steps.
        const int steps = static_cast<int>(std::lround(c.seconds / kStep));
        // Stops one frame short to pin the end to a single step: with 0.5 s the sequence must
        // still be waiting after 24 frames and be done after the 25th.
        for (int i = 0; i < steps - 1; ++i) {
            scene->RunFrame(kStep);
        }
        EXPECT_FALSE(result.IsDone()) << c.name << ": still waiting one step before the end";
        scene->RunFrame(kStep);
        EXPECT_TRUE(result.IsDone()) << c.name;
        scene->RunFrame(kStep);
        EXPECT_TRUE(Picture(shown).ActiveSelf()) << c.name << ": stays up until Initialize";
        // The pop must have settled by now even in the shortest case, which has run 26 frames, or
        // 0.52 s.
        EXPECT_FLOAT_EQ(Picture(shown).GetTransform().LocalScale().x, 1.0f) << c.name;
    }
}

// The cleared badge may wait so the enemy is seen breaking; the result lasts as long as ever.
TEST_F(UIManagerTest, TheClearedBadgeWaitsItsDelayWithinTheSameDisplayTime) {
    struct Case {
        float delay;
        float shownAfter;  // seconds until the badge is up
    };
    // An ordinary delay, one longer than the display time and a negative one. 5 s is cut to the
    // 2.5 s the result lasts, so the badge comes up on the very step the result ends, and -1
    // counts as no delay.
    for (const Case& c : {Case{0.9f, 0.9f}, Case{5.0f, 2.5f}, Case{-1.0f, 0.0f}}) {
        scene = std::make_unique<Scene>();
        Time::Reset();
        // The number is written in plain decimal form, such as 0.900000, which JSON accepts.
        UIManager* ui = Build(true, R"(, "_completedBadgeDelay": )" + std::to_string(c.delay));
        ASSERT_NE(ui, nullptr);
        SequenceHandle result = ui->StartSequence(ui->CompletedLevel());
        const int badgeSteps = static_cast<int>(std::lround(c.shownAfter / kStep));
        const int endSteps = static_cast<int>(std::lround(2.5f / kStep));
        // The checks come before the frame, so step is the number of frames already run and step 0
        // looks at the state right after the start. For 0.9 s the badge must be down through step
        // 44 and up from step 45, while the end stays at step 125.
        for (int step = 0; step <= endSteps; ++step) {
            EXPECT_EQ(Picture("Cleared").ActiveSelf(), step >= badgeSteps)
                << "delay " << c.delay << ", step " << step;
            EXPECT_EQ(result.IsDone(), step >= endSteps)
                << "delay " << c.delay << ", step " << step;
            scene->RunFrame(kStep);
        }
    }
}

TEST_F(UIManagerTest, TheCollectingAndAttackingPhasesDriveCountdownAndHint) {
    UIManager* ui = Build();
    ASSERT_NE(ui, nullptr);
    ui->SetCountdownText("0:25");
    EXPECT_EQ(ui->CountdownText()->GetText(), "0:25");
    // Each widget is hidden before it is shown, so that the show call has a change to make and
    // cannot pass on the starting state.
    ui->HideCountdown();
    EXPECT_FALSE(scene->Find("UI/Countdown")->ActiveSelf());
    ui->ShowCountdown();
    EXPECT_TRUE(scene->Find("UI/Countdown")->ActiveSelf());
    ui->HideHoldToShootText();
    EXPECT_FALSE(scene->Find("UI/Hint")->ActiveSelf());
    ui->ShowHoldToShootText();
    EXPECT_TRUE(scene->Find("UI/Hint")->ActiveSelf());
}

TEST_F(UIManagerTest, MissingWidgetsAreLoggedAndNothingBreaks) {
    LogCapture log;
    BuildReport report;
    // The manager stands alone here, with no canvas, no widgets and no references, so each call
    // below meets a missing one.
    GameObject* root = Templates::Build(
        *scene, nlohmann::json::parse(R"({"name": "UI", "components": [{"type": "UIManager"}]})"),
        "<test>", nullptr, nullptr, &report);
    ASSERT_NE(root, nullptr);
    UIManager* ui = root->GetComponent<UIManager>();
    ui->SetCountdownText("0:10");
    ui->ShowCountdown();
    ui->HideHoldToShootText();
    SequenceHandle result = ui->StartSequence(ui->CompletedLevel());
    // The limit of 200 frames is 4 s, well over the default 2.5 s, so a wait that never ended
    // would fail the check below instead of hanging the run.
    for (int i = 0; i < 200 && !result.IsDone(); ++i) {
        scene->RunFrame(kStep);
    }
    EXPECT_TRUE(result.IsDone()) << "the wait still ends";
    // Each call logs once under its own name, which tells a maintainer which widget was missed.
    // The sequence too must log once in all, not on every frame it waits.
    EXPECT_EQ(log.Count("[UIManager.SetCountdownText]"), 1);
    EXPECT_EQ(log.Count("[UIManager.ShowCountdown]"), 1);
    EXPECT_EQ(log.Count("[UIManager.HideHoldToShootText]"), 1);
    EXPECT_EQ(log.Count("[UIManager.CompletedLevel]"), 1);
}

// The real prefab, as the main scene instances it.
TEST_F(UIManagerTest, TheMainScenesUiPrefabIsWiredAndStartsAsALevelBegins) {
    AssetDatabase::SetRoot(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets");
    LogCapture log;
    std::string error;
    BuildReport report;
    ASSERT_TRUE(Templates::LoadScene(*scene, "Scenes/Main", &error, &report)) << error;
    EXPECT_EQ(report.errors, 0) << "every reference, Main's to the manager included, resolves";
    UIManager* ui = scene->FindObjectOfType<UIManager>();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(&ui->GetGameObject(), scene->Find("UI"));
    ASSERT_NE(ui->CompletedLevelAnimation(), nullptr);
    ASSERT_NE(ui->FailedLevelAnimation(), nullptr);
    ASSERT_NE(ui->CountdownText(), nullptr);
    ASSERT_NE(ui->RetryButton(), nullptr);
    // Checked before the first frame, so the pictures cannot flash up as the level opens.
    EXPECT_FALSE(ui->CompletedLevelAnimation()->levelCompleteImg->GetGameObject().ActiveSelf());
    EXPECT_FALSE(ui->FailedLevelAnimation()->levelCompleteImg->GetGameObject().ActiveSelf());
    EXPECT_TRUE(ui->CountdownRoot()->ActiveSelf());
    EXPECT_FALSE(ui->HoldToShootRoot()->ActiveSelf()) << "the hint waits for the attack";
    EXPECT_FLOAT_EQ(ui->KeepCompletedLevelDuration(), 2.5f);
    EXPECT_FLOAT_EQ(ui->KeepFailedLevelDuration(), 2.0f);
    ui->RetryButton()->Click();
    scene->RunFrame(kStep);
    EXPECT_TRUE(ui->IsClickedRetryButton()) << "the prefab's button reaches the manager";
    // The whole main scene runs here, so errors from its other parts may be captured too. Only
    // lines that mention UI fail this test.
    for (const std::string& line : log.Texts(LogLevel::Error)) {
        EXPECT_EQ(line.find("UI"), std::string::npos) << line;
    }
}

}  // namespace

namespace {

using Frame = testsupport::Picture;
using testsupport::Rgba;

// The span from the first to the last pixel of a screen row for which the test holds; 0 for none.
template <class F>
int RowSpan(const Frame& frame, int y, F&& test) {
    // -1 marks that no pixel has matched yet. Pixels between the first and last match count even
    // when they fail the test, so a white rim with a coloured middle is measured over its full
    // width: matches at 10 and 20 alone give 11.
    int first = -1;
    int last = -1;
    for (int x = 0; x < frame.Width(); ++x) {
        if (test(frame.AtScreen(x, y))) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// Compares channel by channel and ignores alpha. With the default tolerance a red of 89 matches 75
// to 103, which leaves room for blending and rounding in the drawn image.
bool Near(const Rgba& p, const Rgba& q, int tolerance = 14) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance;
}

const Rgba kSky{89, 166, 224};        // the camera's clear colour
const Rgba kCountdown{255, 138, 43};  // the countdown pill
const Rgba kRetry{53, 167, 255};      // the retry disc
const Rgba kHint{255, 79, 123};       // the hold-to-shoot pill
// Strict enough to leave out the blended edges of letters. Each of the four colours above has a
// channel far below the limit, so none of them is counted as ink.
bool White(const Rgba& p) {
    return p.r > 235 && p.g > 235 && p.b > 235;
}

class UIManagerScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without a usable GL window the tests are skipped, not failed. TearDown still runs after
        // a skip, which is why it asks whether the window is open.
        if (const std::string why = gl.Open(540, 960); !why.empty()) {
            GTEST_SKIP() << why;
        }
        ASSERT_NE(Font::Default(), nullptr) << "the shipped font is missing from assets/Fonts";

        RegisterAllComponents();
        AssetDatabase::SetRoot(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets");
        // The GL backends are made only after the window has opened, since creating GL objects
        // needs a current context.
        scene.GetOrAddSystem<RenderSystem>()->SetBackend(std::make_unique<GlRenderBackend>(512));
        GameObject* cam = scene.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        // The background is set from the same constant the pixel checks compare with, so an
        // uncovered spot is recognised by its colour.
        cam->AddComponent<Camera>()->SetBackgroundColor(
            Color(kSky.r / 255.0f, kSky.g / 255.0f, kSky.b / 255.0f));
        std::string error;
        BuildReport report;
        GameObject* root = Templates::Instantiate(scene, "Prefabs/UI", nullptr, &error, &report);
        ASSERT_NE(root, nullptr) << error;
        ASSERT_EQ(report.errors, 0);
        UiRenderSystem::Ensure(scene)->SetBackend(std::make_unique<GlUiBackend>());
        ui = root->GetComponent<UIManager>();
        ASSERT_NE(ui, nullptr);
    }
    void TearDown() override {
        // The scene is a member and outlives this call, so its UI backend is dropped by hand while
        // the GL context still exists to release its resources.
        if (gl.Window().IsOpen()) {
            UiRenderSystem::Ensure(scene)->SetBackend(nullptr);
        }
        gl.Close();
    }

    // Runs a frame, keeps its PNG and reads it back.
    Frame Shoot(float dt, const std::string& name) {
        scene.RunFrame(dt);
        Frame frame;
        // The pixels are read before the swap, because the back buffer's contents are undefined
        // after it.
        EXPECT_TRUE(frame.Capture());
        gl.SaveAndSwap(name + ".png");
        return frame;
    }
    // The path is relative to the UI root. A missing object records a failure and gives an empty
    // rectangle, so the test goes on to its other checks instead of crashing.
    Rect ScreenRectOf(const std::string& path) {
        GameObject* object = scene.Find("UI/" + path);
        EXPECT_NE(object, nullptr) << path;
        return object != nullptr ? object->GetComponent<RectTransform>()->ScreenRect() : Rect{};
    }

    testsupport::OffscreenGl gl;
    Scene scene;
    UIManager* ui = nullptr;
};

// Rectangles are in pixels with y counted up from the bottom of the screen. Half a pixel of slack
// covers layout values that fall between pixels.
void ExpectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.x, x, 0.5f) << what;
    EXPECT_NEAR(r.y, y, 0.5f) << what;
    EXPECT_NEAR(r.width, w, 0.5f) << what;
    EXPECT_NEAR(r.height, h, 0.5f) << what;
}

TEST_F(UIManagerScreenshotTest, ScreenshotShowsTheHudWhereThePhoneLayoutPutsIt) {
    ui->SetCountdownText("0:25");
    ui->ShowHoldToShootText();
    const Frame frame = Shoot(0.02f, "hud");
    // The positions below are pixels of a 540 x 960 image, so a frame of another size ends the
    // test here.
    ASSERT_EQ(frame.Width(), 540);
    ASSERT_EQ(frame.Height(), 960);

    // Half the layout's units: the countdown 230 x 88 px hanging 8 px below the top's safe
    // area (96 units, 48 px).
    ExpectRect(ScreenRectOf("Countdown"), 165, 816, 210, 88, "countdown");
    // The pill covers x 165 to 375 and y 816 to 904: its top is 960 - 48 - 8. The probe is 15 px
    // inside the right end, clear of the digits.
    EXPECT_TRUE(Near(frame.AtScreen(360, 850), kCountdown)) << "right of the countdown's digits";
    // Under the pill's lower edge at 816 and to the right of the level pill, which ends at 352.5,
    // so nothing but background belongs here.
    EXPECT_TRUE(Near(frame.AtScreen(365, 796), kSky)) << "below the countdown, by the level pill";
    EXPECT_TRUE(Near(frame.AtScreen(270, 940), kSky)) << "the safe area shows the scene";
    // The level pill under it: "LEVEL n" over a solid plate, the growth bar below the words.
    ExpectRect(ScreenRectOf("Level"), 187.5f, 753, 165, 52, "level");
    // Its digits: white ink over the pill's middle.
    EXPECT_GT(frame.Count(230, 826, 360, 891, White), 250);

    // The score pill in the top left, the retry disc in the top right corner.
    ExpectRect(ScreenRectOf("Score"), 18, 833, 125, 62, "score");
    ExpectRect(ScreenRectOf("RetryButton"), 442, 828, 78, 78, "retry");
    // The disc's centre is (481, 867) and its radius 39, so this point, 31 px to the left, is on
    // the disc but beside the arrow.
    EXPECT_TRUE(Near(frame.AtScreen(450, 867), kRetry, 20)) << "left part of the retry disc";
    // About 52 px from the centre, well outside the radius of 39: a square drawn in place of the
    // disc would come close to this point.
    EXPECT_TRUE(Near(frame.AtScreen(441, 901), kSky)) << "the disc's corner shows the scene";
    EXPECT_GT(frame.Count(455, 841, 510, 894, White), 120) << "the circle arrow";

    // The hint pill centred 150 px above the bottom, in pink with white letters.
    ExpectRect(ScreenRectOf("HoldToShoot"), 70, 150, 400, 75, "hint");
    EXPECT_TRUE(Near(frame.AtScreen(85, 187), kHint)) << "left end of the hint";
    EXPECT_GT(frame.Count(170, 160, 440, 215, White), 600) << "the hint's words";

    // No result picture before a result.
    EXPECT_FALSE(ui->CompletedLevelAnimation()->levelCompleteImg->GetGameObject().ActiveSelf());
    EXPECT_FALSE(ui->FailedLevelAnimation()->levelCompleteImg->GetGameObject().ActiveSelf());
    // The box lies between the top of the hint at 225 and the bottom of the level pill at 753,
    // where only a result picture could put white.
    EXPECT_EQ(frame.Count(150, 300, 390, 700, White), 0) << "nothing white mid-screen";
}

// The badge's white rim, measured along the row through its centre (20 units above the
// picture's centre).
int BadgeSpan(const Frame& frame, const Rect& picture) {
    // Pixels per layout unit, taking the picture as 520 units high. For a picture 260 px high that
    // is 0.5, so the measured row is 130 + 10 px above its lower edge. The row comes from the
    // resting rectangle and does not follow the scale.
    const float unit = picture.height / 520.0f;
    return RowSpan(frame, static_cast<int>(picture.y + picture.height * 0.5f + 20.0f * unit),
                   White);
}

// The name does three jobs: it is the test's suffix, the prefix of the saved images and, with
// Level added, the name of the object in the prefab. It must match the prefab.
struct PopCase {
    const char* name;
    bool cleared;
};
// GoogleTest finds this by argument type, so it must stay in the namespace of PopCase. Without it
// a failing case would be printed as raw bytes.
void PrintTo(const PopCase& c, std::ostream* os) {
    *os << c.name;
}

class UIManagerPopScreenshotTest : public UIManagerScreenshotTest,
                                   public ::testing::WithParamInterface<PopCase> {};

TEST_P(UIManagerPopScreenshotTest, ScreenshotTheResultPicturePopsInOnItsSchedule) {
    const PopCase& c = GetParam();
    const std::string name = c.name;
    const Frame before = Shoot(0.02f, name + "-before");
    EXPECT_EQ(before.Count(100, 250, 440, 750, White), 0) << "hidden before the result";

    ui->StartSequence(c.cleared ? ui->CompletedLevel() : ui->FailedLevel());
    Utilities::LevelResultUIAnimation* pop =
        c.cleared ? ui->CompletedLevelAnimation() : ui->FailedLevelAnimation();
    // The cleared badge waits its delay (the enemy breaks meanwhile), then pops the same way.
    const float delay = c.cleared ? ui->CompletedBadgeDelay() : 0.0f;
    if (delay > 0.0f) {
        // Runs one frame fewer than the delay needs. A delay of 0.9 s is 45 steps: 44 pass here,
        // the picture is checked while still hidden, and the last frame below starts the pop.
        const int steps = static_cast<int>(std::lround(delay / 0.02f));
        for (int i = 0; i + 1 < steps; ++i) {
            scene.RunFrame(0.02f);
        }
        EXPECT_FALSE(pop->IsPlayingAnim());
        // A frame of zero length draws the current moment without using up any of the delay.
        const Frame waiting = Shoot(0.0f, name + "-waiting");
        EXPECT_EQ(waiting.Count(100, 250, 440, 750, White), 0) << "no badge during the delay";
        scene.RunFrame(0.02f);
    }
    ASSERT_TRUE(pop->IsPlayingAnim());
    // Taken as the pop starts. The expected widths below are this rectangle's times the scale, so
    // it has to be the picture's size at scale 1.
    const Rect rest = ScreenRectOf(name + "Level/Picture");
    ASSERT_GT(rest.width, 0.0f);

    struct Moment {
        float dt;
        const char* name;
        float scale;
    };
    // 0.04 s in (p = 0.2, eased 0.36), the peak at 0.25 s, the hold's end at 0.3 s, then at
    // rest at 1 s.
    const Moment moments[] = {
        {0.04f, "start", 1.36f},
        {0.21f, "peak", 2.0f},
        {0.05f, "hold", 2.0f},
        {0.70f, "rest", 1.0f},
    };
    // The badge takes 420 of the picture's 520 units in width. A picture 260 px wide gives 210 px
    // at rest and 420 px at the peak, which still fits the 540 px screen.
    const float restSpan = rest.width * 420.0f / 520.0f;
    // The times are increments that add up to 0.04, 0.25, 0.3 and 1 s, so the order of the moments
    // matters. The first scale is 1 + 0.36, where 0.36 is 1 - 0.8 * 0.8.
    for (const Moment& m : moments) {
        const Frame frame = Shoot(m.dt, name + "-" + m.name);
        // Read after the frame was drawn, so the scale and the pixels belong to the same moment.
        const float s = pop->levelCompleteImg->GetTransform().LocalScale().x;
        EXPECT_NEAR(s, m.scale, 0.02f) << m.name;
        // The drawn badge follows the scale; at the peak it nearly fills the screen's width.
        EXPECT_NEAR(BadgeSpan(frame, rest), restSpan * m.scale, 6.0f) << m.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Results, UIManagerPopScreenshotTest,
                         ::testing::Values(PopCase{"Completed", true}, PopCase{"Failed", false}),
                         [](const ::testing::TestParamInfo<PopCase>& paramInfo) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the list and hold only letters, digits or underscores.
                             return std::string(paramInfo.param.name);
                         });

}  // namespace

namespace {

// Strict comparisons, so rectangles that only share an edge do not overlap: x spans of 0 to 10 and
// 10 to 20 are apart.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

}  // namespace

TEST(UILayoutTest, TheHudStaysOnScreenAndApartFromTallPhonesToTabletsAndLandscape) {
    RegisterAllComponents();
    AssetDatabase::SetRoot(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets");
    struct Shape {
        int width;
        int height;
    };
    // 1:3 and 9:20 phones, the 9:16 default, a 3:4 tablet, a landscape window.
    const std::vector<Shape> shapes = {{300, 900}, {400, 900}, {540, 960}, {900, 1200}, {900, 500}};
    // The order is relied on further down: the hints are read as entries 4 and 5, and the pair
    // that may overlap is recognised only with DragHint first.
    const std::vector<std::string> parts = {"Score",       "Countdown", "Level",
                                            "RetryButton", "DragHint",  "HoldToShoot"};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(::testing::Message() << shape.width << " x " << shape.height);
        // The size is set before the prefab is instantiated, because the layout is read back
        // without running a frame. No window or GL is needed for this.
        Screen::SetSize(shape.width, shape.height);
        Scene scene;
        std::string error;
        GameObject* root = Templates::Instantiate(scene, "Prefabs/UI", nullptr, &error);
        ASSERT_NE(root, nullptr) << error;
        std::vector<Rect> rects;
        for (const std::string& part : parts) {
            GameObject* object = scene.Find("UI/" + part);
            ASSERT_NE(object, nullptr) << part;
            const Rect r = object->GetComponent<RectTransform>()->ScreenRect();
            EXPECT_GE(r.x, 0.0f) << part;
            EXPECT_GE(r.y, 0.0f) << part;
            EXPECT_LE(r.x + r.width, static_cast<float>(shape.width)) << part;
            EXPECT_LE(r.y + r.height, static_cast<float>(shape.height)) << part;
            // Big enough to read and to hit with a finger on the smallest screen.
            EXPECT_GE(r.height, 0.025f * static_cast<float>(shape.height)) << part;
            // Kept in the order of the part names, so one index serves both lists.
            rects.push_back(r);
        }
        // Every part sits below the top's safe area (the notch of a phone).
        const float inset =
            root->GetComponent<Canvas>()->TopInset() * root->GetComponent<Canvas>()->ScaleFactor();
        ASSERT_GT(inset, 0.0f) << "the shipped UI keeps room for a notch";
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_LE(rects[i].y + rects[i].height, static_cast<float>(shape.height) - inset)
                << parts[i] << " reaches into the safe area";
        }
        // The two hints take turns; everything else is up together.
        for (size_t i = 0; i < parts.size(); ++i) {
            // Starting after i visits each pair once and keeps a part from being compared with
            // itself.
            for (size_t j = i + 1; j < parts.size(); ++j) {
                if (parts[i] == "DragHint" && parts[j] == "HoldToShoot") {
                    continue;
                }
                EXPECT_FALSE(Overlap(rects[i], rects[j])) << parts[i] << " over " << parts[j];
            }
        }
        // The hole sits at the middle of the screen, a tenth of the height across at the start;
        // neither hint may cover it.
        const float h = static_cast<float>(shape.height);
        // A square of a fifth of the height, centred on the screen. At 540 x 960 it starts at
        // (174, 384) and is 192 px wide and high.
        const Rect hole{static_cast<float>(shape.width) / 2.0f - 0.1f * h, 0.4f * h, 0.2f * h,
                        0.2f * h};
        EXPECT_FALSE(Overlap(rects[4], hole)) << "drag hint over the hole";
        EXPECT_FALSE(Overlap(rects[5], hole)) << "hold hint over the hole";
    }
}
