#!/bin/sh
# Runs the tests with ctest and ends with every test that did not run and why:
#
#     run_tests.sh BUILD-DIR [CTEST-ARGUMENT...]
#
# A skipped test is a tool missing, so a skip fails the run as a failure
# does: the exit status is ctest's, or 1 when any test was skipped.
set -u
build=$1
shift
out=$build/Testing/ctest-output.txt
mkdir -p "$build/Testing"
exec 4>&1
status=$( { { ctest --test-dir "$build" --output-on-failure "$@"; echo $? >&3; } | tee "$out" >&4; } 3>&1)
# A name ctest did not run, with the reason its output gave: the line after a
# GoogleTest "Skipped", else the lines that say why the test was skipped.
skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(Skipped\|Not Run\|Disabled\))$/\1 \2/p' "$out")
[ -n "$skipped" ] || exit "$status"
log=$build/Testing/Temporary/LastTest.log
printf '\nTests that did not run, and why (./snail.sh test installs what they need):\n'
printf '%s\n' "$skipped" | while read -r name kind; do
  reason=$(awk -v name="$name" '
    $0 ~ /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); inTest = ($0 == name); next }
    !inTest { next }
    /^<end of output>$/ { inTest = 0; next }
    afterSkip { print; afterSkip = 0; next }
    /: Skipped$/ { afterSkip = 1; next }
    /^\[  SKIPPED \]|skipped=|^Output:$|^-+$/ { next }
    tolower($0) ~ /skip/ { print }
  ' "$log" | sort -u | tr '\n' ';' | sed 's/;$//; s/;/; /g')
  printf '    %s: %s\n' "$name" "${reason:-$kind}"
done
count=$(printf '%s\n' "$skipped" | wc -l)
printf '%s tests skipped: the run fails until every test runs\n' "$count"
exit 1
