/*
 * Moves the hole over the ground, animates its size and switches which ground an object collides
 * with. In a fixed tick the running scale animations first write the root anchor's scale; if the
 * anchor's pose then differs from the one last cut, the hole outline is carried into the 2D ground
 * as its second path and a new collision mesh is made from it; movement comes last. Trigger events
 * arrive separately and swap an object's collision pairs between the flat ground and that mesh.
 * The mesh is cut even before Initialize, but the hole moves only after Initialize has succeeded;
 * OnDestroy takes the subscriptions back.
 */
#include "game/player/HoleController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "toolkit/geometry/Vector3Utilities.h"

using platform::Collider;
using platform::Log;
using platform::Vector2;
using platform::Vector3;
using Utilities::Vector3Utilities;

namespace Hole {

// The strings are the names the values are bound by, so a changed spelling, even of
// _groundVisbleObjScaleAnchor, would no longer match data stored under it. Timers, velocity and
// outlines are run-time state and are not listed.
void HoleController::Describe(platform::Fields<HoleController>& f) {
    f.Field("_rootAnchor", &HoleController::_rootAnchor)
        .Field("_rigidbody", &HoleController::_rigidbody)
        .Field("_collisionEventHandlersBroadcast",
               &HoleController::_collisionEventHandlersBroadcast)
        .Field("_sweepTriggerBoundsCollisionEventHandlersBroadcast",
               &HoleController::_sweepTriggerBoundsCollisionEventHandlersBroadcast)
        .Field("_ground2DCollider", &HoleController::_ground2DCollider)
        .Field("_holeCollider2D", &HoleController::_holeCollider2D)
        .Field("_generatedMeshCollider", &HoleController::_generatedMeshCollider)
        .Field("_groundCollider", &HoleController::_groundCollider)
        .Field("_groundVisbleObjScaleAnchor", &HoleController::_groundVisbleObjScaleAnchor)
        .Field("_virtualCameraBirdEye", &HoleController::_virtualCameraBirdEye)
        .Field("_virtualCameraForward", &HoleController::_virtualCameraForward)
        .Field("_virtualCameraForwardImpulseSource",
               &HoleController::_virtualCameraForwardImpulseSource)
        .Field("_initialHoleScale", &HoleController::_initialHoleScale)
        .Field("_holeSettings", &HoleController::_holeSettings);
}

namespace {
// The game treats every fixed tick as a fiftieth of a second when it turns a per-second
// velocity into a per-tick move, whatever the platform's step is.
constexpr float kFixedTicksPerSecond = 50.0f;

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a, negative on the right, 0 when the three are in line. For o (0, 0), a (1, 0) and b (0, 1) it
// is 1.
float Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether two edges of a closed path that share no corner cross or touch.
bool CrossesItself(const std::vector<Vector2>& path) {
    const size_t n = path.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2& a = path[i];
        const Vector2& b = path[(i + 1) % n];
        // Edge i + 1 shares a corner with edge i, so the partners start at i + 2. With four edges
        // the pairs tested are 0-2 and 1-3.
        for (size_t j = i + 2; j < n; ++j) {
            // The last edge ends where the first begins; that shared corner would otherwise count
            // as a touch.
            if (i == 0 && j == n - 1) {
                continue;
            }
            const Vector2& c = path[j];
            const Vector2& d = path[(j + 1) % n];
            const float d1 = Cross(c, d, a);
            const float d2 = Cross(c, d, b);
            const float d3 = Cross(a, b, c);
            const float d4 = Cross(a, b, d);
            // Two edges meet when the ends of each lie on opposite sides of the other, or on its
            // line. Edges along one line give 0 in all four products and pass that test even when
            // they are far apart, so the overlap of their x and y ranges has to decide.
            if (((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) &&
                ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0) &&
                std::min(a.x, b.x) <= std::max(c.x, d.x) &&
                std::min(c.x, d.x) <= std::max(a.x, b.x) &&
                std::min(a.y, b.y) <= std::max(c.y, d.y) &&
                std::min(c.y, d.y) <= std::max(a.y, b.y)) {
                return true;
            }
        }
    }
    return false;
}

// Counter-clockwise convex hull (monotone chain).
std::vector<Vector2> ConvexHull(std::vector<Vector2> points) {
    std::sort(points.begin(), points.end(), [](const Vector2& a, const Vector2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    // Two points or fewer have no area to enclose, and with none at all points.size() - 1 below
    // would wrap round.
    if (points.size() < 3) {
        return points;
    }
    std::vector<Vector2> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // Drops the last point while it makes no strict left turn, which also removes points in
        // line and duplicates. What remains after this loop is the lower chain, from the leftmost
        // point to the rightmost.
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) {
            --k;
        }
        hull[k++] = points[i];
    }
    // Walks back from right to left for the upper chain. The limit t keeps the popping away from
    // the finished lower chain, whose last point starts this one.
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) {
            --k;
        }
        hull[k++] = points[i - 1];
    }
    // The upper chain ends on the starting point again, so the last entry is a repeat. The corners
    // of a unit square leave k at 5 and a hull of four points.
    hull.resize(k - 1);
    return hull;
}

