#!/bin/bash
# Where a voice-over's words land against where they were said, through the real editor: the
# placement e2e tests (a take from a private sound server's microphone pipe, with a beep for each
# word, read back from the take's file) run RUNS times (default 4) at each load, with busy loops on
# the same cores as the editor, each loop in a login session of its own as the sound server is. Each
# run is made by every user of AS in turn (default "ordinary root"): an ordinary user cannot raise the
# editor's priority, as on a desktop, and its figure is the figure. Run on demand (not in CI), pinned
# like every benchmark:
#   bench/voiceover_placement.sh <build dir> [loops per core...]   (default: 0 2 4)
# CORES (default 12-14) are the cores the tests and their loops share; TAKE_SECONDS (default 60) is
# the long take's length. For each load it prints the 1-minute load average before each run, the
# runs that failed, and per test and user the median and worst miss (landed − said, ms) of its words
# and the worst of each take's last word: "Stall" is the take whose playback stalls 0.5 s between
# its words, "Pressed" the take pressed as the project opens (its first word said at once), "Long"
# the long take.
set -euo pipefail
build=${1:?build dir}
shift
loads=("$@")
[ ${#loads[@]} -gt 0 ] || loads=(0 2 4)
runs=${RUNS:-4}
cores=${CORES:-12-14}
users=(${AS:-ordinary root})
take_seconds=${TAKE_SECONDS:-60}
tests="$(realpath "$build")/app/app_tests"
[ -x "$tests" ] || { echo "missing $tests (build app_tests and korvane)"; exit 1; }
filter='VoiceoverE2E.AStall*:VoiceoverE2E.PlayOrATake*:VoiceoverE2E.ALongTake*'
ncores=$(taskset -c "$cores" nproc)
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-placement-bench-XXXXXX")
chmod 755 "$work"
loops=()
stop_loops() {
  for p in "${loops[@]}"; do kill "$p" 2>/dev/null || true; done
  loops=()
}
trap 'stop_loops; rm -rf "$work"' EXIT

# One pass of the tests as `user`, its report in $work/<name>.xml.
run_as() {
  local user=$1 name=$2 tmp="$work/tmp-$1"
  mkdir -p "$tmp"
  local env=(env "TMPDIR=$tmp" "KORVANE_TAKE_SECONDS=$take_seconds")
  local run=(taskset -c "$cores" "$tests" --gtest_filter="$filter" --gtest_output="xml:$work/$name.xml")
  if [ "$user" = "$(id -un)" ]; then
    "${env[@]}" "${run[@]}" >"$work/$name.log" 2>&1 || true
  else
    chown "$user" "$tmp" "$work"
    runuser -u "$user" -- "${env[@]}" "HOME=$tmp" "${run[@]}" >"$work/$name.log" 2>&1 || true
  fi
}

# The test media are made once, by this user, before anything is measured (an ordinary user may not
# write the fixture folder).
run_as "$(id -un)" warm-up

for per_core in "${loads[@]}"; do
  for ((k = 0; k < per_core * ncores; k++)); do
    # Each in a login session of its own, as programs started elsewhere are: the system shares the
    # processors between sessions first (autogroup), so loops in the editor's own session would only
    # take its own share.
    setsid taskset -c "$cores" sh -c 'while :; do :; done' &
    loops+=($!)
  done
  for ((r = 0; r < runs; r++)); do
    for user in "${users[@]}"; do
      uptime | sed 's/.*load average: \([^,]*\).*/\1/' >"$work/$per_core-$r-$user.load"
      run_as "$user" "$per_core-$r-$user"
    done
  done
  stop_loops
  python3 - "$work" "$per_core" "$runs" "${users[@]}" <<'PY'
import html, re, statistics, sys, os
work, per_core, runs, users = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
names = {"AStall": "Stall", "PlayOrATake": "Pressed", "ALongTake": "Long"}
for user in users:
    miss, last, failed, loads = {}, {}, {}, []
    for r in range(runs):
        loads.append(open(f"{work}/{per_core}-{r}-{user}.load").read().strip())
        path = f"{work}/{per_core}-{r}-{user}.xml"
        if not os.path.exists(path):
            print(f"  run {r} {user}: no report; {open(f'{work}/{per_core}-{r}-{user}.log').read()[-300:]!r}")
            continue
        for m in re.finditer(r'<testcase name="(\w+)"(.*?)</testcase>', open(path).read(), re.S):
            key = next((v for k, v in names.items() if m.group(1).startswith(k)), None)
            if key is None:
                continue
            words = sorted((int(i), float(v)) for i, v in re.findall(r'name="beep(\d+)_miss_ms" value="([-0-9.e]+)"', m.group(0)))
            miss.setdefault(key, []).extend(v for _, v in words)
            if words:
                last.setdefault(key, []).append(words[-1][1])
            failed[key] = failed.get(key, 0) + ("<failure" in m.group(0))
            # What a failed run said first: a take that lands nothing has no figure to show it.
            for f in re.findall(r'<failure message="([^"]*)"', m.group(0))[:1]:
                print(f"  run {r} {user} {key} failed: {' / '.join(html.unescape(f).splitlines()[:3])}"[:400])
    print(f"{per_core} loops per core, {user}: loads {' '.join(loads)}; failed runs {failed}")
    for key, values in sorted(miss.items()):
        if values:
            print(f"  {key}: {len(values)} words, median {statistics.median(values):+.1f} ms, "
                  f"worst {max(values, key=abs):+.1f} ms, last word worst {max(last[key], key=abs):+.1f} ms")
PY
done
