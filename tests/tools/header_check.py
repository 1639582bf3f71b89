#!/usr/bin/env python3
"""Compiles every header of the tree on its own, syntax only, so that each one includes what it uses.

A header is compiled with the flags of the library or program its neighbouring sources belong to,
read from the build folder's compile_commands.json (a unity build's units are read for the sources
they hold). Runs one compiler per core and prints each header that does not compile alone, with the
compiler's first lines; exits 1 when there is one.

    tests/tools/header_check.py <repository root> <build folder> [-j N] [path prefix ...]
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

FOLDERS = ("app", "base", "bench", "captions", "core", "dfnet", "gui", "media", "platform", "speech",
           "tests", "writer")
# Flags that name the unit's own files: a header compiled alone has none of them.
WITH_VALUE = {"-o", "-c", "-MT", "-MF", "-MQ"}
ALONE = {"-MD", "-MMD"}
UNITY_SOURCE = re.compile(r'^#include\s+"([^"]+)"', re.M)


def unit_flags(entry: dict) -> list[str]:
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept, skip = [], False
    for a in args[1:]:
        if skip:
            skip = False
        elif a in WITH_VALUE:
            skip = True
        elif a not in ALONE and not a.endswith((".cpp", ".cxx", ".cc")):
            kept.append(a)
    return [args[0]] + kept


def macro(definition: str) -> str:
    return definition[2:].split("=", 1)[0]


def merge(have: list[str], flags: list[str]) -> None:
    """Adds the include folders and definitions of another unit's flags to those of a folder."""
    for at, a in enumerate(flags):
        if a in ("-I", "-isystem") and at + 1 < len(flags):
            pair = [a, flags[at + 1]]
            if not any(have[i:i + 2] == pair for i in range(len(have) - 1)):
                have.extend(pair)
        elif a.startswith("-I") and a not in have:
            have.append(a)
        elif a.startswith("-D") and not any(macro(h) == macro(a) for h in have if h.startswith("-D")):
            have.append(a)


def sources_of(entry: dict) -> list[str]:
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if "/Unity/" not in path:
        return [path]
    with open(path, encoding="utf-8") as unit:
        return [os.path.normpath(s) for s in UNITY_SOURCE.findall(unit.read())]


def main() -> int:
    args = sys.argv[1:]
    jobs = os.cpu_count() or 2
    if "-j" in args:
        at = args.index("-j")
        jobs = int(args[at + 1])
        del args[at:at + 2]
    root, build = (os.path.realpath(a) for a in args[:2])
    only = tuple(args[2:])
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    # The flags of each folder's sources: those of its first unit, with the include folders and
    # definitions of every other unit built from that folder (a test helper's folder is built into
    # the tests, a worker's sources into a program with the library's own folders).
    # A folder with no sources of its own (app/tests/ holds only helpers) takes those of the folders
    # below it, whose units include its headers.
    by_dir: dict[str, list[str]] = {}
    below: dict[str, list[str]] = {}
    for entry in sorted(entries, key=lambda e: e["file"]):
        flags = unit_flags(entry)
        for src in sources_of(entry):
            d = os.path.dirname(src)
            merge(by_dir.setdefault(d, list(flags)), flags)
            while d.startswith(root) and d != root:
                d = os.path.dirname(d)
                merge(below.setdefault(d, list(flags)), flags)

    def flags_for(header: str) -> list[str] | None:
        d = os.path.dirname(header)
        if d not in by_dir and d in below:
            return below[d]
        while d.startswith(root) and d != root:
            if d in by_dir:
                return by_dir[d]
            d = os.path.dirname(d)
        return None

    headers = subprocess.run(["git", "-C", root, "ls-files", "--", *(f"{f}/*.hpp" for f in FOLDERS)],
                             check=True, capture_output=True, text=True).stdout.split()
    # A folder this build leaves out (the benchmarks in CI) has no flags to give: its headers are
    # checked by the build that has it.
    built = {os.path.relpath(d, root).split(os.sep)[0] for d in by_dir if d.startswith(root + os.sep)}
    unplaced, runs, left_out = [], [], 0
    for rel in headers:
        if rel.split("/")[0] not in built:
            left_out += 1
            continue
        if only and not rel.startswith(only):
            continue
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            if "#pragma once" not in f.read():
                continue  # a fragment that its includer pastes in with its own names, not a header
        flags = flags_for(os.path.join(root, rel))
        if flags is None:
            unplaced.append(rel)
        else:
            runs.append((rel, flags))

    def compile_alone(item):
        rel, flags = item
        done = subprocess.run(flags + ["-fsyntax-only", "-x", "c++", "-"], input=f'#include "{rel}"\n',
                              cwd=build, capture_output=True, text=True)
        return rel, done.returncode, done.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for rel, code, err in pool.map(compile_alone, runs):
            if code != 0:
                failed += 1
                print(f"{rel} does not compile on its own:")
                print("\n".join("    " + line for line in err.splitlines()[:6]))
    for rel in unplaced:
        print(f"{rel}: no source beside it says which flags it is built with")
    left = f", {left_out} in folders this build leaves out" if left_out else ""
    print(f"{len(runs)} headers compiled on their own, {failed} failed, {len(unplaced)} not placed{left}")
    return 1 if failed or unplaced else 0


if __name__ == "__main__":
    sys.exit(main())
