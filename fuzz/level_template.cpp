// A level template built and played as the game does: the input is the first level of a copy
// of the shipped assets, and the game's own scene loads it through its level list and plays
// it for a few seconds with the bot at the controls. Bad data is reported, never a crash.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/ComponentTypes.h"
#include "app/GameScene.h"
#include "fuzz/FuzzSupport.h"
#include "platform/app/Application.h"
#include "platform/app/ProcessState.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/storage/KeyValueStore.h"

using namespace platform;

namespace {

// A second of play: the level is built, its blocks settle and the bot starts to steer.
constexpr int kTicks = 50;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const auto assets = fuzzsupport::CopyOfShippedAssets();
    fuzzsupport::WriteFile(assets / "Levels" / "Level01.json",
                           std::string_view(reinterpret_cast<const char*>(data), size));

    // A fresh game each time; the other files stay loaded, since the input cannot change them.
    ProcessState::ResetKeepingAssets();
    AssetDatabase::Forget("Levels/Level01");
    Log::SetConsoleEnabled(false);
    RegisterAllComponents();
    if (AssetDatabase::Root() != assets) {
        AssetDatabase::SetRoot(assets);
    }
    Random::Seed(1);
    std::string error;
    auto store = KeyValueStore::Open((fuzzsupport::Scratch() / "data").string(), &error);
    fuzzsupport::Check(store != nullptr, "the scratch store opens");
    store->DeleteAll();  // every input starts at the first level
    KeyValueStore::SetCurrent(std::move(store));
    {
        Scene scene;
        auto finger = std::make_shared<ScriptedInputSource>();
        Input::SetSource(finger);
        if (LoadGameScene(scene, Game::BotStrength::Full, finger, &error)) {
            scene.SetRenderStageEnabled(false);
            for (int tick = 0; tick < kTicks && !Application::IsQuitRequested(); ++tick) {
                scene.RunFrame(Time::FixedDeltaTime());
            }
        }
        Input::SetSource(nullptr);
    }
    KeyValueStore::SetCurrent(nullptr);
    return 0;
}
