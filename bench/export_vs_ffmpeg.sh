#!/bin/bash
# Export cost against the ffmpeg CLI doing the same graph with the same encoder settings, in the
# same run. Run on demand (not in CI), pinned like every benchmark on the shared machine:
#   taskset -c 2-14 bench/export_vs_ffmpeg.sh <build dir with tests/tools/render_project> [seconds...]
# (default: 10 60; CASES="zoom pip" picks cases). For each length and each of three 1080x1920
# projects with sound (one layer shown whole, one layer zoomed 1.01, which the CLI does as scale +
# crop, and picture-in-picture) it runs ours and the CLI in PAIRS (default 3) alternating pairs and
# prints the medians of processor time (user + system), wall time and peak resident memory (GNU
# time), with the ratios ours / CLI and the memory difference. The one-layer case also runs, in turn
# with those, the floor of its encoding: the CLI encoding the same frames, decoded beforehand into a
# raw NV12 file, with the same settings (x264's as ours, checked in the files), and the decoding of the
# source alone; it prints ours over that floor, the decoding's share of it, and ours over the floor
# plus the decoding. Processor time is also given as user time alone: the system time of a run
# swings by up to a second with how fast the kernel finds huge pages for the encoder's buffers.
# The wall time is set against the floor's too: where the source's picture goes to the encoder
# unchanged, the decoding runs beside the encoding, so the export takes as long as the encoding alone.
# LOOPS=n runs n busy loops while the runs go, each in a login session of its own (setsid) as other
# programs' are, ended with the script; run the script as an ordinary user (runuser -u ordinary) with
# the tool copied where that user can read it, for the figure a person gets.
# Then the picture quality of the one-layer export against its BT.709 source (PSNR of Y, U, V) next
# to a plain CLI transcode and the CLI forced through 8-bit BGRA.
set -euo pipefail
build=${1:?build dir}
shift
lengths=("$@")
[ ${#lengths[@]} -gt 0 ] || lengths=(10 60)
pairs=${PAIRS:-3}
tool="$build/tests/tools/render_project"
[ -x "$tool" ] || { echo "missing $tool (configure with media and build render_project)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-export-bench-XXXXXX")
loops=()
trap 'for p in "${loops[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
for ((i = 0; i < ${LOOPS:-0}; ++i)); do
  # Bounded, so a script that dies leaves none behind.
  setsid timeout 3600 bash -c 'while :; do :; done' &
  loops+=($!)
done

make_sources() {  # $1 seconds
  ffmpeg -v error -y -f lavfi -i "testsrc2=s=1080x1920:r=30:d=$1" -c:v libx264 -preset fast -pix_fmt yuv420p \
    -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv "$work/src$1.mp4"
  ffmpeg -v error -y -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$1" "$work/tone$1.wav"
}

project() {  # $1 seconds, $2 case (one, zoom, pip)
  local s=$1 pip=0 scale=1 top=""
  [ "$2" = pip ] && pip=1
  [ "$2" = zoom ] && scale=1.01
  if [ "$pip" = 1 ]; then
    top=', "v2": {"type": "media", "id": "v2", "trackId": "t2", "start": 0, "duration": '$s', "assetId": "v",
      "sourceIn": 0, "speed": 1, "volume": 0, "fadeIn": 0, "fadeOut": 0, "audioMuted": true,
      "transform": [0.7, 0.25, 0.4, 0, 1], "crop": {"top": 0, "right": 0, "bottom": 0, "left": 0}}'
  fi
  cat <<JSON
{"schemaVersion": 1, "id": "bench", "name": "bench", "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "u",
 "settings": {"aspect": "9:16", "fps": 30, "background": "#000000", "magnetic": false},
 "assets": {"v": {"id": "v", "kind": "video", "name": "v", "duration": $s, "width": 1080, "height": 1920,
                  "hasAudio": false, "src": "$work/src$s.mp4", "size": 1},
            "a": {"id": "a", "kind": "audio", "name": "a", "duration": $s, "width": 0, "height": 0,
                  "hasAudio": true, "src": "$work/tone$s.wav", "size": 1}},
 "tracks": [{"id": "t2", "kind": {"video": null}, "name": "Video 2", "muted": false, "solo": false, "locked": false, "hidden": false},
            {"id": "t1", "kind": {"video": null}, "name": "Video 1", "muted": false, "solo": false, "locked": false, "hidden": false},
            {"id": "ta", "kind": {"audio": null}, "name": "Audio 1", "muted": false, "solo": false, "locked": false, "hidden": false}],
 "clips": {"v1": {"type": "media", "id": "v1", "trackId": "t1", "start": 0, "duration": $s, "assetId": "v",
                  "sourceIn": 0, "speed": 1, "volume": 0, "fadeIn": 0, "fadeOut": 0, "audioMuted": true,
                  "transform": [0.5, 0.5, $scale, 0, 1], "crop": {"top": 0, "right": 0, "bottom": 0, "left": 0}},
           "s1": {"type": "media", "id": "s1", "trackId": "ta", "start": 0, "duration": $s, "assetId": "a",
                  "sourceIn": 0, "speed": 1, "volume": 1, "fadeIn": 0, "fadeOut": 0, "audioMuted": false,
                  "transform": [0.5, 0.5, 1, 0, 1], "crop": {"top": 0, "right": 0, "bottom": 0, "left": 0}}$top}}
JSON
}

# The same encode by the CLI: libx264 preset fast, BT.709 limited NV12-less yuv420p (libx264 has
# no NV12 input), 12 Mbit/s, key frame every 60, AAC 192k 48 kHz stereo, +faststart.
ffmpeg_same() {  # $1 seconds, $2 case, $3 threads
  local s=$1 graph
  if [ "$2" = pip ]; then
    graph="[0:v]split[a][b];[b]scale=432:768[s];[a][s]overlay=x=540:y=96,format=yuv420p[v]"
  elif [ "$2" = zoom ]; then
    # The size the export converts a 1.01 zoom to (1080 and 1920 x 1.01 to even numbers), its middle kept.
    graph="[0:v]scale=1090:1940,crop=1080:1920,format=yuv420p[v]"
  else
    graph="[0:v]format=yuv420p[v]"
  fi
  ffmpeg -v error -y -threads "$3" -i "$work/src$s.mp4" -i "$work/tone$s.wav" -filter_complex "$graph" -map "[v]" \
    -map 1:a -c:v libx264 -preset fast -b:v 12M -g 60 -colorspace bt709 -color_primaries bt709 -color_trc bt709 \
    -color_range tv -c:a aac -b:a 192k -ar 48000 -ac 2 -movflags +faststart "$work/ff.mp4"
}

# The encoding alone: the same settings as ffmpeg_same, from the frames decoded into raw NV12.
ffmpeg_floor() {  # $1 seconds, $2 threads
  ffmpeg -v error -y -threads "$2" -f rawvideo -pix_fmt nv12 -s 1080x1920 -r 30 -i "$work/raw$1.nv12" \
    -i "$work/tone$1.wav" -map 0:v -map 1:a -c:v libx264 -preset fast -b:v 12M -g 60 -colorspace bt709 \
    -color_primaries bt709 -color_trc bt709 -color_range tv -c:a aac -b:a 192k -ar 48000 -ac 2 \
    -movflags +faststart "$work/floor.mp4"
}

# "<wall> <processor> <peak KiB> <user>" of one run, its output thrown away.
measured() {
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/last.err" ||
    { cat "$work/last.err" >&2; exit 1; }
  awk '{printf "%s %.2f %s %.2f\n", $1, $2 + $3, $4, $2}' "$work/time.txt"
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# The niceness of the export's threads (lower_thread_priority).
export_nice=10

command -v /usr/bin/time >/dev/null || { echo "needs GNU time (/usr/bin/time)"; exit 1; }
echo "ffmpeg runs at nice $export_nice, the niceness of the export's threads; $pairs pairs per case, medians"
echo "as $(id -un), ${LOOPS:-0} busy loops in sessions of their own, $(nproc) processors, load average $(cut -d' ' -f1 /proc/loadavg)"
printf '%-19s %4s  %-27s %-27s %-25s\n' case len "processor s ours/ffmpeg" "wall s ours/ffmpeg" "peak MiB ours/ffmpeg"
for s in "${lengths[@]}"; do
  make_sources "$s"
  for case in ${CASES:-one zoom pip}; do
    project "$s" "$case" > "$work/p.json"
    : > "$work/ours.txt"
    : > "$work/theirs.txt"
    : > "$work/floor.txt"
    : > "$work/decode.txt"
    [ "$case" = one ] && ffmpeg -v error -y -i "$work/src$s.mp4" -f rawvideo -pix_fmt nv12 "$work/raw$s.nv12"
    for ((i = 0; i < pairs; ++i)); do
      measured "$tool" "$work/p.json" "$work/ours.mp4" >> "$work/ours.txt"
      measured nice -n "$export_nice" bash -c "$(declare -f ffmpeg_same); work=$work; ffmpeg_same $s $case 0" \
        >> "$work/theirs.txt"
      if [ "$case" = one ]; then
        measured nice -n "$export_nice" bash -c "$(declare -f ffmpeg_floor); work=$work; ffmpeg_floor $s 0" \
          >> "$work/floor.txt"
        measured nice -n "$export_nice" ffmpeg -v error -threads 0 -i "$work/src$s.mp4" -map 0:v -f null - \
          >> "$work/decode.txt"
      fi
    done
    col() { awk "{print \$$2}" "$work/$1.txt" | median; }
    ow=$(col ours 1) op=$(col ours 2) om=$(col ours 3)
    tw=$(col theirs 1) tp=$(col theirs 2) tm=$(col theirs 3)
    name=$(case $case in one) echo "one layer";; zoom) echo "zoomed 1.01";; pip) echo "picture-in-picture";; esac)
    printf '%-19s %3ss  %6.1f/%6.1f = %5.3fx      %5.1f/%5.1f = %5.3fx      %4d/%4d = %+4d MiB\n' \
      "$name" "$s" "$op" "$tp" "$(echo "$op / $tp" | bc -l)" "$ow" "$tw" "$(echo "$ow / $tw" | bc -l)" \
      "$((om / 1024))" "$((tm / 1024))" "$(((om - tm) / 1024))"
    if [ "$case" = one ]; then
      rm -f "$work/raw$s.nv12"
      # The encoder's settings as it wrote them into each stream. (The streams themselves may differ
      # in a few frames from run to run: x264's rate control across its threads reads how far the
      # others got, in either program.)
      settings() { { ffmpeg -v quiet -i "$1" -map 0:v -c copy -f h264 - | strings | grep -m1 -o 'x264 - core.*'; } 2>/dev/null || true; }
      same="the same encoder settings as ours"
      [ "$(settings "$work/ours.mp4")" = "$(settings "$work/floor.mp4")" ] || same="NOT the same encoder settings"
      echo "  the floor's file: $same"
      ou=$(col ours 4) fp=$(col floor 2) fu=$(col floor 4) dp=$(col decode 2) du=$(col decode 4)
      printf '  against the encoding from raw NV12: processor %.2f/%.2f = %5.3fx (user %.2f/%.2f = %5.3fx);\n' \
        "$op" "$fp" "$(echo "$op / $fp" | bc -l)" "$ou" "$fu" "$(echo "$ou / $fu" | bc -l)"
      printf '  the decoding alone %.2f s (%.3f of the floor); ours over floor + decoding %5.3fx (user %5.3fx)\n' \
        "$dp" "$(echo "$dp / $fp" | bc -l)" "$(echo "$op / ($fp + $dp)" | bc -l)" "$(echo "$ou / ($fu + $du)" | bc -l)"
      fw=$(col floor 1)
      printf '  wall time against the encoding alone: %.2f/%.2f = %5.3fx (load average %s)\n' \
        "$ow" "$fw" "$(echo "$ow / $fw" | bc -l)" "$(cut -d' ' -f1 /proc/loadavg)"
    fi
  done
