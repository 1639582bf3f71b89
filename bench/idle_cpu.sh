#!/usr/bin/env bash
# The editor's processor use while nothing happens: the built korvane under a private Xvfb display,
# left alone for a few seconds after start, then measured over 10 s from /proc, once without and once
# with the QA port. The reference is the X server's own use over the same 10 s (it draws nothing
# while the editor is idle, so both should be near 0).
#
#   bench/idle_cpu.sh build/app/korvane
set -euo pipefail
program=$(realpath "${1:?the path of the built korvane}")
seconds=10
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

measure() {
  local label=$1 qa_port=$2
  local root display xvfb editor
  root=$(mktemp -d)
  display=:$((200 + RANDOM % 500))
  Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  local env=(DISPLAY="$display" SDL_VIDEODRIVER=x11 HOME="$root/home" XDG_DATA_HOME="$root/data"
    XDG_CACHE_HOME="$root/cache" XDG_CONFIG_HOME="$root/config" VEXEL_DATA_DIR="$root/store"
    VEXEL_CACHE_DIR="$root/cache/Korvane" VEXEL_NO_WELCOME=1 VEXEL_NO_UPDATE_CHECK=1)
  [ -n "$qa_port" ] && env+=(VEXEL_QA_PORT="$qa_port")
  mkdir -p "$root/home"
  env "${env[@]}" "$program" >"$root/out.txt" 2>&1 &
  editor=$!
  sleep 6  # start-up and the first frames
  local e0 x0 e1 x1
  e0=$(cpu_ticks "$editor")
  x0=$(cpu_ticks "$xvfb")
  sleep "$seconds"
  e1=$(cpu_ticks "$editor")
  x1=$(cpu_ticks "$xvfb")
  kill "$editor" 2>/dev/null || true
  wait "$editor" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$root"
  awk -v l="$label" -v e=$((e1 - e0)) -v x=$((x1 - x0)) -v t="$ticks" -v s="$seconds" 'BEGIN {
    printf "%-16s editor %.2f %% CPU, X server %.2f %% CPU over %d s\n", l, 100 * e / t / s, 100 * x / t / s, s }'
}

measure "without QA port" ""
measure "with QA port" $((20000 + RANDOM % 20000))
