/*
 * Hands the sleep settings in the asset to the scene's physics world, after checking that the
 * asset exists, since the loaded result is dereferenced directly.
 */
#include "app/PhysicsSettings.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SleepSettings.h"

void ApplyPhysicsSettings(platform::Scene& scene) {
    using namespace platform;
    constexpr const char* kAsset = "Settings/PhysicsSettings";
    if (!AssetDatabase::Exists(kAsset)) {
        return;
    }
    PhysicsWorld::Of(scene).SetSleep(*AssetDatabase::LoadSettings<SleepSettings>(kAsset));
}
