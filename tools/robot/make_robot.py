#!/usr/bin/env python3
"""Writes the blocky humanoid robot and its motion data (run from the repository root):

  assets/Prefabs/Robot.json          the robot: a skeleton of bones, one cube per bone, an animator
  assets/Prefabs/RobotRagdoll.json   the same robot as a ragdoll: a body, a box and a joint per bone
  assets/Prefabs/RobotPartsRagdoll.json  the same robot as a light ragdoll of six parts (the enemy's)
  assets/Prefabs/ActiveRobot.json    an animated robot and a ragdoll that follows it on its drives
  assets/Animations/Robot*.json      the clips idle, walk and hit reaction
  assets/Scenes/Sandbox.json         the motion sandbox (sinkhole --scene Sandbox)

Edit this script, not the JSON, and commit both.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

# name, parent, local position, cube size, cube centre (in the bone's space)
BONES = [
    ("Hips", None, (0, 1.0, 0), (0.42, 0.22, 0.26), (0, 0.02, 0)),
    ("Spine", "Hips", (0, 0.16, 0), (0.38, 0.2, 0.24), (0, 0.1, 0)),
    ("Chest", "Spine", (0, 0.22, 0), (0.52, 0.34, 0.3), (0, 0.14, 0)),
    ("Head", "Chest", (0, 0.36, 0), (0.3, 0.28, 0.28), (0, 0.16, 0)),
]
for side, x in (("Left", -1), ("Right", 1)):
    BONES += [
        (side + "UpperArm", "Chest", (0.33 * x, 0.24, 0), (0.14, 0.28, 0.14), (0, -0.14, 0)),
        (side + "LowerArm", side + "UpperArm", (0, -0.3, 0.02), (0.12, 0.26, 0.12), (0, -0.13, 0)),
        (side + "Hand", side + "LowerArm", (0, -0.28, -0.02), (0.13, 0.12, 0.13), (0, -0.05, 0)),
        (side + "UpperLeg", "Hips", (0.12 * x, -0.06, 0), (0.17, 0.4, 0.17), (0, -0.21, 0)),
        (side + "LowerLeg", side + "UpperLeg", (0, -0.44, 0.03), (0.15, 0.38, 0.15), (0, -0.2, 0)),
        (side + "Foot", side + "LowerLeg", (0, -0.42, -0.03), (0.16, 0.08, 0.28), (0, -0.04, 0.06)),
    ]

# Joint limits per bone, degrees: x low, x high, y, z.
LIMITS = {
    "Spine": (-25, 25, 15, 15), "Chest": (-25, 25, 15, 15), "Head": (-35, 35, 30, 20),
    "UpperArm": (-80, 80, 40, 60), "LowerArm": (-100, 10, 5, 5), "Hand": (-30, 30, 10, 10),
    "UpperLeg": (-70, 40, 20, 25), "LowerLeg": (-5, 110, 5, 5), "Foot": (-30, 30, 10, 10),
}
MASSES = {"Hips": 6, "Spine": 5, "Chest": 8, "Head": 3, "UpperArm": 2, "LowerArm": 1.5, "Hand": 0.6,
          "UpperLeg": 4, "LowerLeg": 3, "Foot": 1}

# The light ragdoll's parts: hips and torso, head, arms and legs. A part is one body and one box
# around its bone's cube and the cubes of the bones below it that are not parts themselves (in
# the rest pose); those bones ride on the part.
PARTS = ("Hips", "Head", "LeftUpperArm", "RightUpperArm")
# Heavy debris: the parts grip the ground, so they stop soon after they land.
# (drag, angular drag); a head or an arm that flies off would roll on along its edges.
PART_DRAG = {"Hips": (0.6, 1.5), "Head": (0.6, 3.0), "LeftUpperArm": (0.6, 3.0),
             "RightUpperArm": (0.6, 3.0)}
PART_FRICTION = 1.5


def kind(name):
    for k in LIMITS:
        if name.endswith(k):
            return k
    return name


def rounded(v):
    return [round(c, 4) for c in v]


def bone_node(name, pos, size, centre, physics=None, active_target=None):
    """A bone and its cube; `physics` (mass, box size, box centre, path of the body it is jointed
    to or None, drag, angular drag, friction or None) gives it a body, a box and a joint; a
    part (one with a friction) turns about its box's middle."""
    material = "Materials/EnemyEye" if name.endswith(("Hand", "Foot")) else "Materials/Enemy"
    mesh = {"name": name + "Mesh", "position": rounded(centre), "scale": rounded(size),
            "components": [{"type": "MeshFilter", "_mesh": "Cube"},
                           {"type": "MeshRenderer", "_materials": [material]}]}
    children = [mesh]
    if name == "Head":
        for ex in (-0.07, 0.07):
            children.append({"name": "Eye", "position": [ex, 0.19, 0.145], "scale": [0.06, 0.06, 0.02],
                             "components": [{"type": "MeshFilter", "_mesh": "Cube"},
                                            {"type": "MeshRenderer", "_materials": ["Materials/EnemyEye"]}]})
    node = {"name": name, "position": rounded(pos), "components": [], "children": children}
    if physics is not None:
        mass, box_size, box_centre, joint_to, drag, angular_drag, friction = physics
        box = {"type": "BoxCollider", "_size": rounded(box_size), "_center": rounded(box_centre)}
        if friction is not None:
            box["_friction"] = friction
        body = {"type": "Rigidbody", "_mass": round(mass, 4), "_drag": drag, "_angularDrag": angular_drag}
        if friction is not None:
            # A part's origin is the joint at its end; it turns about its middle.
            body["_centerOfMass"] = rounded(box_centre)
        node["components"] += [body, box]
        if joint_to is not None:
            lo, hi, y, z = LIMITS[kind(name)]
            node["components"].append({
                "type": "ConfigurableJoint",
                "_connectedBody": {"ref": joint_to, "component": "Rigidbody"},
                "_xMotion": 0, "_yMotion": 0, "_zMotion": 0,
                "_angularXMotion": 1, "_angularYMotion": 1, "_angularZMotion": 1,
                "_lowAngularXLimit": lo, "_highAngularXLimit": hi,
                "_angularYLimit": y, "_angularZLimit": z,
                "_angularXDrive": {"positionSpring": 0, "positionDamper": 2},
                "_angularYZDrive": {"positionSpring": 0, "positionDamper": 2},
            })
            if active_target is not None:
                node["components"][-1]["_drivesAsServos"] = True
        if active_target is not None:
            node["components"].append({"type": "ActiveRagdollJoint",
                                       "_targetTransform": {"ref": active_target}})
    return node


