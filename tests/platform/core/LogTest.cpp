#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/core/Log.h"

using namespace platform;

namespace {

// A name that counts how often it is turned into text.
struct CountingName {
    std::string text;
    int* conversions;
    operator std::string_view() const {
        ++*conversions;
        return text;
    }
};

}  // namespace

TEST(Log, ArgumentsAreFormattedOnlyWhenTheLevelIsEnabled) {
    LogCapture log;
    int conversions = 0;
    const CountingName name{"Hole", &conversions};

    Log::SetMinimumLevel(LogLevel::Error);
    Log::Warning("[X] {0} has no settings", name);
    Log::Info("[X] {0} at {1}", name, 3);
    EXPECT_EQ(conversions, 0);
    EXPECT_TRUE(log.Lines().empty());

    Log::Error("[X] {0} has no settings, {1:F2} left", name, 2.5f);
    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Warning("[X] {0} again", name);
    EXPECT_EQ(conversions, 2);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "[X] Hole has no settings, 2.50 left");
    EXPECT_EQ(log.Lines()[1].text, "[X] Hole again");
    // Without arguments the text is taken as it stands, braces and all.
    Log::Warning("{0} stays");
    EXPECT_EQ(log.Lines().back().text, "{0} stays");
}

TEST(LogOnce, TheFirstCallSpeaksAndEveryLaterOneIsQuiet) {
    LogCapture log;
    LogOnce missingCamera;
    LogOnce missingSettings;
    for (int frame = 0; frame < 3; ++frame) {
        missingCamera.Warning("[P] phase {0} has no camera (frame {1})", "A", frame);
        missingSettings.Error("[P] no settings");
    }
    // Another level or text does not make it speak again.
    missingCamera.Error("[P] something else");
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"[P] phase A has no camera (frame 0)"}));
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"[P] no settings"}));
    EXPECT_TRUE(missingCamera.Said());
}

TEST(LogOnce, SaidElsewhereOrWhileMutedItStaysQuiet) {
    LogCapture log;
    LogOnce toldByOwner;
    toldByOwner.MarkSaid();
    toldByOwner.Error("[P] no hole");

    // A call while its level is off uses the one chance, as a line that was dropped.
    Log::SetMinimumLevel(LogLevel::Error);
    LogOnce muted;
    muted.Warning("[P] muted {0}", 1);
    Log::SetMinimumLevel(LogLevel::Info);
    muted.Warning("[P] muted {0}", 2);

    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(muted.Said());
}
