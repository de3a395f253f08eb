# shellcheck shell=bash
# What the packaging checks share: a temporary folder of their own, removed on exit; failures
# counted as they are found and reported at the end; the list of files an installation holds.

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tavelin-packaging.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# Ends the check: status 1 when anything failed, else the message $1 and status 0.
finish() {
    if ((failures)); then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "$1"
}

# The files an installation of tavelin holds, relative to its prefix, one a line and sorted:
# `expected_files gui` with the application, `expected_files cli` without it. A manual page is
# listed without the .gz it is installed with.
expected_files() {
    {
        echo bin/tavelin-cli
        echo share/doc/tavelin/README.md
        echo share/doc/tavelin/docs/pitch-chart.png
        echo share/doc/tavelin/docs/screenshot-calculator.png
        echo share/doc/tavelin/docs/screenshot-main.png
        echo share/doc/tavelin/docs/screenshot-panel.png
        echo share/man/man1/tavelin-cli.1
        if [ "$1" = gui ]; then
            echo bin/tavelin
            echo share/applications/tavelin.desktop
            echo share/icons/hicolor/256x256/apps/tavelin.png
            echo share/icons/hicolor/scalable/apps/tavelin.svg
            echo share/man/man1/tavelin.1
            echo share/mime/packages/tavelin.xml
        fi
    } | LC_ALL=C sort
}
