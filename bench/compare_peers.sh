#!/usr/bin/env bash
# Times `tavelin-cli compose` against the two peer scripts in ../shared/peers (Pillow + numpy, and
# the libvips command line) on the same frames, in the same run.
#
#   bench/compare_peers.sh FRAME_DIR [BUILD_DIR] [RUNS]
#
# FRAME_DIR holds frame_00..frame_07 as .png and .jpg (8 x 4000x3000); they are made with
# make_frames.py --set std when missing. BUILD_DIR (default: build) holds cli/tavelin-cli. RUNS
# (default 5) runs of every program, in turn and in a rotating order, per case; each figure is
# the median over the runs, and each ratio the median of the per-run ratios, so that a slow
# moment of the machine hits all programs alike. Peak memory is the largest resident set of the
# program or of any program it started (GNU time's "Maximum resident set size"). CPU time (user +
# system, all threads and child processes) is shown as well: on a busy machine the wall-clock
# ratios favour the program with more threads, and the load average is printed for that reason.
#
# Cases: PNG frames -> BMP composite and JPEG frames -> BMP composite, vertical lenses, 1 pixel
# per lens. Goals: PNG -> BMP at most 2/3 of the libvips time, JPEG -> BMP at most 1/2 of the
# numpy time, peak memory of tavelin-cli below 140 MiB.
set -euo pipefail

if [[ $# -lt 1 || $1 == -h || $1 == --help ]]; then
    sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
frames_dir=$1
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$repo/build}
runs=${3:-5}
peers=$repo/../shared/peers
cli=$build/cli/tavelin-cli
python=/usr/bin/python3

[[ -x $cli ]] || { echo "no $cli: build the target tavelin-cli first" >&2; exit 1; }
[[ -d $peers ]] || { echo "no peers folder at $peers" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "needs GNU time (/usr/bin/time)" >&2; exit 1; }
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "RUNS must be a whole number above 0" >&2; exit 2; }

missing=0
for k in 0 1 2 3 4 5 6 7; do
    for ext in png jpg; do
        [[ -f $frames_dir/frame_0$k.$ext ]] || missing=1
    done
done
if (( missing )); then
    echo "making the standard frames in $frames_dir ..." >&2
    mkdir -p "$frames_dir"
    "$python" "$peers/make_frames.py" --set std -o "$frames_dir" --formats png,jpg
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tavelin-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# run_one NAME OUTPUT FRAME...: runs one program once; prints "seconds cpu_seconds kib".
run_one() {
    local name=$1 out=$2
    shift 2
    local cmd
    case $name in
        tavelin-cli) cmd=("$cli" compose --ppl 1 --direction vertical -o "$out" "$@") ;;
        numpy) cmd=("$python" "$peers/interlace_numpy.py" -p 1 -d v -o "$out" "$@") ;;
        libvips) cmd=(bash "$peers/interlace_vips.sh" -p 1 -d v -o "$out" "$@") ;;
    esac
    local start=$EPOCHREALTIME
    /usr/bin/time -f '%M %U %S' -o "$work/usage" "${cmd[@]}" >/dev/null 2>"$work/err" || {
        echo "$name failed:" >&2
        cat "$work/err" >&2
        exit 1
    }
    local end=$EPOCHREALTIME
    rm -f "$out"
    tail -n 1 "$work/usage" | awk -v s="$start" -v e="$end" '{ printf "%.4f %.2f %d\n", e - s, $2 + $3, $1 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

programs=(tavelin-cli numpy libvips)

# bench_case LABEL EXT: all programs on frame_0?.EXT, RUNS times each.
bench_case() {
    local label=$1 ext=$2
    local frames=("$frames_dir"/frame_0[0-7].$ext)
    local -A times=() cpus=() rss=()
    for name in "${programs[@]}"; do  # warm the page cache, untimed
        run_one "$name" "$work/warm.bmp" "${frames[@]}" >/dev/null
    done
    local r i name
    for (( r = 0; r < runs; r++ )); do
        for (( i = 0; i < ${#programs[@]}; i++ )); do
            name=${programs[(r + i) % ${#programs[@]}]}
            local result
            result=$(run_one "$name" "$work/out.bmp" "${frames[@]}")
            read -r t c k <<<"$result"
            times[$name]+="$t "
            cpus[$name]+="$c "
            rss[$name]+="$k "
        done
    done
    echo
    echo "$label: 8 frames of 4000 x 3000 -> BMP composite, vertical, 1 pixel per lens ($runs runs)"
    printf '  %-12s %10s %14s %16s\n' program "median s" "median CPU s" "peak RSS (MiB)"
    local -A med=()
    for name in "${programs[@]}"; do
        med[$name]=$(tr ' ' '\n' <<<"${times[$name]}" | grep . | median)
        local peak
        peak=$(tr ' ' '\n' <<<"${rss[$name]}" | grep . | sort -n | tail -n 1)
        local cpu
        cpu=$(tr ' ' '\n' <<<"${cpus[$name]}" | grep . | median)
        printf '  %-12s %10.3f %14.2f %16.1f\n' "$name" "${med[$name]}" "$cpu" \
            "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
    done
    local -a cli_t
    read -r -a cli_t <<<"${times[tavelin-cli]}"
    for peer in numpy libvips; do
        local -a peer_t
        read -r -a peer_t <<<"${times[$peer]}"
        local ratio
        ratio=$(for (( r = 0; r < runs; r++ )); do
            awk -v a="${cli_t[r]}" -v b="${peer_t[r]}" 'BEGIN { print a / b }'
        done | median)
        printf '  tavelin-cli / %-8s time ratio %.3f (median of the per-run ratios)\n' "$peer" "$ratio"
        eval "ratio_${ext}_${peer}=$ratio"
    done
    local cli_peak
    cli_peak=$(tr ' ' '\n' <<<"${rss[tavelin-cli]}" | grep . | sort -n | tail -n 1)
    eval "peak_${ext}=$cli_peak"
}

echo "tavelin-cli: $cli"
echo "frames: $frames_dir"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
bench_case "PNG frames" png
bench_case "JPEG frames" jpg
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g) ? "met" : "MISSED" }'; }
echo
echo "goals:"
printf '  PNG -> BMP  tavelin-cli / libvips %.3f, goal <= 0.667: %s\n' "$ratio_png_libvips" \
    "$(verdict "$ratio_png_libvips" 0.6667)"
printf '  JPEG -> BMP tavelin-cli / numpy   %.3f, goal <= 0.5:   %s\n' "$ratio_jpg_numpy" \
    "$(verdict "$ratio_jpg_numpy" 0.5)"
for ext in png jpg; do
    peak_var=peak_$ext
    printf '  peak RSS of tavelin-cli (%s frames) %.1f MiB, goal < 140: %s\n' "$ext" \
        "$(awk -v k="${!peak_var}" 'BEGIN { print k / 1024 }')" \
        "$(awk -v k="${!peak_var}" 'BEGIN { print (k < 140 * 1024) ? "met" : "MISSED" }')"
done
