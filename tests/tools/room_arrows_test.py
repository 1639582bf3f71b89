#!/usr/bin/env python3
"""Runs room_arrows.py --check on small trees of rooms and on a copy of this repository with one more
pair of rooms made to include each other: a pair that includes each other passes only while the
README's table of such pairs names it, and a row for a pair that no longer does fails too.

    tests/tools/room_arrows_test.py <repository root>
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "room_arrows.py")
TABLE_HEAD = "| **feature rooms that include each other** | **why both ways** |\n"


def make_tree(root: str, arrows: list[tuple[str, str]], named: list[tuple[str, str]]) -> None:
    base = os.path.join(root, "app", "vexel")
    for room in {r for arrow in arrows for r in arrow} | {"clips", "look", "posts"}:
        os.makedirs(os.path.join(base, room), exist_ok=True)
        with open(os.path.join(base, room, f"{room}.hpp"), "w", encoding="utf-8") as f:
            f.write("#pragma once\n")
    for a, b in arrows:
        with open(os.path.join(base, a, f"{a}.cpp"), "a", encoding="utf-8") as f:
            f.write(f'#include "app/vexel/{b}/{b}.hpp"\n')
    with open(os.path.join(base, "vexel.hpp"), "w", encoding="utf-8") as f:
        f.write("struct Vexel {\n};\n")
    with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
        f.write("# Rooms\n\n| folder | what it holds |\n|---|---|\n")
        f.write(TABLE_HEAD)
        for a, b in named:
            f.write(f"| `{a}/` ↔ `{b}/` | each asks the other |\n")


def check(root: str) -> tuple[int, str]:
    run = subprocess.run([sys.executable, SCRIPT, root, "--check"], capture_output=True, text=True)
    return run.returncode, run.stderr


def small_trees() -> list[str]:
    faults = []
    both = [("clips", "look"), ("look", "clips")]
    one = [("clips", "look")]
    # (what the case is, arrows, the README's rows, whether --check passes, what its message names)
    cases = [
        ("a named pair", both, [("clips", "look")], True, ""),
        ("a pair named the other way round", both, [("look", "clips")], True, ""),
        ("a pair the README does not name", both, [], False, "clips/ <-> look/"),
        ("a pair named for another pair", both, [("clips", "posts")], False, "clips/ <-> look/"),
        ("a row for rooms that include one way", one, [("clips", "look")], False, "clips/ <-> look/"),
        ("one way, no row", one, [], True, ""),
    ]
    for name, arrows, named, passes, says in cases:
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, arrows, named)
            code, err = check(root)
            if (code == 0) != passes or says not in err:
                faults.append(f"{name}: exit {code}, expected {'0' if passes else '1'} naming {says!r}\n{err}")
    return faults


def added_pair(repo: str) -> list[str]:
    """This repository as it is passes; with a one-way arrow between two feature rooms made mutual, fails."""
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
        arrows = set()
        for room in sorted(d for d in os.listdir(base) if os.path.isdir(os.path.join(base, d))):
            for name in room_arrows.room_files(base, room):
                with open(os.path.join(base, room, name), encoding="utf-8") as f:
                    arrows |= {(room, m.group(1)) for m in map(room_arrows.INCLUDE.match, f) if m and m.group(1) != room}
        one_way = sorted((a, b) for (a, b) in arrows if (b, a) not in arrows and a in room_arrows.FEATURES
                         and b in room_arrows.FEATURES)
        if not one_way:
            return faults + ["no one-way arrow between feature rooms to make mutual"]
        a, b = one_way[0]
        header = next(n for n in room_arrows.room_files(base, a) if n.endswith(".hpp"))
        target = next(n for n in room_arrows.room_files(base, b) if n.endswith(".cpp"))
        with open(os.path.join(base, b, target), "a", encoding="utf-8") as f:
            f.write(f'#include "app/vexel/{a}/{header}"\n')
        code, err = check(root)
        pair = " <-> ".join(f"{r}/" for r in sorted((a, b)))
        if code != 1 or pair not in err:
            faults.append(f"{b}/{target} made to include {a}/{header}: exit {code}, expected 1 naming {pair}\n{err}")
    return faults


def main() -> None:
    faults = small_trees() + added_pair(sys.argv[1] if len(sys.argv) > 1 else ".")
    for f in faults:
        print(f"room_arrows_test.py: {f}", file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
