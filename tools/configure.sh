#!/bin/bash
# Configures the build of one CMake preset, and shows CMake's output only when it fails; it stays in build/.
set -uo pipefail
preset=${1:?usage: configure.sh preset}
cd "$(dirname "$0")/.." || exit 1
mkdir -p build
log=build/configure-$preset.log
cmake --preset "$preset" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