// What a hole without settings falls back to, so that a broken asset never stops it.
const HoleSettings& DefaultSettings() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const HoleSettings defaults;
    return defaults;
}
}  // namespace

const HoleSettings& HoleController::Settings() {
    if (_holeSettings) {
        return *_holeSettings;
    }
    _missingSettingsReport.Error(
        "[HoleController.Settings] {0}: no hole settings assigned; using the defaults", Name());
    return DefaultSettings();
}

bool HoleController::HasRig(const char* operation) {
    // Gathers the names first, so that a single line can list them together, separated by commas.
    // The cameras, the broadcasters and the settings are not asked for: Initialize only warns
    // about absent broadcasters, and Settings() has defaults.
    std::string missing;
    const auto need = [&missing](bool present, const char* field) {
        if (!present) {
            missing += missing.empty() ? field : std::string(", ") + field;
        }
    };
    need(static_cast<bool>(_rootAnchor), "_rootAnchor");
    need(static_cast<bool>(_rigidbody), "_rigidbody");
    need(static_cast<bool>(_ground2DCollider), "_ground2DCollider");
    need(static_cast<bool>(_holeCollider2D), "_holeCollider2D");
    need(static_cast<bool>(_generatedMeshCollider), "_generatedMeshCollider");
    need(static_cast<bool>(_groundCollider), "_groundCollider");
    need(static_cast<bool>(_groundVisbleObjScaleAnchor), "_groundVisbleObjScaleAnchor");
    if (missing.empty()) {
        return true;
    }
    _missingRigReport.Error("[HoleController.{0}] {1}: missing {2}", operation, Name(), missing);
    return false;
}