def part_physics(parts):
    """Per part bone: its mass, the box around its riders' cubes and the part it is jointed to."""
    parent_of = {name: parent for name, parent, _, _, _ in BONES}
    offset = {}  # rest-pose position of each bone in its part bone's space
    part_of = {}
    for name, parent, pos, _, _ in BONES:
        if name in parts:
            part_of[name], offset[name] = name, (0.0, 0.0, 0.0)
        else:
            part_of[name] = part_of[parent]
            offset[name] = tuple(o + p for o, p in zip(offset[parent], pos))
    physics = {}
    for part in parts:
        riders = [b for b in BONES if part_of[b[0]] == part]
        lo = [min(offset[n][i] + c[i] - s[i] / 2 for n, _, _, s, c in riders) for i in range(3)]
        hi = [max(offset[n][i] + c[i] + s[i] / 2 for n, _, _, s, c in riders) for i in range(3)]
        mass = sum(MASSES[kind(n)] for n, _, _, _, _ in riders)
        parent = parent_of[part]
        physics[part] = (mass, [h - l for l, h in zip(lo, hi)], [(h + l) / 2 for l, h in zip(lo, hi)],
                         part_of[parent] if parent is not None else None)
    return physics


def skeleton(ragdoll=False, path_prefix="", target_prefix=None, parts=None):
    """The bone tree; paths are from the template's root. A ragdoll has a body per bone, or per
    part when `parts` names them."""
    nodes = {}
    paths = {}
    root = None
    physics = part_physics(parts) if parts is not None else {}
    for name, parent, pos, size, centre in BONES:
        path = name if parent is None else paths[parent] + "/" + name
        paths[name] = path
        target = target_prefix + path if target_prefix is not None else None
        p = None
        if parts is not None and name in physics:
            mass, box_size, box_centre, joint_to = physics[name]
            p = (mass, box_size, box_centre, path_prefix + paths[joint_to] if joint_to else None,
                 *PART_DRAG[name], PART_FRICTION)
        elif ragdoll and parts is None:
            p = (MASSES[kind(name)], size, centre,
                 path_prefix + paths[parent] if parent is not None else None, 0.05, 0.5, None)
        node = bone_node(name, pos, size, centre, p, target)
        nodes[name] = node
        if parent is None:
            root = node
        else:
            nodes[parent]["children"].append(node)
    return root


