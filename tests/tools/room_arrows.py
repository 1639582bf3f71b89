#!/usr/bin/env python3
"""Counts the includes between the editor's rooms (app/vexel/<room>/) and the ones that run upward,
and the ground rooms' uses of other rooms' state through the root view (`v.<member>`).

An include of room B from room A runs upward when B also includes A (the two call each other), or
when A is one of the ground rooms everything stands on and B is a feature. A state use is a member of
`Vexel` (app/vexel/vexel.hpp) reached from a ground room's file; the member belongs to the room whose
header declares its type, and the use runs upward when that room is a feature. Prints, per room, its
arrows (rooms it includes), its includes of other rooms and those that run upward, then its uses of
other rooms' state and those that run upward.

    tests/tools/room_arrows.py [repository root] [--list] [--check]

--list names every upward include and state use; --check fails (exit status 1) when a ground room
includes a feature room's header or uses a feature room's state, when two rooms include each other and
the README's table of such pairs gives no row for them, and when a row names two rooms that no longer do.
"""
import collections
import os
import re
import sys

GROUND = {"kit", "shortcuts", "edit", "media", "project", "stage"}
FEATURES = {"assistant", "captions", "clips", "export", "graphics", "help", "inspector", "library", "look",
            "podcast", "posts", "recording", "shorts", "templates", "text", "voice", "workspace", "writer"}