void HoleController::Initialize(float /*moveSpeedChaser*/,
                                platform::Transform* obstacleObjectsRootAnchor) {
    // Leaving here keeps _isInitialized false, so FixedUpdate never gets to UpdateMovement.
    if (!HasRig("Initialize")) {
        return;
    }
    if (obstacleObjectsRootAnchor == nullptr) {
        Log::Warning("[HoleController.Initialize] " + Name() +
                     ": no obstacle root; no obstacles start on the flat ground");
    } else {
        const int obstacles = platform::Layers::NameToLayer("Obstacles");
        for (platform::Transform* child : obstacleObjectsRootAnchor->Children()) {
            if (child->GetGameObject().Layer() != obstacles) {
                continue;
            }
            if (Collider* c = child->GetComponent<Collider>()) {
                // The starting state, the same one DisActiveHoleToObject restores: solid against
                // the flat ground, passing through the mesh with the opening. Without it an
                // obstacle would collide with both before it ever reached the hole.
                platform::Physics::IgnoreCollision(*c, *_groundCollider, false);
                platform::Physics::IgnoreCollision(*c, *_generatedMeshCollider, true);
            }
        }
    }

    // A second call must not leave a second set of handlers behind.
    Unsubscribe();
    if (auto* trigger = _collisionEventHandlersBroadcast.Get()) {
        trigger->OnTriggerEnterHandler.Add(this,
                                           &HoleController::OnTriggerBoundsTriggerEnterHandler);
        trigger->OnTriggerExitHandler.Add(this, &HoleController::OnTriggerBoundsTriggerExitHandler);
        _subscribedTrigger = trigger;
    } else {
        Log::Warning("[HoleController.Initialize] " + Name() +
                     ": no broadcaster over the opening; nothing will fall");
    }
    if (auto* sweep = _sweepTriggerBoundsCollisionEventHandlersBroadcast.Get()) {
        sweep->OnTriggerEnterHandler.Add(this,
                                         &HoleController::OnSweepTriggerBoundsTriggerEnterHandler);
        sweep->OnTriggerExitHandler.Add(this,
                                        &HoleController::OnSweepTriggerBoundsTriggerExitHandler);
        _subscribedSweepTrigger = sweep;
    } else {
        Log::Warning("[HoleController.Initialize] " + Name() +
                     ": no broadcaster below the opening; sweeps will not be reported");
    }

    // Replaces whatever value the field was loaded with. From here on CurrentScale() and
    // OpeningRadius() answer for level 1, but the root anchor itself is not resized by these
    // lines.
    _initialHoleScale = Settings().GetTargetScale(1);
    Log::Info(
        platform::Format("[HoleController.Awake] initial hole scale: {0}", _initialHoleScale));
    _scaleAnimationFromScale = _initialHoleScale;
    _scaleAnimationTargetScale = _initialHoleScale;
    _isInitialized = true;
}

// Stores a velocity in units per second that stays in force until the next Move or Stop; nothing
// moves before the next fixed tick. The second component drives world z: axis (0.5, 1) at speed
// (4, 4) gives (2, 0, 4).
void HoleController::Move(const Vector2& axis, const Vector2& speed) {
    _targetVelocity = Vector3(axis.x * speed.x, 0.0f, axis.y * speed.y);
}

// UpdateMovement keeps running with a zero velocity, so bounds set while the hole stands still
// pull it inside all the same.
void HoleController::Stop() {
    _targetVelocity = Vector3(0.0f);
}

void HoleController::SetMoveBounds(const FieldBounds& bounds) {
    _moveBounds.reset();
    if (bounds.HasArea()) {
        _moveBounds = bounds;
    }
}

// Starts from the scale the anchor has at this moment, so a level gained in the middle of an
// animation continues without a jump. The target changes at once: CurrentScale() and
// OpeningRadius() already answer for the new level while the visible opening is still growing.
void HoleController::BeginScaleUp(int level) {
    StopScaleAnimationTimers();
    _scaleAnimationFromScale = _rootAnchor ? _rootAnchor->LocalScale().x : _initialHoleScale;
    _scaleAnimationTargetScale = Settings().GetTargetScale(level);
    Log::Info(platform::Format(
        "[HoleController.BeginScaleUp] level: {0}, from scale: {1}, target scale: {2}", level,
        _scaleAnimationFromScale, _scaleAnimationTargetScale));
    _levelUpScaleAnimationTimer.emplace(Settings().ScaleAnimationDuration());
    _levelUpScaleAnimationTimer->Start();
}

// The pulse swells from the level's full size, so both ends are set to it. A level-up animation
// cut short by this call therefore continues from its target, not from the size it had reached.
void HoleController::BeginSweepScaleAnimation(int level) {
    StopScaleAnimationTimers();
    _scaleAnimationFromScale = _scaleAnimationTargetScale = Settings().GetTargetScale(level);
    _sweepScaleAnimationTimer.emplace(Settings().SweepScaleAnimationDuration());
    _sweepScaleAnimationTimer->Start();
}

