#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz_bmp, fuzz_jpeg, fuzz_png, fuzz_frame_source) in build-fuzz
# with clang-14, AddressSanitizer and UndefinedBehaviorSanitizer, and runs each for SECONDS
# (default 60) over a copy of its seed corpus in fuzz/corpus/ (frame_source: all three folders). The work corpus lives in a temporary folder (in
# /dev/shm where it exists) that is removed afterwards; the seed corpus is never changed.
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]     e.g. scripts/fuzz.sh 600 png
# Exits non-zero when a target finds a crash, a leak, a timeout or an out-of-memory input; the
# reproducer is kept under build-fuzz/findings/<target>/ and its path is printed. Replay one
# with: build-fuzz/fuzz/fuzz_<target> FILE. Expects the packages of `scripts/setup.sh test`.
set -euo pipefail

seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(bmp jpeg png frame_source)
fi
case "$seconds" in
    '' | *[!0-9]*) echo "usage: $0 [SECONDS] [bmp|jpeg|png|frame_source ...]" >&2; exit 2 ;;
esac

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
findings="$build/findings"

CC="${CC:-clang-14}" CXX="${CXX:-clang++-14}" cmake -S "$root" -B "$build" \
    -DTAVELIN_FUZZ=ON -DTAVELIN_GUI=OFF -DTAVELIN_TESTS=OFF -DTAVELIN_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

source "$root/scripts/symbolizer.sh"

# Every run writes its input to a file and the writers save beside it: on a RAM-backed folder
# that is several times faster than on disk.
base="${TMPDIR:-/tmp}"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    base=/dev/shm
fi
work="$(mktemp -d "$base/tavelin-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

status=0
for target in "${targets[@]}"; do
    # The frame reader takes any of the formats, so it starts from every seed.
    if [ "$target" = frame_source ]; then
        seed_dirs=("$root/fuzz/corpus/bmp" "$root/fuzz/corpus/jpeg" "$root/fuzz/corpus/png")
    else
        seed_dirs=("$root/fuzz/corpus/$target")
    fi
    mkdir -p "$work/$target/corpus" "$work/$target/artifacts" "$work/$target/tmp"
    for seeds in "${seed_dirs[@]}"; do
        if [ ! -d "$seeds" ]; then
            echo "no seed corpus for '$target' in $seeds" >&2
            exit 2
        fi
        cp "$seeds"/* "$work/$target/corpus/"
    done
    echo "== fuzz_$target for ${seconds}s"
    if ! TMPDIR="$work/$target/tmp" "$build/fuzz/fuzz_$target" \
        -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/$target/artifacts/" \
        "$work/$target/corpus"; then
        status=1
        mkdir -p "$findings/$target"
        for artifact in "$work/$target/artifacts"/*; do
            [ -e "$artifact" ] || continue
            cp "$artifact" "$findings/$target/"
            echo "fuzz_$target: reproducer kept at $findings/$target/$(basename "$artifact")" >&2
        done
    fi
done
exit $status
