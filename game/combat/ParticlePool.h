#pragma once
// A rotation of copies of one particle effect, made up front under a parent, so that hits can
// play an effect without creating objects during play.
#include <memory>

#include "platform/assets/AssetRefs.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "toolkit/core/ObjectPool.h"
#include "toolkit/effects/ParticleController.h"

namespace Game {

class ParticlePool : public platform::Component {
  public:
    // Builds the template once (kept inactive as the pool's original) and makes _poolNum copies
    // under _poolParent. A second call starts a fresh pool.
    void Initialize();
    // num more copies in the rotation.
    void AddSpawnObjects(int num);
    // The next copy in rotation, playing or not; null before Initialize.
    Utilities::ParticleController* PickObject();

    Utilities::ObjectPool<Utilities::ParticleController>* Pool() const { return _pool.get(); }
    int PoolNum() const { return _poolNum; }

    void OnDestroy() override;

    static void Describe(platform::Fields<ParticlePool>& f);

  private:
    void Spawn(int num);

    int _poolNum = 5;
    platform::TemplateRef _particleControllerTemplate;
    platform::Ref<platform::Transform> _poolParent;
    std::unique_ptr<Utilities::ObjectPool<Utilities::ParticleController>> _pool;
    platform::Ref<platform::GameObject> _original;
};

}  // namespace Game