// Each axis has its own timer, curve and strength, so the opening can stretch one way while it
// shrinks another. _scaleAnimationTargetScale is left alone: a shot does not change what
// CurrentScale() and OpeningRadius() report.
void HoleController::BeginShootScaleAnimation(int level) {
    StopScaleAnimationTimers();
    const float base = Settings().GetTargetScale(level);
    _shootScaleAnimationFromScaleX = base;
    _shootScaleAnimationFromScaleY = base;
    _shootScaleAnimationFromScaleZ = base;
    const HoleSettings& s = Settings();
    _shootScaleAnimationTimerX.emplace(s.ShootScaleAnimationDurationX());
    _shootScaleAnimationTimerY.emplace(s.ShootScaleAnimationDurationY());
    _shootScaleAnimationTimerZ.emplace(s.ShootScaleAnimationDurationZ());
    _shootScaleAnimationTimerX->Start();
    _shootScaleAnimationTimerY->Start();
    _shootScaleAnimationTimerZ->Start();
}

// Takes the smallest distance from the outline's origin to the line through an edge and scales it
// to the target size. A square outline from -0.5 to 0.5 has four distances of 0.5; at target scale
// 2 and correction 1 the radius is 1.
float HoleController::OpeningRadius() const {
    if (!_holeCollider2D || _holeCollider2D->Paths().empty()) {
        return 0.0f;
    }
    const std::vector<Vector2>& outline = _holeCollider2D->Paths()[0];
    if (outline.size() < 3) {
        return 0.0f;
    }
    // The outline is drawn round its own origin, where the hole's centre is.
    float inscribed = std::numeric_limits<float>::max();
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vector2& a = outline[i];
        const Vector2& b = outline[(i + 1) % outline.size()];
        const Vector2 edge = b - a;
        const float length = glm::length(edge);
        // Cross gives twice the area of the triangle with the origin, and dividing by the base
        // leaves its height. A repeated point makes an edge of length 0, which has no line to
        // measure to, so the distance to the point itself is used.
        const float distance =
            length > 0.0f ? std::abs(Cross(a, b, Vector2(0.0f))) / length : glm::length(a);
        inscribed = std::min(inscribed, distance);
    }
    // Reads the reference directly because this method is const and Settings() is not; absent
    // settings are therefore not reported from here.
    const float correction =
        _holeSettings ? _holeSettings->ScaleCorrection() : DefaultSettings().ScaleCorrection();
    // The correction has to match the one UpdateHoleTransform applies, or the reported radius
    // would differ from the opening that is cut. A negative scale mirrors the outline but does not
    // make it smaller, hence the absolute value.
    return inscribed * std::abs(_scaleAnimationTargetScale * correction);
}

Vector3 HoleController::WorldPosition() const {
    return _rigidbody ? _rigidbody->Position() : Vector3(0.0f);
}

// The transform returned is the rigidbody's, the one UpdateMovement drives, and not necessarily
// _rootAnchor.
platform::Transform* HoleController::MoveAnchor() const {
    return _rigidbody ? &_rigidbody->GetTransform() : nullptr;
}

void HoleController::FixedUpdate() {
    if (!HasRig("FixedUpdate")) {
        return;
    }
    // The animations run before the pose check below, so a scale they write is cut into the ground
    // in the same tick.
    if (_levelUpScaleAnimationTimer) {
        UpdateLevelUpScaleAnimation();
    }
    if (_sweepScaleAnimationTimer) {
        UpdateSweepScaleAnimation();
    }
    if (_shootScaleAnimationTimerX && _shootScaleAnimationTimerY && _shootScaleAnimationTimerZ) {
        UpdateShootScaleAnimation();
    }
    if (_rootAnchor->HasChanged()) {
        // Cleared before the comparison, so a flag raised without a new pose is used up and not
        // looked at again next tick.
        _rootAnchor->SetHasChanged(false);
        const platform::Vector3 position = _rootAnchor->Position();
        const platform::Quaternion rotation = _rootAnchor->Rotation();
        const platform::Vector3 scale = _rootAnchor->LocalScale();
        // The built pose starts with ordinary values that a real anchor may happen to have, so the
        // first build is forced by _hasBuiltPose and not by a difference.
        if (!_hasBuiltPose || position != _builtPosition || rotation != _builtRotation ||
            scale != _builtScale) {
            _hasBuiltPose = true;
            _builtPosition = position;
            _builtRotation = rotation;
            _builtScale = scale;
            // The 2D collider has to be placed first: UpdateHoleMesh sends the outline through its
            // transform.
            UpdateHoleTransform();
            UpdateHoleMesh();
        }
    }
    if (_isInitialized) {
        UpdateMovement();
    }
}

