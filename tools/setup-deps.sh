#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need. Safe to run
# again: when everything is present it changes nothing and needs no network.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libgl-dev
    libflac-dev libvorbis-dev libogg-dev lv2-dev
    libhwy-dev
    googletest libgtest-dev
    xvfb xauth lilv-utils liblilv-dev locales
    clang libclang-rt-14-dev clang-format
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale for the locale test (which skips without one).
if ! locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 ||
        echo "Could not generate the de_DE.UTF-8 locale; the locale test will be skipped"
fi

# Folder permissions bind every user but root, so when the suite runs as root the tests of
# read-only folders run again as this unprivileged user (tools/run-tests.sh).
if [ "$(id -u)" -eq 0 ] && ! id ostrel-tests >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin ostrel-tests
fi
