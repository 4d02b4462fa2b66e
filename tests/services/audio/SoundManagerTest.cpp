// The sound manager on a scripted clock: music cross-fades and queues, effect channels are
// taken free, same-name or oldest, quiet and muted requests answer -2147483647, fades arrive
// where they were asked to, and the clip cache evicts the least recently requested.
#include "services/audio/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "services/audio/RegisterAudio.h"
#include "tests/services/audio/ScriptedSoundPlatform.h"

using namespace platform;
using Plovex::SoundManager;
using soundtest::ScriptedSource;

namespace {

// A power of two, so that fades add up exactly.
constexpr float kStep = 1.0f / 64.0f;

// Builds a manager from JSON in a bare scene and drives it by hand. A test calls Make first, since
// the other helpers go through the manager pointer it sets, and then moves time with Step; the
// scene itself runs no frames here.
class SoundManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAudioServiceComponents();
        sound = std::make_shared<soundtest::ScriptedSoundPlatform>();
        Plovex::SoundPlatform::SetCurrent(sound);
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            sound->AddClip(name, 10.0f);
        }
    }
    // The scene, and the manager in it, go while the platform that supplied the sources still
    // exists.
    void TearDown() override { scene.reset(); }

    // A manager in the current scene; the sources of an earlier scene's manager are gone.
    SoundManager& Make(nlohmann::json fields = nlohmann::json::object()) {
        // To build a second manager, a test replaces the scene first, which destroys the old
        // channels before their sources are dropped.
        sound->sources.clear();
        fields["type"] = "SoundManager";
        // Written after the caller's fields, so it wins over them: the manager moves only when a
        // test calls ManualUpdate.
        fields["autoUpdate"] = false;
        const nlohmann::json node = {{"name", "Sound"},
                                     {"components", nlohmann::json::array({fields})}};
        GameObject* object = Templates::Build(*scene, node, "Scenes/Test.json", nullptr);
        manager = object->GetComponent<SoundManager>();
        return *manager;
    }
    // The platform's time passes, then the manager's update runs.
    void Step(int frames = 1, float dt = kStep) {
        for (int i = 0; i < frames; ++i) {
            // The clock goes first so that the update sees a clip that ended within this same
            // step. In the other order the channel would be freed one step late.
            sound->Advance(dt);
            manager->ManualUpdate(dt);
        }
    }
    // Cached and loaded before the test asks for them.
    void Preload(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            manager->Preload(name, false);
        }
        // An update without time lets the loads arrive but moves no fade or delay.
        manager->ManualUpdate(0.0f);
    }
    const ScriptedSource& SourceOf(const SoundManager::Channel* channel) const {
        // The cast holds because the current platform is the scripted one, so the channels'
        // sources are ScriptedSource objects.
        return static_cast<const ScriptedSource&>(channel->Source());
    }
    const ScriptedSource& Bgm(int i) const { return SourceOf(manager->BgmChannel(i)); }
    const ScriptedSource& Se(int i) const { return SourceOf(manager->SeChannel(i)); }
    // Seconds until the source starts playing, in steps; infinity when it does not within 5 s.
    float SecondsUntilPlaying(const ScriptedSource& source) {
        // The source is checked before a step is taken, so one that already plays answers 0 and
        // moves no time. Otherwise the clock has really advanced by the returned time, and later
        // checks see the state at that moment.
        for (int i = 0; i <= 5 * 64; ++i) {
            if (source.playing) {
                return static_cast<float>(i) * kStep;
            }
            Step();
        }
        // Infinity fails an upper bound or an equality check, so a track that never starts shows
        // up as a failed expectation.
        return std::numeric_limits<float>::infinity();
    }

    std::shared_ptr<soundtest::ScriptedSoundPlatform> sound;
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    // Owned by the scene; it dangles once the scene is reset, until the next Make.
    SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, CreationBuildsNamedChannelsUnderTheManagerAndTheCacheRoot) {
    SoundManager& m = Make({{"seChannelCount", 3}, {"assetRootPath", "Audio"}});
    EXPECT_EQ(SoundManager::Instance(), &m);
    std::vector<std::string> names;
    // The order of the children matters to other tests as well: the two music channels come before
    // the effect channels.
    for (const Transform* child : m.GetTransform().Children()) {
        names.push_back(child->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"BgmChannel0", "BgmChannel1", "SeChannel0",
                                               "SeChannel1", "SeChannel2"}));
    EXPECT_EQ(m.SeChannelCount(), 3);
    // No clip of this name was added; the platform records the requested path whether or not it
    // can be loaded.
    m.PlaySe("pop");
    EXPECT_EQ(sound->requested.back(), "Audio/pop");
    scene.reset();
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

