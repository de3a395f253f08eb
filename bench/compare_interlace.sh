#!/usr/bin/env bash
# Times `tavelin-cli interlace` against the two print-ready peer scripts in ../shared/peers
# (libvips, and Pillow + numpy) on the same frames, in the same run.
#
#   bench/compare_interlace.sh FRAME_DIR [BUILD_DIR] [RUNS] [--banner]
#
# FRAME_DIR holds frame_00..frame_07.png (8 x 4000x3000), made with make_frames.py --set std when
# missing. BUILD_DIR (default: build) holds cli/tavelin-cli. RUNS (default 5) runs of every
# program, in turn and in a rotating order; each figure is the median over the runs, each ratio
# the median of the per-run ratios, so that a slow moment of the machine hits all programs alike.
# Peak memory is the largest resident set of the program or any program it started (GNU time).
#
# Job: --lpi 60.12 --dpi 720 --width 12in --phase 0.3 (8640 x 6480 dots), PNG frames.
# Goals: tavelin-cli to TIFF at most 0.2x the faster peer's time, peak memory at most 64 MiB;
# the same job to PNG at most 2x the TIFF time, the PNG at most 1.25x the size libpng's default
# level gives the same pixels. --banner adds the 62 in wide job (44640 x 33480 dots, BigTIFF):
# peak memory at most 128 MiB, and the file read back by tiffinfo and vipsheader.
# MAIN_FORMAT=bmp (or png) times tavelin-cli to that format instead of TIFF against the peers'
# TIFF, for builds without the TIFF writer.
set -euo pipefail

if [[ $# -lt 1 || $1 == -h || $1 == --help ]]; then
    sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
frames_dir=$1
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$repo/build}
runs=${3:-5}
banner=0
[[ ${4:-} == --banner ]] && banner=1
main=${MAIN_FORMAT:-tif}
peers=$repo/../shared/peers
cli=$build/cli/tavelin-cli
python=/usr/bin/python3
job=(--lpi 60.12 --dpi 720 --width 12in --phase 0.3)

[[ -x $cli ]] || { echo "no $cli: build the target tavelin-cli first" >&2; exit 1; }
[[ -d $peers ]] || { echo "no peers folder at $peers" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "needs GNU time (/usr/bin/time)" >&2; exit 1; }
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "RUNS must be a whole number above 0" >&2; exit 2; }

missing=0
for k in 0 1 2 3 4 5 6 7; do
    [[ -f $frames_dir/frame_0$k.png ]] || missing=1
done
if (( missing )); then
    echo "making the standard frames in $frames_dir ..." >&2
    mkdir -p "$frames_dir"
    "$python" "$peers/make_frames.py" --set std -o "$frames_dir" --formats png
fi
frames=("$frames_dir"/frame_0[0-7].png)

work=$(mktemp -d "${TMPDIR:-/tmp}/tavelin-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# run_one NAME OUTPUT [EXTRA...]: runs one program once on the job; prints "seconds cpu kib".
run_one() {
    local name=$1 out=$2
    shift 2
    local cmd
    case $name in
        tavelin-cli) cmd=("$cli" interlace -o "$out" "${job[@]}" "$@" "${frames[@]}") ;;
        numpy) cmd=("$python" "$peers/interlace_lens_numpy.py" -o "$out" "${job[@]}" "${frames[@]}") ;;
        libvips) cmd=(bash "$peers/interlace_lens_vips.sh" -o "$out" "${job[@]}" "${frames[@]}") ;;
    esac
    local start=$EPOCHREALTIME
    /usr/bin/time -f '%M %U %S' -o "$work/usage" "${cmd[@]}" >/dev/null 2>"$work/err" || {
        echo "$name failed:" >&2
        cat "$work/err" >&2
        exit 1
    }
    local end=$EPOCHREALTIME
    tail -n 1 "$work/usage" | awk -v s="$start" -v e="$end" '{ printf "%.4f %.2f %d\n", e - s, $2 + $3, $1 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g) ? "met" : "MISSED" }'; }

echo "tavelin-cli: $cli (to .$main)"
echo "frames: ${frames[0]} .. (8 PNG)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"