done

psnr() {  # $1 file, $2 source: "y u v" in dB
  ffmpeg -v info -i "$1" -i "$2" -lavfi "[0:v][1:v]psnr" -f null - 2>&1 | grep -o 'PSNR y:[^ ]* u:[^ ]* v:[^ ]*' |
    tail -1 | sed 's/PSNR //'
}
s=${lengths[0]}
project "$s" one > "$work/q.json"
"$tool" "$work/q.json" "$work/q.mp4" >/dev/null 2>&1
ffmpeg -v error -y -i "$work/src$s.mp4" -c:v libx264 -preset fast -b:v 12M -g 60 "$work/plain.mp4"
ffmpeg -v error -y -i "$work/src$s.mp4" -vf "format=bgra,scale=out_color_matrix=bt709:out_range=tv,format=yuv420p" \
  -c:v libx264 -preset fast -b:v 12M -g 60 "$work/bgra.mp4"
echo "picture quality against the source, PSNR dB: render_project $(psnr "$work/q.mp4" "$work/src$s.mp4")"
echo "                                        ffmpeg plain transcode $(psnr "$work/plain.mp4" "$work/src$s.mp4")"
echo "                                      ffmpeg through 8-bit BGRA $(psnr "$work/bgra.mp4" "$work/src$s.mp4")"
