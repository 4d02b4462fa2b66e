#!/usr/bin/env python3
"""Writes each level's look: assets/Looks/<Name>.json (ground, sky, fog, enemy variant, props)
and the props' materials under assets/Looks/Materials/. Run from the repository root.

A look changes only what is drawn: props have no colliders and stand outside every level's
field, the enemy keeps its collider, speed and hit points. A level names its look with one
child, {"name": "Look", "template": "Looks/<Name>"} (tools/levels/make_levels.py adds it).
"""
import json
import math
import os
import random
import sys

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

# Props stay out of this rectangle (x, z): every level's field with a margin.
FIELD = (-18.0, 18.0, -18.0, 28.0)


def material(look, name, base, side=None, emission=None, unlit=False):
    path = "Looks/Materials/%s%s" % (look, name)
    props = {"_BaseColor": base, "_SideColor": side or base}
    if emission:
        props["_EmissionColor"] = emission
    with open(os.path.join(ASSETS, path + ".json"), "w") as f:
        json.dump({"shader": "Unlit" if unlit else "Lit", "properties": props}, f)
        f.write("\n")
    return path


def piece(name, mesh, mat, position, scale, rotation=None):
    node = {"name": name, "position": [round(v, 3) for v in position],
            "scale": [round(v, 3) for v in scale],
            "components": [{"type": "MeshFilter", "_mesh": mesh},
                           {"type": "MeshRenderer", "_materials": [mat]}]}
    if rotation:
        node["rotation"] = [round(v, 1) for v in rotation]
    return node


def prop(name, x, z, size, turn, pieces):
    return {"name": name, "position": [round(x, 2), 0, round(z, 2)],
            "rotation": [0, round(turn, 1), 0], "scale": [round(size, 2)] * 3,
            "children": pieces}


# Shapes, each a list of pieces in a unit-ish frame standing on y = 0.
def tree(m):
    return [piece("Trunk", "Cylinder", m["trunk"], [0, 0.8, 0], [0.45, 1.6, 0.45]),
            piece("Crown", "Cube", m["leaves"], [0, 2.3, 0], [2.0, 1.7, 2.0], [0, 45, 0]),
            piece("Top", "Cube", m["leaves"], [0, 3.3, 0], [1.2, 0.9, 1.2], [0, 20, 0])]


def pine(m):
    return [piece("Trunk", "Cylinder", m["trunk"], [0, 0.5, 0], [0.4, 1.0, 0.4]),
            piece("Low", "Cylinder", m["leaves"], [0, 1.4, 0], [2.4, 0.9, 2.4]),
            piece("Mid", "Cylinder", m["leaves"], [0, 2.2, 0], [1.7, 0.8, 1.7]),
            piece("High", "Cylinder", m["leaves"], [0, 2.9, 0], [1.0, 0.7, 1.0]),
            piece("Cap", "Cylinder", m["accent"], [0, 3.35, 0], [0.5, 0.3, 0.5])]


def palm(m):
    return [piece("Trunk", "Cylinder", m["trunk"], [0.2, 1.6, 0], [0.35, 3.2, 0.35], [0, 0, -8]),
            piece("LeafA", "Cube", m["leaves"], [0.45, 3.3, 0], [2.8, 0.18, 0.8], [0, 0, 12]),
            piece("LeafB", "Cube", m["leaves"], [0.45, 3.3, 0], [2.8, 0.18, 0.8], [0, 60, -12]),
            piece("LeafC", "Cube", m["leaves"], [0.45, 3.3, 0], [2.8, 0.18, 0.8], [0, 120, 10])]


def rock(m):
    return [piece("Stone", "Cube", m["rock"], [0, 0.35, 0], [1.5, 0.8, 1.1], [8, 30, 5]),
            piece("Pebble", "Cube", m["rock"], [0.9, 0.2, 0.5], [0.6, 0.4, 0.5], [0, 15, 10])]


def flowers(m):
    return [piece("F%d" % i, "Cube", m["accent"] if i % 2 else m["accent2"],
                  [math.cos(i * 2.1) * 0.8, 0.15, math.sin(i * 2.1) * 0.8], [0.3, 0.3, 0.3],
                  [0, i * 25, 0]) for i in range(5)]