# The peers against tavelin-cli, and tavelin-cli's PNG against its main format.
declare -A times=() cpus=() peaks=()
programs=(tavelin-cli libvips numpy tavelin-png)
run_one tavelin-cli "$work/warm.$main" >/dev/null  # warm the page cache, untimed
run_one libvips "$work/warm.tif" >/dev/null
rm -f "$work"/warm.*
for (( r = 0; r < runs; r++ )); do
    for (( i = 0; i < ${#programs[@]}; i++ )); do
        name=${programs[(r + i) % ${#programs[@]}]}
        case $name in
            tavelin-cli) result=$(run_one tavelin-cli "$work/out.$main") ;;
            tavelin-png) result=$(run_one tavelin-cli "$work/out.png") ;;
            *) result=$(run_one "$name" "$work/peer.tif") ;;
        esac
        read -r t c k <<<"$result"
        times[$name]+="$t "
        cpus[$name]+="$c "
        peaks[$name]=$(( ${peaks[$name]:-0} > k ? ${peaks[$name]:-0} : k ))
    done
done

echo
echo "8 frames of 4000 x 3000 PNG -> 8640 x 6480 dots ($runs runs)"
printf '  %-14s %10s %14s %16s\n' program "median s" "median CPU s" "peak RSS (MiB)"
for name in "${programs[@]}"; do
    printf '  %-14s %10.3f %14.2f %16s\n' "$name" \
        "$(tr ' ' '\n' <<<"${times[$name]}" | grep . | median)" \
        "$(tr ' ' '\n' <<<"${cpus[$name]}" | grep . | median)" "$(mib "${peaks[$name]}")"
done
read -r -a t_cli <<<"${times[tavelin-cli]}"
read -r -a t_vips <<<"${times[libvips]}"
read -r -a t_numpy <<<"${times[numpy]}"
read -r -a t_png <<<"${times[tavelin-png]}"
ratio_peer=$(for (( r = 0; r < runs; r++ )); do
    awk -v a="${t_cli[r]}" -v b="${t_vips[r]}" -v c="${t_numpy[r]}" \
        'BEGIN { print a / (b < c ? b : c) }'
done | median)
ratio_png=$(for (( r = 0; r < runs; r++ )); do
    awk -v a="${t_png[r]}" -v b="${t_cli[r]}" 'BEGIN { print a / b }'
done | median)
# The PNG's size against libpng's default level (zlib 6) on the same pixels.
"$python" -c "from PIL import Image; Image.open('$work/out.png').save('$work/level6.png', compress_level=6)"
size_ratio=$(awk -v a="$(stat -c %s "$work/out.png")" -v b="$(stat -c %s "$work/level6.png")" \
    'BEGIN { printf "%.3f", a / b }')
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "goals:"
printf '  .%s: tavelin-cli / faster peer %.3f, goal <= 0.2: %s\n' "$main" "$ratio_peer" \
    "$(verdict "$ratio_peer" 0.2)"
printf '  peak RSS of tavelin-cli (.%s) %s MiB, goal <= 64: %s\n' "$main" \
    "$(mib "${peaks[tavelin-cli]}")" "$(verdict "${peaks[tavelin-cli]}" $((64 * 1024)))"
printf '  PNG / .%s time %.3f, goal <= 2: %s\n' "$main" "$ratio_png" "$(verdict "$ratio_png" 2)"
printf '  PNG size / libpng default level %s, goal <= 1.25: %s\n' "$size_ratio" \
    "$(verdict "$size_ratio" 1.25)"

if (( banner )); then
    echo
    echo "62 in wide: 44640 x 33480 dots, BigTIFF"
    job=(--lpi 60.12 --dpi 720 --width 62in --phase 0.3)
    read -r t c k <<<"$(run_one tavelin-cli "$work/banner.tif")"
    printf '  %.1f s, %.1f CPU s, peak RSS %s MiB, goal <= 128: %s\n' "$t" "$c" "$(mib "$k")" \
        "$(verdict "$k" $((128 * 1024)))"
    tiffinfo "$work/banner.tif" >/dev/null 2>&1 && echo "  tiffinfo reads it" || echo "  tiffinfo: MISSED"
    vipsheader "$work/banner.tif" >/dev/null 2>&1 && echo "  vipsheader reads it" || echo "  vipsheader: MISSED"
fi
