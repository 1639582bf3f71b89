#!/bin/bash
# Where a voice-over's words land against where they were said, through the real editor: the
# placement e2e tests (a take from a private sound server's microphone pipe, with a beep for each
# word, read back from the take's file) run RUNS times (default 4) at each load, with busy loops on
# the same cores as the editor, each in a login session of its own. Run on demand (not in CI),
# pinned like every benchmark:
#   bench/voiceover_placement.sh <build dir> [loops per core...]   (default: 0 2 4)
# CORES (default 12-14) are the cores the tests and their loops share. For each load it prints the
# 1-minute load average before each run, the runs that failed, and per test the median and worst
# miss (landed − said, ms) of its words; "AStall" is the take whose playback stalls 0.5 s after the
# words, "PlayOrATake" the take pressed as the project opens.
set -euo pipefail
build=${1:?build dir}
shift
loads=("$@")
[ ${#loads[@]} -gt 0 ] || loads=(0 2 4)
runs=${RUNS:-4}
cores=${CORES:-12-14}
tests="$build/app/app_tests"
[ -x "$tests" ] || { echo "missing $tests (build app_tests and korvane)"; exit 1; }
ncores=$(taskset -c "$cores" nproc)
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-placement-bench-XXXXXX")
loops=()
stop_loops() {
  for p in "${loops[@]}"; do kill "$p" 2>/dev/null || true; done
  loops=()
}
trap 'stop_loops; rm -rf "$work"' EXIT

for per_core in "${loads[@]}"; do
  for ((k = 0; k < per_core * ncores; k++)); do
    # Each in a login session of its own, as programs started elsewhere are: the system shares the
    # processors between sessions first (autogroup), so loops in the editor's own session would only
    # take its own share.
    setsid taskset -c "$cores" sh -c 'while :; do :; done' &
    loops+=($!)
  done
  for ((r = 0; r < runs; r++)); do
    uptime | sed 's/.*load average: \([^,]*\).*/\1/' >"$work/$per_core-$r.load"
    taskset -c "$cores" "$tests" --gtest_filter='VoiceoverE2E.AStall*:VoiceoverE2E.PlayOrATake*' \
      --gtest_output="xml:$work/$per_core-$r.xml" >"$work/$per_core-$r.log" 2>&1 || true
  done
  stop_loops
  python3 - "$work" "$per_core" "$runs" <<'PY'
import html, re, statistics, sys, os
work, per_core, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
miss, failed, loads = {}, {}, []
for r in range(runs):
    loads.append(open(f"{work}/{per_core}-{r}.load").read().strip())
    path = f"{work}/{per_core}-{r}.xml"
    if not os.path.exists(path):
        continue
    for m in re.finditer(r'<testcase name="(\w+)"(.*?)</testcase>', open(path).read(), re.S):
        key = "AStall" if m.group(1).startswith("AStall") else "PlayOrATake"
        miss.setdefault(key, []).extend(float(v) for v in re.findall(r'name="beep\d_miss_ms" value="([-0-9.e]+)"', m.group(0)))
        failed[key] = failed.get(key, 0) + ("<failure" in m.group(0))
        # What a failed run said first: a take that lands nothing has no figure to show it.
        for f in re.findall(r'<failure message="([^"]*)"', m.group(0))[:1]:
            print(f"  run {r} {key} failed: {' / '.join(html.unescape(f).splitlines()[:3])}"[:400])
print(f"{per_core} loops per core: loads {' '.join(loads)}; failed runs {failed}")
for key, values in sorted(miss.items()):
    if values:
        print(f"  {key}: {len(values)} words, median {statistics.median(values):+.1f} ms, worst {max(values, key=abs):+.1f} ms")
PY
done
