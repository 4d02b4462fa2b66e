// Every test starts from the state of a fresh process, with a fixed seed and a quiet console, so
// that tests pass in any order; a test that leaves a scene behind fails. The asset root starts at
// the shipped assets, as in the game, so texts find the game's fonts.
#include <gtest/gtest.h>

#include "platform/app/ProcessState.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

namespace {
class FreshProcessState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        platform::ProcessState::Reset();
        platform::Random::Seed(12345);
        platform::Log::SetConsoleEnabled(false);
        platform::AssetDatabase::SetRoot(std::string(SINKHOLE_SOURCE_DIR) + "/assets");
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        EXPECT_EQ(platform::Scene::Active(), nullptr) << "a scene outlived its test";
    }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
    platform::Log::SetConsoleEnabled(false);
    return RUN_ALL_TESTS();
}
