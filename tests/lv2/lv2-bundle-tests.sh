#!/usr/bin/env bash
# The built LV2 bundle seen by Debian's lilv tools and by a small lilv host:
# discovery, description, rendering, program presets and MIDI program changes.
# usage: lv2-bundle-tests.sh LV2_FOLDER RENDER_HOST
set -euo pipefail

lv2_folder=$1
host=$2
uri=https://kelvarin.audio/plugins/ostrel-delay

# Only the build's bundle, never the user's; the plug-in's own files go to a temp home.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LV2_PATH="$lv2_folder"
export HOME="$work/home"
mkdir -p "$HOME"

failures=0
check() { # description, command...
    local what=$1
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

field() { # key, "k=v k=v" line
    tr ' ' '\n' <<<"$2" | sed -n "s/^$1=//p"
}

audible() { # a statistics line: finite, and louder than -60 dBFS on both sides
    [ "$(field finite "$1")" = 1 ] &&
        awk -v l="$(field rmsL "$1")" -v r="$(field rmsR "$1")" 'BEGIN { exit !(l > 0.001 && r > 0.001) }'
}

check "lv2ls lists the plug-in" grep -qx "$uri" <(lv2ls)

info=$(lv2info "$uri")
check "lv2info names it" grep -q "Name: *Ostrel Delay" <<<"$info"
for port in audio_in_1 audio_in_2 audio_out_1 audio_out_2 in; do
    check "lv2info lists port $port" grep -q "Symbol: *$port\$" <<<"$info"
done
check "lv2info lists one preset per program" test "$(grep -cE '^\s+[0-9]{3}  ' <<<"$info")" -eq 128

# lv2apply drives only audio and control ports; JUCE's control atom port is not optional,
# so lilv 0.24 refuses the plug-in. Run it anyway so a newer lilv gets checked.
"$host" --write-test-wav "$work/in.wav"
if lv2apply -i "$work/in.wav" -o "$work/out.wav" "$uri" >"$work/lv2apply.log" 2>&1; then
    stats=$("$host" --wav-stats "$work/out.wav")
    echo "     lv2apply: $stats"
    check "lv2apply output is finite and audible" audible "$stats"
else
    echo "note lv2apply cannot run it: $(head -n1 "$work/lv2apply.log")"
fi

same_sound() { # two statistics lines within 1 %: a program loaded while audio runs starts
    # its modulation at another phase than one loaded before the first block
    awk -v a="$(field rmsL "$1")" -v b="$(field rmsL "$2")" -v c="$(field rmsR "$1")" -v d="$(field rmsR "$2")" \
        'function near(x, y) { return (x - y) <= 0.01 * y && (y - x) <= 0.01 * y }
         BEGIN { exit !(near(a, b) && near(c, d)) }'
}

render() { "$host" "$uri" "$@"; }

default=$(render)
echo "     default: $default"
check "a render through the lilv host is finite and audible" audible "$default"
check "the first program's preset is the sound after instantiation" test "$(render --preset "$uri:preset1")" = "$default"

direct_midi=("--set" "$uri:directMidiEnabled" 1)
previous=$default
for program in 43 79 12 127; do
    preset="$uri:preset$((program + 1))"
    # Settled as in a real-time host, and at once as an offline renderer does it.
    settled=$(render --preset "$preset")
    immediate=$(render --preset "$preset" --settle-ms 0)
    midi=$(render "${direct_midi[@]}" --program-change "$program")
    echo "     program $((program + 1)): $settled"
    check "program $((program + 1)): its preset renders audibly" audible "$settled"
    check "program $((program + 1)): its preset changes the sound" test "$settled" != "$previous"
    check "program $((program + 1)): the preset is in place before an immediate render" test "$immediate" = "$settled"
    check "program $((program + 1)): a MIDI program change with Direct MIDI loads the same sound" same_sound "$midi" "$settled"
    previous=$settled
done

check "with Direct MIDI off a MIDI program change changes nothing" test "$(render --program-change 43)" = "$default"
check "Direct MIDI listens on every channel by default" \
    same_sound "$(render "${direct_midi[@]}" --channel 3 --program-change 43)" "$(render --preset "$uri:preset44")"

# A host message that sets a parameter to NaN: the value before it counts, so the render is
# the unchanged one, finite throughout (it used to turn the whole output into NaN).
unchanged=$(render --settle-ms 0)
for param in mix stereoWidth effectLevel directLevel directPan line1Level line4Pan line8Feedback line2Enabled; do
    check "NaN for $param leaves the sound as it was" test "$(render --settle-ms 0 --set "$uri:$param" nan)" = "$unchanged"
done
all_nan=()
for param in mix stereoWidth effectLevel directLevel directPan line1Level line2Pan line3Feedback line5Level \
    line6Pan line7Feedback line8Level inputGain outputGain timeScale feedbackScale; do
    all_nan+=(--set "$uri:$param" nan)
done
check "NaN for many parameters at once leaves the sound as it was" test "$(render --settle-ms 0 "${all_nan[@]}")" = "$unchanged"

if ((failures)); then
    echo "$failures LV2 check(s) failed"
    exit 1
fi
echo "all LV2 checks passed"
