#include <gtest/gtest.h>

#include "app/Options.h"

TEST(Options, ReadsEveryOptionAndRefusesBadOnes) {
    Options o;
    std::string error;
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
        std::string fragment;
    };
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
