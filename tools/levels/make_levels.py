#!/usr/bin/env python3
"""Writes the level templates assets/Levels/Level01..Level10.json and Settings/LevelList.json.

Each level is a layout function returning its blocks; the rest of the template (phases,
player, enemy) is shared. The hole starts at the origin, +z runs up the screen. Run from the
repository root, then check the result with `build/bin/sinkhole_levelcheck`.
"""
import json
import math
import os
import random
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_looks import LEVEL_LOOKS  # noqa: E402

ASSETS = os.path.join(ROOT, "assets")


class Layout:
    """The blocks of one level, with the level's palette for its plain numbers."""

    def __init__(self, palette=None, worth=1.0):
        self.palette = palette
        # Scales the layout's plain and dangerous numbers, so a shape keeps its gradient while
        # the level's sum is tuned.
        self.worth = worth
        self.children = []

    def number(self, x, z, n, special=False, rotation=0.0):
        """A number block; a negative number is a dangerous (red) block."""
        if not special:
            n = int(math.copysign(max(1, round(abs(n) * self.worth)), n))
        setter = {"type": "NumberSetter", "_currentNumber": int(n)}
        if n < 0:
            setter["_isDanger"] = True
        elif special:
            setter["_isSpecial"] = True
        elif self.palette:
            setter["colorModified"] = True
            setter["baseColor"], setter["sideColor"] = self.palette
        node = {"name": "Block%02d" % (len(self.children) + 1), "template": "Prefabs/NumberBlock",
                "position": [round(x, 2), 0, round(z, 2)], "components": [setter]}
        if rotation:
            node["rotation"] = [0, round(rotation, 1), 0]
        self.children.append(node)

    def crate(self, x, z, w=0.9, h=0.9, d=0.9, rotation=0.0):
        """An obstacle: it falls through an opening that takes it but scores nothing."""
        node = {"name": "Crate%02d" % (len(self.children) + 1), "layer": "Obstacles",
                "position": [round(x, 2), round(h / 2, 3), round(z, 2)],
                "scale": [w, h, d],
                "components": [{"type": "MeshFilter", "_mesh": "Cube"},
                               {"type": "MeshRenderer", "_materials": ["Materials/Crate"]},
                               {"type": "BoxCollider"},
                               {"type": "Rigidbody", "_mass": 2}]}
        if rotation:
            node["rotation"] = [0, round(rotation, 1), 0]
        self.children.append(node)


def load_asset(path):
    with open(os.path.join(ASSETS, path)) as f:
        return json.load(f)


def named(children, name):
    return next(c for c in children if c["name"] == name)


def component(node, kind):
    return next(c for c in node.get("components", []) if c["type"] == kind)


