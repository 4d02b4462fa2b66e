/*
 * Runs the player's side of a level: blocks swept into the hole change the score and raise the
 * level, and the score is then shot at the enemy as bullets. Initialize comes first, since it
 * subscribes to the hole and the fail bounds and builds the effect pools. After that, CheckMove
 * steers the hole, ManualFixedUpdate keeps the fail bounds ahead of it, and TryShoot paces the
 * shots. Score, level and the list of live bullets are shared by these steps, and missing
 * references are mostly logged or skipped so that play goes on.
 */
#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "game/combat/EnemyController.h"
#include "game/combat/NumberBullet.h"
#include "game/events/GameEvents.h"
#include "game/numbers/DollarUnitConversion.h"
#include "game/numbers/NumberSetter.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/assets/RefCodec.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "toolkit/geometry/TransformUtilities.h"

namespace Game {

using platform::Log;

// Only references, templates and tuning are bound here. The score, level, pools, timer and live
// bullets are run-time state and stay out.
void PlayerController::Describe(platform::Fields<PlayerController>& f) {
    f.Field("_holeController", &PlayerController::_holeController)
        .Field("_bulletRootSyncSourceObj", &PlayerController::_bulletRootSyncSourceObj)
        .Field("_bulletRootSyncDestObj", &PlayerController::_bulletRootSyncDestObj)
        .Field("_failedTriggerBoundsEventHandlersBroadcast",
               &PlayerController::_failedTriggerBoundsEventHandlersBroadcast)
        .Field("_numberBulletTemplate", &PlayerController::_numberBulletTemplate)
        .Field("_scoreBg", &PlayerController::_scoreBg)
        .Field("_scoreText", &PlayerController::_scoreText)
        .Field("_growthProgressFill", &PlayerController::_growthProgressFill)
        .Field("_playerSettings", &PlayerController::_playerSettings)
        .Field("_recognizedInputThreshold", &PlayerController::_recognizedInputThreshold)
        .Field("_failedBoundsDistanceFromHole", &PlayerController::_failedBoundsDistanceFromHole)
        .Field("_hitParticleControllerTemplate", &PlayerController::_hitParticleControllerTemplate)
        .Field("_hitParticleRoot", &PlayerController::_hitParticleRoot)
        .Field("_hitParticlePoolNum", &PlayerController::_hitParticlePoolNum)
        .Field("_gettingNumberBubbleTooltipTemplate",
               &PlayerController::_gettingNumberBubbleTooltipTemplate)
        .Field("_gettingNumberBubbleTooltipRoot",
               &PlayerController::_gettingNumberBubbleTooltipRoot)
        .Field("_gettingNumberBubbleTooltipPoolNum",
               &PlayerController::_gettingNumberBubbleTooltipPoolNum)
        .Field("_levelUpBubbleTooltipTemplate", &PlayerController::_levelUpBubbleTooltipTemplate)
        .Field("_levelUpBubbleTooltipRoot", &PlayerController::_levelUpBubbleTooltipRoot)
        .Field("_levelUpBubbleTooltipPoolNum", &PlayerController::_levelUpBubbleTooltipPoolNum)
        .Field("_debugInitialScore", &PlayerController::_debugInitialScore);
}

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// A sum that sticks at the 32-bit limits instead of wrapping round to a nonsense score.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    // Widening one operand makes the whole addition 64-bit, so it can't overflow: 2147483647 + 1
    // becomes 2147483648, which is above kMax and returns kMax.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > kMax) {
        return kMax;
    }
    if (sum < kMin) {
        return kMin;
    }
    return static_cast<std::int32_t>(sum);
}

}  // namespace

// Always gives a usable object, so callers need no null check. It isn't const because it reports
// the missing settings, which is why the const MoveSpeed has its own fallback.
const PlayerSettings& PlayerController::Settings() {
    if (_playerSettings) {
        return *_playerSettings;
    }
    _missingSettingsReport.Error(
        "[PlayerController.Settings] {0} has no player settings; using the defaults", Name());
    // Static, so the returned reference stays valid after the call.
    static const PlayerSettings defaults;
    return defaults;
}

