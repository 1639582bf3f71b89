#!/usr/bin/env bash
# The editor's start, its resident memory with Home shown and its processor use while Home stands
# idle, against the peer editors installed here (Shotcut, Kdenlive, OpenShot) in the same run.
#
# Each program is started under a private Xvfb display and a session bus of its own (as a desktop
# gives it; Kdenlive needs one; the display answering and settled first, as a desktop's stands),
# pinned to CORES, as the user RUN_AS (the
# ordinary user when run as root: no priority of root's), first on an idle machine and then with
# LOADS busy loops per core, each loop in a login session of its own (setsid), as other programs'
# are. Start is the time from the program's own exec to Home answering the QA port (korvane, asked
# again a millisecond after each answer) or to its main window being shown (a peer: the window
# system's notice of it, as it comes), both seen by bench/start_watch.cpp. The start from the launch
# is printed beside it: from the moment a shell already standing in the user's session (runuser's
# PAM session and the session bus made first, as a desktop's stand before a click) is told to start
# the program, so it counts the launcher's own wake-up and exec and nothing the bench sets up. The
# program is then left until
# its start-up jobs have ended (two seconds with no change in its memory) and read from /proc: the
# resident set, how many libraries it maps, which feature libraries among them, and its processor
# time (every thread's, in ns) over IDLE_SECONDS at Home. The dynamic loader's own counts
# (relocations, relative relocations, its time in cycles) come from LD_DEBUG=statistics on the same
# runs. Programs are run in turns (A B C … A B C …), each started once untimed first (its
# first-run set-up is no start) and keeping its home and caches from start to start, as a person's
# does; the medians are printed, then each korvane's ratios over the
# fastest peer (start, memory) and over each peer (idle processor use).
#
#   bench/start_memory.sh build/app/korvane [other/build/app/korvane …]
#
# RUNS (3), LOADS ("0 3": loops per core), CORES (0,1), IDLE_SECONDS (10), RUN_AS (ordinary when
# root), PEERS (those of "shotcut kdenlive openshot-qt" installed; "" for none).
set -euo pipefail
runs=${RUNS:-3}
loads=${LOADS:-0 3}
cores=${CORES:-0,1}
idle_seconds=${IDLE_SECONDS:-10}
if [[ -z "${RUN_AS+x}" ]]; then
  if ((EUID == 0)); then run_as=ordinary; else run_as=""; fi
else
  run_as=$RUN_AS
fi
if [[ -z "${PEERS+x}" ]]; then
  peers=()
  for p in shotcut kdenlive openshot-qt; do command -v "$p" >/dev/null && peers+=("$p"); done
else
  read -r -a peers <<<"$PEERS"
