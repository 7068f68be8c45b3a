#!/usr/bin/env bash
# Installs the Debian packages that are missing, so that a second run costs
# nothing: with no argument those that building and running the viewer needs
# (run.sh), with --tests also those the tests and the benchmark need (test.sh).
set -euo pipefail

# Building the viewer, and running it: the window-system plugins, and a
# Helvetica-metric face for the frame's font.
viewer_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-qpa-plugins libgl-dev
    # The window layer's window-manager hints and window watch, on Qt's X connection.
    libxcb1-dev
    fonts-urw-base35 fontconfig
)

# The suites, the X server they drive the executable on, and the benchmark.
test_packages=(
    libgtest-dev
    xvfb xdotool x11-utils xclip imagemagick
    weston qt6-wayland
    fonts-liberation
    strace util-linux
    # The tests' own FUSE server, and the FUSE drivers of the disk images
    # they walk long names on.
    fuse3 libfuse3-dev
    ntfs-3g exfatprogs exfat-fuse
    gdu
)

packages=("${viewer_packages[@]}")
case "${1:-}" in
    "") ;;
    --tests) packages+=("${test_packages[@]}") ;;
    *)
        echo "usage: $0 [--tests]" >&2
        exit 2
        ;;
esac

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
