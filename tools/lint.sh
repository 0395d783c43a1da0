#!/bin/bash
# Checks the layout of every source file, then runs clang-tidy over the driver and the machine as the native build
# compiles them. The one argument is the number of cores to use. Only findings are shown, then one line.
set -euo pipefail
cd "$(dirname "$0")/.."

sources=$(git ls-files '*.cpp' '*.h')
xargs clang-format --dry-run --Werror <<<"$sources"

# clang-tidy counts the warnings that it keeps quiet in other headers, and run-clang-tidy echoes every command.
findings=$(mktemp)
trap 'rm -f "$findings"' EXIT
set +e
run-clang-tidy -p build/native -j "$1" -quiet -extra-arg=-Wno-unknown-warning-option "^$PWD/(src|sim)/" 2>&1 |
  grep -vE '^(clang-tidy(-[0-9]+)? .* -quiet |[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$)' >"$findings"
status=${PIPESTATUS[0]}
set -e
cat "$findings"
if ((status != 0)) || [[ -s $findings ]]; then
  echo "lint: clang-tidy has findings, above" >&2
  exit 1
fi
echo "lint: $(wc -l <<<"$sources") files laid out as clang-format lays them; clang-tidy found nothing"
