#!/bin/bash
# Runs the tests of one build through CTest, which runs each program in shards, and ends with one line that counts
# the tests rather than the shards. Arguments: the build folder, the number of cores, and a word for the last line.
set -uo pipefail
build=$1 jobs=$2 name=$3

ulimit -c 0
ctest --test-dir "$build" -j "$jobs" --output-on-failure
status=$?

# Each shard ends with the test program's own counts; a shard that crashed or hung has none, and ctest said which.
# Shards are named FORM.N, and a build that runs its tests on several processors gives the count for each.
awk -v name="$name" -v status=$status '
  /^[0-9]+\/[0-9]+ Testing: / { form = $3; sub(/\.[0-9]+$/, "", form) }
  /^\[  PASSED  \] [0-9]+ tests?\./ { count[form] += $4; passed += $4 }
  /^\[  FAILED  \] [0-9]+ tests?, listed below/ { failed += $4 }
  END {
    split("sse 3dnow cmov x87", forms)
    for (i = 1; i in forms; ++i) if (forms[i] in count) each = each (each ? ", " : "") count[forms[i]] " on " forms[i]
    if (each) print "  " each
    printf "%s: %d passed, %d failed%s\n", name, passed, failed, \
      status && !failed ? ", and a shard stopped early (see above)" : ""
  }' "$build/Testing/Temporary/LastTest.log" | tee "$build/tests-summary.txt"
exit $status