// Builds one original from the template, fills a pool with copies of it and then puts the original
// to sleep. Returns null when the template has no path, can't be built or lacks a T, and users of
// the pools test for that before picking.
template <class T>
std::unique_ptr<Utilities::ObjectPool<T>> PlayerController::MakePool(
    const platform::TemplateRef& templateRef, int poolNum, platform::Transform* root,
    platform::Ref<platform::GameObject>& original,
    typename Utilities::ObjectPool<T>::CreatedCallback onCreated) {
    // The original of an earlier set-up lies outside the pool's copies, so it is removed
    // separately from DestroyPool.
    if (platform::GameObject* old = original.Get()) {
        GetScene().Destroy(old);
    }
    if (templateRef.path.empty()) {
        Log::Error("[PlayerController.Initialize] " + Name() + ": a pool has no template");
        return nullptr;
    }
    // Without a root the original and its copies hang under the player itself.
    platform::Transform* parent = root != nullptr ? root : &GetTransform();
    std::string error;
    platform::GameObject* built =
        platform::Templates::Instantiate(GetScene(), templateRef.path, parent, &error);
    if (built == nullptr) {
        Log::Error("[PlayerController.Initialize] " + Name() + ": " + error);
        return nullptr;
    }
    T* typed = built->GetComponent<T>();
    if (typed == nullptr) {
        Log::Error("[PlayerController.Initialize] " + Name() + ": " + templateRef.path +
                   " lacks the component its pool needs");
        // The object was built but is not yet stored in original, so nothing else here would
        // remove it.
        GetScene().DestroyImmediate(built);
        return nullptr;
    }
    built->SetName(built->Name() + " Template");
    // Kept so that the next set-up can find and destroy it.
    original = built;
    // Starts with zero copies, so that poolNum alone decides how many are made below.
    auto pool = std::make_unique<Utilities::ObjectPool<T>>(typed, 0, parent, std::move(onCreated));
    // Copies take the original's active flag, so it is awake only while they are made.
    pool->SpawnObjects(poolNum);
    built->SetActive(false);
    return pool;
}

// May be called again: old subscriptions are dropped first, or each sweep would be counted twice.
// A missing hole or missing bounds is logged and the rest is still set up.
void PlayerController::Initialize(platform::Transform* obstacleObjectsRoot) {
    Unsubscribe();
    if (Utilities::CollisionEventHandlersBroadcast* bounds =
            _failedTriggerBoundsEventHandlersBroadcast.Get()) {
        bounds->OnTriggerEnterHandler.Add(
            this, &PlayerController::OnFailedTriggerBoundsTriggerEnterHandler);
        // Unsubscribe works from this reference, so it reaches the object subscribed to here even
        // if the configured one changes.
        _subscribedFailedBounds = bounds;
    } else {
        Log::Error("[PlayerController.Initialize] " + Name() + " has no failed bounds");
    }
    if (Hole::HoleController* hole = _holeController.Get()) {
        hole->Initialize(Settings().MoveSpeedChaser(), obstacleObjectsRoot);
        hole->OnSweep.Add(this, &PlayerController::OnSweepHandler);
        _subscribedHole = hole;
    } else {
        Log::Error("[PlayerController.Initialize] {0} has no hole controller", Name());
        // CheckMove uses the same report for the same problem, so it is marked as already told.
        _missingHoleReport.MarkSaid();
    }
    // A second set-up replaces the pools rather than piling copies up.
    if (_hitParticlePool) {
        _hitParticlePool->DestroyPool();
    }
    if (_gettingNumberBubbleTooltipPool) {
        _gettingNumberBubbleTooltipPool->DestroyPool();
    }
    if (_levelUpBubbleTooltipPool) {
        _levelUpBubbleTooltipPool->DestroyPool();
    }
    _hitParticlePool =
        MakePool<Utilities::ParticleController>(_hitParticleControllerTemplate, _hitParticlePoolNum,
                                                _hitParticleRoot.Get(), _hitParticleOriginal, {});
    // Run by the pool for the tooltips it creates, so they are set up before anyone picks one. The
    // particles need no such step and pass an empty callback.
    const auto hideTooltip = [](Utilities::BubbleTooltip* tooltip) { tooltip->Initialize(); };
    _gettingNumberBubbleTooltipPool = MakePool<Utilities::BubbleTooltip>(
        _gettingNumberBubbleTooltipTemplate, _gettingNumberBubbleTooltipPoolNum,
        _gettingNumberBubbleTooltipRoot.Get(), _gettingNumberBubbleTooltipOriginal, hideTooltip);
    _levelUpBubbleTooltipPool = MakePool<Utilities::BubbleTooltip>(
        _levelUpBubbleTooltipTemplate, _levelUpBubbleTooltipPoolNum,
        _levelUpBubbleTooltipRoot.Get(), _levelUpBubbleTooltipOriginal, hideTooltip);
    // The score is reset before the growth view is updated, because the bar is worked out from
    // _currentScore.
    _currentScore = 0;
    UpdateScoreView(0);
    UpdateGrowthView();
}

