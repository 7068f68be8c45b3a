#!/usr/bin/env bash
# Installs what the viewer lacks, builds it, and starts it on the folder given.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
if [ -f build/CMakeCache.txt ]; then
    # Configured before, here or by test.sh: keep its choices, tests and all.
    cmake -S . -B build >/dev/null
else
    # The viewer alone: no test libraries, and warnings stay warnings.
    cmake --preset default -DBUILD_TESTING=OFF -DDISKUSAGE_WERROR=OFF >/dev/null
fi
cmake --build build --target diskusage >/dev/null
exec ./build/diskusage "$@"
