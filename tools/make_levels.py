#!/usr/bin/env python3
"""Writes content/Scenes/Level1.json .. Level6.json and the level table
(content/Configuration/LevelData.csv) from the layouts below.

Every level shares one harbour: seen from above, nine rows across the screen and five columns
down it, 1.5 units apart, so that boats in neighbouring lanes pass each other with half a unit to
spare. Horizontal boats (yaw 0 or 180) lie in a row and sail along it (world Z, left and right on
the screen); vertical boats (yaw 90) lie in a column and sail along it (world X, up and down on
the screen). A wall runs round the harbour with a gap where a lane has an exit; every exit has a
course marker just inside the gap, a finish volume in the gap and a course of two waypoints out
to sea. Rocks sit where a row meets a column and close both.

The harbour lies at y = -10 and the camera at y = 0 looking down, so a camera fit that puts the
camera's height near 0 still sees the harbour from above.

Run from the repository's root: python3 tools/make_levels.py
"""
import json
import os

Y = -10.0
ROWS = [-6.0, -4.5, -3.0, -1.5, 0.0, 1.5, 3.0, 4.5, 6.0]  # world X of each row, top to bottom
COLS = [-3.0, -1.5, 0.0, 1.5, 3.0]  # world Z of each column, left to right
HALF_X = 6.75  # the harbour's half size along X (up and down the screen)
HALF_Z = 3.75  # along Z (across the screen)
WALL = 1.0  # wall thickness
LANE = 1.5  # the width of a gap in the wall

# Each level: boats as (name, kind, lane, along): kind "H" lies in row `lane` (an index into ROWS)
# with its centre at Z = along; "V" lies in column `lane` with its centre at X = along. Rocks as
# (row, column) indices. Exits as (side, lane index): side "left"/"right" for rows, "top"/"bottom"
# for columns. numberRequire is the number of boats that must leave (every boat unless set).
LEVELS = {
    # A chain of three: C frees B, B frees A.
    1: dict(
        boats=[("Boat A", "H", 4, 0.75), ("Boat B", "V", 4, 0.75), ("Boat C", "H", 6, 2.25)],
        exits=[("right", 4), ("bottom", 4), ("left", 6)],
    ),
    # A is shut in both ways; either side opens only after its blocker's own blocker has gone.
    2: dict(
        boats=[("Boat A", "H", 2, -0.75), ("Boat B", "V", 0, -3.75), ("Boat C", "H", 0, -2.25),
               ("Boat D", "V", 3, -2.25)],
        rocks=[(6, 1)],
        exits=[("left", 2), ("right", 2), ("top", 0), ("left", 0), ("bottom", 3)],
    ),
    # A chain of five, each boat waiting for the one listed after it.
    3: dict(
        boats=[("Boat A", "H", 4, -0.75), ("Boat B", "V", 3, 0.75), ("Boat C", "H", 7, 2.25),
               ("Boat D", "V", 1, 3.75), ("Boat E", "H", 8, -2.25)],
        rocks=[(2, 3)],
        exits=[("right", 4), ("bottom", 3), ("left", 7), ("bottom", 1), ("left", 8)],
    ),
    # Two boats share a row and its one exit; the chain runs round the harbour.
    4: dict(
        boats=[("Boat A", "H", 4, -2.5), ("Boat B", "V", 4, 0.75), ("Boat C", "H", 1, 2.25),
               ("Boat D", "V", 0, -3.75), ("Boat E", "H", 0, -2.25), ("Boat F", "H", 4, 1.0)],
        exits=[("right", 4), ("top", 4), ("left", 1), ("top", 0), ("left", 0)],
    ),
    # A boat stands in two rows and can leave only once the boats across its way have gone.
    5: dict(
        boats=[("Boat A", "H", 4, -2.5), ("Boat B", "V", 4, 0.75), ("Boat C", "H", 1, 2.25),
               ("Boat D", "V", 0, -3.75), ("Boat E", "H", 0, -2.25), ("Boat F", "H", 4, 1.0),
               ("Boat G", "V", 2, 3.75)],
        rocks=[(8, 2)],
        exits=[("right", 4), ("top", 4), ("left", 1), ("top", 0), ("left", 0), ("right", 6),
               ("bottom", 1), ("top", 2)],
    ),
    # Eight boats, two chains that cross: the last boat waits on the middle of the other chain.
    6: dict(
        boats=[("Boat A", "H", 4, -2.5), ("Boat B", "V", 4, 0.75), ("Boat C", "H", 1, 2.25),
               ("Boat D", "V", 0, -3.75), ("Boat E", "H", 0, -2.25), ("Boat F", "H", 4, 1.0),
               ("Boat G", "V", 2, 3.75), ("Boat H", "H", 7, -2.25)],
        rocks=[(8, 2)],
        exits=[("right", 4), ("top", 4), ("left", 1), ("top", 0), ("left", 0), ("right", 6),
               ("bottom", 1), ("right", 7), ("top", 2)],
    ),
}


