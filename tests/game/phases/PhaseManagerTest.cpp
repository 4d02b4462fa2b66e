#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/phases/PhaseManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace platform;
using Game::PhaseController;
using Game::PhaseManager;

namespace {

// A phase that records the manager's calls into a shared journal and ends when told to.
class RecordingPhase : public PhaseController {
  public:
    // Set by the test; the phase never ends on its own, which lets a test choose the moment of a
    // switch.
    bool ended = false;
    int frameTicks = 0;
    int fixedTicks = 0;
    // Owned by the fixture. While it is null, calls are simply not noted.
    std::vector<std::string>* journal = nullptr;

    bool IsEnd() const override { return ended; }
    // The overrides run the base version first, so camera priorities change as in a real phase and
    // the journal only adds a note.
    void Initialize(Game::PhaseUI* ui, Game::PlayerController* player) override {
        PhaseController::Initialize(ui, player);
        Note("init");
    }
    void ManualUpdate() override { ++frameTicks; }
    void ManualFixedUpdate(Utilities::InputController&, Game::PlayerController*) override {
        ++fixedTicks;
    }
    void EnterPhase() override {
        PhaseController::EnterPhase();
        Note("enter");
    }
    void ExitPhase(int priority) override {
        PhaseController::ExitPhase(priority);
        Note("exit " + std::to_string(priority));
    }
    // Sets the inherited camera field directly, since no settings or references are loaded here.
    void UseCamera(VirtualCamera* camera) { _phaseCamera = camera; }

  private:
    void Note(const std::string& what) {
        if (journal != nullptr) {
            journal->push_back(GetGameObject().Name() + " " + what);
        }
    }
};

// A second kind that keeps the base behaviour apart from ending.
class TimedPhase : public PhaseController {
  public:
    // The end is reached in the tick that raises frames to this value, so with 2 the first frame
    // leaves the phase running.
    int endAfterFrames = 1;
    int frames = 0;
    bool IsEnd() const override { return frames >= endAfterFrames; }
    void ManualUpdate() override { ++frames; }
};

class PhaseManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        managerObj = scene.CreateObject("Phases");
        manager = managerObj->AddComponent<PhaseManager>();
    }
    // Phases hang below the manager unless a parent is given, because the manager gathers them
    // from its own hierarchy. Add them before calling Initialize.
    RecordingPhase* AddPhase(const std::string& name, GameObject* parent = nullptr) {
        GameObject* obj =
            scene.CreateObject(name, &(parent != nullptr ? parent : managerObj)->GetTransform());
        auto* phase = obj->AddComponent<RecordingPhase>();
        phase->journal = &journal;
        VirtualCamera* camera = obj->AddComponent<VirtualCamera>();
        // Starting at 1 makes entering visible, since an entered phase raises its camera to 100.
        camera->SetPriority(1);
        phase->UseCamera(camera);
        return phase;
    }
    void Initialize() { manager->Initialize(nullptr, nullptr, nullptr, nullptr); }
    // One frame tick of the level: the manager's tick and, when asked for, the switch.
    void LevelFrame() {
        if (manager->ManualUpdate().NeedsSwitchCurrentPhase) {
            manager->BeforeNext();
            // Next must be skipped after the last phase, because it would stay on that phase and
            // enter it a second time.
            if (!manager->IsAllEnd()) {
                manager->Next();
            }
        }
    }

    Scene scene;
    GameObject* managerObj = nullptr;
    PhaseManager* manager = nullptr;
    Utilities::InputController input;
    std::vector<std::string> journal;
};

