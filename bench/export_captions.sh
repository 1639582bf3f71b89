#!/bin/bash
# A captioned Short's export against the ffmpeg CLI burning the same captions with libass, and
# against the same project without captions, in the same run. Run on demand (not in CI):
#   taskset -c 2-14 bench/export_captions.sh <render_project> [seconds] [reference render_project]
# A 1080x1920 30 fps video with sound and a caption of three words every 1.5 s, each word lit in
# turn (the highlight changes three times a caption). Runs ours captioned, ours without captions and
# the CLI in turns, PAIRS (default 3) times, the CLI at the export threads' niceness, and prints the
# medians of processor time (user + system), wall time and peak memory with the ratios. Then the
# picture outside the caption band (rows above 960 and below 1440; the captions sit around row 1190):
# PSNR of Y, U, V of each file against the source, and of the captioned export against the one
# without captions. With a reference render_project (an older build) its captioned export is timed
# and measured beside ours.
set -euo pipefail
tool=${1:?render_project}
s=${2:-60}
reference=${3:-}
pairs=${PAIRS:-3}
[ -x "$tool" ] || { echo "missing $tool"; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "needs GNU time (/usr/bin/time)"; exit 1; }
filters=$(ffmpeg -hide_banner -filters 2>/dev/null)
grep -qw ass <<< "$filters" || { echo "this ffmpeg has no libass filter (ass)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-captions-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -y -f lavfi -i "testsrc2=s=1080x1920:r=30:d=$s" -c:v libx264 -preset fast -pix_fmt yuv420p \
  -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv "$work/src.mp4"
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$s" "$work/tone.wav"

# The project (with and without its captions) and the same captions as ASS subtitles.
python3 - "$work" "$s" <<'PY'
import json, sys
work, s = sys.argv[1], float(sys.argv[2])
words = "we walked down to the harbour at dusk and the light was gold on every boat".split()
transform = {"x": 0.5, "y": 0.5, "scale": 1, "rotation": 0, "opacity": 1}
crop = {"top": 0, "right": 0, "bottom": 0, "left": 0}
def media(id, track, asset, volume, muted):
    return {"type": "media", "id": id, "trackId": track, "start": 0, "duration": s, "assetId": asset,
            "sourceIn": 0, "speed": 1, "volume": volume, "fadeIn": 0, "fadeOut": 0, "audioMuted": muted,
            "transform": transform, "crop": crop}
def track(id, kind):
    return {"id": id, "kind": kind, "name": id, "muted": False, "solo": False, "locked": False, "hidden": False}
project = {"schemaVersion": 1, "id": "bench", "name": "bench", "createdAt": "2024-01-01T00:00:00.000Z",
           "updatedAt": "u", "settings": {"aspect": "9:16", "fps": 30, "background": "#000000", "magnetic": False},
           "assets": {"v": {"id": "v", "kind": "video", "name": "v", "duration": s, "width": 1080, "height": 1920,
                            "hasAudio": False, "src": work + "/src.mp4", "size": 1},
                      "a": {"id": "a", "kind": "audio", "name": "a", "duration": s, "width": 0, "height": 0,
                            "hasAudio": True, "src": work + "/tone.wav", "size": 1}},
           "tracks": [track("cap", "text"), track("t1", {"video": None}), track("ta", {"audio": None})],
           "clips": {"v1": media("v1", "t1", "v", 0, True), "s1": media("s1", "ta", "a", 1, False)}}
json.dump(project, open(work + "/plain.json", "w"))
def stamp(t):
    return "%d:%02d:%05.2f" % (t // 3600, t % 3600 // 60, t % 60)
ass = ["[Script Info]", "ScriptType: v4.00+", "PlayResX: 1080", "PlayResY: 1920", "",
       "[V4+ Styles]",
       "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
       "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
       "MarginR, MarginV, Encoding",
       "Style: Cap,DejaVu Sans,110,&H00FFFFFF,&H00FFFFFF,&H00000000,&H80000000,-1,0,0,0,100,100,0,0,1,6,3,5,40,40,0,1",
       "", "[Events]", "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text"]
t, k, n = 0.0, 0, 0
while t + 1.5 <= s + 1e-9:
    three = [words[(k + i) % len(words)] for i in range(3)]
    clip = {"type": "caption", "id": "c%d" % n, "trackId": "cap", "start": t, "duration": 1.5, "origin": "auto",
            "words": [{"text": w, "start": 0.5 * i, "end": 0.5 * (i + 1)} for i, w in enumerate(three)],
            "preset": "auto", "style": {"font": "anton", "size": 0.06}, "highlightColor": "#ffd400",
            "transform": {"x": 0.5, "y": 0.62, "scale": 1, "rotation": 0, "opacity": 1}}
    project["clips"][clip["id"]] = clip
    for i in range(3):
        lit = " ".join(("{\\c&H00D4FF&}%s{\\c&HFFFFFF&}" % w) if j == i else w for j, w in enumerate(three))
        ass.append("Dialogue: 0,%s,%s,Cap,,0,0,0,,{\\pos(540,1190)}%s" % (stamp(t + 0.5 * i), stamp(t + 0.5 * (i + 1)), lit))
    t += 1.5
    k += 3
    n += 1
json.dump(project, open(work + "/captioned.json", "w"))
open(work + "/captions.ass", "w").write("\n".join(ass) + "\n")
PY

# The CLI's encode with the captions burnt in: the export's encoder settings (libx264 preset fast,
# BT.709 limited yuv420p, 12 Mbit/s, key frame every 60, AAC 192k 48 kHz stereo, +faststart).
ffmpeg_libass() {
  ffmpeg -v error -y -threads 0 -i "$work/src.mp4" -i "$work/tone.wav" -filter_complex \
    "[0:v]ass=$work/captions.ass,format=yuv420p[v]" -map "[v]" -map 1:a -c:v libx264 -preset fast -b:v 12M -g 60 \
    -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv -c:a aac -b:a 192k -ar 48000 -ac 2 \
    -movflags +faststart "$work/ff.mp4"
}

# "<wall> <processor> <peak KiB>" of one run.
measured() {
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" >"$work/last.out" 2>"$work/last.err" ||
    { cat "$work/last.err" >&2; exit 1; }
  awk '{printf "%s %.2f %s\n", $1, $2 + $3, $4}' "$work/time.txt"
}
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
col() { awk "{print \$$2}" "$work/$1.txt" | median; }

runs=(captioned plain ffmpeg)
[ -n "$reference" ] && runs+=(reference)
for r in "${runs[@]}"; do : > "$work/$r.txt"; done
echo "load before: $(uptime)"
for ((i = 0; i < pairs; ++i)); do
  measured "$tool" "$work/captioned.json" "$work/ours.mp4" >> "$work/captioned.txt"
  grep -h "export timing" "$work/last.out" "$work/last.err" 2>/dev/null | tail -1 > "$work/timing.txt" || true
  measured "$tool" "$work/plain.json" "$work/plain.mp4" >> "$work/plain.txt"
  measured nice -n 10 bash -c "$(declare -f ffmpeg_libass); work=$work; ffmpeg_libass" >> "$work/ffmpeg.txt"
  [ -n "$reference" ] && measured "$reference" "$work/captioned.json" "$work/before.mp4" >> "$work/reference.txt"
done
echo "load after:  $(uptime)"

printf '%-34s %8s %8s %8s\n' "${s} s 1080x1920, medians of $pairs" "CPU s" "wall s" "peak MiB"
for r in "${runs[@]}"; do
  name=$(case $r in captioned) echo "ours, captioned";; plain) echo "ours, without captions";;
         ffmpeg) echo "ffmpeg + libass (nice 10)";; reference) echo "reference build, captioned";; esac)
  printf '%-34s %8.1f %8.1f %8d\n' "$name" "$(col "$r" 2)" "$(col "$r" 1)" "$(($(col "$r" 3) / 1024))"