def robot_components(clip, hips="Hips"):
    components = [
        {"type": "Skeleton", "_rootBone": {"ref": hips}},
        {"type": "Animator", "_clips": [{"asset": "Animations/Robot" + c} for c in ("Idle", "Walk", "HitReaction")],
         "_defaultClip": clip},
    ]
    return components


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


def rot(t, x=0.0, y=0.0, z=0.0):
    return {"time": round(t, 4), "euler": [round(x, 3), round(y, 3), round(z, 3)]}


def pos(t, v):
    return {"time": round(t, 4), "value": rounded(v)}


def track(bone, rotations=None, positions=None, interpolation=2):
    t = {"bone": bone, "interpolation": interpolation}
    if rotations:
        t["rotations"] = rotations
    if positions:
        t["positions"] = positions
    return t


def sampled(length, count, fn):
    return [fn(length * i / count, 2 * math.pi * i / count) for i in range(count)]


def idle():
    L = 2.0
    tracks = [
        track("Chest", sampled(L, 4, lambda t, a: rot(t, 2.5 * math.sin(a)))),
        track("Head", sampled(L, 4, lambda t, a: rot(t, -2 * math.sin(a), 4 * math.sin(a + 1)))),
        track("Hips", positions=sampled(L, 4, lambda t, a: pos(t, (0, 1.0 - 0.015 * (1 - math.cos(a)), 0)))),
    ]
    for side, s in (("Left", -1), ("Right", 1)):
        tracks.append(track(side + "UpperArm", sampled(L, 4, lambda t, a, s=s: rot(t, 3 * math.sin(a), 0, s * (6 + 2 * math.sin(a))))))
        tracks.append(track(side + "LowerArm", [rot(0, -12)]))
        tracks.append(track(side + "LowerLeg", [rot(0, 4)]))
        tracks.append(track(side + "UpperLeg", [rot(0, -2)]))
    return {"name": "Idle", "length": L, "loop": True, "tracks": tracks}


def walk():
    L = 1.0
    n = 8
    tracks = [
        track("Hips", sampled(L, n, lambda t, a: rot(t, 0, 6 * math.sin(a))),
              sampled(L, n, lambda t, a: pos(t, (0, 1.0 - 0.04 + 0.04 * math.cos(2 * a), 0))), 0),
        track("Chest", sampled(L, n, lambda t, a: rot(t, 4, -8 * math.sin(a))), interpolation=0),
        track("Head", sampled(L, n, lambda t, a: rot(t, -3, 4 * math.sin(a))), interpolation=0),
    ]
    for side, phase in (("Left", 0.0), ("Right", math.pi)):
        # Legs swing forward (negative x turns the foot forward) and the knee bends on the way.
        tracks.append(track(side + "UpperLeg", sampled(L, n, lambda t, a, p=phase: rot(t, -28 * math.sin(a + p))), interpolation=0))
        tracks.append(track(side + "LowerLeg", sampled(L, n, lambda t, a, p=phase: rot(t, 8 + 30 * max(0.0, math.sin(a + p + 1.2)))), interpolation=0))
        tracks.append(track(side + "Foot", sampled(L, n, lambda t, a, p=phase: rot(t, 10 * math.sin(a + p))), interpolation=0))
        s = -1 if side == "Left" else 1
        tracks.append(track(side + "UpperArm", sampled(L, n, lambda t, a, p=phase, s=s: rot(t, 24 * math.sin(a + p), 0, s * 8)), interpolation=0))
        tracks.append(track(side + "LowerArm", sampled(L, n, lambda t, a, p=phase: rot(t, -20 - 10 * math.sin(a + p))), interpolation=0))
    return {"name": "Walk", "length": L, "loop": True, "tracks": tracks}


def hit():
    L = 0.7
    tracks = [
        track("Chest", [rot(0), rot(0.12, -22, 8), rot(0.35, -10, 4), rot(0.7)]),
        track("Spine", [rot(0), rot(0.12, -10), rot(0.7)]),
        track("Head", [rot(0), rot(0.1, -25, -10), rot(0.4, -8), rot(0.7)]),
        track("Hips", positions=[pos(0, (0, 1, 0)), pos(0.12, (0, 0.97, -0.06)), pos(0.7, (0, 1, 0))]),
    ]
    for side, s in (("Left", -1), ("Right", 1)):
        tracks.append(track(side + "UpperArm", [rot(0), rot(0.12, -40, 0, s * 35), rot(0.45, -10, 0, s * 10), rot(0.7)]))
        tracks.append(track(side + "LowerArm", [rot(0), rot(0.12, -50), rot(0.7)]))
    return {"name": "HitReaction", "length": L, "loop": False, "tracks": tracks}


