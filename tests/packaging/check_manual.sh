#!/usr/bin/env bash
# Keeps the manual pages true to the programs: both pages format without a warning, every option
# that `tavelin-cli ... --help` prints for a command is in that command's section of
# tavelin-cli.1 (the usage lines' options in its SYNOPSIS), and every option of `tavelin --help`
# is in tavelin.1.
#
# Usage: check_manual.sh MAN_DIR TAVELIN_CLI [TAVELIN]
set -euo pipefail
man_dir=$1
cli=$2
app=${3:-}
# shellcheck source=tests/packaging/check_support.sh
. "$(dirname "$0")/check_support.sh"

pages=("$man_dir/tavelin-cli.1")
[ -n "$app" ] && pages+=("$man_dir/tavelin.1")
for page in "${pages[@]}"; do
    if ! warnings=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1) || [ -n "$warnings" ]; then
        fail "groff on $(basename "$page"): ${warnings:-failed}"
    fi
done

# A page's text with the font changes dropped and the escaped hyphens and backslashes plain.
plain_page() {
    sed -e 's/\\f[BIRP]//g; s/\\f(..//g; s/\\f\[[^]]*\]//g; s/\\-/-/g; s/\\e/\\/g' "$1"
}
# The section of a plain page that starts with the heading line $2, up to the next heading.
section() {
    awk -v heading="$2" '
        /^\.S[HS]/ { inside = ($0 == heading) }
        inside' <<<"$1"
}
# The options a help text names: -x and --long-name wherever they stand as words.
options_in() {
    { grep -oE '(^|[^[:alnum:]-])--?[a-z][a-z-]*' || true; } | sed 's/^[^-]//' | LC_ALL=C sort -u
}
# Checks that each option of the list $2 stands as a word in the text $3; $1 names the place.
expect_options() {
    local place=$1 options=$2 text=$3 option
    [ -n "$options" ] || fail "no options found for $place"
    for option in $options; do
        grep -qE -- "(^|[^[:alnum:]-])$option([^[:alnum:]-]|$)" <<<"$text" ||
            fail "$option is printed by the help of $place but not in its manual section"
    done
}

cli_page=$(plain_page "$man_dir/tavelin-cli.1")
# Every help text the tool prints, split into its usage lines and one block a command, each block
# starting with a line "compose:", "chart pitch:" and so on.
all_help=""
for words in "--help" "compose --help" "interlace --help" "calc --help" "chart --help" \
    "chart pitch --help" "chart order --help"; do
    # shellcheck disable=SC2086
    if ! help=$("$cli" $words); then
        fail "tavelin-cli $words failed"
    fi
    all_help+=$help$'\n'
done
declare -A headings=(
    [usage]='.SH SYNOPSIS' [compose]='.SS compose' [interlace]='.SS interlace'
    [chart pitch]='.SS "chart pitch"' [chart order]='.SS "chart order"' [calc]='.SS calc')
for block in "${!headings[@]}"; do
    options=$(awk -v block="$block" '
        /^usage:/ { current = "usage" }
        /^(compose|interlace|chart pitch|chart order|calc):/ { current = substr($0, 1, index($0, ":") - 1) }
        current == block' <<<"$all_help" | options_in)
    text=$(section "$cli_page" "${headings[$block]}")
    [ -n "$text" ] || fail "tavelin-cli.1 has no section '${headings[$block]}'"
    expect_options "$block" "$options" "$text"
done
# A guard against a help text whose options this script no longer finds.
for option in -o --lpi --dpi --crop --frames --step --pixels --max-pixels --no-mirror; do
    grep -qxe "$option" <(options_in <<<"$all_help") || fail "no $option found in the help texts"
done

if [ -n "$app" ]; then
    if ! app_help=$("$app" --help); then
        fail "tavelin --help failed"
    fi
    app_options=$(options_in <<<"$app_help")
    expect_options "tavelin" "$app_options" "$(plain_page "$man_dir/tavelin.1")"
    grep -qxe --print <<<"$app_options" || fail "no --print found in tavelin --help"
fi

finish "the manual pages format cleanly and name every option of the help texts"
