#!/usr/bin/env bash
# The 62 in job's scale: 44640 x 33480 dots (62 x 46.5 in at 720 dpi, 4.5 GB) written as one
# BigTIFF row by row, and checked: peak memory at most 128 MiB (GNU time's maximum resident set),
# a BigTIFF header, and the file read by two independent readers, tiffinfo (libtiff-tools) and
# libvips (libvips-tools): the header of each, and the last dot, 4.5 GB into the file, read back
# by libvips equal to the dot written. Not for CI: it writes 4.5 GB and takes minutes.
#
#   bench/bigtiff_scale.sh [BUILD_DIR] [OUT_DIR]
#
# BUILD_DIR (default: build) holds bench/write_print_rows; OUT_DIR (default: $TMPDIR or /tmp)
# needs 4.5 GB free. The file is removed afterwards.
set -euo pipefail

if [[ ${1:-} == -h || ${1:-} == --help ]]; then
    sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
out_dir=${2:-${TMPDIR:-/tmp}}
writer=$build/bench/write_print_rows
width=44640
height=33480
limit_kib=$((128 * 1024))

[[ -x $writer ]] || { echo "no $writer: build the target write_print_rows first" >&2; exit 1; }
for tool in /usr/bin/time tiffinfo vipsheader vips; do
    command -v "$tool" >/dev/null || { echo "needs $tool (time, libtiff-tools, libvips-tools)" >&2; exit 1; }
done

work=$(mktemp -d "$out_dir/tavelin-scale-XXXXXX")
trap 'rm -rf "$work"' EXIT
out=$work/print.tif

echo "writing $width x $height dots to $out"
/usr/bin/time -v -o "$work/time.txt" "$writer" "$out" $width $height tiff 720 >"$work/out.txt"
peak_kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")
size=$(stat -c %s "$out")
magic=$(od -A n -t x1 -N 4 "$out" | tr -d ' ')
read -r _ r g b <"$work/out.txt"

failures=0
check() {  # check DESCRIPTION COMMAND...
    if "${@:2}"; then echo "ok    $1"; else echo "FAIL  $1"; failures=$((failures + 1)); fi
}
echo "file: $size bytes, wall $wall, peak resident $((peak_kib / 1024)) MiB"
check "peak memory $((peak_kib / 1024)) MiB <= 128 MiB" test "$peak_kib" -le "$limit_kib"
check "larger than 4 GiB" test "$size" -gt 4294967296
check "BigTIFF header (49 49 2b 00), got $magic" test "$magic" = 49492b00

tiffinfo "$out" >"$work/tiffinfo.txt" 2>&1 || true
sed 's/^/      tiffinfo: /' "$work/tiffinfo.txt" | head -20
check "tiffinfo reads the size" grep -q "Image Width: $width Image Length: $height" "$work/tiffinfo.txt"
check "tiffinfo reads 720 dpi" grep -q "Resolution: 720, 720 pixels/inch" "$work/tiffinfo.txt"

header=$(vipsheader "$out" 2>&1 || true)
echo "      vipsheader: $header"
check "vipsheader reads the size" grep -q "${width}x${height} uchar, 3 bands" <<<"$header"
# The last dot lies past 4 GiB: right only if every offset above 32 bits was written right.
point=$(vips getpoint "$out" $((width - 1)) $((height - 1)) 2>&1 | tr -s ' ' | sed 's/ *$//')
check "libvips reads the last dot ($point), written as $r $g $b" test "$point" = "$r $g $b"
# Every strip decoded: vips streams the whole file for the average.
average=$(vips avg "$out" 2>&1 || true)
check "libvips decodes every strip (average $average)" grep -Eq '^[0-9.]+$' <<<"$average"

((failures == 0)) && echo "all checks passed" || { echo "$failures checks failed"; exit 1; }