void HoleController::OnDestroy() {
    Unsubscribe();
}

// Resetting destroys the timers, so an update method that calls this must not touch its timer
// afterwards. An empty optional is also what makes FixedUpdate skip the matching update.
void HoleController::StopScaleAnimationTimers() {
    if (_levelUpScaleAnimationTimer) {
        _levelUpScaleAnimationTimer->Stop();
        _levelUpScaleAnimationTimer.reset();
    }
    if (_sweepScaleAnimationTimer) {
        _sweepScaleAnimationTimer->Stop();
        _sweepScaleAnimationTimer.reset();
    }
}

void HoleController::UpdateLevelUpScaleAnimation() {
    _levelUpScaleAnimationTimer->ManualFixedUpdate();
    // The clamp keeps the scale between start and target whatever the curve does. Going from 1 to
    // 2, a curve value of 0.25 gives 1.25, and a value of 1.2 still gives 2.
    const float e = std::clamp(
        Settings().ScaleAnimationCurve().Evaluate(_levelUpScaleAnimationTimer->Rate()), 0.0f, 1.0f);
    const float s =
        _scaleAnimationFromScale + (_scaleAnimationTargetScale - _scaleAnimationFromScale) * e;
    SetRootScale(Vector3(s));
    // Checked after the scale is written, so the last value of the curve is applied too. The
    // animation ends on the target only if the curve ends at 1 or more.
    if (_levelUpScaleAnimationTimer->IsCompleted()) {
        StopScaleAnimationTimers();
    }
}

void HoleController::UpdateSweepScaleAnimation() {
    _sweepScaleAnimationTimer->ManualFixedUpdate();
    const HoleSettings& settings = Settings();
    // Not clamped: a curve beyond 0..1 swells past the amplitude.
    const float s =
        _scaleAnimationFromScale *
        (settings.SweepScaleAnimationCurve().Evaluate(_sweepScaleAnimationTimer->Rate()) *
             settings.SweepScaleAnimationMaxScaleMultiplier() +
         1.0f);
    SetRootScale(Vector3(s));
    if (_sweepScaleAnimationTimer->IsCompleted()) {
        StopScaleAnimationTimers();
    }
}

void HoleController::UpdateShootScaleAnimation() {
    _shootScaleAnimationTimerX->ManualFixedUpdate();
    _shootScaleAnimationTimerY->ManualFixedUpdate();
    _shootScaleAnimationTimerZ->ManualFixedUpdate();
    const HoleSettings& s = Settings();
    // A negative curve value shrinks the axis: base 2, curve -1 and multiplier 0.3 give 2 * (-0.3
    // + 1) = 1.4.
    const auto axis = [](float base, const platform::AnimationCurve& curve,
                         const Utilities::Timer& timer, float multiplier) {
        return base * (curve.Evaluate(timer.Rate()) * multiplier + 1.0f);
    };
    SetRootScale(
        Vector3(axis(_shootScaleAnimationFromScaleX, s.ShootScaleAnimationCurveX(),
                     *_shootScaleAnimationTimerX, s.ShootScaleAnimationMaxScaleMultiplierX()),
                axis(_shootScaleAnimationFromScaleY, s.ShootScaleAnimationCurveY(),
                     *_shootScaleAnimationTimerY, s.ShootScaleAnimationMaxScaleMultiplierY()),
                axis(_shootScaleAnimationFromScaleZ, s.ShootScaleAnimationCurveZ(),
                     *_shootScaleAnimationTimerZ, s.ShootScaleAnimationMaxScaleMultiplierZ())));
    // The finished shot timers stay: their end values hold the scale until the next shot.
    if (_shootScaleAnimationTimerX->IsCompleted() && _shootScaleAnimationTimerY->IsCompleted() &&
        _shootScaleAnimationTimerZ->IsCompleted()) {
        StopScaleAnimationTimers();
    }
}

