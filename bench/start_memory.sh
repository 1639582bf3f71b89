#!/usr/bin/env bash
# The editor's resident memory with Home shown: each program given is started under a private Xvfb
# display, asked through its QA port until Home answers, left until its start-up jobs have ended
# (two seconds with no change in its memory), then read from /proc: the resident set and which
# engine libraries are mapped. Programs are run in turns (A B A B …) and the medians printed; with two
# programs the second is the reference and the ratio is the first's over it.
#
#   bench/start_memory.sh build/app/korvane [old/build/app/korvane] [runs]
set -euo pipefail
programs=("$(realpath "${1:?the path of the built korvane}")")
if [[ -n "${2:-}" ]]; then programs+=("$(realpath "$2")"); fi
runs=${3:-3}

# One line to the QA port and its one-line answer (the port speaks lines, not HTTP).
qa_state() {
  local reply=""
  exec 3<>"/dev/tcp/127.0.0.1/$1" || return 1
  printf 'state\n' >&3
  IFS= read -r -t 2 reply <&3 || true
  exec 3<&-
  printf '%s\n' "$reply"
}

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

measure() {
  local program=$1 root display xvfb editor port
  root=$(mktemp -d)
  display=:$((200 + RANDOM % 500))
  port=$((20000 + RANDOM % 20000))
  Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.05; done
  mkdir -p "$root/home"
  env DISPLAY="$display" SDL_VIDEODRIVER=x11 HOME="$root/home" XDG_DATA_HOME="$root/data" \
    XDG_CACHE_HOME="$root/cache" XDG_CONFIG_HOME="$root/config" VEXEL_DATA_DIR="$root/store" \
    VEXEL_CACHE_DIR="$root/cache/Korvane" VEXEL_NO_WELCOME=1 VEXEL_NO_UPDATE_CHECK=1 \
    VEXEL_QA_PORT="$port" "$program" >"$root/out.txt" 2>&1 &
  editor=$!
  for _ in $(seq 400); do
    qa_state "$port" 2>/dev/null | grep -q '"screen":"Home"' && break
    sleep 0.05
  done
  local last=0 now same=0
  while ((same < 4)); do
    sleep 0.5
    now=$(rss_kib "$editor")
    if ((now == last)); then same=$((same + 1)); else same=0; last=$now; fi
  done
  local libs
  # None mapped is the answer hoped for: grep finding nothing is no failure.
  libs=$(awk '{print $6}' "/proc/$editor/maps" | { grep -E 'onnxruntime|whisper|llama|ggml' || true; } | sort -u |
    sed 's#.*/node_modules/##' | tr '\n' ' ')
  echo "$now ${libs:-none}"
  kill "$editor" 2>/dev/null || true
  wait "$editor" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$root"
}

declare -A samples libs_of
for ((r = 0; r < runs; r++)); do
  for i in "${!programs[@]}"; do
    read -r kib libs < <(measure "${programs[$i]}")
    samples[$i]+="$kib "
    libs_of[$i]=$libs
  done
done

median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
for i in "${!programs[@]}"; do
  m=$(median "${samples[$i]}")
  printf '%s: resident %.1f MiB with Home shown (median of %d: %s KiB); engine libraries mapped: %s\n' \
    "${programs[$i]}" "$(awk -v k="$m" 'BEGIN {print k / 1024}')" "$runs" "${samples[$i]% }" "${libs_of[$i]}"
done
if ((${#programs[@]} == 2)); then
  awk -v a="$(median "${samples[0]}")" -v b="$(median "${samples[1]}")" \
    'BEGIN {printf "ratio first / reference: %.2f (%+.1f MiB)\n", a / b, (a - b) / 1024}'
fi