TEST_F(SoundManagerTest, AnEmptyRootNamesTheBareClip) {
    Make().PlaySe("pop");
    EXPECT_EQ(sound->requested.back(), "pop");
}

TEST_F(SoundManagerTest, DecibelConversions) {
    // The logarithm of 0 is minus infinity and that of a negative number is NaN. Both inputs
    // answer the lowest finite float instead, which can still be added to and compared.
    EXPECT_EQ(SoundManager::ToDecibel(0.0f), -3.4028235e38f);
    EXPECT_EQ(SoundManager::ToDecibel(-1.0f), std::numeric_limits<float>::lowest());
    EXPECT_FLOAT_EQ(SoundManager::ToDecibel(1.0f), 0.0f);
    // 20 * log10(0.1) = -20.
    EXPECT_FLOAT_EQ(SoundManager::ToDecibel(0.1f), -20.0f);
    EXPECT_FLOAT_EQ(SoundManager::FromDecibel(-20.0f), 0.1f);
    EXPECT_FLOAT_EQ(SoundManager::FromDecibel(0.0f), 1.0f);
}

TEST_F(SoundManagerTest, TwoMusicRequestsCrossFadeWithTheDefaults) {
    Make();
    Preload({"a", "b"});
    manager->PlayBgm("a");
    EXPECT_TRUE(Bgm(0).playing);
    Step(13);  // 0.2 s
    // The defaults fade the old track out over 0.5 s with no overlap, so the new one is delayed by
    // the full 0.5 s, or 32 steps.
    manager->PlayBgm("b");
    EXPECT_EQ(manager->BgmName(), "b");
    EXPECT_FLOAT_EQ(manager->BgmChannel(0)->FadeSpeed(), -160.0f);  // -80 dB over 0.5 s
    // A delay counts down in whole frames; the track starts in the frame after it has run out.
    EXPECT_FLOAT_EQ(SecondsUntilPlaying(Bgm(1)), 0.5f + kStep);
    // The old track has faded to silence by then and stopped.
    EXPECT_FALSE(manager->BgmChannel(0)->Busy());
    EXPECT_FALSE(Bgm(0).playing);
    EXPECT_TRUE(manager->BgmPlaying());
    EXPECT_TRUE(manager->BgmLooping());
}

TEST_F(SoundManagerTest, OverlapAndFadeOutShapeWhenTheNextTrackStarts) {
    struct Case {
        bool somethingPlays;
        float fadeOut;
        float overlap;
        float startsAfter;
    };
    // The delay is the fade-out, counted only when a track plays, minus the overlap: 0.5 - 0.2 =
    // 0.3 s, and 0.5 + 1 = 1.5 s for an overlap of -1, which is a gap. A result below zero, such
    // as 0.5 - 2, starts at once.
    const Case cases[] = {
        {true, 0.5f, 0.0f, 0.5f},   {true, 0.5f, 0.2f, 0.3f}, {true, 0.5f, -1.0f, 1.5f},
        {false, 0.5f, -1.0f, 1.0f}, {true, 0.5f, 2.0f, 0.0f}, {false, 0.5f, 0.2f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.overlap) + (c.somethingPlays ? " over a track" : " alone"));
        // A new scene for each case; assigning it destroys the previous manager, as Make needs.
        scene = std::make_unique<Scene>();
        Make();
        Preload({"a", "b"});
        if (c.somethingPlays) {
            manager->PlayBgm("a");
        }
        manager->PlayBgm("b", 0.0f, true, c.fadeOut, 0.0f, c.overlap);
        // Requests alternate between the two channels, so the track under test is on channel 1
        // when "a" took channel 0.
        const int channel = c.somethingPlays ? 1 : 0;
        // A delay counts down in whole frames and the track starts in the frame after it has run
        // out; a delay of zero or less starts within the request.
        const float started = SecondsUntilPlaying(Bgm(channel));
        if (c.startsAfter == 0.0f) {
            EXPECT_EQ(started, 0.0f);
        } else {
            // Two steps of room cover delays that are no whole number of steps: 0.3 s is 19.2
            // steps, runs out in the 20th and starts in the 21st, at 0.328 s, within the limit of
            // 0.331 s.
            EXPECT_GT(started, c.startsAfter);
            EXPECT_LE(started, c.startsAfter + 2.0f * kStep);
        }
    }
}

