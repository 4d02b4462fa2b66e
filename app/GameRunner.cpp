#include "app/GameRunner.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/ComponentTypes.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/AssetPolling.h"
#include "platform/assets/Templates.h"
#include "platform/core/Random.h"
#include "platform/input/InputPolling.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/storage/KeyValueStore.h"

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

}  // namespace

int RunGame(const Options& options) {
    Log::SetMinimumLevel(options.logLevel);
    Random::Seed(options.seed);
    Time::Reset();
    Application::Reset();

    const fs::path assets = options.assets.empty() ? DefaultAssetRoot() : fs::path(options.assets);
    std::error_code ec;
    if (!fs::is_directory(assets, ec)) {
        return FailLine("no asset root at '" + assets.string() + "'", 66);
    }
    AssetDatabase::SetRoot(assets);

    const std::string dataDir = options.dataDir.empty() ? DefaultDataDirectory() : options.dataDir;
    std::string error;
    auto store = KeyValueStore::Open(dataDir, &error);
    if (!store) {
        return FailLine("cannot open the saved record in '" + dataDir + "': " + error, 73);
    }
    KeyValueStore::SetCurrent(std::move(store));
    RegisterAllComponents();

    int code = 0;
    {
        Scene scene;
        // Input is read before anything else in the frame.
        scene.AddSystem<InputPolling>();
        scene.AddSystem<AssetPolling>();
        if (!Templates::LoadScene(scene, "Scenes/Main", &error)) {
            KeyValueStore::SetCurrent(nullptr);
            return FailLine(error, 66);
        }
        RunLimits limits{options.ticks, options.seconds};
        auto next = std::chrono::steady_clock::now();
        // Until the window exists, a normal run plays headless at the game's own pace.
        const auto paceFrame = [&] {
            if (options.headless) {
                return;
            }
            next += std::chrono::microseconds(static_cast<long long>(Time::FixedDeltaTime() * 1e6));
            std::this_thread::sleep_until(next);
        };
        code = HeadlessRunner::Run(scene, limits, paceFrame);
    }
    if (KeyValueStore* current = KeyValueStore::Current()) {
        current->Save();
    }
    KeyValueStore::SetCurrent(nullptr);
    return code;
}
