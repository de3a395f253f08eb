#!/usr/bin/env bash
# Builds the Debian package into a temporary folder with CPack and checks it as apt would meet it:
# named the Debian way, section graphics, its library dependencies named (found by
# dpkg-shlibdeps), and exactly the expected files under /usr, owned by root, programs executable.
#
# Usage: check_package.sh CPACK BUILD_DIR VERSION gui|cli
set -euo pipefail
cpack_command=$1
build_dir=$2
version=$3
kind=$4
# shellcheck source=tests/packaging/check_support.sh
. "$(dirname "$0")/check_support.sh"

(cd "$build_dir" && "$cpack_command" -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1) ||
    { cat "$tmp/cpack.log"; exit 1; }

architecture=$(dpkg --print-architecture)
deb=$tmp/tavelin_${version}_${architecture}.deb
if [ ! -f "$deb" ]; then
    echo "FAIL: no tavelin_${version}_${architecture}.deb; CPack made:"
    ls "$tmp"
    exit 1
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tavelin ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
libraries=(libc6 libstdc++6 libjpeg62-turbo libpng16-16)
[ "$kind" = gui ] && libraries+=(libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins)
for library in "${libraries[@]}"; do
    [[ ", $depends," == *", $library"[\ ,]* ]] || fail "Depends lacks $library: $depends"
done

# dpkg-deb -c: permissions, owner, size, date, time, path.
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sed 's|^\./usr/||; s|\.gz$||' | LC_ALL=C sort)
if [ "$files" != "$(expected_files "$kind")" ]; then
    fail "the package's files differ from the expected ones (< expected, > packed):"
    diff <(expected_files "$kind") <(echo "$files") || true
fi
awk '$2 != "root/root" { print "FAIL: not owned by root: " $6; bad = 1 } END { exit bad }' \
    <<<"$listing" || failures=$((failures + 1))
awk '$6 ~ /^\.\/usr\/bin\/./ && $1 != "-rwxr-xr-x" { print "FAIL: " $6 " is " $1; bad = 1 }
     END { exit bad }' <<<"$listing" || failures=$((failures + 1))

finish "built and checked $(basename "$deb")"
