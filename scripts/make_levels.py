#!/usr/bin/env python3
"""Writes the twenty level tracks, content/levels/L1.json .. L20.json, from the layout table below.

A designer edits LEVELS and runs `scripts/make_levels.py`; the JSON files are what the game loads
(and what `donut-sim check` validates). Each level is a list of placements along the track: the
z where it sits (0 is the runner's start), what it is (a template under content/templates) and its
lane. The road is laid in 20-unit segments up to the finish, whose template closes the track.

Lanes: the road is 4 units wide; a machine or hazard sits on the left (x = -1), right (x = 1) or in
the middle (x = 0) lane. Free donuts are placed in short rows so that steering toward them pays.
"""
import pathlib

from content_json import dumps

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "levels"
SEGMENT = 20
L, M, R = -1.0, 0.0, 1.0

MACHINES = {
    "roller", "cutter", "fryer", "cream", "rainbow_glaze", "rainbow_topping", "unicorn", "wings",
    "topping_apple", "topping_berry", "topping_bunty", "topping_jcandy", "topping_lollipop",
    "topping_sprinkle", "topping_strawberry",
}
TRACK = {
    "donut": "free_donut", "hurdle": "hurdle", "hurdle?": "hurdle_optional", "fall": "ramp_fall",
    "flames": "flame_thrower", "hammer": "hammer", "split": "ramp_split", "cash": "cash", "key": "key",
    "magnet": "magnet", "ring": "cake_ring", "path": "extra_path_switch",
}


# A machine that shows its bad variant whatever the level's difficulty.
BAD = {"MachineActivator": {"difficultyFactor": 10}}


def donuts(z, x, n=3, gap=1.6):
    """A row of n free donuts along a lane."""
    return [(z + i * gap, "donut", x) for i in range(n)]


def cash_row(z, x, n=4, gap=1.5):
    return [(z + i * gap, "cash", x) for i in range(n)]


def chain(z, lanes=(M, M, M), rolled=False, twins=False):
    """The machines every donut must pass to come out good: roll, cut, fry (a donut that is not fried
    is a bad cake at the finish). With twins, each stands beside a bad one in the other lane."""
    kinds = ("cutter", "fryer") if rolled else ("roller", "cutter", "fryer")
    out = []
    for i, (kind, x) in enumerate(zip(kinds, lanes[-len(kinds):])):
        at = z + 8 * i
        out.append((at, kind, x))
        if twins:
            out.append((at, kind, -x if x else R, BAD))
    return out


def intro(x, n=4):
    """Free donuts to collect before the first machine, so that they are rolled, cut and fried too."""
    return donuts(4, x, n, 1.8)