TEST_F(SoundManagerTest, TheSameTrackIsIgnoredOrRestartedOnTheOtherChannel) {
    Make();
    Preload({"a"});
    manager->PlayBgm("a");
    manager->PlayBgm("a");
    // Had the repeated request been taken, the index would have moved on to 0.
    EXPECT_EQ(manager->NextBgmChannelIndex(), 1);
    EXPECT_FALSE(manager->BgmChannel(1)->Busy());
    // The final false lifts the rule that ignores a repeated name, so the track starts over on
    // channel 1 while channel 0 fades out.
    manager->PlayBgm("a", 0.0f, true, 0.5f, 0.0f, 0.0f, false);
    EXPECT_EQ(manager->NextBgmChannelIndex(), 0);
    EXPECT_TRUE(manager->BgmChannel(1)->Busy());
    EXPECT_LT(manager->BgmChannel(0)->FadeSpeed(), 0.0f);
}

TEST_F(SoundManagerTest, AQueuedTrackStartsTheUpdateAfterTheCurrentOneEnds) {
    sound->AddClip("short", 0.25f);
    Make();
    Preload({"short", "b"});
    // Played without looping so that it ends by itself, which is what the queued track waits for.
    manager->PlayBgm("short", 0.0f, false);
    manager->ReserveBgm("b");
    EXPECT_TRUE(manager->BgmReserved());
    EXPECT_TRUE(manager->BgmChannel(1)->Paused());
    // 16 frames of the 0.25 s clip; the update of the 16th finds it ended and ends the wait.
    Step(15);
    EXPECT_TRUE(Bgm(0).playing);
    Step();
    EXPECT_FALSE(manager->BgmChannel(0)->Busy());
    EXPECT_FALSE(manager->BgmReserved());
    // Ending the wait and starting the source take two updates: this one clears the reservation,
    // the next one plays.
    EXPECT_FALSE(Bgm(1).playing);
    Step();
    EXPECT_TRUE(Bgm(1).playing);
    EXPECT_EQ(manager->BgmName(), "b");
}

TEST_F(SoundManagerTest, AQueuedTrackOverSilenceStartsAtTheSecondUpdate) {
    Make();
    Preload({"b"});
    // With nothing playing, the first update has no track to wait for and ends the wait; the
    // second starts the source.
    manager->ReserveBgm("b");
    Step();
    EXPECT_FALSE(Bgm(0).playing);
    Step();
    EXPECT_TRUE(Bgm(0).playing);
}

TEST_F(SoundManagerTest, EffectsTakeAFreeChannelThenTheSameNameThenTheOneEndingFirst) {
    // The lengths differ so that the channel ending first is unambiguous, and the shortest clip is
    // kept back as the fifth request.
    const float lengths[] = {4.0f, 3.0f, 2.0f, 5.0f, 1.0f};
    const char* names[] = {"one", "two", "three", "four", "five"};
    for (int i = 0; i < 5; ++i) {
        sound->AddClip(names[i], lengths[i]);
    }
    Make();
    for (const char* name : names) {
        manager->Preload(name, false);
    }
    manager->ManualUpdate(0.0f);
    // The default of four channels fills in index order, and PlaySe answers the channel it took.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(manager->PlaySe(names[i]), i);
    }
    EXPECT_EQ(manager->PlaySe("five"), 2);  // "three" ends first
    EXPECT_EQ(manager->SeChannel(2)->ClipName(), "five");
    EXPECT_EQ(manager->PlaySe("five"), 2);  // restarted in place
    // Source 2 has played "three", then "five", then "five" restarted.
    EXPECT_EQ(Se(2).plays, 3);
    // Without stopSame it is the oldest again: "five" itself, ending in 1 s.
    EXPECT_EQ(manager->PlaySe("five", 0.0f, false, false), 2);
}

TEST_F(SoundManagerTest, EveryChannelBusyWithALoopDropsTheEffect) {
    Make({{"seChannelCount", 2}});
    Preload({"a", "b", "c"});
    // A looping effect has no end, so it can't be picked as the one ending first; with both
    // channels looping, a new name finds no place.
    EXPECT_EQ(manager->PlaySe("a", 0.0f, true), 0);
    EXPECT_EQ(manager->PlaySe("b", 0.0f, true), 1);
    EXPECT_EQ(manager->PlaySe("c"), SoundManager::kNothingPlayed);
    // The same name still takes its own channel back.
    EXPECT_EQ(manager->PlaySe("b"), 1);
    // The replay of "b" above did not ask for a loop, so channel 1 now holds a one-shot and
    // outlasts this call.
    manager->StopAllLoopSe();
    EXPECT_FALSE(manager->SeChannel(0)->Busy());
    EXPECT_TRUE(manager->SeChannel(1)->Busy());
}