fi
(($# > 0)) || { echo "usage: $0 build/app/korvane [other korvane …]" >&2; exit 2; }

work=$(mktemp -d /tmp/korvane-start-XXXXXX)
chmod 755 "$work"
loop_pids=()
stop_loops() {
  for p in "${loop_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${loop_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  loop_pids=()
}
trap 'stop_loops; rm -rf "$work"' EXIT
c++ -O2 -std=c++20 -o "$work/start_watch" "$(dirname "$(realpath "$0")")/start_watch.cpp" -lX11 -pthread

# Each korvane is copied where the user running it may read it.
programs=() labels=()
for ((i = 1; i <= $#; ++i)); do
  mkdir -p "$work/k$i"
  cp "$(realpath "${!i}")" "$work/k$i/korvane"
  programs+=("$work/k$i/korvane")
  labels+=("korvane ${!i}")
done
korvanes=${#programs[@]}
for p in "${peers[@]}"; do
  programs+=("$(command -v "$p")")
  labels+=("$p")
done

user_run=()
[[ -n "$run_as" ]] && user_run=(runuser -u "$run_as" --)
as_user() { "${user_run[@]}" "$@"; }

# Until the display answers and has had no helper process for a tenth of a second: it compiles its
# keyboard map in a child (xkbcomp) when its first client comes, which would otherwise run beside the
# start being timed, on the same cores.
display_settled() {
  local display=$1 server=$2 quiet=0 children
  for _ in $(seq 1500); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.02; done
  for _ in $(seq 6000); do
    children=$(cat /proc/"$server"/task/*/children 2>/dev/null || true)
    if [[ -n ${children//[[:space:]]/} ]]; then quiet=0; else quiet=$((quiet + 1)); fi
    ((quiet < 20)) || return 0
    sleep 0.005
  done
}
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
# Every live thread's processor time so far, in ns.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s + 0}'; }
main_window_title() {
  case "$(basename "$1")" in
    korvane) echo '^Korvane' ;;
    # Its splash screen is named "Shotcut" alone; the main window names its project first.
    shotcut) echo ' - Shotcut$' ;;
    kdenlive) echo 'Kdenlive' ;;
    openshot-qt) echo 'OpenShot' ;;
  esac
}

# measure PROGRAM HOME_DIR: "kib start_ms launch_ms window_ms mapped relocs relative cycles idle_percent | engine | late"
measure() {
  # A program that ends early or a file it never wrote is a figure of -1 or 0, not the end of the run.
  local -
  set +e +o pipefail
  local program=$1 home=$2 root display xvfb launcher editor="" port
  root=$(mktemp -d "$work/run-XXXXXX")
  chmod 777 "$root"
  display=:$((200 + RANDOM % 500))
  while [[ -e /tmp/.X11-unix/X${display#:} ]]; do display=:$((200 + RANDOM % 500)); done
  # A port another program answers on would answer for this one (another session's editor at Home).
  # Below the system's range for ports handed out on request, which the tests' editors and every
  # outgoing connection take theirs from: one taken there after the look left a start unseen.
  local low
  read -r low _ </proc/sys/net/ipv4/ip_local_port_range
  ((low > 21024)) || low=40000
  port=$((20000 + RANDOM % (low - 20000)))
  while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((20000 + RANDOM % (low - 20000))); done
  # The display and each program run in sessions of their own, as a desktop's do: in this script's
  # session they would share its scheduling group, and any raise left on it. The display is kept as
  # it is when its last client leaves, as a desktop's is: a reset compiles its keyboard map again.
  setsid Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 200); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.05; done
  display_settled "$display" "$xvfb"
  local runtime="$root/runtime"
  mkdir -m 700 "$runtime"
  [[ -n "$run_as" ]] && chown "$run_as" "$runtime"
  local launched exec_ns="" start_ms=-1 launch_ms=-1 window_ms=-1 title watch qa=()
  title=$(main_window_title "$program")
  # Korvane is at Home when its QA port says so; its window's showing is told beside it.
  [[ $(basename "$program") == korvane ]] && qa=("$port")
  "$work/start_watch" "$display" "$title" "${qa[@]}" >"$root/watch" 2>/dev/null &
  watch=$!
  # The session first: its shell says it stands, then waits to be told to start the program. The
  # program's own process writes its id and the time, then becomes the program with the loader's
  # counts asked for (only it: the launchers before it are not counted).
  mkfifo -m 666 "$root/go"
  setsid taskset -c "$cores" "${user_run[@]}" env DISPLAY="$display" HOME="$home" \
    XDG_RUNTIME_DIR="$runtime" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    XDG_CONFIG_HOME="$home/.config" SDL_VIDEODRIVER=x11 VEXEL_DATA_DIR="$root/store" \
    VEXEL_CACHE_DIR="$home/cache" VEXEL_NO_WELCOME=1 VEXEL_NO_UPDATE_CHECK=1 VEXEL_QA_PORT="$port" \
    dbus-run-session -- bash -c 'echo $$ >"$0.ready"; read -r _ <"$0"; echo "$$ $EPOCHREALTIME" >"$1"
      export LD_DEBUG=statistics LD_DEBUG_OUTPUT="$2"; exec "$3"' \
    "$root/go" "$root/pid" "$root/ld" "$program" >"$root/out.txt" 2>&1 &
  launcher=$!
  # Told once its shell sleeps, at the pipe: the session's own start-up has settled by then.
  local shell="" state=""
  for _ in $(seq 1000); do
    [[ -s "$root/go.ready" ]] && read -r shell <"$root/go.ready"
    [[ -n "$shell" ]] && state=$(awk '{print $3}' "/proc/$shell/stat" 2>/dev/null)
    [[ $state == S ]] && break
    sleep 0.01
  done
  # Opened for reading and writing, which never waits, and kept open until the program is seen.
  exec {go}<>"$root/go"
  launched=${EPOCHREALTIME/[.,]/}000
  echo go >&"$go"
  wait "$watch"
  exec {go}>&-
  local window_ns=0 home_ns=0 shown_ns
  read -r window_ns home_ns <"$root/watch"
  shown_ns=$window_ns
  ((${#qa[@]} == 0)) || shown_ns=$home_ns
  [[ -s "$root/pid" ]] && read -r editor exec_ns <"$root/pid"
  if [[ -n "$exec_ns" ]] && ((shown_ns > 0)); then
    exec_ns=$(awk -v t="${exec_ns/,/.}" 'BEGIN {printf "%.0f", t * 1e9}')
    start_ms=$(awk -v a="$shown_ns" -v b="$exec_ns" 'BEGIN {printf "%.1f", (a - b) / 1e6}')
    launch_ms=$(awk -v a="$shown_ns" -v b="$launched" 'BEGIN {printf "%.1f", (a - b) / 1e6}')
    ((window_ns > 0)) && window_ms=$(awk -v a="$window_ns" -v b="$exec_ns" 'BEGIN {printf "%.1f", (a - b) / 1e6}')
  fi
  # Never found: nothing of /proc to read, and nothing to end but what the launch started.
  [[ -n "$editor" ]] || editor=-1
  local last=0 now=0 same=0
  for _ in $(seq 60); do
    sleep 0.5
    now=$(rss_kib "$editor" 2>/dev/null || echo 0)
    if ((now == last)); then same=$((same + 1)); else same=0; last=$now; fi
    ((same < 4)) || break
  done
  local c0 c1 idle
  c0=$(cpu_ns "$editor")
  sleep "$idle_seconds"
  c1=$(cpu_ns "$editor")
  idle=$(awk -v a="$c0" -v b="$c1" -v s="$idle_seconds" 'BEGIN {printf "%.3f", 100 * (b - a) / 1e9 / s}')
  # None mapped is the answer hoped for: grep finding nothing is no failure.
  local libs late mapped
  libs=$(awk '{print $6}' "/proc/$editor/maps" | { grep -E 'onnxruntime|whisper|llama|ggml' || true; } | sort -u |
    sed 's#.*/node_modules/##' | tr '\n' ' ')
  # The feature libraries opened on first use (face finding, SVG, the network, ONNX graphs, FFmpeg).
  late=$(awk '$6 ~ /\.so/ {print $6}' "/proc/$editor/maps" | sed 's#.*/##' |
    { grep -E 'opencv|rsvg|curl|protobuf|libonnx|korvane-|libavcodec|libavformat|libavdevice|libavfilter' || true; } |
    sort -u | tr '\n' ' ')
  mapped=$(awk '$6 ~ /\.so/ {print $6}' "/proc/$editor/maps" | sort -u | wc -l)
  local relocs relative cycles
  read -r relocs relative cycles < <(awk -F: '
    /number of relocations:/ && !r {r = $NF + 0}
    /number of relative relocations:/ && !rr {rr = $NF + 0}
    /total startup time in dynamic loader/ && !c {c = $NF + 0}
    END {print r + 0, rr + 0, c + 0}' "$root/ld.$editor" 2>/dev/null || echo "0 0 0")
  echo "$now $start_ms $launch_ms $window_ms $mapped $relocs $relative $cycles $idle ${libs:-none}|${late:-none}"
  if ((editor > 0)); then
    kill "$editor" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$editor" 2>/dev/null || true
  else
    kill "$launcher" 2>/dev/null || true
  fi
  wait "$launcher" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$root"
}

# A start never seen (-1) is left out of its median, and shown in the list beside it.
median() { tr ' ' '\n' <<<"$1" | sed '/^$/d; /^-1$/d' | sort -n | awk '{a[NR] = $1} END {print NR ? a[int((NR + 1) / 2)] : -1}'; }

homes=()
for i in "${!programs[@]}"; do
  homes[i]="$work/home-$i"
  mkdir -p "${homes[i]}"
  [[ -n "$run_as" ]] && chown "$run_as" "${homes[i]}"
  # A program's first start sets itself up (settings, caches, a first-run page): not counted. Each
  # keeps its home and caches from start to start, as a person's does.
  measure "${programs[$i]}" "${homes[i]}" >/dev/null
done

ncores=$(taskset -c "$cores" nproc)
echo "cores $cores ($ncores), as ${run_as:-$(id -un)}, $runs runs each, ${idle_seconds} s idle at Home, start from the program's exec"
for per_core in $loads; do
  declare -A kib starts launches windows mapped_of relocs_of relative_of cycles_of idle_of libs_of late_of
  kib=() starts=() launches=() windows=() mapped_of=() relocs_of=() relative_of=() cycles_of=() idle_of=() libs_of=() late_of=()
  for ((l = 0; l < per_core * ncores; ++l)); do
    # The pid kept is timeout's, which hands the stop on to the loop (runuser passes it on too).
    setsid taskset -c "$cores" timeout 3600 "${user_run[@]}" sh -c 'while :; do :; done' &
    loop_pids+=($!)
  done
  load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
  for ((r = 0; r < runs; r++)); do
    for i in "${!programs[@]}"; do
      IFS='|' read -r first late < <(measure "${programs[$i]}" "${homes[i]}")
      read -r k ms launch_ms window_ms mapped relocs relative cycles idle libs <<<"$first"
      kib[$i]+="$k "
      starts[$i]+="$ms "
      launches[$i]+="$launch_ms "
      windows[$i]+="$window_ms "
      mapped_of[$i]+="$mapped "
      relocs_of[$i]=$relocs
      relative_of[$i]=$relative
      cycles_of[$i]+="$cycles "
      idle_of[$i]+="$idle "
      libs_of[$i]=$libs
      late_of[$i]=$late
    done
  done
  stop_loops
  echo
  echo "== $per_core busy loops per core; load average $load_at_start at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end"
  fastest_start="" fastest_kib=""
  for i in "${!programs[@]}"; do
    printf '%s:\n' "${labels[$i]}"
    shown="its main window"
    ((i < korvanes)) && shown=Home
    printf '  start to %s: %s ms from its exec (median of %d: %s ms)\n' "$shown" "$(median "${starts[$i]}")" "$runs" \
      "${starts[$i]% }"
    printf '    from the launch (a shell in a session already standing told to start it): %s ms (%s ms)\n' \
      "$(median "${launches[$i]}")" "${launches[$i]% }"
    ((i < korvanes)) && printf '    its window shown (not yet drawn into) from its exec: %s ms (%s ms)\n' \
      "$(median "${windows[$i]}")" "${windows[$i]% }"
    printf '  resident %.1f MiB with Home shown (median of %d: %s KiB)\n' \
      "$(awk -v k="$(median "${kib[$i]}")" 'BEGIN {print k / 1024}')" "$runs" "${kib[$i]% }"
    printf '  idle at Home: %s %% of a core (median of %d: %s)\n' "$(median "${idle_of[$i]}")" "$runs" "${idle_of[$i]% }"
    printf '  libraries: %d named (ldd), %s mapped at Home; relocations %s, relative %s; loader %s Mcycles\n' \
      "$(ldd "${programs[$i]}" 2>/dev/null | wc -l)" "$(median "${mapped_of[$i]}")" "${relocs_of[$i]}" \
      "${relative_of[$i]}" "$(awk -v c="$(median "${cycles_of[$i]}")" 'BEGIN {printf "%.1f", c / 1e6}')"
    if ((i < korvanes)); then
      printf '  engine libraries mapped: %s\n' "${libs_of[$i]}"
      printf '  feature libraries mapped (face finding, SVG, network, ONNX graphs, FFmpeg): %s\n' "${late_of[$i]}"
    else
      s=$(median "${starts[$i]}") m=$(median "${kib[$i]}")
      if awk -v s="$s" -v f="$fastest_start" 'BEGIN {exit !(s > 0 && (f == "" || s < f))}'; then
        fastest_start=$s fastest_launch=$(median "${launches[$i]}") fastest_name=${labels[$i]}
      fi
      if ((m > 0)) && { [[ -z "$fastest_kib" ]] || ((m < fastest_kib)); }; then fastest_kib=$m; leanest_name=${labels[$i]}; fi
    fi
  done
  for ((i = 0; i < korvanes; ++i)); do
    s=$(median "${starts[$i]}") m=$(median "${kib[$i]}") c=$(median "${idle_of[$i]}")
    [[ -n "$fastest_start" ]] && awk -v a="$s" -v b="$fastest_start" -v n="$fastest_name" -v l="${labels[$i]}" \
      -v la="$(median "${launches[$i]}")" -v lb="$fastest_launch" \
      'BEGIN {printf "%s: start / fastest peer (%s): %.3f (goal: at most 0.08); from the launch %.3f\n", l, n, a / b, la / lb}'
    [[ -n "$fastest_kib" ]] && awk -v a="$m" -v b="$fastest_kib" -v n="$leanest_name" -v l="${labels[$i]}" \
      'BEGIN {printf "%s: resident / leanest peer (%s): %.3f (goal: at most 0.2)\n", l, n, a / b}'
    for ((j = korvanes; j < ${#programs[@]}; ++j)); do
      awk -v a="$c" -v b="$(median "${idle_of[$j]}")" -v n="${labels[$j]}" -v l="${labels[$i]}" \
        'BEGIN {if (b > 0) printf "%s: idle at Home / %s: %.3f (goal: at most 0.2)\n", l, n, a / b}'
    done
    if ((i > 0)); then
      awk -v a="$m" -v b="$(median "${kib[0]}")" -v s="$s" -v t="$(median "${starts[0]}")" -v l="${labels[$i]}" \
        'BEGIN {if (b > 0 && t > 0) printf "%s / the first korvane: resident %.3f, start %.3f\n", l, a / b, s / t}'
    fi
  done
  unset kib starts launches windows mapped_of relocs_of relative_of cycles_of idle_of libs_of late_of
done