// The scale animations all write through here. No rebuild is started directly; the anchor's
// changed flag leads FixedUpdate to it.
void HoleController::SetRootScale(const Vector3& scale) {
    _rootAnchor->SetLocalScale(scale);
}

// Lays the world's ground plane out in 2D, with world x as x and world z as y. The visible ground
// and the 2D ground get the same scale, so that the drawn surface and the cut one keep the same
// size.
void HoleController::UpdateHoleTransform() {
    const HoleSettings& s = Settings();
    const Vector3 ground = Vector3Utilities::Fill(s.GroundScale());
    _groundVisbleObjScaleAnchor->SetLocalScale(ground);
    _ground2DCollider->GetTransform().SetLocalScale(ground);
    const Vector3 root = _rootAnchor->Position();
    platform::Transform& hole = _holeCollider2D->GetTransform();
    // An anchor at (3, 0, 7) puts the 2D hole at (3, 7, 0); the anchor's height plays no part.
    hole.SetPosition(Vector3(root.x, root.z, 0.0f));
    // The components are not reordered, so the anchor's y scale acts along 2D y, which is world z.
    // This matters when a shot scales the axes differently.
    hole.SetLocalScale(Vector3Utilities::Multiply(_rootAnchor->LocalScale(), s.ScaleCorrection()));
}

// The path has to be in the ground polygon before the mesh is made from it.
void HoleController::UpdateHoleMesh() {
    UpdateHole2D();
    UpdateHole3DMesh();
}

void HoleController::UpdateHole2D() {
    const auto& paths = _holeCollider2D->Paths();
    static const std::vector<Vector2> kNone;
    const std::vector<Vector2>& outline = paths.empty() ? kNone : paths[0];
    // The crossing test compares edges pairwise, so it runs only when the outline's own points
    // change. Moving or resizing the hole leaves them as they are, and the earlier result is used
    // again.
    if (outline != _checkedOutline || _cutOutline.empty() != outline.empty()) {
        _checkedOutline = outline;
        _cutOutline = outline;
        // A triangle has no two edges without a common corner, so the test starts at four points.
        if (outline.size() > 3 && CrossesItself(outline)) {
            Log::Warning("[HoleController.UpdateHole2D] " + Name() +
                         ": the hole outline crosses itself; cutting its convex hull");
            _cutOutline = ConvexHull(outline);
        }
    }
    _holePoints.assign(_cutOutline.begin(), _cutOutline.end());
    const platform::Transform& hole = _holeCollider2D->GetTransform();
    // Only the ground's scale is undone, neither position nor rotation, so the 2D ground has to
    // sit unrotated at the origin. With a ground scale of 10, world x 3.5 becomes 0.35.
    const Vector3 toGround =
        Vector3Utilities::Divide(Vector3(1.0f), _ground2DCollider->GetTransform().LocalScale());
    for (Vector2& p : _holePoints) {
        const Vector3 world = hole.TransformPoint(Vector3(p.x, p.y, 0.0f));
        const Vector3 local = Vector3Utilities::Multiply(world, toGround);
        p = Vector2(local.x, local.y);
    }
    // Path 0, the ground's own outline, is not written here. The count is set first so that index
    // 1 exists, and later rebuilds replace that path instead of adding another.
    _ground2DCollider->SetPathCount(2);
    _ground2DCollider->SetPath(1, _holePoints);
}

void HoleController::UpdateHole3DMesh() {
    // Dropping the last reference frees the previous mesh once the collider lets go of it.
    _generatedMesh.reset();
    std::shared_ptr<platform::Mesh> mesh = _ground2DCollider->CreateMesh(true, true);
    // HoleLook takes its visible copy from this collider and recognises a new cut by the mesh's
    // id.
    _generatedMeshCollider->SetSharedMesh(mesh);
    _generatedMesh = std::move(mesh);
}

