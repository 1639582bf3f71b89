#!/usr/bin/env python3
"""Runs header_check.py on a small tree: a header that uses a type it does not include fails with its
name, the same header with the include passes, and a fragment without #pragma once is left alone.

    tests/tools/header_check_test.py
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "header_check.py")


def write(root: str, rel: str, text: str) -> None:
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def run_on(includes_what_it_uses: bool) -> tuple[int, str]:
    with tempfile.TemporaryDirectory() as root:
        subprocess.run(["git", "init", "-q", root], check=True)
        write(root, "core/size.hpp", "#pragma once\nstruct Size { int w = 0, h = 0; };\n")
        uses = '#include "core/size.hpp"\n' if includes_what_it_uses else ""
        write(root, "core/frame.hpp", f"#pragma once\n{uses}struct Frame {{ Size size; }};\n")
        write(root, "core/body.hpp", "using Lanes = Size;\n")  # pasted in by its includer
        write(root, "core/frame.cpp", '#include "core/size.hpp"\n#include "core/frame.hpp"\n')
        build = os.path.join(root, "build")
        os.makedirs(build)
        unit = {"directory": build, "file": os.path.join(root, "core/frame.cpp"),
                "command": f"c++ -std=c++23 -I{root} -Werror -o core/frame.o -c {root}/core/frame.cpp"}
        write(build, "compile_commands.json", json.dumps([unit]))
        subprocess.run(["git", "-C", root, "add", "-A"], check=True)
        done = subprocess.run([sys.executable, SCRIPT, root, build, "-j", "2"], capture_output=True, text=True)
        return done.returncode, done.stdout


def main() -> int:
    faults = []
    code, out = run_on(includes_what_it_uses=False)
    if code != 1 or "core/frame.hpp does not compile on its own" not in out:
        faults.append(f"a header missing an include passed (exit {code}):\n{out}")
    if "core/body.hpp" in out:
        faults.append(f"a fragment without #pragma once was compiled alone:\n{out}")
    code, out = run_on(includes_what_it_uses=True)
    if code != 0:
        faults.append(f"a header that includes what it uses failed (exit {code}):\n{out}")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