# Each level: its length (start to finish line, a multiple of the segment) and its placements. Free
# donuts come before the machines; the first levels teach one machine or hazard each, later ones mix
# everything, with optional hurdles (present by the level's difficulty), narrow sections, ramp falls,
# cash, keys, the magnet, cake rings to pass through and a side path. Levels 5, 10, 15 and 20 start
# rolled (their catalogue entry says so).
LEVELS = {
    1: (60, intro(M, 3) + chain(14) + cash_row(40, M)),
    2: (60, intro(L, 3) + chain(14, (L, L, L), twins=True) + [(40, "topping_sprinkle", L)] + cash_row(46, R)),
    3: (80, intro(M) + chain(14, (R, R, L)) + [(36, "ring", L), (40, "hurdle", L), (48, "cream", R),
                                               (58, "hurdle", R)] + cash_row(64, L)),
    4: (80, intro(R) + chain(14, (L, L, R)) + [(40, "fall", L), (48, "topping_strawberry", R),
                                               (58, "topping_lollipop", L), (66, "fall", R)]),
    5: (80, intro(M, 5) + chain(14, (R, L), rolled=True) + [(36, "flames", M), (46, "cream", L),
                                                             (58, "flames", M), (68, "key", M)]),
    6: (100, intro(L) + chain(14, (R, R, R), twins=True) + [(40, "hammer", M), (50, "topping_bunty", L),
                                                            (60, "hammer", M), (70, "topping_berry", R),
                                                            (82, "hurdle?", L)] + cash_row(86, R)),
    7: (100, intro(R, 5) + chain(14, (R, L, L)) + [(40, "split", M), (54, "topping_apple", L),
                                                   (64, "topping_berry", R), (74, "split", M), (88, "cream", R)]),
    8: (100, intro(M, 5) + chain(14, (L, L, R)) + cash_row(38, R, 6)
        + [(48, "rainbow_glaze", M), (56, "key", L), (64, "magnet", R)] + cash_row(70, L, 6) + cash_row(70, R, 6)
        + [(88, "topping_sprinkle", L)]),
    9: (100, intro(L, 5) + chain(14, (L, R, R), twins=True) + [(36, "ring", R), (40, "hurdle?", L), (48, "topping_jcandy", L),
                                                               (58, "fall", R), (68, "topping_lollipop", R),
                                                               (80, "hurdle?", R)] + cash_row(86, L)),
    10: (120, intro(M, 5) + chain(14, (R, L), rolled=True) + [(34, "flames", M), (44, "cream", R),
                                                              (54, "unicorn", M), (64, "hurdle?", L),
                                                              (74, "hammer", M), (86, "topping_strawberry", L),
                                                              (96, "key", R)] + cash_row(102, M)),
    11: (120, intro(R, 5) + chain(14, (L, R, R), twins=True) + [(40, "split", M), (54, "topping_bunty", R),
                                                                (62, "hurdle?", L), (70, "fall", R),
                                                                (80, "flames", M), (92, "topping_berry", L),
                                                                (102, "hurdle?", R)] + cash_row(108, L)),
    12: (120, intro(L, 6) + chain(14, (L, L, L)) + [(40, "rainbow_topping", M), (50, "hammer", M),
                                                    (60, "topping_apple", R), (68, "hurdle?", L), (76, "magnet", M)]
        + cash_row(80, L, 6) + cash_row(80, R, 6) + [(96, "topping_jcandy", R), (106, "fall", L)]),
    13: (140, intro(M, 6) + chain(14, (R, R, R), twins=True) + [(40, "hurdle?", L), (48, "split", M),
                                                                (62, "cream", L), (70, "flames", M),
                                                                (82, "wings", M), (92, "hurdle?", R),
                                                                (100, "topping_lollipop", L), (110, "key", M),
                                                                (118, "hammer", M)] + cash_row(124, R)),
    14: (140, intro(R, 6) + chain(14, (R, L, L)) + [(40, "fall", R), (48, "hurdle?", L),
                                                    (56, "topping_strawberry", R), (66, "split", M),
                                                    (80, "topping_sprinkle", R), (90, "flames", M),
                                                    (102, "hurdle?", L), (110, "topping_berry", L)]
        + cash_row(118, M) + [(126, "path", M)]),
    15: (140, intro(L, 6) + chain(14, (L, R), rolled=True, twins=True) + [(34, "hammer", M), (44, "unicorn", M),
                                                                          (54, "hurdle?", R), (62, "fall", L),
                                                                          (72, "magnet", L)]
        + cash_row(76, R, 8) + [(92, "topping_bunty", L), (102, "hurdle?", R), (110, "flames", M),
                                (122, "key", L)]),
    16: (160, intro(M, 6) + chain(14, (L, L, R)) + [(40, "hurdle?", R), (48, "split", M), (62, "cream", R),
                                                    (70, "hammer", M), (82, "rainbow_glaze", M),
                                                    (92, "hurdle?", L), (100, "fall", R), (110, "topping_jcandy", L),
                                                    (120, "flames", M), (132, "hurdle?", R),
                                                    (140, "topping_apple", R)] + cash_row(146, L)),
    17: (160, intro(R, 6) + chain(14, (R, R, L), twins=True) + [(40, "hurdle?", R), (48, "flames", M),
                                                                (58, "topping_strawberry", L), (66, "fall", R),
                                                                (74, "split", M), (88, "hurdle?", L),
                                                                (96, "hammer", M), (106, "wings", M),
                                                                (116, "hurdle?", R), (124, "topping_lollipop", L),
                                                                (134, "key", R), (142, "fall", L)]
        + cash_row(148, R)),
    18: (180, intro(L, 6) + chain(14, (R, L, L)) + [(40, "hurdle?", R), (48, "hammer", M), (58, "cream", L),
                                                    (68, "flames", M), (80, "hurdle?", L), (88, "split", M),
                                                    (102, "rainbow_topping", M), (112, "hurdle?", R),
                                                    (120, "fall", L), (130, "magnet", M)]
        + cash_row(134, L, 6) + cash_row(134, R, 6) + [(152, "topping_berry", R), (164, "hurdle?", L)]),
    19: (180, intro(M, 6) + chain(14, (R, R, R), twins=True) + [(40, "hurdle?", L), (48, "flames", M),
                                                                (60, "split", M), (74, "topping_sprinkle", L),
                                                                (82, "hurdle?", R), (90, "hammer", M),
                                                                (100, "unicorn", M), (110, "fall", R),
                                                                (118, "hurdle?", L), (126, "topping_bunty", R),
                                                                (136, "flames", M), (148, "key", L),
                                                                (156, "hurdle?", R), (164, "fall", L)]
        + cash_row(168, M)),
    20: (200, intro(R, 6) + chain(14, (L, L), rolled=True, twins=True) + [(34, "hurdle?", L), (42, "flames", M),
                                                                          (54, "cream", R), (62, "hurdle?", L),
                                                                          (70, "split", M), (84, "hammer", M),
                                                                          (94, "rainbow_glaze", M),
                                                                          (104, "hurdle?", R), (112, "fall", L),
                                                                          (120, "topping_strawberry", R),
                                                                          (130, "flames", M), (142, "hurdle?", L),
                                                                          (150, "magnet", R)]
        + cash_row(154, L, 6) + [(168, "wings", M), (180, "hurdle?", R), (188, "key", L)]),
}


