#!/bin/bash
# Runs the fuzzer, and fails if it finds anything. Arguments: the program, the corpus folder, cores, seconds.
# An input that shows a fault is kept in findings/ beside the program; give it to the program to see the fault again.
set -euo pipefail
fuzzer=$1 corpus=$2 jobs=$3 seconds=$4
findings=$(dirname "$fuzzer")/findings
export FUZZ_TOTALS=$(dirname "$fuzzer")/totals

rm -rf "$findings"
mkdir -p "$corpus" "$findings"
: >"$FUZZ_TOTALS"
ulimit -c 0

# Thousands of large triangles in software take half a minute under the sanitizers, and are no hang. In fork mode
# libFuzzer names every newly covered function whatever -print_funcs says; those lines need no look.
set +e
"$fuzzer" "$corpus" -fork="$jobs" -max_total_time="$seconds" -max_len=4000 -len_control=0 -entropic=0 -timeout=300 \
  -report_slow_units=300 -print_funcs=0 -rss_limit_mb=2560 -ignore_timeouts=0 -ignore_ooms=0 \
  -artifact_prefix="$findings/" 2>&1 | grep --line-buffered -v '^  NEW_FUNC'
status=${PIPESTATUS[0]}
set -e
totals=$(awk '{ inputs += $1; calls += $2 } END { printf "%.0f inputs, %.0f GL calls", inputs, calls }' "$FUZZ_TOTALS")

# While it reads the corpus, libFuzzer keeps an input that fails, but carries on.
if find "$findings" -type f | grep .; then status=1; fi
if ((status == 0)); then
  echo "fuzz: nothing found in $seconds s of fuzzing on $jobs cores: $totals"
else
  echo "fuzz: findings, above, in $findings ($totals)" >&2
fi
exit $status
