#!/usr/bin/env python3
"""Counts the includes between the editor's rooms (app/vexel/<room>/) and checks them against the rules
the README's table of rooms gives, and the ground rooms' uses of other rooms' state through the root
view (`v.<member>`).

Every include line counts, the rooms' `*_state.hpp` too. The README's table of rooms gives each room its
floor (ground or feature) and the rooms it includes (`b/`, or `b/header.hpp` for that header alone): a
room includes only what its row names, a ground room's row names only ground rooms, and a ground room's
files reach no feature room's state.

An include of room B from room A runs upward when B also includes A (the two call each other), or when A
is a ground room and B is not. A state use is a member of `Vexel` (app/vexel/vexel.hpp) reached from a
ground room's file (through its accessor `member_of(v)`, or `v.member` where the view is whole); the
member belongs to the room whose header declares its type. Prints, per room, its arrows (rooms it
includes), its includes of other rooms and those that run upward, then its uses of other rooms' state
and those that run upward.

    tests/tools/room_arrows.py [repository root] [--list] [--check]

--list names every upward include and state use; --check fails (exit status 1) when an include is not
in its room's row or a row names an include no file makes, when a ground room's row names a feature
room or a ground file uses a feature room's state, when a room has no row, when the arrows close a
circle (each pair of rooms that include each other taken as one room), when two rooms include each
other and the README's table of such pairs gives no row for them, when a row names two rooms that no
longer do, and when more pairs include each other than the figure the README gives.
"""
import collections
import os
import re
import sys

