#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs
# the test suite there. Expects the packages of `scripts/setup.sh test` (as scripts/test.sh
# installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build-asan}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DTAVELIN_SANITIZE=ON -DTAVELIN_BENCH=OFF
cmake --build "$build_dir" -j"$(nproc)"
cd "$build_dir"
# llvm-symbolizer (Debian's llvm package) turns the addresses in a sanitizer report into
# functions with file:line; without it a report shows bare addresses.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ]; then
    ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer || command -v llvm-symbolizer-14 || true)"
fi
if [ -n "$ASAN_SYMBOLIZER_PATH" ]; then
    export ASAN_SYMBOLIZER_PATH
    export UBSAN_SYMBOLIZER_PATH="${UBSAN_SYMBOLIZER_PATH:-$ASAN_SYMBOLIZER_PATH}"
else
    echo "note: llvm-symbolizer not found (install llvm): reports will show addresses only" >&2
fi
export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/../scripts/lsan.supp:print_suppressions=0"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 900