def main():
    write("Animations/RobotIdle.json", idle())
    write("Animations/RobotWalk.json", walk())
    write("Animations/RobotHitReaction.json", hit())

    write("Prefabs/Robot.json", {
        "name": "Robot",
        "components": robot_components("Idle"),
        "children": [skeleton()],
    })
    write("Prefabs/RobotRagdoll.json", {
        "name": "RobotRagdoll",
        "components": [{"type": "RagdollController", "_rootBody": {"ref": "Hips", "component": "Rigidbody"}},
                       {"type": "Skeleton", "_rootBone": {"ref": "Hips"}}],
        "children": [skeleton(ragdoll=True)],
    })
    write("Prefabs/RobotPartsRagdoll.json", {
        "name": "RobotPartsRagdoll",
        "components": [{"type": "RagdollController", "_rootBody": {"ref": "Hips", "component": "Rigidbody"}},
                       {"type": "Skeleton", "_rootBone": {"ref": "Hips"}}],
        "children": [skeleton(parts=PARTS)],
    })
    # The animated copy drives the physics one; the physics root is held to the world by its
    # drives alone, which keeps the robot upright.
    physics = skeleton(ragdoll=True, path_prefix="Physics/", target_prefix="Animated/")
    physics["components"].append({
        "type": "ConfigurableJoint",
        "_angularXDrive": {"positionSpring": 0, "positionDamper": 40},
        "_angularYZDrive": {"positionSpring": 0, "positionDamper": 40},
        "_drivesAsServos": True,
    })
    write("Prefabs/ActiveRobot.json", {
        "name": "ActiveRobot",
        "components": [{
            "type": "ActiveRagdollController",
            "_animator": {"ref": "Physics", "component": "Animator"},
            "_rootBone": {"ref": "Physics/Hips"},
            "_spineBody": {"ref": "Physics/Hips/Spine", "component": "Rigidbody"},
            "_spineCollider": {"ref": "Physics/Hips/Spine", "component": "Rigidbody"},
            "_rootActiveRagdollJointAttributes": {"AngularXDrivePositionSpring": 6000,
                                                  "AngularYZDrivePositionSpring": 6000,
                                                  "BodyMass": 6, "BodyDrag": 0.5, "BodyAngularDrag": 1},
            "_childrenActiveRagdollJointsAttributes": {"AngularXDrivePositionSpring": 1500,
                                                       "AngularYZDrivePositionSpring": 1500,
                                                       "BodyMass": 2, "BodyDrag": 0.5, "BodyAngularDrag": 1,
                                                       "BreakForce": 4000, "BreakTorque": 4000},
            "_setupOnStart": True,
            "_jointTagName": "RagdollJoint",
        }],
        "children": [
            {"name": "Animated", "position": [-1.2, 0, 0], "components": robot_components("Idle", "Animated/Hips"),
             "children": [skeleton()]},
            {"name": "Physics", "components": [{"type": "Skeleton", "_rootBone": {"ref": "Physics/Hips"}},
                                               {"type": "Animator"}],
             "children": [physics]},
        ],
    })
    sandbox()


def cube(name, position, scale, material, extra=None):
    node = {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshFilter", "_mesh": "Cube"},
                           {"type": "MeshRenderer", "_materials": [material]}]}
    if extra:
        node["components"] += extra
    return node


def ik_entry(goal, hint, target, hint_target):
    return {"AvatorIKGoal": goal, "IKGoalTarget": {"ref": target}, "PositionWeight": 1,
            "RotationWeight": 0, "AvatorIKHint": hint, "IKHintTarget": {"ref": hint_target},
            "HintPositionWeight": 1}