class StartView:
    """Where a point of the field shows on the screen as a level starts, and which HUD pills
    cover it: the collecting camera (the player's bird-eye override of the hole's camera, its
    follow offset pulled out by the collecting phase for the starting hole) and the UI canvas
    laid out as the engine does it (`_expand`: the reference rectangle always fits; the safe
    area's top inset taken off the top). The level check measures the same in the engine."""

    # The reference portrait shape and the tall narrow phones, as the level check tests them.
    SHAPES = [(540, 960), (400, 900), (300, 900)]
    PARTS = ["Score", "Countdown", "Level", "RetryButton", "SoundButton"]

    def __init__(self):
        player = load_asset("Prefabs/Player.json")
        hole = load_asset("Prefabs/Hole.json")
        override = named(player["children"], "Hole")["overrides"]["BirdEyeCamera"]
        designed = named(hole["children"], "BirdEyeCamera")
        def stage(kind, field, default):
            for node in (override, designed):
                for c in node.get("components", []):
                    if c["type"] == kind and field in c:
                        return c[field]
            return default
        offset = stage("CameraFollowOffset", "_followOffset", [0, 0, -10])
        self.look = stage("CameraComposer", "_lookAtOffset", [0, 0, 0])
        lens = stage("VirtualCamera", "_lens", {})
        self.fov = lens.get("FieldOfView", 60.0)
        phase = load_asset("Settings/CollectingPhaseSettings.json")
        start_scale = load_asset("Settings/HoleSettings.json").get("_scaleBase", 1.0)
        factor = phase["_cameraOffsetRateBase"] + phase["_cameraOffsetRateWithScale"] * start_scale
        self.eye = [v * factor for v in offset]
        ui = load_asset("Prefabs/UI.json")
        canvas = component(ui, "Canvas")
        self.reference = canvas.get("_referenceResolution", [1080, 1920])
        self.top_inset = canvas.get("_safeAreaTop", 0.0)
        self.parts = [component(named(ui["children"], p), "RectTransform") for p in self.PARTS]

    def screen(self, x, y, z, width, height):
        """Pixels from the bottom left, or None behind the camera."""
        f = [self.look[i] - self.eye[i] for i in range(3)]
        n = math.sqrt(sum(v * v for v in f))
        f = [v / n for v in f]
        r = [f[2], 0.0, -f[0]]
        n = math.sqrt(sum(v * v for v in r))
        r = [v / n for v in r]
        u = [f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0]]
        d = [x - self.eye[0], y - self.eye[1], z - self.eye[2]]
        depth = sum(d[i] * f[i] for i in range(3))
        if depth <= 0:
            return None
        t = math.tan(math.radians(self.fov / 2))
        nx = sum(d[i] * r[i] for i in range(3)) / (depth * t * width / height)
        ny = sum(d[i] * u[i] for i in range(3)) / (depth * t)
        return ((nx + 1) / 2 * width, (ny + 1) / 2 * height)

    def pills(self, width, height):
        """The HUD parts' screen rects (x0, y0, x1, y1), bottom-left origin."""
        s = min(width / self.reference[0], height / self.reference[1])
        cw, ch = width / s, height / s - self.top_inset
        rects = []
        for rt in self.parts:
            amin, amax = rt["_anchorMin"], rt["_anchorMax"]
            pivot, pos, size = rt["_pivot"], rt["_anchoredPosition"], rt["_sizeDelta"]
            lo = [amin[0] * cw, amin[1] * ch]
            hi = [amax[0] * cw, amax[1] * ch]
            w = hi[0] - lo[0] + size[0]
            h = hi[1] - lo[1] + size[1]
            px = lo[0] + (hi[0] - lo[0]) * pivot[0] + pos[0] - w * pivot[0]
            py = lo[1] + (hi[1] - lo[1]) * pivot[1] + pos[1] - h * pivot[1]
            rects.append((px * s, py * s, (px + w) * s, (py + h) * s))
        return rects

    def covered(self, x, z, margin=0.05):
        """True when a block at (x, z) would start under a pill at one of the shapes; the pills
        are grown by `margin` of the screen's width so a glyph does not show half covered."""
        for width, height in self.SHAPES:
            at = self.screen(x, 0.3, z, width, height)
            if at is None:
                continue
            m = margin * width
            for x0, y0, x1, y1 in self.pills(width, height):
                if x0 - m <= at[0] <= x1 + m and y0 - m <= at[1] <= y1 + m:
                    return True
        return False


# Closest room for a block moved out from under the HUD, and how far the search reaches.
BLOCK_SPACING = 1.1
CRATE_SPACING = 1.2
DANGER_SPACING = 2.0


def clear_of_hud(children, view):
    """Moves each number block that would start under a HUD pill to the nearest free spot that
    does not: same number, so the level's sum stays; the nearest spot, so the distances the hole
    travels stay about the same."""
    def spot_free(x, z, skip):
        for other in children:
            if other is skip:
                continue
            ox, _, oz = other["position"]
            setter = other.get("components", [{}])[0]
            if "template" not in other:
                room = CRATE_SPACING
            elif setter.get("_isDanger") or block["components"][0].get("_isDanger"):
                # The hole takes a path round a red number; leave it room to pass.
                room = DANGER_SPACING
            else:
                room = BLOCK_SPACING
            if (ox - x) ** 2 + (oz - z) ** 2 < room * room:
                return False
        return not view.covered(x, z)
    moved = 0
    for block in children:
        if "template" not in block:
            continue
        x, y, z = block["position"]
        if not view.covered(x, z):
            continue
        for ring in range(1, 60):
            r = ring * 0.3
            spots = [(x + r * math.cos(a * math.pi / 12), z + r * math.sin(a * math.pi / 12))
                     for a in range(24)]
            spots = [p for p in spots if spot_free(p[0], p[1], block)]
            if spots:
                # Of the spots at this distance, the one nearest the start.
                nx, nz = min(spots, key=lambda p: (p[0] ** 2 + p[1] ** 2, p))
                block["position"] = [round(nx, 2), y, round(nz, 2)]
                moved += 1
                break
    return moved


