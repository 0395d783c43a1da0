#!/bin/bash
# Checks that the DLL would load and run on the oldest system that it is meant for.
set -euo pipefail

dll=${1:?usage: check_dll.sh zephrel.dll}
objdump=i686-w64-mingw32-objdump
headers=$($objdump -p "$dll")
status=0

report() {
  [[ -n $2 ]] || return 0
  printf '%s: %s:\n%s\n' "$dll" "$1" "$2" >&2
  status=1
}

listed=$(sed '1,/^EXPORTS/d; s/ //g' "$(dirname "$0")/../src/zephrel.def" | sort)
exported=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\t\[.*\] //p' <<<"$headers" | sort)
report "exports differ from zephrel.def" "$(diff <(echo "$listed") <(echo "$exported"))"

report "imports from other libraries" \
  "$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | grep -viE '^(kernel32|user32|gdi32|advapi32|ddraw)\.dll$')"

# Nothing would run them.
report "constructors at load" "$($objdump -t -C "$dll" | grep -o '_GLOBAL__sub_I.*')"

# Every processor with SSE has CMOV; one with 3DNow! may have neither.
code=$($objdump -d -C --no-show-raw-insn -M intel -j .text "$dll")
report "instructions that a Pentium lacks, in functions whose names do not say so" "$(awk '
  /^[0-9a-f]+ <.*>:$/ { name = $0; lower = tolower(name); sse = lower ~ /(^|[^a-z])sse/ || name ~ /Sse/; next }
  { conditional = $2 ~ /^(f?cmov|fu?comip?$)/ }
  { streaming = /xmm[0-7]/ || $2 ~ /^(..mxcsr|prefetch(nta|t[0-2])|.fence|movnt|maskmov|fisttp|cvt)/ }
  { streaming = streaming || $2 ~ /^p(shufw|insrw|extrw|movmskb|avg[bw]|(min|max)(ub|sw)|mulhuw|sadbw)$/ }
  !sse && (streaming || (conditional && lower !~ /cmov/)) && !seen[name]++ { print name, $2 }' <<<"$code")"

((status == 0)) && echo "$dll: $(wc -l <<<"$exported") exports as listed, system imports only, no constructors," \
  "and only Pentium instructions outside the processor routines"
exit $status