void HoleController::UpdateMovement() {
    // At 5 units per second a tick moves the hole by 0.1. The step is added to the body's present
    // position, so a place it was moved to by other means is kept.
    Vector3 next = _rigidbody->Position() + _targetVelocity / kFixedTicksPerSecond;
    // Clamping the finished position lets the hole slide along the border: with a limit of 5, x
    // 5.1 becomes 5 while the z step still counts. It is the centre that is held, so the rim may
    // reach past the field.
    if (_moveBounds) {
        next = _moveBounds->Clamp(next);
    }
    _rigidbody->MovePosition(next);
}

void HoleController::ActiveHoleToObject(Collider* collider) {
    if (collider == nullptr || !HasRig("ActiveHoleToObject")) {
        return;
    }
    if (IsGroundSurface(*collider)) {
        return;
    }
    // Both pairs have to change together. With the flat ground still solid the object would be
    // held up over the opening; with neither solid it would drop through the ground beside the
    // hole as well.
    platform::Physics::IgnoreCollision(*collider, *_groundCollider, true);
    platform::Physics::IgnoreCollision(*collider, *_generatedMeshCollider, false);
}

void HoleController::DisActiveHoleToObject(Collider* collider) {
    if (collider == nullptr || !HasRig("DisActiveHoleToObject")) {
        return;
    }
    if (IsGroundSurface(*collider)) {
        return;
    }
    // The exact reverse of ActiveHoleToObject. An object that leaves the volume rests on the flat
    // ground again and no longer depends on the mesh, which is replaced as the hole moves.
    platform::Physics::IgnoreCollision(*collider, *_groundCollider, false);
    platform::Physics::IgnoreCollision(*collider, *_generatedMeshCollider, true);
}

bool HoleController::IsGroundSurface(const Collider& collider) const {
    // The volume over the opening also touches the two grounds; they have no pairs to switch.
    return &collider == _groundCollider.Get() || &collider == _generatedMeshCollider.Get();
}

void HoleController::OnTriggerBoundsTriggerEnterHandler(Collider* other, Collider* /*own*/) {
    if (other == nullptr) {
        return;
    }
    Log::Info("[HoleController.OnTriggerEnter] other: " + other->GetGameObject().Name());
    ActiveHoleToObject(other);
}

void HoleController::OnTriggerBoundsTriggerExitHandler(Collider* other, Collider* /*own*/) {
    if (other == nullptr) {
        return;
    }
    Log::Info("[HoleController.OnTriggerExit] other: " + other->GetGameObject().Name());
    DisActiveHoleToObject(other);
}

// No collision pair is switched here; what becomes of the object is up to the listeners of
// OnSweep.
void HoleController::OnSweepTriggerBoundsTriggerEnterHandler(Collider* other, Collider* /*own*/) {
    if (!OnSweep.Empty()) {
        OnSweep.Raise(other);
    }
}

void HoleController::OnSweepTriggerBoundsTriggerExitHandler(Collider* /*other*/,
                                                            Collider* /*own*/) {}

// Works from the broadcasters remembered at subscription and not from the assigned fields, which
// may point elsewhere by now. The references are cleared at the end, so calling it twice, or
// before any Initialize, does nothing.
void HoleController::Unsubscribe() {
    if (auto* trigger = _subscribedTrigger.Get()) {
        trigger->OnTriggerEnterHandler.Remove(this,
                                              &HoleController::OnTriggerBoundsTriggerEnterHandler);
        trigger->OnTriggerExitHandler.Remove(this,
                                             &HoleController::OnTriggerBoundsTriggerExitHandler);
    }
    if (auto* sweep = _subscribedSweepTrigger.Get()) {
        sweep->OnTriggerEnterHandler.Remove(
            this, &HoleController::OnSweepTriggerBoundsTriggerEnterHandler);
        sweep->OnTriggerExitHandler.Remove(this,
                                           &HoleController::OnSweepTriggerBoundsTriggerExitHandler);
    }
    _subscribedTrigger.Reset();
    _subscribedSweepTrigger.Reset();
}

}  // namespace Hole