FLOORS = ("ground", "feature")
# Members whose type is declared outside app/vexel/ but whose operations are a room's: the tour's
# state is read and written with the settings files in app/shell/, and run by the help room.
OWNER = {"tour": "help"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"app/vexel/([a-z_]+)/([\w.]*)')
MEMBER = re.compile(r"^\s{4}(?!//)([A-Za-z_][\w:<>, &]*?)\s+([a-z_][a-z0-9_]*)\s*(?:=[^;]*|\{[^;]*\})?;")
TYPE_NAME = re.compile(r"\b([A-Z]\w*)\b")
# A row of the README's table of rooms that include each other: | `a/` ↔ `b/` | why both ways |
NAMED_PAIR = re.compile(r"^\|\s*`([a-z_]+)/`\s*↔\s*`([a-z_]+)/`\s*\|\s*\S")
# A row of the README's table of rooms: | `room/` | floor | `b/` `c/header.hpp` … |
ROOM_ROW = re.compile(r"^\|\s*`([a-z_]+)/`\s*\|\s*(" + "|".join(FLOORS) + r")\s*\|([^|]*)\|\s*$")
NAMED = re.compile(r"`([a-z_]+)/([\w.]*)`")
# The figure the pairs may not exceed: "At most 6 pairs of rooms include each other"
MOST_PAIRS = re.compile(r"[Aa]t most (\d+) pairs of rooms include each other")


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


class Rules:
    """What the README says of the rooms: each room's floor and named includes, the pairs that include
    each other with their reasons, and the most pairs there may be."""

    def __init__(self, root: str):
        self.floor: dict[str, str] = {}
        self.named: dict[str, set[tuple[str, str]]] = {}  # room -> {(room, header or "")}
        self.pairs: set[tuple[str, str]] = set()
        self.most_pairs: int | None = None
        path = os.path.join(root, "README.md")
        if not os.path.exists(path):
            return
        with open(path, encoding="utf-8") as f:
            for line in f:
                if m := NAMED_PAIR.match(line):
                    self.pairs.add(tuple(sorted(m.groups())))
                elif m := ROOM_ROW.match(line):
                    self.floor[m.group(1)] = m.group(2)
                    self.named[m.group(1)] = set(NAMED.findall(m.group(3)))
                if m := MOST_PAIRS.search(line):
                    self.most_pairs = int(m.group(1))

    def names(self, room: str, to: str, header: str) -> bool:
        named = self.named.get(room, set())
        return (to, "") in named or (to, header) in named



def circles(arrows: set[tuple[str, str]], pairs: list[tuple[str, str]]) -> list[list[str]]:
    """The rooms of each circle the arrows close, with each pair that includes each other taken as one
    room: the strongly connected parts of more than one such room."""
    one = {}

    def top(r: str) -> str:
        while one.get(r, r) != r:
            r = one[r]
        return r

    for a, b in pairs:
        one[top(a)] = top(b)
    out = collections.defaultdict(set)
    for a, b in arrows:
        if top(a) != top(b):
            out[top(a)].add(top(b))
    nodes = sorted({top(r) for arrow in arrows for r in arrow})
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v: str) -> None:
        # Tarjan's walk; the rooms are few, so the recursion stays shallow.
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(out[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                members = set(part)
                found.append(sorted(r for arrow in arrows for r in arrow if top(r) in members))
    for v in nodes:
        if v not in index:
            visit(v)
    return [sorted(set(c)) for c in found]


def main() -> None:
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    listing = "--list" in sys.argv
    checking = "--check" in sys.argv
    root = args[0] if args else "."
    base = os.path.join(root, "app", "vexel")
    rooms = sorted(d for d in os.listdir(base) if os.path.isdir(os.path.join(base, d)))
    rules = Rules(root)
    ground = {r for r, f in rules.floor.items() if f == "ground"}
    owners = member_rooms(base, rooms)
    # A member is reached through its accessor (`captions_of(v)`), or by name where the view is whole.
    names = "|".join(sorted(owners))
    use = re.compile(r"\b(?:[A-Za-z_]\w*\s*(?:\.|->)\s*(" + names + r")\b|(" + names + r")_of\s*\()") \
        if owners else None
    lines = collections.defaultdict(list)  # (from, to) -> ["file:line"]
    headers = collections.defaultdict(list)  # (from, to, header) -> ["file:line"]
    uses = collections.defaultdict(list)   # (ground room, owner) -> ["file:line member"]
    for room in rooms:
        for name in room_files(base, room):
            with open(os.path.join(base, room, name), encoding="utf-8") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m and m.group(1) != room:
                        lines[(room, m.group(1))].append(f"{room}/{name}:{n}")
                        headers[(room, m.group(1), m.group(2))].append(f"{room}/{name}:{n}")
                    if room not in ground or use is None:
                        continue
                    code = line.split("//", 1)[0]
                    for member in sorted({u.group(1) or u.group(2) for u in use.finditer(code)}):
                        if owners[member] != room:
                            uses[(room, owners[member])].append(f"{room}/{name}:{n} {member}")

    def upward(a: str, b: str) -> bool:
        return (b, a) in lines or (a in ground and b not in ground)

    def up_uses(a: str, b: str) -> bool:
        return a in ground and b not in ground

    total_up = sum(len(v) for (a, b), v in lines.items() if upward(a, b))
    up_arrows = sum(1 for (a, b) in lines if upward(a, b))
    state_up = sum(len(v) for (a, b), v in uses.items() if up_uses(a, b))
    mutual = sorted({tuple(sorted(k)) for k in lines if (k[1], k[0]) in lines})
    print(f"{len(lines)} arrows, {up_arrows} upward; {sum(len(v) for v in lines.values())} includes, {total_up} upward; "
          f"{len(mutual)} mutual pairs; {sum(len(v) for v in uses.values())} state uses from ground rooms, "
          f"{state_up} upward")
    print(f"{'room':<10} {'arrows':>6} {'includes':>8} {'upward':>6} {'state':>5} {'upward':>6}  upward to")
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
    print("mutual pairs: " + " ".join(f"{a}<->{b}" for a, b in mutual))
    if not checking:
        return

    faults = collections.defaultdict(list)  # what is wrong -> the places
    for room in rooms:
        if room not in rules.floor:
            faults["A room has no row in the README's table of rooms; give it its floor and what it includes:"] \
                .append(f"{room}/")
    for room in sorted(rules.floor):
        if room not in rooms:
            faults["The README's table of rooms has a row for a folder that is gone; take it out:"].append(f"{room}/")
    for (a, b, header), where in sorted(headers.items()):
        if a in rules.floor and not rules.names(a, b, header):
            faults["An include is not in its room's row of the README's table of rooms; name it there, or "
                   "leave what it asks in a hook the other room fills:"].append(f"{where[0]} includes {b}/{header}")
    for a, named in sorted(rules.named.items()):
        for b, header in sorted(named):
            made = (a, b) in lines if not header else (a, b, header) in headers
            if not made:
                faults["The README's table of rooms names an include no file makes; take it out of the row:"] \
                    .append(f"{a}/ -> {b}/{header}")
            if a in ground and b not in ground:
                faults["A ground room's row names a feature room; leave what the ground asks of it in a hook "
                       "the feature fills instead:"].append(f"{a}/ -> {b}/{header}")
    for (a, b), v in sorted(uses.items()):
        if up_uses(a, b):
            faults["A ground room reaches a feature room's state; leave what it asks in a hook the feature "
                   "fills instead:"] += [f"{where} is the {b} room's state" for where in v]
    for circle in circles(set(lines), mutual):
        inside = set(circle)
        faults["The arrows close a circle (a pair that includes each other counts as one room); cut the arrow "
               "that runs back, through a hook the room it leaves fills:"].append(
            " ".join(f"{r}/" for r in circle) + ": " +
            " ".join(f"{a}->{b}" for (a, b) in sorted(lines) if a in inside and b in inside
                     and tuple(sorted((a, b))) not in mutual))
    for a, b in mutual:
        if (a, b) not in rules.pairs:
            faults["Two rooms include each other and the README's table of such pairs gives no reason; let one "
                   "include the other and the way back go through a hook, or name the pair:"] \
                .append(f"{a}/ <-> {b}/: {lines[(a, b)][0]} and {lines[(b, a)][0]}")
    for a, b in sorted(rules.pairs):
        if (a, b) not in mutual:
            faults["The README names rooms that include each other that no longer do; take out their row:"] \
                .append(f"{a}/ <-> {b}/")
    if rules.most_pairs is None:
        faults["The README gives no figure for the pairs of rooms that include each other (\"At most N pairs of "
               "rooms include each other\"):"].append(f"{len(mutual)} pairs now")
    elif len(mutual) > rules.most_pairs:
        faults[f"{len(mutual)} pairs of rooms include each other, more than the {rules.most_pairs} the README "
               "allows; cut one:"].append(" ".join(f"{a}/<->{b}/" for a, b in mutual))
    for what, places in faults.items():
        print(what, file=sys.stderr)
        for p in places:
            print(f"    {p}", file=sys.stderr)
    if faults:
        sys.exit(1)


if __name__ == "__main__":
    main()