TEST_F(SoundManagerTest, MutedAndSilentRequestsAnswerNothingPlayed) {
    struct Case {
        bool muted;
        float master;
        float se;
        float volume;
        bool plays;
    };
    // The request's volume and the manager's volumes add up in decibels, and -80 is already
    // silence: -40 - 30 - 10 = -80 is refused, while -79.5 plays.
    const Case cases[] = {
        {true, 0.0f, 0.0f, 0.0f, false},        {false, 0.0f, 0.0f, -80.0f, false},
        {false, -40.0f, -30.0f, -10.0f, false}, {false, 0.0f, 0.0f, -79.5f, true},
        {false, 0.0f, 0.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<Scene>();
        Make({{"muted", c.muted}, {"masterVolume", c.master}, {"seVolume", c.se}});
        Preload({"a"});
        const std::int32_t index = manager->PlaySe("a", c.volume);
        // The number is spelled out instead of kNothingPlayed, so a change of the constant fails
        // here. It is one above the smallest 32-bit integer.
        EXPECT_EQ(index, c.plays ? 0 : -2147483647) << c.volume;
        // The effect volume doesn't apply to music, so it is folded into the request to reach the
        // same sum. "b" has not been preloaded, yet its channel is busy from the request on, while
        // it waits for the clip.
        manager->PlayBgm("b", c.volume + c.se);
        EXPECT_EQ(manager->BgmChannel(0)->Busy(), c.plays) << c.volume;
    }
}

TEST_F(SoundManagerTest, MutingGatesNewRequestsOnlyAndVolumesApplyAtTheNextUpdate) {
    Make();
    Preload({"a"});
    manager->PlayBgm("a", -6.0f);
    manager->SetMuted(true);
    EXPECT_EQ(manager->PlaySe("a"), SoundManager::kNothingPlayed);
    EXPECT_TRUE(Bgm(0).playing);
    manager->SetMasterVolume(-10.0f);
    manager->SetBgmVolume(-4.0f);
    Step();
    // The request's -6, the music's -4 and the master's -10 add up to -20 dB, a gain of 0.1.
    EXPECT_FLOAT_EQ(Bgm(0).gain, SoundManager::FromDecibel(-20.0f));
    const size_t writes = Bgm(0).gains.size();
    Step(3);
    EXPECT_EQ(Bgm(0).gains.size(), writes) << "an unchanged level is not written again";
}

TEST_F(SoundManagerTest, AFadeInStopsAtTheLevelAskedFor) {
    Make();
    Preload({"a"});
    manager->PlayBgm("a", -10.0f, true, 0.5f, 1.0f);
    // A fade-in climbs from -80 dB: 70 dB up to -10 in 1 s.
    EXPECT_FLOAT_EQ(manager->BgmChannel(0)->FadeSpeed(), 70.0f);
    Step(32);
    // Half a second at 70 dB/s gives -80 + 35 = -45.
    EXPECT_FLOAT_EQ(manager->BgmChannel(0)->FadedVolume(), -45.0f);
    Step(32);
    EXPECT_FLOAT_EQ(manager->BgmChannel(0)->FadedVolume(), -10.0f);
    EXPECT_FLOAT_EQ(Bgm(0).gain, SoundManager::FromDecibel(-10.0f));
    // A further second would carry an unclamped fade to +60 dB; the level has to hold at its
    // target.
    Step(64);
    EXPECT_FLOAT_EQ(manager->BgmChannel(0)->FadedVolume(), -10.0f);
    EXPECT_FLOAT_EQ(Bgm(0).gain, SoundManager::FromDecibel(-10.0f));
}

TEST_F(SoundManagerTest, AZeroLengthFadeOutStopsAtTheNextUpdateThatTakesTime) {
    Make();
    Preload({"a"});
    ASSERT_EQ(manager->PlaySe("a"), 0);
    manager->StopSe(0, 0.0f);
    // A zero-length fade has no finite speed, and infinity times a frame of no time would be NaN.
    // The effect must play on with a valid level until an update brings time.
    manager->ManualUpdate(0.0f);
    EXPECT_TRUE(manager->SeChannel(0)->Playing());
    EXPECT_FALSE(std::isnan(manager->SeChannel(0)->FadedVolume()));
    EXPECT_FALSE(std::isnan(Se(0).gain));
    Step();
    EXPECT_FALSE(manager->SeChannel(0)->Busy());
    // Stopping must also give the clip back; a reference left behind would keep it in the cache
    // for good.
    EXPECT_EQ(manager->Clips()->Find("a")->ReferenceCount(), 0);
}

TEST_F(SoundManagerTest, AnEffectThatEndsByItselfFreesItsChannelAndClip) {
    sound->AddClip("blip", 0.125f);
    Make();
    Preload({"blip"});
    manager->PlaySe("blip");
    // The clip lasts 8 steps of 1/64 s: after 7 it still sounds, and the update of the 8th frees
    // the channel.
    Step(7);
    EXPECT_TRUE(manager->SeChannel(0)->Busy());
    Step();
    EXPECT_FALSE(manager->SeChannel(0)->Busy());
    EXPECT_EQ(manager->Clips()->Find("blip")->ReferenceCount(), 0);
}

TEST_F(SoundManagerTest, APlayWaitsForItsClipToLoad) {
    sound->finishLoadsAtOnce = false;
    Make();
    // The answer is the channel taken, not proof of sound: the channel is reserved while its clip
    // loads.
    EXPECT_EQ(manager->PlaySe("a"), 0);
    EXPECT_TRUE(manager->IsClipLoading("a"));
    // "x" was not requested, so a single loading name in the list is enough for a yes.
    EXPECT_TRUE(manager->IsAnyClipLoading({"x", "a"}));
    Step(3);
    EXPECT_FALSE(Se(0).playing);
    // The load is done here, but it is the next update that starts the source.
    sound->FinishLoads();
    Step();
    EXPECT_TRUE(Se(0).playing);
    EXPECT_FALSE(manager->IsClipLoading("a"));
}

TEST_F(SoundManagerTest, AFailedLoadIsLoggedOnceAndPlaysNothing) {
    // This one loads, but as another type, so it fails at the type check and not at the lookup.
    sound->AddOtherAsset("mesh", "Mesh");
    struct Case {
        const char* name;
        const char* error;
    };
    for (const Case& c : {Case{"nothing", "can't load asset name=nothing"},
                          Case{"mesh", "the asset is not AudioClip type=Mesh"}}) {
        scene = std::make_unique<Scene>();
        Make();
        LogCapture log;
        // The request still takes channel 0, because the failure is known only when the load has
        // been looked at; the updates after it free the channel.
        EXPECT_EQ(manager->PlaySe(c.name), 0);
        Step(2);
        EXPECT_FALSE(Se(0).playing);
        EXPECT_FALSE(manager->SeChannel(0)->Busy());
        // The failed clip stays in the cache with its error, so asking again neither loads nor
        // logs a second time.
        manager->PlaySe(c.name);
        Step(2);
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{c.error});
        ASSERT_NE(manager->Clips()->Find(c.name), nullptr);
        EXPECT_TRUE(manager->Clips()->Find(c.name)->Exception().has_value());
    }
}