def cactus(m):
    return [piece("Stem", "Cylinder", m["leaves"], [0, 1.2, 0], [0.6, 2.4, 0.6]),
            piece("ArmL", "Cylinder", m["leaves"], [-0.55, 1.4, 0], [0.35, 0.9, 0.35]),
            piece("ArmLTip", "Cylinder", m["leaves"], [-0.55, 1.9, 0], [0.3, 0.4, 0.3]),
            piece("ArmR", "Cylinder", m["leaves"], [0.55, 1.0, 0], [0.35, 0.7, 0.35]),
            piece("Flower", "Cube", m["accent"], [0, 2.45, 0], [0.25, 0.15, 0.25])]


def mesa(m):
    return [piece("Base", "Cube", m["rock"], [0, 1.2, 0], [3.5, 2.4, 2.6], [0, 10, 0]),
            piece("Top", "Cube", m["trunk"], [0, 2.5, 0], [3.7, 0.25, 2.8], [0, 10, 0])]


def crystal(m):
    return [piece("Big", "Cube", m["accent"], [0, 1.0, 0], [0.6, 2.0, 0.6], [0, 45, 10]),
            piece("Small", "Cube", m["accent2"], [0.6, 0.5, 0.2], [0.4, 1.0, 0.4], [0, 45, -25]),
            piece("Foot", "Cube", m["rock"], [0, 0.15, 0], [1.4, 0.3, 1.0], [0, 20, 0])]


def mushroom(m):
    return [piece("Stalk", "Cylinder", m["trunk"], [0, 0.5, 0], [0.35, 1.0, 0.35]),
            piece("Cap", "Cylinder", m["accent2"], [0, 1.05, 0], [1.4, 0.35, 1.4])]


def lava_rock(m):
    return rock(m) + [piece("Glow", "Cube", m["accent"], [0.1, 0.05, 0.1], [1.7, 0.1, 1.3],
                            [0, 30, 0])]


def lollipop(m):
    return [piece("Stick", "Cylinder", m["trunk"], [0, 1.2, 0], [0.15, 2.4, 0.15]),
            piece("Candy", "Cylinder", m["accent"], [0, 2.7, 0], [1.5, 0.3, 1.5], [90, 0, 0]),
            piece("Swirl", "Cylinder", m["accent2"], [0, 2.7, -0.02], [0.8, 0.32, 0.8],
                  [90, 0, 0])]


def gumdrop(m):
    return [piece("Drop", "Cylinder", m["accent2"], [0, 0.4, 0], [1.1, 0.8, 1.1]),
            piece("Top", "Cylinder", m["accent2"], [0, 0.9, 0], [0.7, 0.3, 0.7])]


def coral(m):
    return [piece("Stem", "Cylinder", m["accent"], [0, 0.7, 0], [0.3, 1.4, 0.3]),
            piece("BranchL", "Cylinder", m["accent"], [-0.35, 1.1, 0], [0.22, 0.9, 0.22],
                  [0, 0, 30]),
            piece("BranchR", "Cylinder", m["accent2"], [0.35, 0.9, 0], [0.22, 0.8, 0.22],
                  [0, 0, -35])]


def tower(m):
    parts = [piece("Keep", "Cylinder", m["rock"], [0, 2.5, 0], [2.2, 5.0, 2.2]),
             piece("Roof", "Cylinder", m["accent"], [0, 5.3, 0], [2.5, 0.6, 2.5]),
             piece("Spire", "Cylinder", m["accent"], [0, 6.0, 0], [1.2, 0.9, 1.2]),
             piece("Flag", "Cube", m["accent2"], [0.35, 6.9, 0], [0.7, 0.4, 0.05])]
    return parts


def wall(m):
    parts = [piece("Wall", "Cube", m["rock"], [0, 0.9, 0], [4.0, 1.8, 0.8])]
    for i in range(4):
        parts.append(piece("Merlon%d" % i, "Cube", m["rock"], [-1.5 + i, 2.0, 0],
                           [0.5, 0.45, 0.8]))
    return parts


