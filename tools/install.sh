#!/usr/bin/env bash
# Builds Ostrel Delay in Release, installs the plug-in for the current user and renders
# a short demo through the installed VST3. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash tools/setup-deps.sh

# Lets ccache share objects between this checkout's build trees.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}" CCACHE_NOHASHDIR=1

build="$root/build-release"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target OstrelDelay_VST3 OstrelDelay_Standalone OstrelDelay_LV2 ostrel-delay

artefacts="$build/OstrelDelay_artefacts/Release"
vst3_dir="$HOME/.vst3"
lv2_dir="$HOME/.lv2"
bin_dir="$HOME/.local/bin"
mkdir -p "$vst3_dir" "$lv2_dir" "$bin_dir"

# Replace whole bundles so no file of an older build lingers inside them.
rm -rf "$vst3_dir/Ostrel Delay.vst3" "$lv2_dir/Ostrel Delay.lv2"
cp -R "$artefacts/VST3/Ostrel Delay.vst3" "$vst3_dir/"
cp -R "$artefacts/LV2/Ostrel Delay.lv2" "$lv2_dir/"
install -m 0755 "$artefacts/Standalone/Ostrel Delay" "$bin_dir/ostrel-delay-standalone"
install -m 0755 "$build/tools/ostrel-delay" "$bin_dir/ostrel-delay"

# LV2 hosts find the bundle through lilv's search path; check that it is seen there.
if command -v lv2ls >/dev/null && ! LV2_PATH="$lv2_dir" lv2ls | grep -qx "https://kelvarin.audio/plugins/ostrel-delay"; then
    echo "The LV2 bundle in $lv2_dir is not found by lv2ls" >&2
    exit 1
fi

demo="$root/out/demo"
mkdir -p "$demo"
cli="$bin_dir/ostrel-delay"
bundle="$vst3_dir/Ostrel Delay.vst3"
"$cli" generate-phrase "$demo/phrase.wav"
"$cli" render "$bundle" "$demo/phrase.wav" "$demo/phrase-chorus-1.wav" --program 0
"$cli" render "$bundle" "$demo/phrase.wav" "$demo/phrase-ping-pong.wav" --program 43
"$cli" render "$bundle" "$demo/phrase.wav" "$demo/phrase-doppler.wav" --program 79

cat <<MSG

Ostrel Delay is installed:
  VST3 plug-in     $vst3_dir/Ostrel Delay.vst3
  LV2 plug-in      $lv2_dir/Ostrel Delay.lv2
  Standalone app   $bin_dir/ostrel-delay-standalone
  Command line     $bin_dir/ostrel-delay   (try: ostrel-delay --help)
Demo:
  test phrase      $demo/phrase.wav
  processed        $demo/phrase-chorus-1.wav  (program 1, Chorus 1)
                   $demo/phrase-ping-pong.wav (program 44, Multi Tap Ping-Pong Delay)
                   $demo/phrase-doppler.wav   (program 80, Doppler Effect)
MSG