// Switches off the whole fail bounds object while the player collects. EnterAttackingPhase
// switches it on again.
void PlayerController::EnterCollectingPhase() {
    if (Utilities::CollisionEventHandlersBroadcast* bounds =
            _failedTriggerBoundsEventHandlersBroadcast.Get()) {
        bounds->GetGameObject().SetActive(false);
    }
}

// Places the bounds ahead of the hole along +z, by half its scale plus a fixed gap. A hole at z 10
// with scale 3 and a gap of 2 puts them at 10 + 1.5 + 2 = 13.5. As the current scale is read on
// each call, the gap to the rim holds while the hole grows.
void PlayerController::ManualFixedUpdate() {
    Utilities::CollisionEventHandlersBroadcast* bounds =
        _failedTriggerBoundsEventHandlersBroadcast.Get();
    Hole::HoleController* hole = _holeController.Get();
    if (bounds == nullptr || hole == nullptr) {
        return;
    }
    bounds->GetTransform().SetPosition(
        hole->WorldPosition() +
        platform::Vector3(0.0f, 0.0f, 1.0f) * (hole->CurrentScale() * 0.5f) +
        platform::Vector3(0.0f, 0.0f, _failedBoundsDistanceFromHole));
}

void PlayerController::EnterAttackingPhase() {
    if (Utilities::CollisionEventHandlersBroadcast* bounds =
            _failedTriggerBoundsEventHandlersBroadcast.Get()) {
        bounds->GetGameObject().SetActive(true);
    }
    if (Hole::HoleController* hole = _holeController.Get()) {
        // Ends the movement the last CheckMove asked for, which would otherwise carry on into the
        // attack.
        hole->Stop();
    }
}

// Advances the interval timer itself, so it should be called once per fixed step: more calls would
// shoot faster. Before the first shot there is no timer, and that shot goes out at once.
void PlayerController::TryShoot(EnemyController* enemyController) {
    if (_shootNumberIntervalTimer) {
        _shootNumberIntervalTimer->ManualFixedUpdate();
        if (!_shootNumberIntervalTimer->IsCompleted()) {
            return;
        }
    }
    if (enemyController == nullptr) {
        Log::Error("[PlayerController.TryShoot] " + Name() + ": no enemy to shoot at");
        return;
    }
    ShootNumber(enemyController->PawnTransform(), enemyController->PawnCollider());
}

