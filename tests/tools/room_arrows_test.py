#!/usr/bin/env python3
"""Runs room_arrows.py --check on small trees of rooms, each with its README, and on a copy of this
repository with one more pair of rooms made to include each other through a state header: the check
holds the include lines to the README's table of rooms (each room's floor and what it includes) and to
its table of pairs that include each other with the most there may be, so a change to a table changes
what passes.

    tests/tools/room_arrows_test.py <repository root>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "room_arrows.py")
PAIRS_HEAD = "| **rooms that include each other** | **why both ways** |\n"
ROOMS = {"clips": "feature", "look": "feature", "posts": "feature", "edit": "ground", "stage": "ground"}


def make_tree(root: str, arrows: list[tuple[str, str]], rows: dict[str, list[str]] | None = None,
              named: list[tuple[str, str]] = (), most: int | None = 9, floors: dict[str, str] | None = None,
              state_use: str = "") -> None:
    """Rooms with a header and a state header each; `arrows` are (room, "b/header") include lines. The
    table of rooms names what `rows` gives (by default what the arrows include), with `floors` over
    ROOMS; `state_use` is a line of edit.cpp."""
    floors = {**ROOMS, **(floors or {})}
    base = os.path.join(root, "app", "vexel")
    for room in floors:
        os.makedirs(os.path.join(base, room), exist_ok=True)
        with open(os.path.join(base, room, f"{room}.hpp"), "w", encoding="utf-8") as f:
            f.write("#pragma once\n")
        with open(os.path.join(base, room, f"{room}_state.hpp"), "w", encoding="utf-8") as f:
            f.write(f"#pragma once\nstruct {room.capitalize()}State {{\n    int x = 0;\n}};\n")
    for a, b in arrows:
        with open(os.path.join(base, a, f"{a}.cpp"), "a", encoding="utf-8") as f:
            f.write(f'#include "app/vexel/{b}"\n')
    if state_use:
        with open(os.path.join(base, "edit", "edit.cpp"), "a", encoding="utf-8") as f:
            f.write(state_use + "\n")
    with open(os.path.join(base, "vexel.hpp"), "w", encoding="utf-8") as f:
        f.write("struct Vexel {\n" + "".join(f"    Room<{r.capitalize()}State> {r};\n" for r in floors) + "};\n")
    if rows is None:
        rows = {}
        for a, b in arrows:
            rows.setdefault(a, []).append(b.split("/")[0] + "/")
    with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
        f.write("# Rooms\n\n| room | floor | includes |\n|---|---|---|\n")
        for room, floor in floors.items():
            f.write(f"| `{room}/` | {floor} | {' '.join(f'`{n}`' for n in sorted(set(rows.get(room, []))))} |\n")
        if most is not None:
            f.write(f"\nAt most {most} pairs of rooms include each other.\n")
        f.write("\n| folder | what it holds |\n|---|---|\n" + PAIRS_HEAD)
        for a, b in named:
            f.write(f"| `{a}/` ↔ `{b}/` | each asks the other |\n")


def check(root: str) -> tuple[int, str]:
    run = subprocess.run([sys.executable, SCRIPT, root, "--check"], capture_output=True, text=True)
    return run.returncode, run.stderr


def small_trees() -> list[str]:
    faults = []
    both = [("clips", "look/look.hpp"), ("look", "clips/clips.hpp")]
    one = [("clips", "look/look.hpp")]
    through_state = [("clips", "look/look_state.hpp"), ("look", "clips/clips.hpp")]
    ground = [("edit", "stage/stage.hpp"), ("clips", "edit/edit.hpp")]
    two_pairs = both + [("posts", "look/look.hpp"), ("look", "posts/posts.hpp")]
    # (what the case is, the tree's make_tree arguments, whether --check passes, what its message names)
    cases = [
        ("a named pair", dict(arrows=both, named=[("clips", "look")]), True, ""),
        ("a pair named the other way round", dict(arrows=both, named=[("look", "clips")]), True, ""),
        ("a pair the README does not name", dict(arrows=both), False, "clips/ <-> look/"),
        ("a pair named for another pair", dict(arrows=both, named=[("clips", "posts")]), False, "clips/ <-> look/"),
        ("a row for rooms that include one way", dict(arrows=one, named=[("clips", "look")]), False,
         "clips/ <-> look/"),
        ("one way, no row", dict(arrows=one), True, ""),
        ("a pair through a state header", dict(arrows=through_state), False, "clips/ <-> look/"),
        ("the same pair named", dict(arrows=through_state, named=[("clips", "look")]), True, ""),
        ("ground rooms including each other through a state header",
         dict(arrows=[("edit", "stage/stage_state.hpp"), ("stage", "edit/edit.hpp")]), False, "edit/ <-> stage/"),
        ("pairs within the README's figure", dict(arrows=two_pairs, named=[("clips", "look"), ("look", "posts")],
                                                  most=2), True, ""),
        ("no figure for the pairs", dict(arrows=both, named=[("clips", "look")], most=None), False,
         "The README gives no figure"),
        ("pairs over the README's figure", dict(arrows=two_pairs, named=[("clips", "look"), ("look", "posts")],
                                                most=1), False, "2 pairs of rooms include each other, more than the 1"),
        ("a circle of three rooms", dict(arrows=[("clips", "look/look.hpp"), ("look", "posts/posts.hpp"),
                                                 ("posts", "clips/clips.hpp")]), False, "clips/ look/ posts/"),
        ("a circle through a named pair", dict(arrows=both + [("look", "posts/posts.hpp"),
                                                              ("posts", "clips/clips_state.hpp")],
                                               named=[("clips", "look")]), False, "clips/ look/ posts/"),
        ("a pair with a third room one way", dict(arrows=both + [("look", "posts/posts.hpp")],
                                                  named=[("clips", "look")]), True, ""),
        ("an include its row does not name", dict(arrows=one, rows={}), False,
         "clips/clips.cpp:1 includes look/look.hpp"),
        ("a row naming one header, another included", dict(arrows=one, rows={"clips": ["look/look_state.hpp"]}),
         False, "clips/clips.cpp:1 includes look/look.hpp"),
        ("a row naming the header included", dict(arrows=one, rows={"clips": ["look/look.hpp"]}), True, ""),
        ("a row naming an include no file makes", dict(arrows=one, rows={"clips": ["look/", "posts/"]}), False,
         "clips/ -> posts/"),
        ("ground on ground, features on the ground", dict(arrows=ground), True, ""),
        ("a ground room including a feature room", dict(arrows=[("edit", "look/look_state.hpp")]), False,
         "edit/ -> look/"),
        ("the same room as a feature", dict(arrows=[("edit", "look/look_state.hpp")], floors={"edit": "feature"}),
         True, ""),
        ("a ground room using a feature room's state", dict(arrows=[], state_use="int n = v.look->x;"), False,
         "edit/edit.cpp:1 look is the look room's state"),
        ("a ground room using a ground room's state", dict(arrows=[], state_use="int n = v.stage->x;"), True, ""),
    ]
    for name, tree, passes, says in cases:
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, **tree)
            code, err = check(root)
            if (code == 0) != passes or says not in err:
                faults.append(f"{name}: exit {code}, expected {'0' if passes else '1'} naming {says!r}\n{err}")
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, one)
        os.makedirs(os.path.join(root, "app", "vexel", "text"))
        code, err = check(root)
        if code != 1 or "text/" not in err:
            faults.append(f"a room without a row: exit {code}, expected 1 naming 'text/'\n{err}")
    return faults


def added_pair(repo: str) -> list[str]:
    """This repository as it is passes; with a one-way arrow between two feature rooms made mutual through
    a state header, and the new include named in its room's row, fails on the pair."""
    sys.path.insert(0, HERE)
    import room_arrows

    faults = []
    with tempfile.TemporaryDirectory() as root:
        shutil.copytree(os.path.join(repo, "app", "vexel"), os.path.join(root, "app", "vexel"))
        shutil.copy(os.path.join(repo, "README.md"), os.path.join(root, "README.md"))
        code, err = check(root)
        if code != 0:
            faults.append(f"the repository as it is: exit {code}\n{err}")
        base = os.path.join(root, "app", "vexel")
        rules = room_arrows.Rules(root)
        features = {r for r, f in rules.floor.items() if f == "feature"}
        arrows = set()
        for room in sorted(d for d in os.listdir(base) if os.path.isdir(os.path.join(base, d))):
            for name in room_arrows.room_files(base, room):
                with open(os.path.join(base, room, name), encoding="utf-8") as f:
                    arrows |= {(room, m.group(1)) for m in map(room_arrows.INCLUDE.match, f) if m and m.group(1) != room}
        one_way = sorted((a, b) for (a, b) in arrows if (b, a) not in arrows and a in features and b in features
                         and any(n.endswith("_state.hpp") for n in room_arrows.room_files(base, a)))
        if not one_way:
            return faults + ["no one-way arrow between feature rooms to make mutual through a state header"]
        a, b = one_way[0]
        header = next(n for n in room_arrows.room_files(base, a) if n.endswith("_state.hpp"))
        target = next(n for n in room_arrows.room_files(base, b) if n.endswith(".cpp"))
        with open(os.path.join(base, b, target), "a", encoding="utf-8") as f:
            f.write(f'#include "app/vexel/{a}/{header}"\n')
        readme = os.path.join(root, "README.md")
        with open(readme, encoding="utf-8") as f:
            text = f.read()
        row = re.compile(r"^(\|\s*`" + b + r"/`\s*\|\s*feature\s*\|)", re.M)
        with open(readme, "w", encoding="utf-8") as f:
            f.write(row.sub(lambda m: m.group(1) + f" `{a}/`", text, count=1))
        code, err = check(root)
        pair = " <-> ".join(f"{r}/" for r in sorted((a, b)))
        if code != 1 or pair not in err or "not in its room's row" in err:
            faults.append(f"{b}/{target} made to include {a}/{header}: exit {code}, expected 1 naming {pair} "
                          f"alone\n{err}")
    return faults


def main() -> None:
    faults = small_trees() + added_pair(sys.argv[1] if len(sys.argv) > 1 else ".")
    for f in faults:
        print(f"room_arrows_test.py: {f}", file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
