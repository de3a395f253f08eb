#!/usr/bin/env bash
# Installs what building tavelin needs and the test tools on top, builds everything and runs the
# whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
bash scripts/setup.sh test "$build_dir"
cd "$build_dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 600