// Restarts the interval and the hole's animation before the bullet is built. A shot that fails for
// want of a template therefore still waits a full interval, instead of failing again on each step.
void PlayerController::ShootNumber(platform::Transform* targetTransform,
                                   platform::BoxCollider* targetCollider) {
    if (_shootNumberIntervalTimer) {
        _shootNumberIntervalTimer->Stop();
    }
    // A new timer is made for each shot, so a changed interval counts from the next shot on.
    _shootNumberIntervalTimer.emplace(Settings().ShootNumberInterval());
    _shootNumberIntervalTimer->Start();
    if (Hole::HoleController* hole = _holeController.Get()) {
        hole->BeginShootScaleAnimation(_currentLevel);
    }
    platform::GameObject* dest = _bulletRootSyncDestObj.Get();
    if (dest != nullptr) {
        if (platform::GameObject* source = _bulletRootSyncSourceObj.Get()) {
            // The bullet root is moved to its source before the bullet is made, so the shot starts
            // from where the source is now.
            dest->GetTransform().SetPosition(source->GetTransform().Position());
        }
    }
    if (_numberBulletTemplate.path.empty()) {
        Log::Error("[PlayerController.ShootNumber] " + Name() + " has no bullet template");
        return;
    }
    std::string error;
    platform::GameObject* built =
        platform::Templates::Instantiate(GetScene(), _numberBulletTemplate.path,
                                         dest != nullptr ? &dest->GetTransform() : nullptr, &error);
    NumberBullet* bullet = built != nullptr ? built->GetComponent<NumberBullet>() : nullptr;
    if (bullet == nullptr) {
        Log::Error(
            "[PlayerController.ShootNumber] " + Name() + ": " +
            (built == nullptr ? error : _numberBulletTemplate.path + " has no NumberBullet"));
        // The object exists but has no bullet to track, so it is removed here and not left in the
        // scene.
        if (built != nullptr) {
            GetScene().DestroyImmediate(built);
        }
        return;
    }
    // Listed so that ExitAttackingPhase can clear away bullets still in flight and OnDestroy can
    // detach from them.
    _numberBullets.emplace_back(bullet);
    if (dest != nullptr) {
        Utilities::TransformUtilities::AddLocalIdentity(&built->GetTransform(),
                                                        &dest->GetTransform());
    }
    // Each bullet gets the whole current score, and firing does not use any of it up.
    bullet->Shoot(_currentScore, targetTransform, targetCollider);
    if (const GameEvents* events = GameEvents::Current()) {
        events->OnShotFired().Raise(_currentScore);
    }
    // The handler holds a reference, not a raw pointer, so a bullet that is gone by then comes out
    // as null. Passing this as the owner lets OnDestroy remove the handler.
    platform::Ref<NumberBullet> shot(bullet);
    bullet->OnHitEnemy.Add(
        [this, shot](platform::Vector3 position) { OnBulletHitEnemy(shot.Get(), position); }, this);
}

// The bullet is only compared, never dereferenced, so null is allowed. Removing it from the list
// also keeps ExitAttackingPhase from treating it as still in flight; dead references go in the
// same pass.
void PlayerController::OnBulletHitEnemy(NumberBullet* bullet,
                                        const platform::Vector3& hitPosition) {
    std::erase_if(_numberBullets, [bullet](const platform::Ref<NumberBullet>& b) {
        return b.Get() == nullptr || b.Get() == bullet;
    });
    if (const GameEvents* events = GameEvents::Current()) {
        events->OnEnemyHit().Raise();
    }
    if (Settings().HitBulletCameraShakeEnabled()) {
        const Hole::HoleController* hole = _holeController.Get();
        if (platform::ImpulseSource* impulse =
                hole != nullptr ? hole->VirtualCameraForwardImpulseSource() : nullptr) {
            impulse->GenerateImpulse();
        }
    }
    // The pool is null if its set-up failed, and a pick may yield nothing. The hit then still
    // counts, just without particles.
    if (Utilities::ParticleController* particle =
            _hitParticlePool ? _hitParticlePool->PickObject() : nullptr) {
        particle->GetTransform().SetPosition(hitPosition);
        particle->Play();
    }
}

