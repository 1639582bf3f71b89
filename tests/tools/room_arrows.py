#!/usr/bin/env python3
"""Counts the includes between the editor's rooms (app/vexel/<room>/) and the ones that run upward.

An include of room B from room A runs upward when B also includes A (the two call each other), or
when A is one of the ground rooms everything stands on and B is a feature. Prints, per room, its
arrows (rooms it includes), its includes of other rooms and those that run upward.

    tests/tools/room_arrows.py [repository root] [--list]
"""
import collections
import os
import re
import sys

GROUND = {"kit", "edit", "media", "project", "stage"}
FEATURES = {"assistant", "captions", "clips", "export", "graphics", "help", "inspector", "library", "look",
            "podcast", "posts", "recording", "shorts", "templates", "text", "voice", "workspace"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"app/vexel/([a-z_]+)/')


def main() -> None:
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    listing = "--list" in sys.argv
    base = os.path.join(args[0] if args else ".", "app", "vexel")
    rooms = sorted(d for d in os.listdir(base) if os.path.isdir(os.path.join(base, d)))
    lines = collections.defaultdict(list)  # (from, to) -> ["file:line"]
    for room in rooms:
        for name in sorted(os.listdir(os.path.join(base, room))):
            if not name.endswith((".cpp", ".hpp")):
                continue
            with open(os.path.join(base, room, name), encoding="utf-8") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m and m.group(1) != room:
                        lines[(room, m.group(1))].append(f"{room}/{name}:{n}")

    def upward(a: str, b: str) -> bool:
        return (b, a) in lines or (a in GROUND and b in FEATURES)

    total_up = sum(len(v) for (a, b), v in lines.items() if upward(a, b))
    up_arrows = sum(1 for (a, b) in lines if upward(a, b))
    print(f"{len(lines)} arrows, {up_arrows} upward; {sum(len(v) for v in lines.values())} includes, {total_up} upward")
    print(f"{'room':<10} {'arrows':>6} {'includes':>8} {'upward':>6}  upward to")
    for room in rooms:
        out = {b: v for (a, b), v in lines.items() if a == room}
        up = {b: v for b, v in out.items() if upward(room, b)}
        detail = " ".join(f"{b}({len(v)})" for b, v in sorted(up.items()))
        print(f"{room:<10} {len(out):>6} {sum(len(v) for v in out.values()):>8} "
              f"{sum(len(v) for v in up.values()):>6}  {detail}")
        if listing:
            for b, v in sorted(up.items()):
                for where in v:
                    print(f"    {where} -> {b}")


if __name__ == "__main__":
    main()
