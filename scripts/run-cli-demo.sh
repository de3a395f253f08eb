#!/usr/bin/env bash
# Composes three sample frames with tavelin-cli and says where the result is.
#
#   bash scripts/run-cli-demo.sh [BUILD_DIR]      (default: build)
#
# The frames (300 x 200 PNGs, each a colour of its own with its number drawn large) are made by
# make-sample-frames; the composite goes to BUILD_DIR/cli-demo/. The two programs are built
# first if they are not there yet.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
cli="$build_dir/cli/tavelin-cli"
maker="$build_dir/cli/make-sample-frames"

if [ ! -x "$cli" ] || [ ! -x "$maker" ]; then
    if [ ! -f "$build_dir/CMakeCache.txt" ]; then
        cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVELIN_TESTS=OFF \
            -DTAVELIN_BENCH=OFF
    fi
    cmake --build "$build_dir" --target tavelin-cli make-sample-frames -j2
fi

demo="$build_dir/cli-demo"
mkdir -p "$demo"
"$maker" "$demo/frames" 3 300 200 >/dev/null
frames=("$demo/frames/frame_1.png" "$demo/frames/frame_2.png" "$demo/frames/frame_3.png")

echo "Composing ${#frames[@]} sample frames: 60 LPI, 4 pixels per lens, vertical lenses"
"$cli" compose --lpi 60 --ppl 4 --direction vertical -o "$demo/composite.png" "${frames[@]}"
"$cli" compose --lpi 60 --ppl 4 --direction vertical -o "$demo/composite.bmp" "${frames[@]}" \
    >/dev/null
echo
echo "Frames:    $(cd "$demo/frames" && pwd)"
echo "Composite: $(cd "$demo" && pwd)/composite.png (and composite.bmp)"
echo "The pixels the frames need for a 100 mm wide print at this pitch:"
"$cli" calc --lpi 60 --ppl 4 --size 100mm
