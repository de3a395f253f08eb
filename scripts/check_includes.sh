#!/usr/bin/env bash
# The include rule of the layers: a source folder may include (with quotes, by the path from the
# repository root) only its own headers and those of the folders below it. Linking keeps calls
# from going upward; this check does the same for headers, which every target can see.
# Usage: check_includes.sh [repository root]. Prints each violating file:line and exits 1.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# folder -> the folders it may include, lowest first.
declare -A allowed=(
    [base]="base"
    [image]="base image"
    [document]="base image document"
    [printready]="base image printready"
    [frames]="base image frames"
    [cli]="base image document printready frames cli"
    [dialogs]="base image document printready frames dialogs"
    [view]="base image document printready frames dialogs view"
    [app]="base image document printready frames dialogs view app"
)

status=0
for folder in "${!allowed[@]}"; do
    [[ -d "$folder" ]] || continue
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        included=$(sed -E 's/^[^"]*"([^"]*)".*$/\1/' <<<"${rest#*:}")
        if [[ "$included" == */* ]]; then
            target=${included%%/*}
        else
            target=$folder  # a header beside the including file
        fi
        if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
            echo "$file:$line: includes \"$included\"; $folder/ may include only: ${allowed[$folder]}"
            status=1
        fi
    done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" || true)
done
if [[ $status -ne 0 ]]; then
    echo "check_includes: upward include(s) found; the layers are listed in docs/ARCHITECTURE.md" >&2
fi
exit $status
