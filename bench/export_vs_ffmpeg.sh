#!/bin/bash
# Export speed against the ffmpeg CLI doing the same work with the same encoder settings, in the
# same run. Run on demand (not in CI):
#   bench/export_vs_ffmpeg.sh <build dir with tests/tools/render_project> [seconds]
# Prints, for a one-layer 1080x1920 project and a two-layer picture-in-picture one, the time ratio
# render_project / ffmpeg on all cores and on 2 cores; the peak resident memory of a 10 s and a 60 s
# one-layer export and of a 10 s picture-in-picture one next to the CLI's for the same encode (GNU
# time -v); and the picture quality of the one-layer export against its BT.709 source (PSNR of Y, U,
# V) next to a plain CLI transcode and the CLI forced through 8-bit BGRA and back.
# The export runs its threads at nice 10 (it is background work of the editor, and the window must
# stay responsive), so every CLI run that is timed or measured runs at nice 10 too: at the shell's
# priority, on a machine busy with other nice-10 work, the CLI would get several times the export's
# share of the processors and the ratios would not compare like with like.
set -euo pipefail
build=${1:?build dir}
seconds=${2:-10}
tool="$build/tests/tools/render_project"
[ -x "$tool" ] || { echo "missing $tool (configure with media and build render_project)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-export-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

make_sources() {  # $1 seconds
  ffmpeg -v error -y -f lavfi -i "testsrc2=s=1080x1920:r=30:d=$1" -c:v libx264 -preset fast -pix_fmt yuv420p \
    -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv "$work/src$1.mp4"
  ffmpeg -v error -y -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$1" "$work/tone$1.wav"
}

project() {  # $1 seconds, $2 pip (0/1)
  local s=$1 pip=$2 top=""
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
                  "transform": [0.5, 0.5, 1, 0, 1], "crop": {"top": 0, "right": 0, "bottom": 0, "left": 0}},
           "s1": {"type": "media", "id": "s1", "trackId": "ta", "start": 0, "duration": $s, "assetId": "a",
                  "sourceIn": 0, "speed": 1, "volume": 1, "fadeIn": 0, "fadeOut": 0, "audioMuted": false,
                  "transform": [0.5, 0.5, 1, 0, 1], "crop": {"top": 0, "right": 0, "bottom": 0, "left": 0}}$top}}
JSON
}

# The same encode by the CLI: libx264 preset fast, BT.709 limited NV12-less yuv420p (libx264 has
# no NV12 input), 12 Mbit/s, key frame every 60, AAC 192k 48 kHz stereo, +faststart.
ffmpeg_same() {  # $1 seconds, $2 pip, $3 threads
  local s=$1 graph
  if [ "$2" = 1 ]; then
    graph="[0:v]split[a][b];[b]scale=432:768[s];[a][s]overlay=x=540:y=96,format=yuv420p[v]"
  else
    graph="[0:v]format=yuv420p[v]"
  fi
  ffmpeg -v error -y -threads "$3" -i "$work/src$s.mp4" -i "$work/tone$s.wav" -filter_complex "$graph" -map "[v]" \
    -map 1:a -c:v libx264 -preset fast -b:v 12M -g 60 -colorspace bt709 -color_primaries bt709 -color_trc bt709 \
    -color_range tv -c:a aac -b:a 192k -ar 48000 -ac 2 -movflags +faststart "$work/ff.mp4"
}

timed() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null 2>"$work/last.err"; t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l; }

# The niceness of the export's threads (lower_thread_priority).
export_nice=10

make_sources "$seconds"
echo "ffmpeg runs at nice $export_nice, the niceness of the export's threads"
for pip in 0 1; do
  project "$seconds" "$pip" > "$work/p$pip.json"
  for cores in all 2; do
    if [ "$cores" = all ]; then pin=(); threads=0; else pin=(taskset -c 0,1); threads=2; fi
    ours=$(timed "${pin[@]}" "$tool" "$work/p$pip.json" "$work/ours.mp4")
    grep -h "export timing" "$work/last.err" || true
    theirs=$(timed "${pin[@]}" nice -n "$export_nice" bash -c "$(declare -f ffmpeg_same); work=$work; ffmpeg_same $seconds $pip $threads")
    name=$([ "$pip" = 1 ] && echo "picture-in-picture" || echo "one layer")
    printf '%-19s %-4s cores: render_project %6.2fs  ffmpeg (nice %d) %6.2fs  ratio %.2f\n' \
      "$name" "$cores" "$ours" "$export_nice" "$theirs" "$(echo "$ours / $theirs" | bc -l)"
  done
done

psnr() {  # $1 file, $2 source: "y u v" in dB
  ffmpeg -v info -i "$1" -i "$2" -lavfi "[0:v][1:v]psnr" -f null - 2>&1 | grep -o 'PSNR y:[^ ]* u:[^ ]* v:[^ ]*' |
    tail -1 | sed 's/PSNR //'
}
project "$seconds" 0 > "$work/q.json"
"$tool" "$work/q.json" "$work/q.mp4" >/dev/null 2>&1
ffmpeg -v error -y -i "$work/src$seconds.mp4" -c:v libx264 -preset fast -b:v 12M -g 60 "$work/plain.mp4"
ffmpeg -v error -y -i "$work/src$seconds.mp4" -vf "format=bgra,scale=out_color_matrix=bt709:out_range=tv,format=yuv420p" \
  -c:v libx264 -preset fast -b:v 12M -g 60 "$work/bgra.mp4"
echo "picture quality against the source, PSNR dB: render_project $(psnr "$work/q.mp4" "$work/src$seconds.mp4")"
echo "                                        ffmpeg plain transcode $(psnr "$work/plain.mp4" "$work/src$seconds.mp4")"
echo "                                      ffmpeg through 8-bit BGRA $(psnr "$work/bgra.mp4" "$work/src$seconds.mp4")"

if command -v /usr/bin/time >/dev/null; then
  for case in "10 0" "60 0" "10 1"; do
    read -r s pip <<<"$case"
    [ -f "$work/src$s.mp4" ] || make_sources "$s"
    project "$s" "$pip" > "$work/m$s.json"
    /usr/bin/time -v "$tool" "$work/m$s.json" "$work/m$s.mp4" 2>"$work/time$s.txt" >/dev/null
    /usr/bin/time -v nice -n "$export_nice" bash -c "$(declare -f ffmpeg_same); work=$work; ffmpeg_same $s $pip 0" \
      2>"$work/ftime$s.txt" >/dev/null
    ours=$(grep 'Maximum resident' "$work/time$s.txt" | awk '{print $NF}')
    theirs=$(grep 'Maximum resident' "$work/ftime$s.txt" | awk '{print $NF}')
    name=$([ "$pip" = 1 ] && echo "picture-in-picture" || echo "one-layer")
    echo "peak resident memory, $s s $name project: render_project $((ours / 1024)) MiB  ffmpeg (nice $export_nice) $((theirs / 1024)) MiB"
  done
else
  echo "GNU time not installed: memory not measured"
fi
