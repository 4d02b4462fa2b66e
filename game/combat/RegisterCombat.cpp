/*
 * Enters the combat component types into the shared component registry, each under a text name.
 */
#include "game/combat/RegisterCombat.h"

#include "game/combat/BulletPuff.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnemyLook.h"
#include "game/combat/EnemyRagdoll.h"
#include "game/combat/NumberBullet.h"
#include "game/combat/NumberObstacleArranger.h"
#include "game/combat/ParticlePool.h"
#include "platform/assets/ComponentRegistry.h"

void RegisterCombatComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    // The names are literals without the namespace, independent of the C++ types: renaming a class
    // does not change the name it is registered under.
    registry.Register<Game::NumberBullet>("NumberBullet");
    registry.Register<Game::EnemyController>("EnemyController");
    registry.Register<Game::ParticlePool>("ParticlePool");
    registry.Register<Game::NumberObstacleArranger>("NumberObstacleArranger");
    registry.Register<Game::BulletPuff>("BulletPuff");
    registry.Register<Game::EnemyLook>("EnemyLook");
    registry.Register<Game::EnemyRagdoll>("EnemyRagdoll");
}