done
ratio() { echo "$(col "$1" "$3") / $(col "$2" "$3")" | bc -l; }
printf 'processor time: captioned / ffmpeg + libass = %.3fx, captioned / without captions = %.3fx\n' \
  "$(ratio captioned ffmpeg 2)" "$(ratio captioned plain 2)"
printf 'wall time:      captioned / ffmpeg + libass = %.3fx, captioned / without captions = %.3fx\n' \
  "$(ratio captioned ffmpeg 1)" "$(ratio captioned plain 1)"
[ -n "$reference" ] && printf 'processor time: reference captioned / ffmpeg + libass = %.3fx\n' \
  "$(ratio reference ffmpeg 2)"
[ -s "$work/timing.txt" ] && echo "ours, captioned: $(cat "$work/timing.txt")"

# PSNR "y u v" of the rows outside the caption band.
outside() {  # $1 file, $2 against
  local graph="[0:v]split[a0][a1];[1:v]split[b0][b1];[a0]crop=1080:960:0:0[a];[b0]crop=1080:960:0:0[b];"
  graph+="[a1]crop=1080:480:0:1440[c];[b1]crop=1080:480:0:1440[d];[a][b]psnr[top];[c][d]psnr[bottom];"
  graph+="[top][bottom]vstack=inputs=2"
  ffmpeg -v info -i "$1" -i "$2" -lavfi "$graph" -f null - 2>&1 | grep -o 'PSNR y:[^ ]* u:[^ ]* v:[^ ]*' |
    sed 's/PSNR //' | tr '\n' '|' | sed 's/|$//; s/|/ (above) | /; s/$/ (below)/'
}
echo "PSNR outside the caption band, dB:"
echo "  ours, captioned        against the source:          $(outside "$work/ours.mp4" "$work/src.mp4")"
echo "  ours, without captions against the source:          $(outside "$work/plain.mp4" "$work/src.mp4")"
echo "  ffmpeg + libass        against the source:          $(outside "$work/ff.mp4" "$work/src.mp4")"
echo "  ours, captioned        against ours without captions: $(outside "$work/ours.mp4" "$work/plain.mp4")"
[ -n "$reference" ] &&
  echo "  reference, captioned   against the source:          $(outside "$work/before.mp4" "$work/src.mp4")"
exit 0
