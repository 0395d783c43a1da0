#!/bin/bash
# Checks the line that closes a run of tools/run_tests.sh, over two shards of a program whose tests pass, fail and
# crash. The crash stops its shard before the test after it. Only a mismatch is shown, indented, so that the run
# around this one does not count the fixture's lines as its own.
set -uo pipefail
fixture=$(realpath "${1:?usage: run_tests_test.sh run_tests_fixture}")
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
unset GTEST_FILTER

for shard in 0 1; do
  cat <<CASE
add_test(fixture.$shard "$fixture" --gtest_brief=1)
set_tests_properties(fixture.$shard PROPERTIES ENVIRONMENT "GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=$shard")
CASE
done >"$build/CTestTestfile.cmake"

mismatches=0
# filter, expected status, expected last line
while IFS='|' read -r filter expected_status expected; do
  output=$("$tools/run_tests.sh" "$build" 2 fixture "$filter" 2>&1)
  status=$?
  if [[ $status != "$expected_status" || $(tail -n 1 <<<"$output") != "$expected" ]]; then
    printf 'run_tests.sh with the filter "%s" ended with status %d and, instead of\n    %s\n' "$filter" $status \
      "$expected"
    sed 's/^/    | /' <<<"$output"
    mismatches=$((mismatches + 1))
  fi
done <<'CASES'
|1|fixture: 1 passed, 2 failed: Fixture.Crashes (crashed), Fixture.Fails; the tests after a crash or hang in its shard did not run
Passes|0|fixture: 1 passed, 0 failed
Fails|1|fixture: 0 passed, 1 failed: Fixture.Fails
nosuch|1|fixture: no test's name contains "nosuch"
CASES
((mismatches == 0)) && echo "run_tests.sh counts and names the tests that pass, fail, crash, or match no filter"
exit $((mismatches != 0))