TEST_F(PhaseManagerTest, InitializeGathersActivePhasesInHierarchyOrderAndEntersTheFirst) {
    RecordingPhase* a = AddPhase("A");
    RecordingPhase* nested = AddPhase("A1", &a->GetGameObject());
    RecordingPhase* b = AddPhase("B");
    RecordingPhase* hidden = AddPhase("Hidden");
    // The object is hidden before Initialize, which is when the manager looks for active phases.
    hidden->GetGameObject().SetActive(false);
    LogCapture log;
    Initialize();
    EXPECT_EQ(manager->PhaseCount(), 3);
    EXPECT_EQ(manager->CurrentPhaseIndex(), 0);
    EXPECT_EQ(manager->CurrentPhaseController(), a);
    // A nested phase comes right after its parent and before the parent's sibling. All phases are
    // initialized before the first is entered, so entering can count on the others being ready.
    const std::vector<std::string> expected = {"A init", "A1 init", "B init", "A enter"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(log.Texts(LogLevel::Info),
              std::vector<std::string>{"[PhaseManager.BeginPhase] phase: A"});
    EXPECT_EQ(a->PhaseCamera()->Priority(), 100);
    EXPECT_TRUE(a->PhaseCamera()->IsLive());
    EXPECT_EQ(nested->PhaseCamera()->Priority(), 1);
    EXPECT_EQ(b->PhaseCamera()->Priority(), 1);
}

TEST_F(PhaseManagerTest, BeforeInitializeEveryCallDoesNothing) {
    RecordingPhase* a = AddPhase("A");
    // Even a phase that has already ended must not trigger a switch while the manager has not
    // gathered it.
    a->ended = true;
    EXPECT_FALSE(manager->ManualUpdate().NeedsSwitchCurrentPhase);
    manager->ManualFixedUpdate(input);
    manager->BeforeNext();
    manager->Next();
    // -1 means that there is no current phase yet.
    EXPECT_EQ(manager->CurrentPhaseIndex(), -1);
    EXPECT_EQ(a->frameTicks, 0);
    EXPECT_EQ(a->fixedTicks, 0);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PhaseManagerTest, AllEndOnlyCountsTheLastPhase) {
    RecordingPhase* a = AddPhase("A");
    RecordingPhase* b = AddPhase("B");
    Initialize();
    // The first phase has ended but is not the last, so the level must not count as finished.
    a->ended = true;
    EXPECT_FALSE(manager->IsAllEnd());
    manager->BeforeNext();
    manager->Next();
    EXPECT_EQ(manager->CurrentPhaseController(), b);
    EXPECT_FALSE(manager->IsAllEnd());
    b->ended = true;
    EXPECT_TRUE(manager->IsAllEnd());
}

TEST_F(PhaseManagerTest, AnEndedPhaseKeepsFrameTicksButLosesFixedTicks) {
    RecordingPhase* a = AddPhase("A");
    AddPhase("B");
    Initialize();
    manager->ManualFixedUpdate(input);
    EXPECT_FALSE(manager->ManualUpdate().NeedsSwitchCurrentPhase);
    a->ended = true;
    manager->ManualFixedUpdate(input);
    // Both fixed ticks after the end are dropped, so the count stays at the one from before.
    manager->ManualFixedUpdate(input);
    EXPECT_TRUE(manager->ManualUpdate().NeedsSwitchCurrentPhase);
    // The request is repeated on every call until someone carries out the switch; the manager does
    // not move on by itself.
    EXPECT_TRUE(manager->ManualUpdate().NeedsSwitchCurrentPhase);
    EXPECT_EQ(a->fixedTicks, 1);
    // One frame tick before the end and two after it.
    EXPECT_EQ(a->frameTicks, 3);
}

TEST_F(PhaseManagerTest, TheLevelsSwitchExitsThenEntersTheNextAndTheLastOneClears) {
    RecordingPhase* a = AddPhase("A");
    RecordingPhase* b = AddPhase("B");
    Initialize();
    // Drops the entries from Initialize, so the journal holds just the switch.
    journal.clear();
    // The capture starts after Initialize, so the line about beginning phase A is not in it.
    LogCapture log;
    a->ended = true;
    LevelFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A exit 1", "B enter"}));
    EXPECT_EQ(log.Texts(LogLevel::Info),
              std::vector<std::string>{"[PhaseManager.BeginPhase] phase: B"});
    EXPECT_EQ(a->PhaseCamera()->Priority(), 1);
    EXPECT_TRUE(b->PhaseCamera()->IsLive());
    b->ended = true;
    journal.clear();
    LevelFrame();
    EXPECT_EQ(journal, std::vector<std::string>{"B exit 1"});
    EXPECT_TRUE(manager->IsAllEnd());
    // Leaving the last phase does not move the index; it still points at B.
    EXPECT_EQ(manager->CurrentPhaseIndex(), 1);
}

TEST_F(PhaseManagerTest, NextStopsAtTheLastPhaseAndEntersItAgain) {
    AddPhase("A");
    AddPhase("B");
    AddPhase("C");
    Initialize();
    journal.clear();
    // Three phases have indexes 0 to 2, so the third call finds no further phase and stays at 2.
    const std::vector<int> expectedIndex = {1, 2, 2};
    for (int expected : expectedIndex) {
        manager->Next();
        EXPECT_EQ(manager->CurrentPhaseIndex(), expected);
    }
    // No exit appears, because leaving a phase is the job of BeforeNext, which is not called here.
    EXPECT_EQ(journal, (std::vector<std::string>{"B enter", "C enter", "C enter"}));
}

TEST_F(PhaseManagerTest, ASinglePhaseClearsAsSoonAsItEnds) {
    GameObject* obj = scene.CreateObject("Only", &managerObj->GetTransform());
    auto* only = obj->AddComponent<TimedPhase>();
    only->endAfterFrames = 2;
    // Created before Initialize, because entering the phase there is what logs the missing camera.
    LogCapture log;
    Initialize();
    EXPECT_FALSE(manager->IsAllEnd());
    LevelFrame();
    EXPECT_FALSE(manager->IsAllEnd());
    LevelFrame();
    // The manager ticks the phase before asking whether it has ended, so the second frame both
    // reaches the limit and runs the exit.
    EXPECT_TRUE(manager->IsAllEnd());
    // A phase without a camera is told about once, not on every call.
    EXPECT_EQ(log.Count("[PhaseController.EnterPhase] phase Only has no phase camera"), 1);
    // The exit stays silent because the same phase already warned when it was entered.
    EXPECT_EQ(log.Count("[PhaseController.ExitPhase] phase Only has no phase camera"), 0);
}

TEST_F(PhaseManagerTest, AManagerWithoutPhasesLogsAndStaysHarmless) {
    LogCapture log;
    Initialize();
    EXPECT_EQ(log.Count("[PhaseManager.Initialize] Phases has no active phase"), 1);
    EXPECT_FALSE(manager->ManualUpdate().NeedsSwitchCurrentPhase);
    manager->ManualFixedUpdate(input);
    manager->BeforeNext();
    manager->Next();
    // Without phases nothing can have ended, so an empty manager does not report a finished level.
    EXPECT_FALSE(manager->IsAllEnd());
    EXPECT_EQ(manager->CurrentPhaseController(), nullptr);
}

}  // namespace