TEST_F(SoundManagerTest, TheCacheEvictsTheLeastRecentlyRequestedUnheldClip) {
    Make({{"clipCacheSize", 2}});
    Preload({"a", "b", "c"});
    // The ranking runs from the latest request to the oldest. With room for two, "a" was the one
    // to go, and its load, the first made, is released once.
    EXPECT_EQ(manager->Clips()->RankedNames(), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(sound->loads[0]->unloads, 1);

    // Held and loading clips stay, so the cache may stay above its capacity.
    manager->PlaySe("b", 0.0f, true);
    manager->PlaySe("c", 0.0f, true);
    sound->finishLoadsAtOnce = false;
    // "b" and "c" are held by their loops and "d" is still loading, so none can go and the count
    // stands at 3 over a capacity of 2.
    manager->Preload("d", false);
    Step();
    EXPECT_EQ(manager->Clips()->Count(), 3);
    sound->FinishLoads();
    Step();
    // Once loaded, "d" is the only clip that nothing holds, so it goes although it was requested
    // last.
    EXPECT_EQ(manager->Clips()->RankedNames(), (std::vector<std::string>{"c", "b"}));
    // With the loops stopped nothing holds a clip any longer, so the unload empties the cache.
    manager->StopAllSe();
    manager->UnloadUnused();
    EXPECT_EQ(manager->Clips()->Count(), 0);
}

}  // namespace