# Room between the outermost blocks and the field's edge, where the hole's centre stops.
FIELD_MARGIN = 1.5
# The low kerb drawn round the field: height and width in world units.
KERB_HEIGHT = 0.22
KERB_WIDTH = 0.35


def field_of(obstacles):
    """The playfield's rectangle (min x, min z, max x, max z): every block and the start."""
    xs = [0.0] + [c["position"][0] for c in obstacles]
    zs = [0.0] + [c["position"][2] for c in obstacles]
    return (round(min(xs) - FIELD_MARGIN, 2), round(min(zs) - FIELD_MARGIN, 2),
            round(max(xs) + FIELD_MARGIN, 2), round(max(zs) + FIELD_MARGIN, 2))


def kerb(field):
    """Four low strips just outside the field, so its edge shows; they have no collider."""
    x0, z0, x1, z1 = field
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, d = x1 - x0 + 2 * KERB_WIDTH, z1 - z0
    strips = [("Near", cx, z0 - KERB_WIDTH / 2, w, KERB_WIDTH),
              ("Far", cx, z1 + KERB_WIDTH / 2, w, KERB_WIDTH),
              ("Left", x0 - KERB_WIDTH / 2, cz, KERB_WIDTH, d),
              ("Right", x1 + KERB_WIDTH / 2, cz, KERB_WIDTH, d)]
    return {"name": "FieldEdge", "children": [
        {"name": name, "position": [round(x, 3), KERB_HEIGHT / 2, round(z, 3)],
         "scale": [round(sx, 3), KERB_HEIGHT, round(sz, 3)],
         "components": [{"type": "MeshFilter", "_mesh": "Cube"},
                        {"type": "MeshRenderer", "_materials": ["Materials/FieldEdge"]}]}
        for name, x, z, sx, sz in strips]}


# Levels set in the sea: the ground shown ends at the kerb, whose strips reach down into the
# water as the shore, and the sea lies round it (its material leaves the island dry).
SEA_LEVELS = {"Level06"}
SHORE_DEPTH = 0.9
# The hole prefab's shown ground: a 10-unit plane under GroundVisible, which is scaled 100.
SURFACE_UNITS = 1000.0


# Beyond the field's far edge the land runs on as a causeway this long, so the enemy walks in
# on land and the attacking camera sees the sea on both sides.
CAUSEWAY_LENGTH = 80.0


def island(field):
    """The dry land of a level in the sea: the kerb's outer rectangle and the causeway."""
    x0, z0, x1, z1 = field
    return (x0 - KERB_WIDTH, z0 - KERB_WIDTH, x1 + KERB_WIDTH, z1 + KERB_WIDTH + CAUSEWAY_LENGTH)


def trimmed_surface(field):
    """Overrides of the hole prefab that show the ground over the island only."""
    x0, z0, x1, z1 = island(field)
    return {"Hole/GroundVisible/Surface": {
        "position": [round((x0 + x1) / 2 / 100.0, 5), 0, round((z0 + z1) / 2 / 100.0, 5)],
        "scale": [round((x1 - x0) / SURFACE_UNITS, 5), 0.01, round((z1 - z0) / SURFACE_UNITS, 5)]}}


def shore(kerb_node, field):
    """The kerb's strips reaching down to the sea, their tops where they were; the side strips
    run on along the causeway."""
    _, z0, _, z1 = field
    far = z1 + KERB_WIDTH + CAUSEWAY_LENGTH
    for strip in kerb_node["children"]:
        strip["position"][1] = round(KERB_HEIGHT - (KERB_HEIGHT + SHORE_DEPTH) / 2, 3)
        strip["scale"][1] = round(KERB_HEIGHT + SHORE_DEPTH, 3)
        if strip["name"] in ("Left", "Right"):
            strip["position"][2] = round((z0 + far) / 2, 3)
            strip["scale"][2] = round(far - z0, 3)
    return kerb_node


def sea(name, field):
    """The sea round the island, following the hole in depth. Its material is the shipped sea's
    with the island's rectangle (world x-z) left dry, written beside it."""
    material = load_asset("Materials/Sea.json")
    material["properties"]["_DryRect"] = [round(v, 3) for v in island(field)]
    path = "Materials/Sea" + name
    with open(os.path.join(ASSETS, path + ".json"), "w") as f:
        json.dump(material, f, indent=2)
        f.write("\n")
    return {"name": "Sea", "template": "Prefabs/Sea", "components": [
        {"type": "MeshRenderer", "_materials": [path]},
        {"type": "PolygonSeaController", "_offsetTarget": {"ref": "Player/Hole/MoveAnchor"}}]}


