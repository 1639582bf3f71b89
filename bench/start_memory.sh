#!/usr/bin/env bash
# The editor's start and its resident memory with Home shown: each program given is started under a
# private Xvfb display and asked through its QA port (every 10 ms) until Home answers: the time from
# the launch to that answer is its start. It is then left until its start-up jobs have ended (two
# seconds with no change in its memory) and read from /proc: the resident set, how many libraries
# it maps and which engine libraries among them. The dynamic loader's own counts (relocations,
# relative relocations, its time in cycles) come from LD_DEBUG=statistics on the same runs, and the
# libraries the program names (ldd) are counted too. Programs are run in turns (A B A B …) and the
# medians printed; with two programs the second is the reference (the last commit's build) and the
# ratios are the first's over it.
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
  local launched
  launched=$(date +%s%N)
  env LD_DEBUG=statistics LD_DEBUG_OUTPUT="$root/ld" DISPLAY="$display" SDL_VIDEODRIVER=x11 HOME="$root/home" XDG_DATA_HOME="$root/data" \
    XDG_CACHE_HOME="$root/cache" XDG_CONFIG_HOME="$root/config" VEXEL_DATA_DIR="$root/store" \
    VEXEL_CACHE_DIR="$root/cache/Korvane" VEXEL_NO_WELCOME=1 VEXEL_NO_UPDATE_CHECK=1 \
    VEXEL_QA_PORT="$port" "$program" >"$root/out.txt" 2>&1 &
  editor=$!
  local home_ms=-1
  for _ in $(seq 2000); do
    if qa_state "$port" 2>/dev/null | grep -q '"screen":"Home"'; then
      home_ms=$((($(date +%s%N) - launched) / 1000000))
      break
    fi
    sleep 0.01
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
  # The feature libraries opened on first use (face finding, other SVGs, the network, ONNX graphs).
  local late
  late=$(awk '{print $6}' "/proc/$editor/maps" | { grep -E 'opencv|rsvg|curl|protobuf|libonnx|korvane-' || true; } |
    sort -u | sed 's#.*/##' | tr '\n' ' ')
  local mapped relocs relative cycles
  mapped=$(awk '$6 ~ /\.so/ {print $6}' "/proc/$editor/maps" | sort -u | wc -l)
  read -r relocs relative cycles < <(awk -F: '
    /number of relocations:/ && !r {r = $NF + 0}
    /number of relative relocations:/ && !rr {rr = $NF + 0}
    /total startup time in dynamic loader/ && !c {c = $NF + 0}
    END {print r + 0, rr + 0, c + 0}' "$root/ld.$editor" 2>/dev/null || echo "0 0 0")
  echo "$now $home_ms $mapped $relocs $relative $cycles ${libs:-none} | ${late:-none}"
  kill "$editor" 2>/dev/null || true
  wait "$editor" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$root"
}

declare -A samples starts mapped_of relocs_of relative_of cycles_of libs_of late_of
for ((r = 0; r < runs; r++)); do
  for i in "${!programs[@]}"; do
    IFS='|' read -r first late < <(measure "${programs[$i]}")
    read -r kib home_ms mapped relocs relative cycles libs <<<"$first"
    samples[$i]+="$kib "
    starts[$i]+="$home_ms "
    mapped_of[$i]+="$mapped "
    relocs_of[$i]=$relocs
    relative_of[$i]=$relative
    cycles_of[$i]+="$cycles "
    libs_of[$i]=$libs
    late_of[$i]=$late
  done
done

median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
echo "load: $(uptime | sed 's/.*load average: //')"
for i in "${!programs[@]}"; do
  m=$(median "${samples[$i]}")
  printf '%s:\n' "${programs[$i]}"
  printf '  start to Home answering: %s ms (median of %d: %s ms)\n' "$(median "${starts[$i]}")" "$runs" "${starts[$i]% }"
  printf '  resident %.1f MiB with Home shown (median of %d: %s KiB)\n' \
    "$(awk -v k="$m" 'BEGIN {print k / 1024}')" "$runs" "${samples[$i]% }"
  printf '  libraries: %d named (ldd), %s mapped at Home; relocations %s, relative %s; loader %s Mcycles\n' \
    "$(ldd "${programs[$i]}" | wc -l)" "$(median "${mapped_of[$i]}")" "${relocs_of[$i]}" "${relative_of[$i]}" \
    "$(awk -v c="$(median "${cycles_of[$i]}")" 'BEGIN {printf "%.1f", c / 1e6}')"
  printf '  engine libraries mapped: %s\n' "${libs_of[$i]}"
  printf '  feature libraries mapped (face finding, SVG, network, ONNX graphs):%s\n' "${late_of[$i]}"
done
if ((${#programs[@]} == 2)); then
  awk -v a="$(median "${samples[0]}")" -v b="$(median "${samples[1]}")" \
    'BEGIN {printf "resident, first / reference: %.2f (%+.1f MiB; goal: at most 80 MiB)\n", a / b, (a - b) / 1024}'
  awk -v a="$(median "${starts[0]}")" -v b="$(median "${starts[1]}")" \
    'BEGIN {if (b > 0) printf "start, first / reference: %.2f (%+d ms)\n", a / b, a - b}'
  awk -v a="$(median "${cycles_of[0]}")" -v b="$(median "${cycles_of[1]}")" -v ra="${relocs_of[0]}" \
    -v rb="${relocs_of[1]}" -v xa="${relative_of[0]}" -v xb="${relative_of[1]}" \
    'BEGIN {if (b > 0 && rb > 0 && xb > 0) printf "loader time, first / reference: %.2f; relocations %.2f, relative %.2f\n", a / b, ra / rb, xa / xb}'
  awk -v a="$(median "${mapped_of[0]}")" -v b="$(median "${mapped_of[1]}")" \
    'BEGIN {if (b > 0) printf "libraries mapped at Home, first / reference: %d / %d = %.2f\n", a, b, a / b}'
fi
