#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are
# missing, so that a second run costs nothing. Sourced by run.sh and test.sh.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-qpa-plugins libgl-dev
    # The window layer's window-manager hints and window watch, on Qt's X connection.
    libxcb1-dev
    libgtest-dev
    xvfb xdotool x11-utils xclip imagemagick
    fonts-urw-base35 fonts-liberation fontconfig
    strace util-linux
    gdu
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}" >&2
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages and not root: run as root, or install: ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
