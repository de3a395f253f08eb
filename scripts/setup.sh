#!/usr/bin/env bash
# Sets up a fresh Debian machine for tavelin: installs the system packages of a profile, then
# configures and builds into build/ (or BUILD_DIR).
#
# Usage: scripts/setup.sh run|test [BUILD_DIR]
#   run   what building and running tavelin need; the build leaves out the tests and benchmarks
#   test  the same and the test tools on top (GoogleTest, Google Benchmark, the PDF renderer,
#         clang and the symbolizer for the sanitizers and fuzzing, a comma-decimal locale, the
#         packaging tools); the build holds everything
# This file is the one list of the packages: scripts/run.sh and scripts/test.sh call it.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 run|test [BUILD_DIR]" >&2
    exit 2
}
[ $# -ge 1 ] || usage
profile="$1"
build_dir="${2:-build}"

run_packages=(
    # toolchain and build
    g++ make cmake pkg-config
    # image libraries
    libjpeg62-turbo-dev libpng-dev zlib1g-dev libtiff-dev
    # frame making: OpenCV (alignment, stereo, optical flow, inpainting)
    libopencv-dev
    # Qt 6 (Widgets, PrintSupport; its CMake files include Test) and its platform plugins
    qt6-base-dev qt6-qpa-plugins
    # translations: lupdate and lrelease at build time, and Qt's own texts in Japanese
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    # a font with Japanese glyphs, so the user interface never shows empty boxes
    fonts-ipafont-gothic
)
test_packages=(
    # tests and benchmarks
    libgtest-dev libbenchmark-dev
    # printing test: PDF pages rendered to images; the application under a virtual display
    poppler-utils xvfb xauth
    # fuzzing with libFuzzer and the sanitizers' runtime; llvm-symbolizer for file:line in reports
    clang-14 libclang-rt-14-dev llvm
    # a locale whose decimal point is a comma, to prove numbers are read with "." regardless
    locales
    # the fonts of two Debian desktops that the label-fit test lays the windows out with
    fonts-noto-cjk fonts-dejavu-extra fonts-urw-base35
    # packaging: the Debian package's library dependencies (dpkg-shlibdeps), the desktop entry's
    # and the file type's checks, the manual pages formatted without warnings
    dpkg-dev desktop-file-utils shared-mime-info groff-base
)

case "$profile" in
    run)
        packages=("${run_packages[@]}")
        build_options=(-DTAVELIN_TESTS=OFF -DTAVELIN_BENCH=OFF)
        ;;
    test)
        packages=("${run_packages[@]}" "${test_packages[@]}")
        build_options=(-DTAVELIN_TESTS=ON -DTAVELIN_BENCH=ON)
        ;;
    *) usage ;;
esac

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

if [ "$profile" = test ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "note: de_DE.UTF-8 not available"
fi

# The options are given every time, so that a build folder configured by one profile is
# reconfigured by the other.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${build_options[@]}"
cmake --build "$build_dir" -j"$(nproc)"