def template_for(kind):
    if kind in MACHINES:
        return "templates/machines/" + kind
    return "templates/track/" + TRACK[kind]


def road(length):
    parts = []
    for i in range(length // SEGMENT):
        z = i * SEGMENT + SEGMENT / 2
        parts.append({"name": f"Road{i}", "position": [0, -0.1, z], "scale": [4, 0.2, SEGMENT],
                      "components": [{"type": "MeshRenderer", "mesh": "cube", "materials": ["materials/road"]},
                                     {"type": "BoxCollider"}]})
        for side, x in (("Left", -2.1), ("Right", 2.1)):
            parts.append({"name": f"Edge{side}{i}", "position": [x, 0.1, z], "scale": [0.2, 0.4, SEGMENT],
                          "components": [{"type": "MeshRenderer", "mesh": "cube",
                                          "materials": ["materials/road_edge"]}]})
    return parts


def level(number, length, placements):
    children = road(length)
    counts = {}
    for z, kind, x, *extra in sorted(placements, key=lambda p: (p[0], p[2])):
        if z >= length:
            raise SystemExit(f"L{number}: {kind} at z {z} is past the finish at {length}")
        counts[kind] = counts.get(kind, 0) + 1
        # Whole-width pieces sit in the middle whatever lane the table says.
        lane = 0.0 if kind in ("flames", "split", "hammer", "path") else x
        placed = {"template": template_for(kind), "name": f"{kind.rstrip('?').title().replace('_', '')}{counts[kind]}",
                  "position": [lane, 0, z]}
        if extra:
            placed["overrides"] = extra[0]
        children.append(placed)
    children.append({"template": "templates/ending/finish", "name": "Finish", "position": [0, 0, length]})
    return {"object": {"name": f"Track L{number}", "children": children}}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for number, (length, placements) in sorted(LEVELS.items()):
        path = OUT / f"L{number}.json"
        path.write_text(dumps(level(number, length, placements)))
        print(f"{path.relative_to(ROOT)}: {length} units, {len(placements)} placements")


if __name__ == "__main__":
    main()
