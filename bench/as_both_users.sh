#!/bin/bash
# Runs a bench that loads the machine both ways, interleaved: as root (whose editor may raise its own
# priority) and as an ordinary user (who may not, as on every desktop), `runs` times each, the
# ordinary user first. A bench's X and sound servers run in login sessions of their own either way
# (tests/support), as a desktop's do. The bench and the editor are copied where the other user can
# read them, and the media made for the runs go to a folder both may write; each run's output is
# printed under a line naming its user and the machine's load. The ordinary user's figures are the
# figures; root's show what the priority adds.
#
#   bench/as_both_users.sh USER RUNS BUILD_DIR BENCH_NAME [ARGS...]
#
# In ARGS, @korvane stands for the copied editor. Run it under taskset to pin both users' runs to the
# same cores, e.g.:
#   taskset -c 0,1 bench/as_both_users.sh ordinary 3 build playback_perf @korvane 15 sound 6
set -euo pipefail
user=$1 runs=$2 build=$3 bench=$4
shift 4
work=$(mktemp -d /tmp/korvane-both-XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$build/bench/$bench" "$work/$bench"
cp "$build/app/korvane" "$work/korvane"
mkdir -m 1777 "$work/fixtures" "$work/tmp"
# The fixtures' lock is opened for writing by whichever user makes a fixture first.
install -m 666 /dev/null "$work/fixtures/.lock"
install -d -m 700 -o "$user" "$work/home-$user"
args=()
for a in "$@"; do [ "$a" = "@korvane" ] && args+=("$work/korvane") || args+=("$a"); done
run_as() {
    local who=$1
    echo "=== as $who, load average $(cut -d' ' -f1 /proc/loadavg)"
    if [ "$who" = root ]; then
        (cd "$work" && umask 000 && KORVANE_FIXTURE_DIR="$work/fixtures" TMPDIR="$work/tmp" "$work/$bench" "${args[@]}") || echo "(exit $?)"
    else
        (cd "$work" && umask 000 && runuser -u "$who" -- env -i PATH="$PATH" HOME="$work/home-$who" \
            KORVANE_FIXTURE_DIR="$work/fixtures" TMPDIR="$work/tmp" "$work/$bench" "${args[@]}") || echo "(exit $?)"
    fi
}
for ((i = 1; i <= runs; ++i)); do
    run_as "$user"
    run_as root
done
