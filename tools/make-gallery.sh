#!/usr/bin/env bash
# Redraws the README's gallery with the command-line tool's own plot command: one chorus,
# one tape echo, one rhythm delay, one reverb and one flanger, each an echogram over a
# spectrogram. Usage: bash tools/make-gallery.sh [build-folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
tool="$build/tools/ostrel-delay"
bundle="$build/OstrelDelay_artefacts/Release/VST3/Ostrel Delay.vst3"
[ -x "$tool" ] || { echo "build the ostrel-delay target first ($tool is missing)" >&2; exit 1; }

mkdir -p docs/gallery
# program number and file name
while read -r program name; do
    "$tool" plot "$bundle" "docs/gallery/$name.png" --program "$program" --size 640x360
done <<'LIST'
0 chorus-1
46 4-head-tape-echo
63 rhythm-delay-1
55 reverb-2
33 flanger-chorus
LIST