LOOKS = [
    # name, ground face/side, sky top, horizon (= fog), fog start/end, enemy face/side, size,
    # variant, gold glow, materials, props with weights
    dict(name="Meadow", level="Level01", ground=("#6CC3A0", "#4A9C7E"), sky=("#4FA8EC", "#CDEBFA"),
         fog=(35, 95), enemy=("#E8465A", "#A82A3E"), size=1.0, variant="",
         mats=dict(trunk=("#8A5A3C",), leaves=("#3E9E5E", "#2E7A48"), rock=("#9AA5B1",),
                   accent=("#FF7BAC",), accent2=("#FFE066",)),
         props=[(tree, 5), (rock, 2), (flowers, 3)]),
    dict(name="Beach", level="Level02", ground=("#E9C98B", "#C9A56A"), sky=("#2FB0E6", "#D8F4F7"),
         fog=(35, 95), enemy=("#F06B3A", "#B0431E"), size=0.9, variant="",
         mats=dict(trunk=("#A8794A",), leaves=("#3FAE5A", "#2B8A44"), rock=("#B8A48A",),
                   accent=("#FF5E5E",), accent2=("#FFFFFF",)),
         props=[(palm, 5), (rock, 3)]),
    dict(name="Autumn", level="Level03", ground=("#A9B85E", "#86943F"), sky=("#E98B4A", "#FBE3C2"),
         fog=(30, 90), enemy=("#7B4FD6", "#4E2F9A"), size=1.0, variant="",
         mats=dict(trunk=("#6E4A33",), leaves=("#E0792E", "#B8541E"), rock=("#8E8A7C",),
                   accent=("#D94E2B",), accent2=("#F2B134",)),
         props=[(tree, 6), (mushroom, 2), (flowers, 2)]),
    dict(name="Snow", level="Level04", ground=("#9DBEDA", "#7AA0C0"), sky=("#7FA8DC", "#EEF5FC"),
         fog=(25, 80), enemy=("#3B4FB8", "#222F7A"), size=1.1, variant="Crown",
         mats=dict(trunk=("#6B4A3A",), leaves=("#2F6E5A", "#1F5244"), rock=("#DDE7F0",),
                   accent=("#FFFFFF",), accent2=("#BFD6EA",)),
         props=[(pine, 7), (rock, 3)]),
    dict(name="Desert", level="Level05", ground=("#E3A865", "#C08445"), sky=("#EE8A3C", "#FCE6B8"),
         fog=(35, 95), enemy=("#3E9E6A", "#23673F"), size=1.0, variant="Armor",
         mats=dict(trunk=("#A0552E",), leaves=("#5E9E4A", "#437A34"), rock=("#C0703E",),
                   accent=("#FF6FA0",), accent2=("#FFE066",)),
         props=[(cactus, 5), (mesa, 2), (rock, 2)]),
    dict(name="NightGarden", level="Level06", ground=("#4B4A8C", "#353470"),
         sky=("#15133A", "#6A5AAE"), fog=(25, 80), enemy=("#F2C84B", "#B38A1E"), size=1.0,
         variant="Crown",
         mats=dict(trunk=("#D8CFEF",), leaves=("#2E2C64",), rock=("#37356B",),
                   accent=("#7DF9FF", "#2BB7C9", "#1E6E80"), accent2=("#FF8AE2", "#C04FB0",
                                                                     "#5A1E66")),
         props=[(crystal, 5), (mushroom, 3)]),
    dict(name="Volcano", level="Level07", ground=("#6E605C", "#524542"), sky=("#4A1A2A", "#F07A3A"),
         fog=(25, 75), enemy=("#8E3BD6", "#5A1E96"), size=1.2, variant="Armor",
         mats=dict(trunk=("#3A302F",), leaves=("#3A302F",), rock=("#3F3534", "#2A2322"),
                   accent=("#FF6A1A", "#FF6A1A", "#C83A00"), accent2=("#FFB03A",)),
         props=[(lava_rock, 6), (rock, 3)]),
    dict(name="Candy", level="Level08", ground=("#F2A6C6", "#D47EA3"), sky=("#A894EE", "#FBE3F0"),
         fog=(35, 95), enemy=("#43B58A", "#23805C"), size=0.9, variant="",
         mats=dict(trunk=("#FFFFFF",), leaves=("#FFFFFF",), rock=("#FFFFFF",),
                   accent=("#FF5E8A",), accent2=("#7ED6F2",)),
         props=[(lollipop, 5), (gumdrop, 4)]),
    dict(name="Lagoon", level="Level09", ground=("#55B9B6", "#3A9592"), sky=("#2A9ED6", "#D4F6F2"),
         fog=(30, 90), enemy=("#E85D9A", "#A33368"), size=1.05, variant="Crown",
         mats=dict(trunk=("#A8794A",), leaves=("#3FAE5A",), rock=("#8FB8B0",),
                   accent=("#FF7F66",), accent2=("#FFB347",)),
         props=[(coral, 5), (rock, 3), (palm, 2)]),
    dict(name="Castle", level="Level10", ground=("#A39D90", "#837D70"), sky=("#34306E", "#F2B880"),
         fog=(30, 90), enemy=("#B8283C", "#7A1526"), size=1.3, variant="Armor",
         mats=dict(trunk=("#6E4A33",), leaves=("#4E7A3A",), rock=("#C9C2B2", "#9A9384"),
                   accent=("#B2453A", "#8A2E26"), accent2=("#F2C84B",)),
         props=[(tower, 2), (wall, 3), (tree, 3)]),
]


