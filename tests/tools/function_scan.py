#!/usr/bin/env python3
"""Finds product functions no code calls, those only tests call, and those too long to read at once.

The functions are the ones the build really made: the text symbols defined in the product objects of
a build folder (compile_commands.json names each unit's object), demangled. Each name is then looked
for over every source of the tree, tests and benchmarks included, with comments and string literals
left out. An occurrence shaped like a declaration or definition (a type before the name, a bracket
after it) does not count as a use; any other occurrence does, so a name shared by two functions, or
by a function and a variable, counts as used. A name is

    dead       when nothing uses it,
    test-only  when only tests use it (files under a `tests` folder, or named after tests),

unless it is declared only in test support (such as gui's TestApp) or its name says it is for tests.
The lengths are those of the definitions in product sources, from Universal Ctags (lambdas count in
the function that holds them); the definitions they find add the inline functions no unit calls, which
make no symbol.

    tests/tools/function_scan.py <repository root> <build folder> [--list dead|test-only|long] [-j N]

Prints the counts; `--list` prints the names of one group with the files that declare them.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

PRODUCT = ("app", "base", "captions", "core", "dfnet", "gui", "media", "platform", "speech", "writer")
SEARCHED = PRODUCT + ("bench", "tests")
SOURCE_ENDS = (".cpp", ".hpp", ".h", ".cc", ".inc")
# Namespaces of the libraries and the compiler whose instantiations land in our objects.
FOREIGN = {"std", "__gnu_cxx", "__cxxabiv1", "fmt", "nlohmann", "testing", "boost", "absl", "tl", "Eigen",
           "sigslot", "Catch", "ankerl", "simdjson", "doctest", "ggml", "llama", "whisper", "Ort", "onnxruntime"}
LONG = (120, 180)
# Called by the language itself (coroutines, range for), by the standard library (allocators) or by a
# library through the base they override.
CALLED_UNSEEN = {"construct", "destroy", "allocate", "deallocate", "await_ready", "await_suspend", "await_resume", "get_return_object", "initial_suspend",
                 "final_suspend", "return_value", "return_void", "unhandled_exception", "yield_value", "begin", "end"}
OVERRIDES = re.compile(r"\)[^(]*\b(override|final)\b")

IDENT = re.compile(r"[A-Za-z_]\w*")
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
# What may stand before a declared name on its line: a return type with its specifiers and the name's
# own qualification. Anything else (an operator, a bracket, `return`, a member access) makes it a use.
NOT_A_TYPE = re.compile(r"[=(){};.?!+\-/%|^~]|->|\b(return|co_return|co_await|co_yield|throw|new|delete|case|else|"
                        r"do|using|sizeof|decltype|noexcept|typeid)\b")


def is_test_path(rel: str) -> bool:
    parts = rel.split("/")
    return "tests" in parts[:-1] or parts[0] == "tests" or "test" in parts[-1]


def objects(root: str, build: str) -> list[tuple[str, str]]:
    """The product units' (source, object) pairs."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    pairs = []
    for e in entries:
        source = os.path.relpath(os.path.normpath(os.path.join(e["directory"], e["file"])), root)
        if source.split("/")[0] not in PRODUCT or is_test_path(source):
            continue
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        if "-o" not in args:
            continue
        obj = os.path.join(e["directory"], args[args.index("-o") + 1])
        if os.path.exists(obj):
            pairs.append((source, obj))
    return pairs


def closing(text: str, end: int, open_c: str, close_c: str) -> int:
    """The index of the bracket that opens the one closing at `end`, searching back."""
    depth = 0
    for i in range(end, -1, -1):
        if text[i] == close_c:
            depth += 1
        elif text[i] == open_c:
            depth -= 1
            if depth == 0:
                return i
    return -1


def split_qualified(name: str) -> list[str]:
    parts, depth, start = [], 0, 0
    for i, c in enumerate(name):
        if c in "<(":
            depth += 1
        elif c in ">)":
            depth -= 1
        elif c == ":" and depth == 0 and name.startswith("::", i) and i >= start:
            parts.append(name[start:i])
            start = i + 2
    parts.append(name[start:])
    return [p for p in parts if p]


def function_name(demangled: str) -> tuple[str, list[str]] | None:
    """The bare name and qualification of a demangled function symbol, or None for what is not ours."""
    s = re.sub(r" \[clone [^\]]*\]", "", demangled)
    s = re.sub(r"\[abi:\w+\]", "", s)
    s = re.sub(r"\s*(const|volatile|&&|&|noexcept)\s*$", "", s).rstrip()
    if not s.endswith(")"):
        return None
    at = closing(s, len(s) - 1, "(", ")")
    if at <= 0:
        return None
    head = s[:at]
    # A return type printed before a template function's name.
    depth = 0
    for i in range(len(head) - 1, -1, -1):
        c = head[i]
        if c in ">)":
            depth += 1
        elif c in "<(":
            depth -= 1
        elif c == " " and depth == 0:
            head = head[i + 1:]
            break
    parts = split_qualified(head)
    if not parts:
        return None
    last = parts[-1]
    if last.endswith(">"):
        last = last[:closing(last, len(last) - 1, "<", ">")]
    qual = parts[:-1]
    if not IDENT.fullmatch(last) or last.startswith("__") or last == "main" or last.startswith("_GLOBAL"):
        return None
    if qual and (qual[0] in FOREIGN or qual[0].startswith("_")):
        return None
    if any("{lambda" in q or "operator" in q for q in qual):
        return None
    if qual and re.sub(r"<.*", "", qual[-1]) == last:  # a constructor
        return None
    return last, qual