# What the harbour looks like: colours as (r, g, b, a), drawn in layers from the water up.
SEA = (0.07, 0.29, 0.47, 1)
WATER = (0.15, 0.50, 0.70, 1)
STONE = (0.62, 0.58, 0.52, 1)
ROCK = (0.40, 0.34, 0.29, 1)
EDGE = (0.16, 0.15, 0.14, 1)
COURSE = (1, 1, 1, 0.45)
FINISH = (0.40, 0.95, 0.55, 0.55)


def colour(c):
    return {"r": c[0], "g": c[1], "b": c[2], "a": c[3]}


def box_look(size_x, size_z, fill, layer, radius=0.15, outline=None):
    fields = {"layer": layer, "size": [round(size_x, 4), round(size_z, 4)],
              "cornerRadius": radius, "fillColor": colour(fill)}
    if outline:
        fields.update({"outlineColor": colour(outline), "outlineWidth": 0.06})
    return {"type": "RoundRectRenderer", "fields": fields}


def vec(x, y, z):
    return [round(x, 4), round(y, 4), round(z, 4)]


class Scene:
    def __init__(self):
        self.objects = []
        self.next_id = 100

    def add(self, obj):
        if "id" not in obj:
            obj["id"] = self.next_id
            self.next_id += 1
        self.objects.append(obj)
        return obj["id"]

    def block(self, name, x, z, size_x, size_z, fill=STONE, radius=0.15):
        return self.add({
            "name": name, "tag": "Block", "position": vec(x, Y, z),
            "components": [
                {"type": "BoxCollider", "fields": {"size": vec(size_x, 2, size_z)}},
                {"type": "CollisionBlock"},
                box_look(size_x, size_z, fill, 2, radius, EDGE)]})


def wall_segments(lo, hi, gaps):
    """The stretches of [lo, hi] outside the gaps (centres, each LANE wide)."""
    cuts = sorted((g - LANE / 2, g + LANE / 2) for g in gaps)
    segs, at = [], lo
    for a, b in cuts:
        if a > at:
            segs.append((at, a))
        at = max(at, b)
    if hi > at:
        segs.append((at, hi))
    return segs


