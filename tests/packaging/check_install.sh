#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install` would for a user, and checks
# what a desktop and `man` look for: exactly the expected files, working programs, a desktop entry
# that validates and names the installed program, icon and file type, the file type's glob, a
# 256 px icon, and manual pages and README that are the sources' own.
#
# Usage: check_install.sh CMAKE BUILD_DIR SOURCE_DIR gui|cli
set -euo pipefail
cmake_command=$1
build_dir=$2
source_dir=$3
kind=$4
# shellcheck source=tests/packaging/check_support.sh
. "$(dirname "$0")/check_support.sh"

prefix=$tmp/prefix
"$cmake_command" --install "$build_dir" --prefix "$prefix" >"$tmp/install.log" ||
    { cat "$tmp/install.log"; exit 1; }

actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||; s|\.gz$||' | LC_ALL=C sort)
if [ "$actual" != "$(expected_files "$kind")" ]; then
    fail "the installed files differ from the expected ones (< expected, > installed):"
    diff <(expected_files "$kind") <(echo "$actual") || true
fi

for program in tavelin-cli $([ "$kind" = gui ] && echo tavelin); do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
version=$("$prefix/bin/tavelin-cli" --version) || fail "the installed tavelin-cli does not run"
[[ $version == "tavelin-cli "[0-9]* ]] || fail "tavelin-cli --version printed '$version'"

# Manual pages and README: the sources themselves, compressed or not.
for page in tavelin-cli.1 $([ "$kind" = gui ] && echo tavelin.1); do
    installed=$prefix/share/man/man1/$page
    if [ -f "$installed.gz" ]; then
        gzip -dc "$installed.gz" | cmp -s - "$source_dir/packaging/man/$page" ||
            fail "share/man/man1/$page.gz is not packaging/man/$page"
    elif [ -f "$installed" ]; then
        cmp -s "$installed" "$source_dir/packaging/man/$page" || fail "$page differs from its source"
    fi
done
cmp -s "$prefix/share/doc/tavelin/README.md" "$source_dir/README.md" ||
    fail "the installed README.md is not the repository's"

if [ "$kind" = gui ]; then
    entry=$prefix/share/applications/tavelin.desktop
    if ! validation=$(desktop-file-validate "$entry" 2>&1) || [ -n "$validation" ]; then
        fail "desktop-file-validate: ${validation:-could not run}"
    fi
    key() { sed -n "s/^$1=//p" "$entry"; }
    exec_line=$(key Exec)
    [ -x "$prefix/bin/${exec_line%% *}" ] ||
        fail "Exec=$exec_line does not start an installed program"
    [ "$(key Icon)" = tavelin ] || fail "Icon=$(key Icon) is not the installed icon's name"
    [[ ";$(key Categories)" == *";Graphics;"* ]] || fail "Categories=$(key Categories) lacks Graphics"
    [ -n "$(key 'Name\[ja\]')" ] || fail "the entry has no Japanese name"
    for type in image/png image/jpeg image/bmp application/x-tavelin-job; do
        [[ ";$(key MimeType)" == *";$type;"* ]] || fail "MimeType lacks $type"
    done

    # The file type: the database built from the installed XML alone maps *.tavelin to it.
    cp -r "$prefix/share/mime" "$tmp/mime"
    if update-mime-database "$tmp/mime" >"$tmp/mime.log" 2>&1; then
        grep -qx 'application/x-tavelin-job:\*\.tavelin' <(cut -d: -f2- "$tmp/mime/globs2") ||
            fail "the MIME database does not map *.tavelin to application/x-tavelin-job"
    else
        fail "update-mime-database refused share/mime/packages/tavelin.xml: $(cat "$tmp/mime.log")"
    fi

    # The PNG icon is 256 x 256: width and height are the big-endian words at bytes 16 and 20.
    png=$prefix/share/icons/hicolor/256x256/apps/tavelin.png
    size=$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')
    [ "$size" = 0000010000000100 ] || fail "tavelin.png is not 256 x 256 (IHDR size $size)"
    grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/tavelin.svg" ||
        fail "tavelin.svg is not an SVG picture"
fi

finish "installed and checked in a temporary prefix"