def level_template(name, enemy_hp, enemy_distance, obstacles):
    field = field_of(obstacles)
    in_sea = name in SEA_LEVELS
    player = {"name": "Player", "template": "Prefabs/Player"}
    if in_sea:
        player["overrides"] = trimmed_surface(field)
    return {
        "name": name,
        "components": [{
            "type": "Level",
            "_phaseManager": {"ref": "Phases", "component": "PhaseManager"},
            "_playerController": {"ref": "Player", "component": "PlayerController"},
            "_enemyController": {"ref": "Enemy", "component": "EnemyController"},
            "_obstaclesAnchorRoot": {"ref": "Obstacles"},
            "_fieldMin": [field[0], field[1]],
            "_fieldMax": [field[2], field[3]],
        }],
        "children": [
            {"name": "Phases", "components": [{"type": "PhaseManager"}], "children": [
                {"name": "Collecting", "components": [{
                    "type": "PhaseControllerCollecting",
                    "_collectingPhaseSettings": {"asset": "Settings/CollectingPhaseSettings"}}]},
                {"name": "Attacking", "components": [{
                    "type": "PhaseControllerAttacking",
                    "_attackingPhaseSettings": {"asset": "Settings/AttackingPhaseSettings"}}]},
            ]},
            player,
            {"name": "Enemy", "template": "Prefabs/Enemy", "position": [0, 0, enemy_distance],
             "overrides": {"EnemyNumber": {"components": [
                 {"type": "NumberSetter", "_currentNumber": int(enemy_hp)}]}}},
            {"name": "Obstacles", "children": obstacles},
            shore(kerb(field), field) if in_sea else kerb(field),
            # The level's own ground, sky and props (tools/levels/make_looks.py).
            {"name": "Look", "template": LEVEL_LOOKS[name]},
        ] + ([sea(name, field)] if in_sea else []),
    }


# Palettes for plain numbers: face and side colours that read on the green ground and stay
# clear of the red of danger and the gold of specials.
WHITE = None
SKY = ("#DDF3FF", "#2F6FA8")
ROSE = ("#FFE1EE", "#A23E74")
LILAC = ("#EEE6FF", "#5B45A8")
PEACH = ("#FFF0DE", "#B4622A")
MINT = ("#F2FFF8", "#2C7A5B")
INK = ("#F4F4F8", "#23263A")
COBALT = ("#E3EAFF", "#2B3F9E")
PLUM = ("#F8E6FF", "#6D2C86")


def level01():
    """Right next to the hole: an arrow of small numbers pointing up the screen."""
    L = Layout(WHITE)
    rows = [(1.4, [1, 2, 1]), (2.6, [2, 3, 3, 2]), (3.8, [3, 4, 5, 4, 3]), (5.0, [4, 6, 6, 4]),
            (6.2, [7, 8, 7]), (7.4, [9, 9])]
    for z, numbers in rows:
        for i, n in enumerate(numbers):
            L.number((i - (len(numbers) - 1) / 2) * 1.2, z, n)
    return L, 8, 10


def level02():
    """A grid: rows of single digits, a back row of tens."""
    L = Layout(SKY)
    for row in range(7):
        for col in range(6):
            x = (col - 2.5) * 1.5
            z = 1.8 + row * 1.4
            L.number(x, z, 1 + (row + col) % 4 + row)
    for col in range(5):
        L.number((col - 2) * 1.8, 12.2, 10 + col * 2)
    for col in range(2):
        L.number((col - 0.5) * 3.0, 14.2, 25, special=True)
    return L, 15, 10


def level03():
    """Rings around the start, worth more the wider; a few dangerous numbers between them."""
    L = Layout(ROSE)
    rings = [(2.2, 8, 1), (4.0, 12, 3), (6.0, 16, 6), (8.2, 20, 10), (10.6, 24, 15)]
    for radius, count, n in rings:
        for i in range(count):
            a = 2 * math.pi * (i + 0.5 * (count % 2)) / count + radius * 0.2
            L.number(radius * math.cos(a), radius * math.sin(a), n)
    for i in range(6):
        a = 2 * math.pi * i / 6 + 0.5
        L.number(5.0 * math.cos(a), 5.0 * math.sin(a), -5)
    L.number(0, 13.2, 60, special=True)
    return L, 20, 10


