/*
 * Turns damage events into a short flash and knock-back of the body, and applies a level's
 * colours, size and parts. OnDamaged restarts two countdowns; Update runs them down by frame time,
 * and Fade turns what remains into the strength that ApplyBody, CurrentLean and CurrentPush use.
 * Awake gathers the renderers, notes the number's height and subscribes, so the colour and size
 * setters belong after it. Update also fits the plate to the number.
 */
#include "game/combat/EnemyLook.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Material.h"

namespace Game {

using platform::Color;
using platform::Vector3;

void EnemyLook::Describe(platform::Fields<EnemyLook>& f) {
    f.Field("_enemyController", &EnemyLook::_enemyController)
        .Field("_numberSetter", &EnemyLook::_numberSetter)
        .Field("_body", &EnemyLook::_body)
        .Field("_numberPivot", &EnemyLook::_numberPivot)
        .Field("_plate", &EnemyLook::_plate)
        .Field("_variantRoot", &EnemyLook::_variantRoot)
        .Field("_flashColor", &EnemyLook::_flashColor)
        .Field("_flashDuration", &EnemyLook::_flashDuration)
        .Field("_knockBackAngle", &EnemyLook::_knockBackAngle)
        .Field("_knockBackDistance", &EnemyLook::_knockBackDistance)
        .Field("_knockBackDuration", &EnemyLook::_knockBackDuration)
        .Field("_platePadding", &EnemyLook::_platePadding);
}

namespace {
// Takes inactive children as well, so a part under the body that is switched on later already has
// the colours and flash applied.
void CollectRenderers(platform::Transform& t, std::vector<platform::Renderer*>& out) {
    for (platform::Renderer* r : t.GetGameObject().GetComponents<platform::Renderer>()) {
        out.push_back(r);
    }
    for (platform::Transform* child : t.Children()) {
        CollectRenderers(*child, out);
    }
}

// 1 at the hit, easing back to 0.
float Fade(float remaining, float duration) {
    if (duration <= 0.0f || remaining <= 0.0f) {
        return 0.0f;
    }
    const float t = std::clamp(remaining / duration, 0.0f, 1.0f);
    // Squared, so the effect drops fast at first and settles gently: with 0.06 of 0.12 seconds
    // left, t is 0.5 and the result 0.25.
    return t * t;
}
}  // namespace

void EnemyLook::Awake() {
    if (platform::Transform* body = _body.Get()) {
        CollectRenderers(*body, _bodyRenderers);
    }
    if (platform::Transform* pivot = _numberPivot.Get()) {
        // The unscaled height: SetBodySize multiplies this rather than the current height, so
        // repeated calls do not compound. A height of 2 at size 1.5 gives 3, and size 1 afterwards
        // gives 2 again.
        _pivotHeight = pivot->LocalPosition().y;
    }
    if (EnemyController* enemy = _enemyController.Get()) {
        enemy->OnDamaged.Add(this, &EnemyLook::OnDamaged);
        // Remembered so that OnDestroy unsubscribes from the controller that was joined here.
        _subscribed = enemy;
    }
}

void EnemyLook::OnDestroy() {
    if (EnemyController* enemy = _subscribed.Get()) {
        enemy->OnDamaged.RemoveOwner(this);
    }
    _subscribed.Reset();
}

void EnemyLook::OnDamaged(bool killed) {
    _flashRemaining = _flashDuration;
    _knockBackRemaining = _knockBackDuration;
    // The number breaks where it stood; the plate behind it goes with it.
    if (killed) {
        if (platform::Transform* plate = _plate.Get()) {
            plate->GetGameObject().SetActive(false);
        }
    }
}

float EnemyLook::CurrentLean() const {
    return _knockBackAngle * Fade(_knockBackRemaining, _knockBackDuration);
}

float EnemyLook::CurrentPush() const {
    return _knockBackDistance * Fade(_knockBackRemaining, _knockBackDuration);
}

void EnemyLook::SetBodyColors(const Color& base, const Color& side) {
    _hasBodyColors = true;
    _bodyBase = base;
    _bodySide = side;
    // Written at once because Update calls ApplyBody only while a hit is animating.
    ApplyBody();
}

void EnemyLook::SetBodySize(float size) {
    _bodySize = std::clamp(size, 0.25f, 4.0f);
    if (platform::Transform* body = _body.Get()) {
        body->SetLocalScale(Vector3(_bodySize));
    }
    if (platform::Transform* pivot = _numberPivot.Get()) {
        Vector3 p = pivot->LocalPosition();
        p.y = _pivotHeight * _bodySize;
        pivot->SetLocalPosition(p);
    }
}

void EnemyLook::ShowVariant(const std::string& name) {
    if (platform::Transform* root = _variantRoot.Get()) {
        for (platform::Transform* part : root->Children()) {
            part->GetGameObject().SetActive(part->GetGameObject().Name() == name);
        }
    }
}

void EnemyLook::ApplyBody() {
    const float flash = Fade(_flashRemaining, _flashDuration);
    for (platform::Renderer* r : _bodyRenderers) {
        platform::MaterialPropertyBlock block;
        // Starts from the renderer's present block so that its other properties survive the write
        // back.
        r->GetPropertyBlock(block);
        if (_hasBodyColors) {
            block.SetColor(platform::ShaderProperty::BaseColor(), _bodyBase);
            block.SetColor(platform::ShaderProperty::SideColor(), _bodySide);
        }
        block.SetColor(
            platform::ShaderProperty::EmissionColor(),
            Color(_flashColor.r * flash, _flashColor.g * flash, _flashColor.b * flash, 1.0f));
        r->SetPropertyBlock(block);
    }
}

void EnemyLook::Update() {
    const float dt = platform::Time::DeltaTime();
    // Read before the countdowns drop, so the frame that brings them to 0 still writes the rest
    // pose and a dark emission. With 0.01 left and a 0.016 frame, a test made afterwards would
    // skip that write and leave the body slightly leaning.
    const bool animating = _flashRemaining > 0.0f || _knockBackRemaining > 0.0f;
    _flashRemaining = std::max(0.0f, _flashRemaining - dt);
    _knockBackRemaining = std::max(0.0f, _knockBackRemaining - dt);
    if (animating) {
        ApplyBody();
        if (platform::Transform* body = _body.Get()) {
            body->SetLocalRotation(platform::Quat::Euler(CurrentLean(), 0.0f, 0.0f));
            body->SetLocalPosition(Vector3(0.0f, 0.0f, CurrentPush()));
        }
    }
    // Outside the animation check because SetBodySize can move the number with no hit running. A
    // model width of 1.2 with 0.3 padding gives an x scale of 1.5.
    if (platform::Transform* plate = _plate.Get()) {
        const NumberSetter* block = _numberSetter.Get();
        const platform::Transform* pivot = _numberPivot.Get();
        if (block != nullptr && pivot != nullptr) {
            Vector3 scale = plate->LocalScale();
            scale.x = block->ModelWidth() + _platePadding;
            plate->SetLocalScale(scale);
            Vector3 p = plate->LocalPosition();
            p.y = pivot->LocalPosition().y - 0.25f;
            plate->SetLocalPosition(p);
        }
    }
}

}  // namespace Game
