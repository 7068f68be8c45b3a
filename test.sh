#!/usr/bin/env bash
# Installs what is missing, the test tools too, builds, and runs every test in
# each build.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh --tests

jobs=$(nproc)
for preset in default asan tsan; do
    echo "== $preset build" >&2
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
