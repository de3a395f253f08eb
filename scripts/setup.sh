#!/usr/bin/env bash
# Sets up a fresh Debian machine for tavelin: installs the system packages the build, the
# application and the tests need, then configures and builds into build/ (or $1).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"

packages=(
    # toolchain and build
    g++ make cmake pkg-config
    # image libraries
    libjpeg62-turbo-dev libpng-dev zlib1g-dev
    # Qt 6 (Widgets, PrintSupport, Test) and its platform plugins
    qt6-base-dev qt6-qpa-plugins
    # a font with Japanese glyphs, so the user interface never shows empty boxes
    fonts-ipafont-gothic
    # tests and benchmarks
    libgtest-dev libbenchmark-dev
    # printing test: PDF pages rendered to images; the application under a virtual display
    poppler-utils xvfb xauth
    # fuzzing with libFuzzer and the sanitizers' runtime
    clang-14 libclang-rt-14-dev
    # a locale whose decimal point is a comma, to prove numbers are read with "." regardless
    locales
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "note: de_DE.UTF-8 not available"
fi

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j"$(nproc)"