// Clears the bullets still in flight, newest first. Each leaves its puff before its object is
// destroyed, and references that no longer resolve are skipped.
void PlayerController::ExitAttackingPhase() {
    for (auto it = _numberBullets.rbegin(); it != _numberBullets.rend(); ++it) {
        if (NumberBullet* bullet = it->Get()) {
            bullet->LeavePuff();
            GetScene().Destroy(&bullet->GetGameObject());
        }
    }
    _numberBullets.clear();
}

// Turns a held drag into a direction for the hole. A release, or a drag no longer than the
// threshold, stops it. Whether a drag counts is judged by the plain input distance, while its
// direction comes from the screen-normalized one.
void PlayerController::CheckMove(const Utilities::InputController& inputController) {
    Hole::HoleController* hole = _holeController.Get();
    if (hole == nullptr) {
        _missingHoleReport.Error("[PlayerController.CheckMove] {0} has no hole controller", Name());
        return;
    }
    if (inputController.IsDown() &&
        glm::length(inputController.DiffPressedInputPosition()) > _recognizedInputThreshold) {
        const platform::Vector3& drag = inputController.DiffPressedInputPositionNormalizedScreen();
        const float length = glm::length(drag);
        // Only the direction counts, so a longer drag is no faster: (3, 4, 0) has length 5 and
        // gives (0.6, 0.8, 0). A drag of almost no length gives zero, since dividing by it could
        // yield NaN.
        const platform::Vector3 unit = length > 0.00001f ? drag / length : platform::Vector3(0.0f);
        hole->Move(platform::Vector2(unit.x, unit.y), Settings().MoveSpeed());
        _isSteering = true;
    } else {
        hole->Stop();
        _isSteering = false;
    }
}

platform::Vector2 PlayerController::MoveSpeed() const {
    // Reads from a temporary set of defaults when there are no settings, which works because the
    // result is returned by value.
    return _playerSettings ? _playerSettings->MoveSpeed() : PlayerSettings().MoveSpeed();
}

// Falls back to the player's own position without a hole. The getters below give a scale of 0 or
// null instead, so their callers must be ready for that.
platform::Vector3 PlayerController::WorldPosition() const {
    const Hole::HoleController* hole = _holeController.Get();
    return hole != nullptr ? hole->WorldPosition() : GetTransform().Position();
}

float PlayerController::CurrentHoleScale() const {
    const Hole::HoleController* hole = _holeController.Get();
    return hole != nullptr ? hole->CurrentScale() : 0.0f;
}

platform::Transform* PlayerController::LookTarget() const {
    const Hole::HoleController* hole = _holeController.Get();
    return hole != nullptr ? hole->MoveAnchor() : nullptr;
}

platform::VirtualCamera* PlayerController::CollectingPhaseCamera() const {
    const Hole::HoleController* hole = _holeController.Get();
    return hole != nullptr ? hole->VirtualCameraBirdEye() : nullptr;
}

platform::VirtualCamera* PlayerController::AttackingPhaseCamera() const {
    const Hole::HoleController* hole = _holeController.Get();
    return hole != nullptr ? hole->VirtualCameraForward() : nullptr;
}

// Falls back first to the hole and then, through WorldPosition, to the player itself.
platform::Vector3 PlayerController::FailedBoundsPosition() const {
    const Utilities::CollisionEventHandlersBroadcast* bounds =
        _failedTriggerBoundsEventHandlersBroadcast.Get();
    return bounds != nullptr ? bounds->GetTransform().Position() : WorldPosition();
}

// Anything swept that is not the bounds of a number block is ignored: it is neither scored nor
// destroyed here.
void PlayerController::OnSweepHandler(platform::Collider* other) {
    if (other == nullptr) {
        return;
    }
    NumberSetter* block = nullptr;
    if (!NumberSetter::TryGetComponentByBounds(&other->GetGameObject(), block)) {
        return;
    }
    // A block showing a minus takes its number off the score.
    const std::int32_t number = block->SignedNumber();
    // The number has been read by now, so the block is not touched again after this.
    GetScene().Destroy(&block->GetGameObject());
    SweepNumber(number);
}

