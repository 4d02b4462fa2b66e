// The shipped main scene's sound bindings, played headless on a scripted sound platform: the
// bot's swallows pop on effect channels, the clear plays the fanfare, the music starts with the
// level, and the player's mute choice outlives a restart.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "game/bot/BotPlayer.h"
#include "game/flow/Main.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "services/audio/MuteToggle.h"
#include "services/audio/SoundManager.h"
#include "tests/services/audio/ScriptedSoundPlatform.h"
#include "tests/support/GameData.h"
#include "tests/support/MainScene.h"
#include "tests/support/TempDir.h"

using namespace platform;
using Plovex::SoundManager;

namespace {

// 0.020002 s, a hair over the 0.02 s step, so that rounding can't leave a frame just short of one.
constexpr float kTick = 0.02f * 1.0001f;

// Boots the real main scene over temporary asset and data folders. Those folders last for the
// whole test, while Boot replaces the scene, so a second Boot acts as a new launch on the same
// saved data.
class SoundSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAllComponents();
        testsupport::UseShippedAssets(assets, data);
        testsupport::PlayLevel01Only(assets);
        // The scripted platform must be current before Boot, since the scene creates its sound
        // manager while it is built.
        sound = std::make_shared<soundtest::ScriptedSoundPlatform>();
        for (const char* name : {"Pop1", "Pop2", "Pop3", "Pop4", "Pop5", "LevelUp", "Shot", "Hit",
                                 "Cleared", "Failed", "Tap", "Music"}) {
            sound->AddClip(std::string("Audio/") + name, 0.3f);
        }
        Plovex::SoundPlatform::SetCurrent(sound);
    }
    void TearDown() override { scene.reset(); }

    void Boot(bool withBot) {
        // The old scene goes before its sources are dropped and before the next manager takes over
        // as the instance.
        scene.reset();
        sound->sources.clear();
        scene = std::make_unique<Scene>();
        // A fatal failure inside a helper only returns from that helper; this wrapper makes Boot
        // return too, so the lookups below don't run on a half-built scene.
        ASSERT_NO_FATAL_FAILURE(testsupport::BootMainScene(
            *scene, withBot ? std::optional(Game::BotStrength::Full) : std::nullopt));
        main = scene->FindObjectOfType<Main>();
        manager = SoundManager::Instance();
        ASSERT_NE(manager, nullptr);
    }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Sound time moves before the frame, so the manager's update in that frame already
            // sees the clips that have ended.
            sound->Advance(kTick);
            scene->RunFrame(kTick);
        }
    }
    GameState State() const {
        // Before the game has made its state machine the answer is None, which lets a loop poll
        // the state from the first tick.
        return main->GameStateMachineOf() != nullptr ? main->GameStateMachineOf()->CurrentState()
                                                     : GameState::None;
    }
    // The clips a channel's source has played, by path, in order.
    std::vector<std::string> Played(const SoundManager::Channel* channel) const {
        std::vector<std::string> paths;
        for (const auto* clip :
             static_cast<const soundtest::ScriptedSource&>(channel->Source()).played) {
            paths.push_back(sound->PathOf(clip));
        }
        return paths;
    }
    // A running total since the last Boot, not what sounds now: sources keep their history, and
    // Boot starts with new ones. An effect may land on any channel, so the histories of all of
    // them are searched.
    int EffectPlays(const std::string& path) const {
        int plays = 0;
        for (int i = 0; i < manager->SeChannelCount(); ++i) {
            for (const std::string& played : Played(manager->SeChannel(i))) {
                plays += played == path ? 1 : 0;
            }
        }
        return plays;
    }
    int MusicPlays(const std::string& path) const {
        int plays = 0;
        // The manager has two music channels and alternates between them, so a track may be found
        // on either.
        for (int i = 0; i < 2; ++i) {
            for (const std::string& played : Played(manager->BgmChannel(i))) {
                plays += played == path ? 1 : 0;
            }
        }
        return plays;
    }
    Button& SoundButton() const { return *scene->Find("UI/SoundButton")->GetComponent<Button>(); }

    testsupport::TempDir assets;
    testsupport::TempDir data;
    std::shared_ptr<soundtest::ScriptedSoundPlatform> sound;
    std::unique_ptr<Scene> scene;
    Main* main = nullptr;
    SoundManager* manager = nullptr;
};