def level04():
    """Three lanes up the field between crate walls; each lane climbs to a gold number."""
    L = Layout(LILAC, worth=0.47)
    lanes = [-5.0, 0.0, 5.0]
    for li, lx in enumerate(lanes):
        for step in range(11):
            z = 1.6 + step * 1.7
            n = 2 + step * (2 + li) + (step // 4) * 4
            L.number(lx - 0.6, z, n)
            L.number(lx + 0.6, z + 0.5, max(1, n - 1))
        L.number(lx, 21.0, 90 + li * 30, special=True)
    for wx in (-2.5, 2.5):
        for k in range(10):
            L.crate(wx, 3.0 + k * 1.8, 0.8, 0.8, 1.2)
    for i in range(4):
        L.number(-1.8 + i * 1.2, -2.0, -8)
    return L, 28, 10


def level05():
    """A spiral arm out from the hole, its numbers growing along it, a gold prize at its end."""
    L = Layout(PEACH, worth=0.7)
    count = 64
    for i in range(count):
        t = i / (count - 1)
        angle = 1.2 + t * 4.2 * math.pi
        radius = 1.8 + t * 15.0
        n = int(round(1 + 40 * t ** 1.6))
        L.number(radius * math.cos(angle), radius * math.sin(angle), n)
    for i in range(10):
        angle = 1.2 + math.pi + i * 0.42 * math.pi
        radius = 4.5 + i * 1.4
        L.number(radius * math.cos(angle), radius * math.sin(angle), -(6 + i))
    L.number(0, 19.5, 150, special=True)
    return L, 35, 10


def level06():
    """Islands: tight clusters at rising distance, richer the farther, red numbers between."""
    L = Layout(MINT, worth=0.67)
    rnd = random.Random(6)
    islands = [((0, 3.5), 9, 2), ((-5.5, 7), 10, 5), ((5.5, 8), 10, 6), ((-2, 12.5), 12, 10),
               ((6, 15), 12, 14), ((-7, 16), 12, 16), ((0, 20), 14, 22)]
    for (cx, cz), count, n in islands:
        for k in range(count):
            a = k * 2.4
            r = 0.5 + 0.42 * math.sqrt(k) * 1.6
            L.number(cx + r * math.cos(a), cz + r * math.sin(a), n + rnd.randint(0, n // 2 + 1))
    for (x, z) in [(-2.8, 5.5), (2.8, 5.5), (0, 8.5), (-4.2, 10), (3.2, 11.5), (2, 17),
                   (-4, 14), (-3.5, 19), (3.5, 19.5)]:
        L.number(x, z, -rnd.randint(10, 25))
    L.number(-9, 20.5, 120, special=True)
    return L, 40, 10


def level07():
    """A wall of crates across the field: small numbers in front, big ones behind it."""
    L = Layout(INK, worth=0.6)
    for row in range(3):
        for col in range(7):
            L.number((col - 3) * 1.3, 1.6 + row * 1.3, 2 + row * 2 + col % 3)
    for side in (-1, 1):
        for k in range(8):
            L.number(side * (6.0 + (k % 2) * 1.3), 1.0 + k * 1.2, 6 + k)
    for col in range(13):
        L.crate((col - 6) * 1.25, 7.5, 1.1, 1.0, 1.1)
        L.crate((col - 6) * 1.25 + 0.6, 8.8, 1.1, 1.0, 1.1)
    for row in range(4):
        for col in range(6):
            x = (col - 2.5) * 2.2
            L.number(x, 11.0 + row * 2.0, 25 + row * 12 + col * 3)
    for i, x in enumerate((-6, 0, 6)):
        L.number(x, 19.8, -(20 + 10 * i))
    L.number(0, 22.0, 300, special=True)
    return L, 55, 10


def level08():
    """A diamond lattice with red numbers on every other point and big ones at the tips."""
    L = Layout(COBALT, worth=0.58)
    for i in range(-6, 7):
        for j in range(0, 13):
            if abs(i) + abs(j - 6) > 6:
                continue
            x = i * 1.6
            z = 3.0 + j * 1.6
            if (i + j) % 2 == 0:
                L.number(x, z, 4 + (6 - abs(j - 6)) * 4 + abs(i) * 2)
            elif (abs(i) + abs(j - 6)) % 3 == 0:
                L.number(x, z, -(10 + abs(i) * 3))
            else:
                L.number(x, z, 3 + abs(i) * 3)
    for i in range(7):
        L.number((i - 3) * 1.3, 0.0 - 1.8, 2 + i % 3)
    for x, z, n in [(-11, 12.6, 140), (11, 12.6, 140), (0, 24.0, 220)]:
        L.number(x, z, n, special=True)
    return L, 55, 10


def level09():
    """A crate maze: corridors of numbers between crate rows that open as the hole grows."""
    L = Layout(PLUM, worth=0.47)
    for row in range(5):
        z = 3.0 + row * 4.0
        gap = -6 + (row % 2) * 12
        for col in range(15):
            x = (col - 7) * 1.1
            if abs(x - gap) < 2.0:
                continue
            L.crate(x, z, 1.0, 1.2, 1.0)
        for k in range(9):
            x = (k - 4) * 1.6 + (row % 2) * 0.8
            L.number(x, z + 1.4, 6 + row * 10 + (k % 3) * 3)
            L.number(x + 0.6, z + 2.6, 3 + row * 7 + (k % 4) * 2)
    for i in range(7):
        L.number((i - 3) * 1.2, 1.2, 2 + i % 4)
    for x, z in [(-7.5, 5), (7.5, 9), (-7.5, 13), (7.5, 17)]:
        L.number(x, z, -(30 + int(z)))
    L.number(0, 23.5, 400, special=True)
    return L, 55, 10


def level10():
    """The finale: rings, a spiral tail, crate walls and a heavy gold crown at the top."""
    L = Layout(WHITE, worth=0.45)
    for i in range(10):
        a = 2 * math.pi * i / 10
        L.number(2.0 * math.cos(a), 2.0 * math.sin(a), 2 + i % 3)
    for i in range(16):
        a = 2 * math.pi * i / 16 + 0.2
        L.number(4.2 * math.cos(a), 4.2 * math.sin(a), 8 + i % 4 * 2)
    for i in range(8):
        a = 2 * math.pi * i / 8
        L.number(6.0 * math.cos(a), 6.0 * math.sin(a), -(15 + i))
    count = 36
    for i in range(count):
        t = i / (count - 1)
        angle = -0.5 * math.pi + t * 2.4 * math.pi
        radius = 7.5 + t * 9.0
        L.number(radius * math.cos(angle), radius * math.sin(angle), int(16 + 60 * t ** 1.3))
    for col in range(10):
        L.crate(-9.5 + col * 1.15, 12.0, 1.1, 1.3, 1.1)
        L.crate(9.5 - col * 1.15, 12.0, 1.1, 1.3, 1.1)
    for row in range(3):
        for col in range(5):
            L.number((col - 2) * 2.6, 15.0 + row * 2.2, 60 + row * 25 + col * 5)
    for x in (-4, 4):
        L.number(x, 21.0, 250, special=True)
    L.number(0, 23.0, 600, special=True)
    return L, 60, 10


# The score of a good run per level: what the full bot collects
# (`build/bin/sinkhole --headless --bot --levels 10 --data-dir NEW_DIR`). Measure again after
# changing a layout or the growth settings; the collecting phase does not depend on the enemy.
GOOD_RUN = {"Level01": 93, "Level02": 351, "Level03": 599, "Level04": 987, "Level05": 405,
            "Level06": 334, "Level07": 880, "Level08": 640, "Level09": 1262, "Level10": 2062}

LEVELS = [level01, level02, level03, level04, level05, level06, level07, level08, level09,
          level10]


def main():
    names = []
    view = StartView()
    for i, make in enumerate(LEVELS, start=1):
        name = "Level%02d" % i
        layout, ratio, distance = make()
        moved = clear_of_hud(layout.children, view)
        print("%s: %d blocks moved out from under the HUD" % (name, moved))
        # The enemy's hit points: `ratio` times the score of a good run; see docs/ASSETS.md.
        hp = int(round(ratio * GOOD_RUN[name] / 50.0)) * 50
        level = level_template(name, hp, distance, layout.children)
        with open(os.path.join(ASSETS, "Levels", name + ".json"), "w") as f:
            json.dump(level, f, indent=1)
            f.write("\n")
        names.append("Levels/" + name)
    with open(os.path.join(ASSETS, "Settings", "LevelList.json"), "w") as f:
        json.dump({"Levels": names}, f, indent=2)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