// Adds a number to the score, shows it, and then either plays the sweep animation or levels up.
// Listeners and the popup get the number as it stood on the block, even if the score stops at
// zero: a score of 3 with -5 becomes 0, yet -5 is reported.
void PlayerController::SweepNumber(std::int32_t number) {
    Log::Info("[PlayerController.SweepNumber] num: " + std::to_string(number));
    // The score is what every bullet deals, so it never drops below nothing.
    _currentScore = std::max(0, SaturatingAdd(_currentScore, number));
    UpdateScoreView(_currentScore);
    const GameEvents* events = GameEvents::Current();
    if (events != nullptr) {
        events->OnBlockSwallowed().Raise(number);
    }
    if (_gettingNumberBubbleTooltipPool) {
        if (Utilities::BubbleTooltip* popup = _gettingNumberBubbleTooltipPool->PickObject()) {
            std::string text = std::to_string(number);
            // A negative number already brings its own sign from to_string; zero is shown as "+0".
            if (number >= 0) {
                text.insert(0, 1, '+');
            }
            popup->StartAnimation(
                text, _gettingNumberPopupStack.Place(*_gettingNumberBubbleTooltipPool, popup,
                                                     _gettingNumberBubbleTooltipRoot.Get(),
                                                     platform::Camera::Main()));
        }
    }
    const PlayerSettings& settings = Settings();
    // Guards the addition against overflow at the highest level. The value is used only for the
    // log line below.
    const std::int32_t nextLevel = _currentLevel < kMax ? _currentLevel + 1 : kMax;
    Log::Info("[PlayerController.SweepNumber] needs point to next level: " +
              std::to_string(settings.GetNeedsGrowthPoint(_currentLevel)) +
              ", needs point to next level+1: " +
              std::to_string(settings.GetNeedsGrowthPoint(nextLevel)));
    Hole::HoleController* hole = _holeController.Get();
    // The level is only compared upward, so losing points never takes a level away.
    if (_currentScore < settings.GetNeedsGrowthPoint(_currentLevel)) {
        if (hole != nullptr) {
            hole->BeginSweepScaleAnimation(_currentLevel);
        }
        UpdateGrowthView();
        return;
    }
    // One large number may pass several thresholds. With thresholds of 10, 25 and 50 for levels 1
    // to 3, a score of 30 at level 1 goes to 2 and on to 3, then stops as 30 is below 50.
    // Listeners hear once, with the final level.
    const std::int32_t levelBefore = _currentLevel;
    // Stops once no later threshold can rise above the score (a saturated or flat curve would
    // otherwise level up for ever).
    do {
        LevelUp();
    } while (_currentLevel < kMax && _currentScore >= settings.GetNeedsGrowthPoint(_currentLevel) &&
             settings.CanNeedsGrowthPointExceed(_currentLevel, _currentScore));
    // At the highest level LevelUp changes nothing, so no event is raised for it.
    if (events != nullptr && _currentLevel != levelBefore) {
        events->OnLevelUp().Raise(_currentLevel);
    }
    if (_levelUpBubbleTooltipPool) {
        if (Utilities::BubbleTooltip* popup = _levelUpBubbleTooltipPool->PickObject()) {
            // Above the hole's far rim, clear of the numbers rising from its middle.
            popup->StartAnimation("Level Up", platform::Vector3(0.0f, 0.4f, 1.4f));
        }
    }
    if (hole != nullptr) {
        // Called once after the loop, so the hole grows straight to its final level without
        // stopping at those between.
        hole->BeginScaleUp(_currentLevel);
    }
    UpdateGrowthView();
}