# Members whose type is declared outside app/vexel/ but whose operations are a room's: the tour's
# state is read and written with the settings files in app/shell/, and run by the help room.
OWNER = {"tour": "help"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"app/vexel/([a-z_]+)/([\w.]*)')
# The ground rooms' states and the timeline's view are the root view's: a file reaches them through
# `v.<member>` and includes the `*_state.hpp` for that, so such an include counts with the state uses
# of the docstring, not as an arrow.
VIEW_STATE = GROUND | {"timeline"}
MEMBER = re.compile(r"^\s{4}(?!//)([A-Za-z_][\w:<>, &]*?)\s+([a-z_][a-z0-9_]*)\s*(?:=[^;]*|\{[^;]*\})?;")
TYPE_NAME = re.compile(r"\b([A-Z]\w*)\b")
# A row of the README's table of rooms that include each other: | `a/` ↔ `b/` | why both ways |
NAMED_PAIR = re.compile(r"^\|\s*`([a-z_]+)/`\s*↔\s*`([a-z_]+)/`\s*\|\s*\S")


def room_files(base: str, room: str) -> list[str]:
    return [n for n in sorted(os.listdir(os.path.join(base, room))) if n.endswith((".cpp", ".hpp"))]


def declared_types(base: str, rooms: list[str]) -> dict[str, str]:
    """Each type declared at the top of a room's header -> that room."""
    found = {}
    declare = re.compile(r"^(?:struct|class|enum class|enum)\s+([A-Z]\w*)\b(?!;)|^using\s+([A-Z]\w*)\s*=")
    for room in rooms:
        for name in room_files(base, room):
            if not name.endswith(".hpp"):
                continue
            with open(os.path.join(base, room, name), encoding="utf-8") as f:
                for line in f:
                    m = declare.match(line)
                    if m and not line.rstrip().endswith(";"):
                        found.setdefault(m.group(1) or m.group(2), room)
    return found


def member_rooms(base: str, rooms: list[str]) -> dict[str, str]:
    """Each member of the root view whose type a room declares -> that room."""
    types = declared_types(base, rooms)
    owners = {}
    with open(os.path.join(base, "vexel.hpp"), encoding="utf-8") as f:
        text = f.read()
    body = re.search(r"^struct Vexel \{\n(.*?)^\};", text, re.S | re.M)
    for line in body.group(1).splitlines():
        m = MEMBER.match(line)
        if not m or "(" in m.group(1):
            continue
        member = m.group(2)
        owner = OWNER.get(member)
        if owner is None:
            owner = next((types[t] for t in TYPE_NAME.findall(m.group(1)) if t in types), None)
        if owner is not None:
            owners[member] = owner
    return owners


def named_pairs(root: str) -> set[tuple[str, str]]:
    """The pairs of rooms the README says include each other, each with its reason."""
    path = os.path.join(root, "README.md")
    if not os.path.exists(path):
        return set()
    with open(path, encoding="utf-8") as f:
        return {tuple(sorted(m.groups())) for m in map(NAMED_PAIR.match, f) if m}


def main() -> None:
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    listing = "--list" in sys.argv
    checking = "--check" in sys.argv
    root = args[0] if args else "."
    base = os.path.join(root, "app", "vexel")
    rooms = sorted(d for d in os.listdir(base) if os.path.isdir(os.path.join(base, d)))
    owners = member_rooms(base, rooms)
    use = re.compile(r"\b[A-Za-z_]\w*\s*(?:\.|->)\s*(" + "|".join(sorted(owners)) + r")\b")
    lines = collections.defaultdict(list)  # (from, to) -> ["file:line"]
    uses = collections.defaultdict(list)   # (ground room, owner) -> ["file:line member"]
    for room in rooms:
        for name in room_files(base, room):
            with open(os.path.join(base, room, name), encoding="utf-8") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    view_state = m and m.group(1) in VIEW_STATE and m.group(2).endswith("_state.hpp")
                    if m and m.group(1) != room and not view_state:
                        lines[(room, m.group(1))].append(f"{room}/{name}:{n}")
                    if room not in GROUND:
                        continue
                    code = line.split("//", 1)[0]
                    for member in sorted({u.group(1) for u in use.finditer(code)}):
                        if owners[member] != room:
                            uses[(room, owners[member])].append(f"{room}/{name}:{n} {member}")

    def upward(a: str, b: str) -> bool:
        return (b, a) in lines or (a in GROUND and b in FEATURES)

    def up_uses(a: str, b: str) -> bool:
        return a in GROUND and b in FEATURES

    total_up = sum(len(v) for (a, b), v in lines.items() if upward(a, b))
    up_arrows = sum(1 for (a, b) in lines if upward(a, b))
    state_up = sum(len(v) for (a, b), v in uses.items() if up_uses(a, b))
    mutual = sorted({tuple(sorted(k)) for k in lines if (k[1], k[0]) in lines})
    print(f"{len(lines)} arrows, {up_arrows} upward; {sum(len(v) for v in lines.values())} includes, {total_up} upward; "
          f"{len(mutual)} mutual pairs; {sum(len(v) for v in uses.values())} state uses from ground rooms, "
          f"{state_up} upward")
    print(f"{'room':<10} {'arrows':>6} {'includes':>8} {'upward':>6} {'state':>5} {'upward':>6}  upward to")
    bad = []
    for room in rooms:
        out = {b: v for (a, b), v in lines.items() if a == room}
        up = {b: v for b, v in out.items() if upward(room, b)}
        state = {b: v for (a, b), v in uses.items() if a == room}
        state_upward = {b: v for b, v in state.items() if up_uses(room, b)}
        detail = " ".join(f"{b}({len(v)})" for b, v in sorted(up.items()))
        if state_upward:
            detail += " state: " + " ".join(f"{b}({len(v)})" for b, v in sorted(state_upward.items()))
        print(f"{room:<10} {len(out):>6} {sum(len(v) for v in out.values()):>8} "
              f"{sum(len(v) for v in up.values()):>6} {sum(len(v) for v in state.values()):>5} "
              f"{sum(len(v) for v in state_upward.values()):>6}  {detail.strip()}")
        if listing:
            for b, v in sorted(up.items()):
                for where in v:
                    print(f"    {where} -> {b}")
            for b, v in sorted(state_upward.items()):
                for where in v:
                    print(f"    {where} -> {b} state")
        if room in GROUND:
            bad += [f"{where} includes the {b} room" for b, v in sorted(out.items()) if b in FEATURES for where in v]
            bad += [f"{where} is the {b} room's state" for b, v in sorted(state_upward.items()) for where in v]
    print("mutual pairs: " + " ".join(f"{a}<->{b}" for a, b in mutual))
    named = named_pairs(root)
    unnamed = [p for p in mutual if p not in named]
    stale = sorted(p for p in named if p not in mutual)
    if checking and bad:
        print("A ground room reaches a feature room; leave what it asks in a hook the feature fills instead:",
              file=sys.stderr)
        for b in bad:
            print(f"    {b}", file=sys.stderr)
    if checking and unnamed:
        print("Two rooms include each other and the README's table of such pairs gives no reason; let one "
              "include the other and the way back go through a hook, or name the pair:", file=sys.stderr)
        for a, b in unnamed:
            print(f"    {a}/ <-> {b}/: {lines[(a, b)][0]} and {lines[(b, a)][0]}", file=sys.stderr)
    if checking and stale:
        print("The README names rooms that include each other that no longer do; take out their row:",
              file=sys.stderr)
        for a, b in stale:
            print(f"    {a}/ <-> {b}/", file=sys.stderr)
    if checking and (bad or unnamed or stale):
        sys.exit(1)


if __name__ == "__main__":
    main()
