#!/bin/bash
# Checks the layout of every source file, then runs clang-tidy over the driver and the machine as the native build
# compiles them. The one argument is the number of cores to use.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
run-clang-tidy -p build/native -j "$1" -quiet -extra-arg=-Wno-unknown-warning-option "^$PWD/(src|sim)/"