// The share of the way from the last level's threshold to the current one. With thresholds of 10
// and 25, a score of 16 gives 6 / 15 = 0.4. Level 1 has no threshold before it and starts from 0.
float PlayerController::GrowthProgress() {
    const PlayerSettings& settings = Settings();
    const std::int64_t from =
        _currentLevel > 1 ? settings.GetNeedsGrowthPoint(_currentLevel - 1) : 0;
    const std::int64_t to = settings.GetNeedsGrowthPoint(_currentLevel);
    // Thresholds that don't rise leave no span to divide by, so the bar shows as full.
    if (to <= from) {
        return 1.0f;
    }
    const double part = static_cast<double>(_currentScore - from) / static_cast<double>(to - from);
    // Minus blocks can bring the score below the last threshold, which would make the share
    // negative; the clamp keeps the bar at empty.
    return static_cast<float>(std::clamp(part, 0.0, 1.0));
}

void PlayerController::UpdateGrowthView() {
    if (platform::RectTransform* fill = _growthProgressFill.Get()) {
        // Only the right edge moves; the anchor's height is passed back unchanged.
        fill->SetAnchorMax({GrowthProgress(), fill->AnchorMax().y});
    }
}

void PlayerController::LevelUp() {
    // Adding to the highest 32-bit level would overflow, which is undefined for signed integers.
    if (_currentLevel == kMax) {
        return;
    }
    Log::Info("[PlayerController.LevelUp] level up: " + std::to_string(_currentLevel) + " -> " +
              std::to_string(_currentLevel + 1));
    _currentLevel += 1;
}

void PlayerController::UpdateScoreView(std::int32_t score) {
    const PlayerSettings& settings = Settings();
    // From 10,000 on the label shows "12.5K"; the pill widens by the characters shown.
    const std::string shown = Utilities::CompactNumberText(score);
    // Counts characters and not just digits, so the point and the letter in "12.5K" make it 5.
    const int digits = static_cast<int>(shown.size());
    // Starts from the initial scale each time, so widening never adds up and a shorter score
    // narrows the pill again. With a threshold of 3 and a step of 0.2, five characters add 0.4 to
    // x.
    platform::Vector3 scale = settings.ExpandScoreBgInitialScale();
    if (digits > settings.ExpandScoreBgDigitsThreshold()) {
        scale.x += static_cast<float>(digits - settings.ExpandScoreBgDigitsThreshold()) *
                   settings.ExpandScoreBgStep();
    }
    if (platform::GameObject* bg = _scoreBg.Get()) {
        bg->GetTransform().SetLocalScale(scale);
    }
    if (platform::Text* text = _scoreText.Get()) {
        text->SetText(shown);
    }
}

// Only an enemy's number object entering the bounds counts as failure; other colliders are
// ignored. It just sets the flag and does not stop the phase itself.
void PlayerController::OnFailedTriggerBoundsTriggerEnterHandler(platform::Collider* other,
                                                                platform::Collider* /*self*/) {
    if (other == nullptr) {
        return;
    }
    EnemyController* enemy = nullptr;
    if (EnemyController::TryGetComponentByNumberObj(&other->GetGameObject(), enemy)) {
        Log::Info("[PlayerController.OnFailedTriggerBoundsTriggerEnterHandler] hit enemy");
        _isFailed = true;
    }
}

// Works on the remembered references and clears them, so it does no harm when called twice or
// before anything was subscribed. Initialize and OnDestroy both rely on that.
void PlayerController::Unsubscribe() {
    if (Utilities::CollisionEventHandlersBroadcast* bounds = _subscribedFailedBounds.Get()) {
        bounds->OnTriggerEnterHandler.Remove(
            this, &PlayerController::OnFailedTriggerBoundsTriggerEnterHandler);
    }
    _subscribedFailedBounds.Reset();
    if (Hole::HoleController* hole = _subscribedHole.Get()) {
        hole->OnSweep.Remove(this, &PlayerController::OnSweepHandler);
    }
    _subscribedHole.Reset();
}

void PlayerController::OnDestroy() {
    Unsubscribe();
    // Bullets may outlive the player, and their handlers hold a raw pointer to it. Removing them
    // here keeps a later hit from calling into a destroyed object.
    for (const auto& shot : _numberBullets) {
        if (NumberBullet* bullet = shot.Get()) {
            bullet->OnHitEnemy.RemoveOwner(this);
        }
    }
}

}  // namespace Game