TEST_F(SoundSceneTest, ASwallowPopsOnAnEffectChannelAndTheClearPlaysTheFanfare) {
    Boot(true);
    int pops = 0;
    // Up to 6000 ticks, about 120 s of game time; a bot that doesn't finish by then fails the
    // assertion below instead of hanging the test.
    for (int i = 0; i < 120 * 50 && State() != GameState::Completed; ++i) {
        Tick();
        // The counts are already totals, so the sum starts over at each tick; adding to the last
        // one would count a pop many times.
        pops = 0;
        for (const char* pop :
             {"Audio/Pop1", "Audio/Pop2", "Audio/Pop3", "Audio/Pop4", "Audio/Pop5"}) {
            pops += EffectPlays(pop);
        }
    }
    ASSERT_EQ(State(), GameState::Completed);
    EXPECT_GT(pops, 0);
    EXPECT_GT(EffectPlays("Audio/Pop2"), 0) << "quick swallows climb the scale";
    // The pops belong to effect channels only; one on a music channel would push out the track.
    EXPECT_EQ(MusicPlays("Audio/Pop1"), 0);
    EXPECT_GT(EffectPlays("Audio/Shot"), 0);
    EXPECT_GT(EffectPlays("Audio/Hit"), 0);
    EXPECT_GT(EffectPlays("Audio/LevelUp"), 0);
    // The fanfare starts with the result; the music started with the level, once.
    EXPECT_EQ(EffectPlays("Audio/Cleared"), 1);
    EXPECT_EQ(EffectPlays("Audio/Failed"), 0);
    EXPECT_EQ(MusicPlays("Audio/Music"), 1);
    // The name is kept as it was requested, without the asset root that the platform's path
    // carries.
    EXPECT_EQ(manager->BgmName(), "Music");
}

TEST_F(SoundSceneTest, TheMuteChoiceIsSavedAndOutlivesARestart) {
    Boot(false);
    // A few frames let the level begin and its music clip load and start.
    Tick(3);
    EXPECT_FALSE(manager->Muted());
    EXPECT_EQ(MusicPlays("Audio/Music"), 1);
    GameObject* mark = scene->Find("UI/SoundButton/MutedMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->ActiveSelf());

    // The click changes the choice, the mark and the manager at once, with no frame in between;
    // only the sound already playing waits for an update.
    SoundButton().Click();
    EXPECT_TRUE(manager->Muted());
    EXPECT_TRUE(mark->ActiveSelf());
    // What played stops at the next update.
    Tick();
    EXPECT_FALSE(manager->BgmChannel(0)->Busy() || manager->BgmChannel(1)->Busy());
    EXPECT_EQ(EffectPlays("Audio/Tap"), 0) << "a muted tap is silent";
    // Stored at the click itself, so the choice doesn't depend on an orderly shutdown.
    EXPECT_EQ(KeyValueStore::Current()->GetString("SOUND_MUTED"), "1");

    // A new launch over the same saved data starts muted, and the level's music stays off.
    Boot(false);
    Tick(3);
    EXPECT_TRUE(manager->Muted());
    // Looked up again, because the earlier mark pointer belonged to the scene that the second Boot
    // destroyed.
    EXPECT_TRUE(scene->Find("UI/SoundButton/MutedMark")->ActiveSelf());
    // The histories are new since the second Boot, so 0 means that the music was not played in
    // this launch at all.
    EXPECT_EQ(MusicPlays("Audio/Music"), 0);

    SoundButton().Click();
    EXPECT_FALSE(manager->Muted());
    // Clips the new launch has not loaded yet start at the next update.
    Tick();
    EXPECT_EQ(MusicPlays("Audio/Music"), 1) << "unmuting brings the music back";
    // The tap of the unmuting click is heard, unlike that of the muting one: the mute setting
    // after the click decides.
    EXPECT_EQ(EffectPlays("Audio/Tap"), 1);
    EXPECT_EQ(KeyValueStore::Current()->GetString("SOUND_MUTED"), "0");
}

}  // namespace
