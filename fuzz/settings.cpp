// Every settings type the game reads, from the same file: each type takes the fields it knows
// through the loader the game uses (unknown ones are reported), then answers the questions the
// game asks of it. A settings file never crashes the game, whatever it holds.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/ComponentTypes.h"
#include "fuzz/FuzzSupport.h"
#include "game/combat/EnemySettings.h"
#include "game/combat/NumberBulletSettings.h"
#include "game/flow/LevelList.h"
#include "game/numbers/NumberData.h"
#include "game/numbers/NumberSetterSettings.h"
#include "game/phases/AttackingPhaseSettings.h"
#include "game/phases/CollectingPhaseSettings.h"
#include "game/player/HoleSettings.h"
#include "game/player/PlayerSettings.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SleepSettings.h"
#include "platform/render/RenderPipeline.h"

using namespace platform;

namespace {

// Both the path the input is written to, with .json added, and the name every type is loaded by;
// the two have to stay in step.
constexpr const char* kAsset = "Settings/FuzzSettings";

// Forgets the asset first, so that each type and each input is read from the file just written and
// not from what an earlier load left behind. The check lets callers use the result without testing
// for null.
template <class T>
std::shared_ptr<const T> Load() {
    AssetDatabase::Forget(kAsset);
    auto settings = AssetDatabase::LoadSettings<T>(kAsset);
    fuzzsupport::Check(settings != nullptr, "settings always load, with defaults at worst");
    return settings;
}

}  // namespace

// Runs once, before the first input. The root is the scratch copy because each input is written
// below it, which must not touch the shipped assets.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    Log::SetConsoleEnabled(false);
    RegisterAllComponents();
    AssetDatabase::SetRoot(fuzzsupport::CopyOfShippedAssets());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzsupport::WriteFile(AssetDatabase::Root() / (std::string(kAsset) + ".json"),
                           std::string_view(reinterpret_cast<const char*>(data), size));

    // These five are only loaded; the types further down are also queried, with the answers thrown
    // away, since what counts is that the calls return.
    Load<Game::AttackingPhaseSettings>();
    Load<Game::CollectingPhaseSettings>();
    Load<Game::EnemySettings>();
    Load<Game::NumberBulletSettings>();
    Load<LevelList>();
    auto hole = Load<Hole::HoleSettings>();
    auto player = Load<Game::PlayerSettings>();
    // Starts below zero on purpose, so the lookups meet negative levels as well as high ones; the
    // points passed run from -2000 to 39000.
    for (int level = -2; level < 40; ++level) {
        hole->GetTargetScale(level);
        player->GetNeedsGrowthPoint(level);
        player->CanNeedsGrowthPointExceed(level, level * 1000);
    }
    auto scale = Load<NumberSetterSettings>();
    // Covers zero, a negative number, the step from one digit to two, and the largest 32-bit
    // value.
    for (std::int32_t n : {0, 1, 9, 10, 999, 123456789, -5, 2147483647}) {
        scale->GetScaleWithNum(n);
    }
    auto glyphs = Load<NumberData>();
    // Goes past the ten digits on both sides, with -1 below and 10 and 11 above.
    for (int n = -1; n <= 11; ++n) {
        glyphs->GetMesh(n);
        glyphs->GetNumberWidth(n);
        glyphs->GetAlphabetMesh(n);
        glyphs->GetAlphabetWidth(n);
    }
    for (char c : std::string_view("0123456789+-.aZ ?")) {
        glyphs->FindGlyph(c);
    }
    for (auto symbol : {NumberData::SymbolType::Minus, NumberData::SymbolType::Plus,
                        NumberData::SymbolType::Dot}) {
        glyphs->GetSymbolMesh(symbol);
        glyphs->GetSymbolWidth(symbol);
    }
    // Building the pipeline and handing the sleep settings to a physics world take the loaded
    // values one step further, into the code that uses them. The scene is new for each input, so
    // no physics state carries over.
    RenderPipelineAsset pipeline(*Load<RenderPipelineSettings>(), kAsset);
    Scene scene;
    PhysicsWorld::Of(scene).SetSleep(*Load<SleepSettings>());
    return 0;
}
