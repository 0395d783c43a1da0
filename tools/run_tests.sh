#!/bin/bash
# Runs the tests of one build through CTest, which runs each program in shards, and ends with one line that counts
# the tests rather than the shards, and names those that failed. Arguments: the build folder, the number of cores, a
# word for the last line, and optionally a text: then only the tests whose names contain it run, and the checks of
# the tools do not.
set -uo pipefail
build=$1 jobs=$2 name=$3 filter=${4:-}

select=()
if [[ -n $filter ]]; then
  export GTEST_FILTER="*$filter*"
  select=(-E '^tools\.')
fi
ulimit -c 0
# ctest leaves its list of the cases that failed as it was when none fails.
rm -f "$build/Testing/Temporary/LastTestsFailed.log"
ctest --test-dir "$build" -j "$jobs" --output-on-failure "${select[@]}"
status=$?

# The log holds each shard's output: the program's own count of the tests that passed, a line for each that failed,
# and tests/main.cpp's line for one that crashed or hung, which stops its shard. A case that is no test program counts
# as one test, and so does a case that failed without naming a test. Shards are named FORM.N; a build that runs its tests on several processors gives the count for each.
# What comes out: a count of passed tests by form, and a line for each failure. Whether a case passed comes from
# ctest's list of those that failed, for the log says "Test Passed." of one that could not even start.
tally() {
  local temporary=$build/Testing/Temporary
  mkdir -p "$temporary" && touch "$temporary/LastTestsFailed.log"
  awk '
    FILENAME == ARGV[1] { sub(/^[0-9]+:/, ""); failed_case[$0] = 1; next }
    function close_case() {
      if (case_name == "") return
      if (!summary && ok && !named) { passed[form]++; return }
      if (summary) passed[form] += count
      if (!ok && !named) print "failed", case_name (summary ? " (after its tests; see above)" : " (see above)")
      if (!summary && named) print "stopped"
    }
    /^[0-9]+\/[0-9]+ Testing: / {
      close_case()
      case_name = $3; form = case_name; sub(/\.[0-9]+$/, "", form)
      summary = count = named = 0; ok = !(case_name in failed_case); split("", seen)
    }
    /^\[==========\] .* ran\./ { summary = 1 }
    /^\[  PASSED  \] [0-9]+ tests?\./ { count = $4 }
    /^\[  (FAILED  |CRASHED |HUNG    )\] / && $4 !~ /^[0-9]+$/ {
      test = $4; sub(/,$/, "", test)
      if (test in seen) next
      seen[test] = 1; named = 1
      where = form ~ /^(sse|3dnow|cmov|x87)$/ ? " on " form : ""
      print "failed", test where ($2 == "CRASHED" ? " (crashed)" : $2 == "HUNG" ? " (hung)" : "")
    }
    END {
      close_case()
      for (f in passed) print "passed", f, passed[f]
    }' "$temporary/LastTestsFailed.log" "$temporary/LastTest.log" 2>/dev/null
}

# "check: 380 passed, 2 failed: Lists.Nest, Points.Wide (crashed)", and what a crash left unrun. Against the DLL
# each failure says on which processor: "Lists.Nest on 3dnow".
summarise() {
  local records failures each="" form count total
  records=$(tally)
  total=$(awk '$1 == "passed" { sum += $3 } END { print sum + 0 }' <<<"$records")
  for form in sse 3dnow cmov x87; do
    count=$(awk -v form=$form '$1 == "passed" && $2 == form { print $3 }' <<<"$records")
    [[ -n $count ]] && each+="${each:+, }$count on $form"
  done
  failures=$(sed -n 's/^failed //p' <<<"$records" | sort)
  local failed=0
  [[ -n $failures ]] && failed=$(wc -l <<<"$failures")

  if ((total + failed == 0 && status == 0)); then
    if [[ -n $filter ]]; then echo "$name: no test's name contains \"$filter\""; else echo "$name: no tests ran"; fi
    return 1
  fi
  [[ -n $each ]] && echo "  $each"
  local line="$name: $total passed, $failed failed"
  ((failed)) && line+=": $(paste -sd, <<<"$failures" | sed 's/,/, /g')"
  grep -q '^stopped' <<<"$records" && line+="; the tests after a crash or hang in its shard did not run"
  ((status && !failed)) && line+="; ctest failed (see above)"
  echo "$line"
  return $((status || failed))
}

summarise | tee "$build/tests-summary.txt"
