// Every test starts from fresh clocks, a fixed seed and a quiet console.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace {
class FreshGlobals : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        platform::Time::Reset();
        platform::Random::Seed(12345);
        platform::Log::SetMinimumLevel(platform::LogLevel::Info);
    }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshGlobals);
    platform::Log::SetConsoleEnabled(false);
    return RUN_ALL_TESTS();
}
