/*
 * Feeds argument lists to ParseOptions and checks the Options it fills or the message it gives on
 * refusal. Most tests work from tables: a good row lists the arguments and the fields expected
 * from them, a bad row the arguments and a piece of the message they must cause. A new Options
 * goes into each table row, so nothing carries over from one parse to the next. No window, scene
 * or file is opened, since parsing alone decides these outcomes.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

// One long list first shows that the options can be combined, then each bad row breaks a single
// rule.
TEST(Options, ReadsEveryOptionAndRefusesBadOnes) {
    Options o;
    std::string error;
    // Asserted rather than expected, because the checks below read fields that mean nothing after
    // a refused parse; the optional seconds is even dereferenced.
    ASSERT_TRUE(ParseOptions({"--headless", "--ticks", "30", "--seconds", "2.5", "--seed", "9",
                              "--data-dir", "d", "--assets", "a", "--log-level", "warning"},
                             o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.ticks, 30);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.assets, "a");
    EXPECT_EQ(o.logLevel, platform::LogLevel::Warning);

    struct Case {
        std::vector<std::string> args;
        // Only a part of the message, so the wording around it may change without breaking the
        // test.
        std::string fragment;
    };
    // The number rows cover a missing value, a negative, trailing letters (12x must not pass as
    // 12) and nan, which a plain float parser would accept. The seed row matters because a wrapped
    // -1 would become a huge unsigned number.
    const std::vector<Case> bad = {
        {{"--ticks"}, "needs a value"},
        {{"--ticks", "-3"}, "--ticks"},
        {{"--ticks", "12x"}, "--ticks"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seed", "-1"}, "--seed"},
        {{"--log-level", "loud"}, "--log-level"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--data-dir", ""}, "--data-dir"},
    };
    for (const Case& c : bad) {
        Options fresh;
        std::string why;
        EXPECT_FALSE(ParseOptions(c.args, fresh, why)) << c.args[0];
        EXPECT_NE(why.find(c.fragment), std::string::npos) << why;
    }
}

// The good rows also pin the defaults: with no arguments the window is 540 by 960 and the
// screenshot name is empty, which stands for no screenshot.
TEST(Options, ReadsTheWindowAndScreenshotOptions) {
    struct Good {
        std::vector<std::string> args;
        int width;
        int height;
        std::string screenshot;
        int frames;
    };
    // The size separator may be a capital X, and 1X2 shows that very small windows are accepted.
    // The last row puts --frames before --screenshot, so the check that they belong together has
    // to wait until all arguments are read.
    const std::vector<Good> good = {
        {{}, 540, 960, "", Options::kDefaultScreenshotFrame},
        {{"--window", "270x480"}, 270, 480, "", Options::kDefaultScreenshotFrame},
        {{"--window", "1X2"}, 1, 2, "", Options::kDefaultScreenshotFrame},
        {{"--screenshot", "out.png"}, 540, 960, "out.png", Options::kDefaultScreenshotFrame},
        {{"--frames", "5", "--screenshot", "a.png", "--window", "100x200"}, 100, 200, "a.png", 5},
    };
    for (const Good& c : good) {
        Options o;
        std::string error;
        ASSERT_TRUE(ParseOptions(c.args, o, error)) << error;
        EXPECT_EQ(o.windowWidth, c.width);
        EXPECT_EQ(o.windowHeight, c.height);
        EXPECT_EQ(o.screenshot, c.screenshot);
        EXPECT_EQ(o.frames, c.frames);
    }

    struct Bad {
        std::vector<std::string> args;
        std::string fragment;
    };
    // The first rows break the size itself: a missing side, a zero or negative side, a third
    // number, or a side above 16384. The later ones are well formed word by word and fail only in
    // combination, such as --frames without a screenshot, or a window option beside --headless in
    // either order.
    const std::vector<Bad> bad = {
        {{"--window"}, "needs a value"},
        {{"--window", "540"}, "--window needs a size like 540x960"},
        {{"--window", "540x"}, "--window"},
        {{"--window", "x960"}, "--window"},
        {{"--window", "0x960"}, "--window"},
        {{"--window", "-5x960"}, "--window"},
        {{"--window", "540x960x2"}, "--window"},
        {{"--window", "99999x960"}, "from 1 to 16384"},
        {{"--screenshot", ""}, "--screenshot needs a file name"},
        {{"--screenshot", "a.png", "--frames", "0"}, "--frames needs a whole number of at least 1"},
        {{"--screenshot", "a.png", "--frames", "many"}, "--frames"},
        {{"--frames", "5"}, "give --screenshot FILE too"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window"},
        {{"--window", "270x480", "--headless"},
         "--window sizes a window, which --headless turns off"},
    };
    for (const Bad& c : bad) {
        Options fresh;
        std::string why;
        EXPECT_FALSE(ParseOptions(c.args, fresh, why)) << c.args[0];
        EXPECT_NE(why.find(c.fragment), std::string::npos) << why;
    }
}

// Both results are optional, so "not given" stays distinct from a value: without --bot a person
// plays, and without --levels no count is set.
TEST(Options, ReadsWhoPlaysAndHowManyLevels) {
    struct Good {
        std::vector<std::string> args;
        std::optional<Game::BotStrength> bot;
        std::optional<int> levels;
    };
    const std::vector<Good> good = {
        {{}, std::nullopt, std::nullopt},
        {{"--bot"}, Game::BotStrength::Full, std::nullopt},
        {{"--bot=full", "--levels", "3"}, Game::BotStrength::Full, 3},
        {{"--bot=weak"}, Game::BotStrength::Weak, std::nullopt},
        // The last word counts, as for every other option.
        {{"--bot=weak", "--bot"}, Game::BotStrength::Full, std::nullopt},
        // A person may play a fixed number of levels in the window.
        {{"--levels", "1"}, std::nullopt, 1},
    };
    for (const Good& c : good) {
        Options o;
        std::string error;
        ASSERT_TRUE(ParseOptions(c.args, o, error)) << error;
        // The row without arguments has no first word to print, hence the guard before indexing.
        EXPECT_EQ(o.bot, c.bot) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(o.levels, c.levels);
    }

    struct Bad {
        std::vector<std::string> args;
        std::string fragment;
    };
    // A bare --bot already means full strength and takes no value, so in "--bot weak" the second
    // word is read as an option of its own and refused.
    const std::vector<Bad> bad = {
        {{"--bot=strong"}, "--bot= needs full or weak, not 'strong'"},
        {{"--bot="}, "--bot= needs full or weak"},
        // The strength is joined to the option; a separate word is not taken for it.
        {{"--bot", "weak"}, "unknown option 'weak'"},
        {{"--levels"}, "needs a value"},
        {{"--levels", "0"}, "--levels needs a whole number of at least 1"},
        {{"--levels", "2.5"}, "--levels"},
    };
    for (const Bad& c : bad) {
        Options fresh;
        std::string why;
        EXPECT_FALSE(ParseOptions(c.args, fresh, why)) << c.args[0];
        EXPECT_NE(why.find(c.fragment), std::string::npos) << why;
    }
}

// A scene is chosen by a bare name, so a path that climbs out of the scene folder is refused and
// quoted back in the message.
TEST(Options, ReadsTheSceneByPlainNameOnly) {
    Options defaults;
    std::string error;
    ASSERT_TRUE(ParseOptions({}, defaults, error));
    EXPECT_EQ(defaults.scene, "Main");
    Options sandbox;
    ASSERT_TRUE(ParseOptions({"--scene", "Sandbox", "--ticks", "10"}, sandbox, error)) << error;
    EXPECT_EQ(sandbox.scene, "Sandbox");

    struct Bad {
        std::vector<std::string> args;
        std::string fragment;
    };
    // The bot and the level count go with the Main scene only. The last two rows name the scene
    // once before and once after the other option, so the refusal cannot depend on order.
    const std::vector<Bad> bad = {
        {{"--scene"}, "needs a value"},
        {{"--scene", ""}, "--scene needs a scene name"},
        {{"--scene", "../Levels/Level01"}, "not '../Levels/Level01'"},
        {{"--scene", "Sandbox", "--bot"}, "the Main scene"},
        {{"--levels", "2", "--scene", "Sandbox"}, "the Main scene"},
    };
    for (const Bad& c : bad) {
        Options fresh;
        std::string why;
        EXPECT_FALSE(ParseOptions(c.args, fresh, why)) << c.args[0];
        EXPECT_NE(why.find(c.fragment), std::string::npos) << why;
    }
}

// A recording already holds the run's settings, so giving them again beside --replay is an error
// instead of a silent override.
TEST(Options, AReplayTakesItsRunFromTheRecording) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--replay", "r.rec", "--data-dir", "d"}, o, error)) << error;
    EXPECT_EQ(o.replay, "r.rec");
    // No --headless was passed: --replay turns it on by itself.
    EXPECT_TRUE(o.headless);
    Options recording;
    ASSERT_TRUE(ParseOptions({"--bot", "--record", "out.rec"}, recording, error)) << error;
    EXPECT_EQ(recording.record, "out.rec");

    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    // Rows about a clashing option include --data-dir, so that its absence cannot be the reason
    // for refusal; the row with only --replay r tests that requirement alone.
    const std::vector<Case> bad = {
        {{"--replay", "r", "--data-dir", "d", "--bot"}, "--replay takes --bot from the recording"},
        {{"--replay", "r", "--data-dir", "d", "--seed", "4"}, "takes --seed"},
        {{"--replay", "r", "--data-dir", "d", "--levels", "2"}, "takes --levels"},
        {{"--replay", "r", "--data-dir", "d", "--ticks", "2"}, "takes --ticks"},
        {{"--replay", "r", "--data-dir", "d", "--log-level", "error"}, "takes --log-level"},
        {{"--replay", "r", "--data-dir", "d", "--level", "3"}, "takes --level"},
        {{"--replay", "r", "--data-dir", "d", "--record", "s"}, "cannot record"},
        {{"--replay", "r"}, "--replay needs --data-dir"},
        {{"--replay", ""}, "--replay needs a file name"},
        {{"--record"}, "needs a value"},
    };
    for (const Case& c : bad) {
        Options fresh;
        std::string why;
        // Prints the fragment because nearly all rows start with the same word, --replay, which
        // would not tell them apart.
        EXPECT_FALSE(ParseOptions(c.args, fresh, why)) << c.fragment;
        EXPECT_NE(why.find(c.fragment), std::string::npos) << why;
    }
}
