#pragma once
#include <string>
#include <vector>

#include "game/combat/EnemyController.h"
#include "game/numbers/NumberSetter.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Color.h"
#include "platform/render/Renderer.h"

namespace Game {

// How the enemy shows what happens to it, without touching what plays: each hit flashes its
// body and knocks it back for a moment, its hit points sit on a dark plate above its head where
// shots and sparks do not cover them, and a level may give it its own colours, size and
// variant parts. The number's collider, speed and hit points are left as they are.
class EnemyLook : public platform::Component {
  public:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Seconds left of the current flash and knock-back; 0 when at rest.
    float FlashRemaining() const { return _flashRemaining; }
    float KnockBackRemaining() const { return _knockBackRemaining; }
    // The body's lean (degrees about x) and push (local z) this frame.
    float CurrentLean() const;
    float CurrentPush() const;

    // A level's variant: body colours, size (body and number height only) and which of the
    // body's optional parts show (children of `_variantRoot` by name; others are hidden).
    void SetBodyColors(const platform::Color& base, const platform::Color& side);
    void SetBodySize(float size);
    void ShowVariant(const std::string& name);

    static void Describe(platform::Fields<EnemyLook>& f);

  private:
    void OnDamaged(bool killed);
    void ApplyBody();

    platform::Ref<EnemyController> _enemyController;
    platform::Ref<NumberSetter> _numberSetter;
    platform::Ref<platform::Transform> _body;
    platform::Ref<platform::Transform> _numberPivot;
    platform::Ref<platform::Transform> _plate;
    platform::Ref<platform::Transform> _variantRoot;
    platform::Color _flashColor{0.9f, 0.9f, 0.9f, 1.0f};
    float _flashDuration = 0.12f;
    float _knockBackAngle = 10.0f;
    float _knockBackDistance = 0.08f;
    float _knockBackDuration = 0.2f;
    float _platePadding = 0.3f;

    std::vector<platform::Renderer*> _bodyRenderers;
    bool _hasBodyColors = false;
    platform::Color _bodyBase = platform::Color::White;
    platform::Color _bodySide = platform::Color::White;
    float _bodySize = 1.0f;
    float _pivotHeight = 0.0f;
    float _flashRemaining = 0.0f;
    float _knockBackRemaining = 0.0f;
    platform::Ref<EnemyController> _subscribed;
};

}  // namespace Game
