#!/usr/bin/env bash
# Fails when a tracked C or C++ source differs from what the repository's .clang-format
# makes of it, naming the files. Run `bash tools/check-format.sh --fix` to format them.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
[ "${1:-}" = "--fix" ] && fix=1

mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' '*.c')
if ((fix)); then
    clang-format -i "${sources[@]}"
    exit 0
fi

unformatted=()
for f in "${sources[@]}"; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then unformatted+=("$f"); fi
done
if ((${#unformatted[@]})); then
    echo "Not formatted with .clang-format (run: bash tools/check-format.sh --fix):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "All ${#sources[@]} sources formatted."
