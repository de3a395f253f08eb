#!/usr/bin/env bash
# Installs what building and running tavelin need, builds it (without the tests) and runs it: the
# application where there is a display, otherwise a command-line composition of sample frames.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
bash scripts/setup.sh run "$build_dir"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    if [ -x "$build_dir/app/tavelin" ]; then
        exec "$build_dir/app/tavelin"
    fi
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running the command-line"
    echo "composition of sample frames instead."
fi
exec bash scripts/run-cli-demo.sh "$build_dir"
