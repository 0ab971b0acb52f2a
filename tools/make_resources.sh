#!/usr/bin/env bash
# Regenerates resources/ (the embedded Inter faces, Inter's licence text and the
# product mark) from a pinned, checksummed Inter release. Repeatable: running it
# twice gives byte-identical files; commit whatever it changes.
#
#   tools/make_resources.sh
#
# Needs network access to the Debian archive (only when packages are missing) and to
# the npm registry. Installs its own Debian dependencies: python3, python3-fonttools
# (4.38 in Debian 12; another version may write slightly different bytes),
# python3-brotli (WOFF2 decoding) and npm. The work itself is done by
# tools/make_resources.py, which documents each output.
#
# JUCE 7's juce_add_binary_data regenerates its sources only when CMake rewrites its
# file list, so re-run the CMake configure step after regenerating.
set -euo pipefail

INTER_PACKAGE="inter-ui"
INTER_VERSION="4.1.1"
INTER_SHA256="e392e4d71f18a7c1f23dfecd833d68fa05eeab41862686584e80fd2b5d87e9c0"

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$repo/resources"

missing=()
for package in python3 python3-fonttools python3-brotli; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
command -v npm >/dev/null 2>&1 || missing+=(npm)
if ((${#missing[@]})); then
    echo "Installing Debian packages: ${missing[*]}"
    sudo=""
    [[ "$(id -u)" -eq 0 ]] || sudo="sudo"
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
# Debian's interpreter, which sees the Debian fontTools (not a pyenv or venv one).
python=/usr/bin/python3
"$python" -c "import fontTools, brotli" || { echo "fontTools/brotli unusable" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "Fetching $INTER_PACKAGE@$INTER_VERSION"
(cd "$work" && npm pack --silent "$INTER_PACKAGE@$INTER_VERSION" >/dev/null)
tarball="$work/$INTER_PACKAGE-$INTER_VERSION.tgz"
echo "$INTER_SHA256  $tarball" | sha256sum --check --quiet -
tar -xzf "$tarball" -C "$work"

echo "Writing $out"
"$python" "$repo/tools/make_resources.py" --inter "$work/package" --out "$out"