def build(number, level):
    s = Scene()
    board_id = 2
    s.add({"id": 1, "name": "Main Camera", "tag": "MainCamera", "position": vec(0, 0, 0),
           "rotation": [90, 270, 0],
           "components": [{"type": "Camera", "fields": {"orthographicSize": 12,
                                                         "backgroundColor": colour(SEA)}},
                          {"type": "CameraResolution",
                           "fields": {"maintainWidth": True, "adaptPosition": 1}},
                          {"type": "ApplicationFPS60"}]})
    board = {"id": board_id, "name": "Board", "position": [0, 0, 0], "rotation": [0, 0, 0],
             "components": [{"type": "LevelManager", "fields": {
                 "swipeResist": 0.05, "layerMask": 256,
                 "emojis": ["Prefabs/Effects/EmojiAngry", "Prefabs/Effects/EmojiCry",
                            "Prefabs/Effects/EmojiShock", "Prefabs/Effects/EmojiSweat"],
                 "emojiHappy": "Prefabs/Effects/EmojiHappy",
                 "fireworkComplete": "Prefabs/Effects/Firework",
                 "coin": "Prefabs/Effects/Coin",
                 "offset": [0, 1, 0],
                 "boatMovements": []}}]}
    s.add(board)
    # The screens: the UI frame and the home controller (HUD, win, lose and language windows).
    s.add({"id": 90, "prefab": "Prefabs/Screens/UIRoot"})
    s.add({"id": 3, "name": "Harbour", "tag": "ParkArena", "layer": 2, "position": vec(0, Y, 0),
           "components": [{"type": "BoxCollider",
                           "fields": {"size": vec(2 * HALF_X, 2, 2 * HALF_Z)}},
                          box_look(2 * HALF_X, 2 * HALF_Z, WATER, 0, 0.4)]})

    exits = level["exits"]
    row_gaps = {"left": [], "right": []}
    col_gaps = {"top": [], "bottom": []}
    for side, lane in exits:
        (row_gaps if side in row_gaps else col_gaps)[side].append(
            ROWS[lane] if side in row_gaps else COLS[lane])

    # Walls: left and right run along X at Z = -/+ (HALF_Z + WALL/2); top and bottom along Z.
    for side, z in (("left", -(HALF_Z + WALL / 2)), ("right", HALF_Z + WALL / 2)):
        for i, (a, b) in enumerate(wall_segments(-HALF_X - WALL, HALF_X + WALL, row_gaps[side])):
            s.block(f"Wall {side.title()} {i + 1}", (a + b) / 2, z, b - a, WALL)
    for side, x in (("top", -(HALF_X + WALL / 2)), ("bottom", HALF_X + WALL / 2)):
        for i, (a, b) in enumerate(wall_segments(-HALF_Z, HALF_Z, col_gaps[side])):
            s.block(f"Wall {side.title()} {i + 1}", x, (a + b) / 2, WALL, b - a)

    for r, c in level.get("rocks", []):
        s.block(f"Rock {r + 1}-{c + 1}", ROWS[r], COLS[c], 1, 1, ROCK, 0.4)

    # Exits: a marker just inside the gap, the finish in the gap, two waypoints out to sea.
    for side, lane in exits:
        name = f"{side.title()} {lane + 1}"
        if side in ("left", "right"):
            sign = -1 if side == "left" else 1
            x = ROWS[lane]
            marker = (x, sign * (HALF_Z - 0.25), LANE, 0.5)
            finish = (x, sign * (HALF_Z + WALL / 2), LANE, WALL)
            points = [(x, sign * (HALF_Z + 2.5)), (x, sign * (HALF_Z + 9))]
        else:
            sign = -1 if side == "top" else 1
            z = COLS[lane]
            marker = (sign * (HALF_X - 0.25), z, 0.5, LANE)
            finish = (sign * (HALF_X + WALL / 2), z, WALL, LANE)
            points = [(sign * (HALF_X + 2.5), z), (sign * (HALF_X + 9), z)]
        marker_id = s.next_id
        s.next_id += 1
        point_ids = []
        for i, (px, pz) in enumerate(points):
            point_ids.append(s.add({"name": f"Course {name} {i + 1}",
                                    "position": vec(px, Y, pz)}))
        s.add({"id": marker_id, "name": f"Course {name}", "tag": "Point",
               "position": vec(marker[0], Y, marker[1]),
               "components": [
                   {"type": "BoxCollider", "fields": {"size": vec(marker[2], 2, marker[3])}},
                   {"type": "PathMove", "fields": {
                       "waypoints": [{"ref": p} for p in point_ids]}},
                   {"type": "LineStripRenderer", "fields": {
                       "layer": 1, "worldSpace": True, "width": 0.12, "color": colour(COURSE),
                       "points": [[round(marker[0], 4), round(marker[1], 4)]] +
                                 [[round(px, 4), round(pz, 4)] for px, pz in points]}}]})
        s.add({"name": f"Finish {name}", "tag": "Complete",
               "position": vec(finish[0], Y, finish[1]),
               "components": [{"type": "BoxCollider",
                               "fields": {"size": vec(finish[2], 2, finish[3])}},
                              box_look(finish[2], finish[3], FINISH, 1, 0.1)]})

    boat_ids = []
    for name, kind, lane, along in level["boats"]:
        if kind == "H":
            pos, yaw = vec(ROWS[lane], Y, along), 0
        else:
            pos, yaw = vec(along, Y, COLS[lane]), 90
        boat_ids.append(s.add({"prefab": "Prefabs/Boats/Boat", "name": name,
                               "position": pos, "rotation": [0, yaw, 0]}))
    board["components"][0]["fields"]["boatMovements"] = [{"ref": i} for i in boat_ids]

    s.objects.sort(key=lambda o: o["id"])
    return {"objects": s.objects}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
    table = ["level,number_require"]
    for number in range(1, 7):
        level = LEVELS.get(number)
        if level is None:
            continue
        doc = build(number, level)
        with open(os.path.join(root, "Scenes", f"Level{number}.json"), "w") as f:
            f.write(json.dumps(doc, indent=1) + "\n")
        table.append(f"{number},{level.get('numberRequire', len(level['boats']))}")
    with open(os.path.join(root, "Configuration", "LevelData.csv"), "w") as f:
        f.write("\n".join(table) + "\n")


if __name__ == "__main__":
    main()