def sandbox():
    spline_points = [[-5, 0.6, 2], [-5, 0.6, 5], [-2, 1.6, 7], [0, 1.2, 7], [2, 0.8, 7], [5, 1.6, 5],
                     [5, 0.6, 2], [5, 0.4, -1], [-5, 0.4, -1], [-5, 0.6, 2]]
    objects = [
        {"name": "MainCamera", "tag": "MainCamera", "position": [0, 3.4, -6.8], "rotation": [16, 0, 0],
         "components": [{"type": "Camera", "_fieldOfView": 55, "_backgroundColor": "#7EC8F2",
                         "_farClipPlane": 200}]},
        {"name": "Sun", "rotation": [55, -35, 0],
         "components": [{"type": "Light", "_color": "#FFF4E0", "_intensity": 0.85, "_shadows": 1,
                         "_shadowStrength": 0.6}]},
        cube("Ground", [0, -0.5, 0], [40, 1, 40], "Materials/Ground", [{"type": "BoxCollider"}]),
        # The walking robot: its root carries the body the character movement walks; its hands
        # reach for the two targets that the driver circles in front of it.
        {"template": "Prefabs/Robot", "name": "WalkingRobot", "position": [-2.2, 0, 0],
         "rotation": [0, 180, 0],
         "components": [
             {"type": "Rigidbody", "_mass": 60, "_angularDrag": 5},
             {"type": "BoxCollider", "_size": [0.6, 1.8, 0.4], "_center": [0, 0.9, 0]},
             {"type": "CharacterMovement", "_rigidbody": {"ref": "WalkingRobot", "component": "Rigidbody"},
              "_collider": {"ref": "WalkingRobot", "component": "BoxCollider"},
              "_movePositionSpeedX": 1.6, "_movePositionSpeedZ": 1.6},
             {"type": "HumanoidIKController", "_ikControlInfos": [
                 ik_entry(2, 2, "WalkingRobot/LeftHandTarget", "WalkingRobot/LeftElbowHint"),
                 ik_entry(3, 3, "WalkingRobot/RightHandTarget", "WalkingRobot/RightElbowHint")]},
         ],
         "children": [
             cube("LeftHandTarget", [-0.3, 1.3, 0.4], [0.08, 0.08, 0.08], "Materials/Crate"),
             cube("RightHandTarget", [0.3, 1.3, 0.4], [0.08, 0.08, 0.08], "Materials/Crate"),
             {"name": "LeftElbowHint", "position": [-0.8, 1.1, -0.3]},
             {"name": "RightElbowHint", "position": [0.8, 1.1, -0.3]},
         ]},
        {"template": "Prefabs/ActiveRobot", "name": "ActiveRobot", "position": [2.2, 0.02, 0],
         "rotation": [0, 180, 0]},
        {"name": "Line", "components": [
            {"type": "LineRenderer", "_materials": ["Materials/Line"], "_useWorldSpace": True,
             "_startWidth": 0.08, "_endWidth": 0.08, "_startColor": "#FFD23F", "_endColor": "#FF6B6B"},
            {"type": "PolylineController", "_allowAddPointDistance": 0.25, "_globalOffset": [0, 0.03, 0]},
            {"type": "LineMover", "_polylineController": {"ref": "Line", "component": "PolylineController"},
             "_minDeltaMoveDistance": 0.01, "_maxDeltaMoveDistance": 0.06, "_maxPositionCount": 200,
             "_speedUpDuration": 1.5},
        ]},
        cube("LineRider", [0, 0.15, 4], [0.25, 0.25, 0.25], "Materials/EnemyEye"),
        {"name": "Spline", "components": [{"type": "BezierSpline", "points": spline_points,
                                           "modes": [2, 2, 2, 2], "loop": True}]},
        cube("SplineRider", [0, 1, 0], [0.3, 0.2, 0.5], "Materials/Bullet",
             [{"type": "SplineWalker", "spline": {"ref": "Spline", "component": "BezierSpline"},
               "duration": 8, "lookForward": True, "mode": 1}]),
        {"name": "Sandbox", "components": [{
            "type": "SandboxDriver",
            "_movement": {"ref": "WalkingRobot", "component": "CharacterMovement"},
            "_animator": {"ref": "WalkingRobot", "component": "Animator"},
            "_leftHandTarget": {"ref": "WalkingRobot/LeftHandTarget"},
            "_rightHandTarget": {"ref": "WalkingRobot/RightHandTarget"},
            "_activeRagdoll": {"ref": "ActiveRobot", "component": "ActiveRagdollController"},
            "_activeAnimator": {"ref": "ActiveRobot/Animated", "component": "Animator"},
            "_lineMover": {"ref": "Line", "component": "LineMover"},
            "_lineRider": {"ref": "LineRider"},
            "_camera": {"ref": "MainCamera"},
            "_hardPushImpulse": 600,
        }]},
    ]
    write("Scenes/Sandbox.json", {"objects": objects})


if __name__ == "__main__":
    main()