def spots(rng, count):
    """Places outside the field: a ring that reaches the horizon the forward camera sees."""
    placed = []
    while len(placed) < count:
        x = rng.uniform(-34, 34)
        z = rng.uniform(-26, 60)
        if FIELD[0] < x < FIELD[1] and FIELD[2] < z < FIELD[3]:
            continue
        if any((x - px) ** 2 + (z - pz) ** 2 < 16 for px, pz in placed):
            continue
        placed.append((x, z))
    return placed


def make(look):
    name = look["name"]
    mats = {}
    for key, colours in look["mats"].items():
        face = colours[0]
        side = colours[1] if len(colours) > 1 else None
        glow = colours[2] if len(colours) > 2 else None
        mats[key] = material(name, key.capitalize(), face, side, glow)
    rng = random.Random(name)
    shapes = [shape for shape, weight in look["props"] for _ in range(weight)]
    children = []
    for i, (x, z) in enumerate(spots(rng, 44)):
        shape = shapes[i % len(shapes)]
        children.append(prop("%s%02d" % (shape.__name__.capitalize(), i + 1), x, z,
                             rng.uniform(0.8, 1.4), rng.uniform(0, 360), shape(mats)))
    top, horizon = look["sky"]
    root = {
        "name": "Look",
        "components": [
            {"type": "LevelLook", "_groundColor": look["ground"][0],
             "_groundSideColor": look["ground"][1], "_enemyColor": look["enemy"][0],
             "_enemySideColor": look["enemy"][1], "_enemySize": look["size"],
             "_enemyVariant": look["variant"]},
            {"type": "Environment", "_sky": True, "_skyTopColor": top,
             "_skyHorizonColor": horizon, "_fog": True, "_fogColor": horizon,
             "_fogStart": look["fog"][0], "_fogEnd": look["fog"][1]},
        ],
        "children": [{"name": "Props", "children": children}],
    }
    with open(os.path.join(ASSETS, "Looks", name + ".json"), "w") as f:
        json.dump(root, f, indent=1)
        f.write("\n")


# The look each level names, for tools/levels/make_levels.py.
LEVEL_LOOKS = {look["level"]: "Looks/" + look["name"] for look in LOOKS}


def main():
    os.makedirs(os.path.join(ASSETS, "Looks", "Materials"), exist_ok=True)
    for look in LOOKS:
        make(look)
    return 0


if __name__ == "__main__":
    sys.exit(main())
