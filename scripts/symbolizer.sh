# Sourced by sanitize.sh and fuzz.sh: llvm-symbolizer (Debian's llvm package) turns the addresses
# in a sanitizer report into functions with file:line; without it a report shows bare addresses.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ]; then
    ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer || command -v llvm-symbolizer-14 || true)"
fi
if [ -n "$ASAN_SYMBOLIZER_PATH" ]; then
    export ASAN_SYMBOLIZER_PATH
    export UBSAN_SYMBOLIZER_PATH="${UBSAN_SYMBOLIZER_PATH:-$ASAN_SYMBOLIZER_PATH}"
else
    echo "note: llvm-symbolizer not found (install llvm): reports will show addresses only" >&2
fi