def symbols_of(obj: str) -> list[str]:
    out = subprocess.run(["nm", "--defined-only", "-C", obj], capture_output=True, text=True).stdout
    names = []
    for line in out.splitlines():
        fields = line.split(" ", 2)
        if len(fields) == 3 and fields[1] in ("T", "t", "W"):
            names.append(fields[2])
    return names


def sources(root: str) -> list[str]:
    found = []
    for top in SEARCHED:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if d not in ("node_modules", "third_party", "build")]
            found += [os.path.relpath(os.path.join(folder, f), root) for f in files if f.endswith(SOURCE_ENDS)]
    return sorted(found)


QUALIFIER = re.compile(r"(?:[A-Za-z_]\w*(?:<[^()]*>)?::)+$")


def declaration_prefix(before: str) -> bool:
    """Whether the text before a name on its line is a return type, with the name's qualification."""
    if NOT_A_TYPE.search(before):
        return False
    kind = QUALIFIER.sub("", before).rstrip()
    return bool(kind) and (kind[-1].isalnum() or kind[-1] in "_>*&]")


def blank(match: re.Match) -> str:
    return re.sub(r"[^\n]", " ", match.group(0))


def occurrences(root: str, files: list[str], wanted: set[str]):
    """Per name, the (file, line, declares) of each occurrence."""
    found = collections.defaultdict(list)
    for rel in files:
        with open(os.path.join(root, rel), errors="replace") as f:
            text = COMMENT_OR_TEXT.sub(blank, f.read())
        for number, line in enumerate(text.split("\n"), 1):
            for m in IDENT.finditer(line):
                if m.group(0) not in wanted:
                    continue
                before, after = line[:m.start()].strip(), line[m.end():].lstrip()
                declares = after.startswith("(") and declaration_prefix(before)
                if before.startswith("#") or before == "using" or before.startswith("using ") and after == ";":
                    declares = True
                if declares and OVERRIDES.search(line[m.end():]):
                    declares = "override"
                found[m.group(0)].append((rel, number, declares))
    return found


def definitions(root: str, files: list[str]) -> list[tuple[int, str, str, int]]:
    """The (length, name, file, line) of every function defined in the files, longest first."""
    out = subprocess.run(["ctags", "--output-format=json", "--fields=+ne", "--kinds-c++=f", "--language-force=c++",
                          "-f", "-"] + files, cwd=root, capture_output=True, text=True).stdout
    found = []
    for line in out.splitlines():
        tag = json.loads(line)
        if tag.get("_type") != "tag" or tag["name"].startswith("__anon") or "end" not in tag:
            continue
        found.append((tag["end"] - tag["line"] + 1, tag["name"], tag["path"], tag["line"]))
    return sorted(found, reverse=True)


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("root")
    ap.add_argument("build")
    ap.add_argument("--list", choices=("dead", "test-only", "long"))
    ap.add_argument("-j", type=int, default=3)
    a = ap.parse_args()
    root, build = os.path.abspath(a.root), os.path.abspath(a.build)

    units = objects(root, build)
    if not units:
        print("no product objects in", build, "- build it first", file=sys.stderr)
        return 2
    names = set()
    with concurrent.futures.ThreadPoolExecutor(a.j) as pool:
        for symbols in pool.map(symbols_of, [o for _, o in units]):
            for s in symbols:
                got = function_name(s)
                if got:
                    names.add(got[0])

    # Inline functions no unit calls make no symbol: their definitions in the sources name them.
    files = sources(root)
    product = [f for f in files if f.split("/")[0] in PRODUCT and not is_test_path(f)]
    defined = definitions(root, product)
    names |= {n for _, n, _, _ in defined if IDENT.fullmatch(n) and not n.startswith("operator")}
    found = occurrences(root, files, names)
    groups = collections.defaultdict(list)
    for name in sorted(names):
        where = found.get(name, [])
        declared = sorted({f for f, _, d in where if d})
        product_decl = [f for f in declared if not is_test_path(f)]
        if not product_decl or "test" in name.lower() or name in CALLED_UNSEEN:
            continue
        if any(d == "override" for _, _, d in where):
            continue
        users = {f for f, _, d in where if not d}
        if not users:
            groups["dead"].append((name, product_decl))
        elif all(is_test_path(f) for f in users):
            groups["test-only"].append((name, product_decl))

    lengths = [d for d in defined if d[2].endswith(".cpp")]
    groups["long"] = [(f"{n} {length}", [f"{p}:{line}"]) for length, n, p, line in lengths if length > LONG[0]]

    if a.list:
        for name, where in groups[a.list]:
            print(name, " ".join(where))
        return 0
    by_folder = collections.Counter(w[0].split("/")[0] for _, w in groups["test-only"])
    print(f"product units scanned: {len(units)}, function names: {len(names)}, sources searched: {len(files)}")
    print(f"dead functions: {len(groups['dead'])}")
    print(f"test-only functions: {len(groups['test-only'])} ("
          + ", ".join(f"{k} {v}" for k, v in sorted(by_folder.items())) + ")")
    for limit in LONG:
        print(f"functions over {limit} lines: {sum(1 for length, *_ in lengths if length > limit)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
