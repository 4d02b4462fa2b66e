/*
 * Hands one level's colours and enemy settings to the components that draw them. Start calls Apply
 * only when the scene's render stage is enabled. Apply then searches one tree three times, for
 * holes, enemies and number blocks, and adds a GoldGlow to the special blocks.
 */
#include "game/looks/LevelLook.h"

#include "game/combat/EnemyLook.h"
#include "game/looks/GoldGlow.h"
#include "game/numbers/NumberSetter.h"
#include "game/player/HoleLook.h"
#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace Looks {

void LevelLook::Describe(platform::Fields<LevelLook>& f) {
    f.Field("_groundColor", &LevelLook::_groundColor)
        .Field("_groundSideColor", &LevelLook::_groundSideColor)
        .Field("_enemyColor", &LevelLook::_enemyColor)
        .Field("_enemySideColor", &LevelLook::_enemySideColor)
        .Field("_enemySize", &LevelLook::_enemySize)
        .Field("_enemyVariant", &LevelLook::_enemyVariant)
        .Field("_goldGlowColor", &LevelLook::_goldGlowColor)
        .Field("_goldPulsesPerSecond", &LevelLook::_goldPulsesPerSecond);
}

void LevelLook::Start() {
    if (GetScene().RenderStageEnabled()) {
        Apply();
    }
}

void LevelLook::Apply() {
    // The search begins at the parent so that it reaches this object's siblings; without a parent,
    // the object itself is the root.
    platform::Transform* parent = GetTransform().Parent();
    const platform::GameObject& level =
        parent != nullptr ? parent->GetGameObject() : GetGameObject();
    for (Hole::HoleLook* hole : level.GetComponentsInChildren<Hole::HoleLook>(true)) {
        hole->SetGroundColors(_groundColor, _groundSideColor);
    }
    for (Game::EnemyLook* enemy : level.GetComponentsInChildren<Game::EnemyLook>(true)) {
        enemy->SetBodyColors(_enemyColor, _enemySideColor);
        enemy->SetBodySize(_enemySize);
        enemy->ShowVariant(_enemyVariant);
    }
    for (::NumberSetter* block : level.GetComponentsInChildren<::NumberSetter>(true)) {
        // The null check lets Apply run again without stacking glows. A block that already has one
        // keeps its colour and rate, so later changes to the gold settings do not reach it.
        if (block->IsSpecial() && block->GetGameObject().GetComponent<GoldGlow>() == nullptr) {
            block->GetGameObject().AddComponent<GoldGlow>()->Set(_goldGlowColor,
                                                                 _goldPulsesPerSecond);
        }
    }
}

}  // namespace Looks
