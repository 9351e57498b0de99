#!/usr/bin/env bash
# The command line as a script uses it: a loop over a folder of files, one
# that cannot be read among them, and a pipe through two modules.
#
#   command_line_loop_test.sh PATH-TO-lineforge
set -uo pipefail

. "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/command_line_harness.sh"

mkdir texts copies texts/folder.txt
printf 'This is a\r\ntest of the\r\nprogram.\r\n' >texts/one.txt
printf 'inter-\r\nnational\r\n\r\nnext\r\n' >"texts/two words.txt"
printf 'x\r\n' >texts/three.txt
printf 'the old copy' >copies/folder.txt

failures=0
for file in texts/*.txt; do
  "$program" unformat "$file" "copies/${file##*/}" 2>>errors.txt || failures=$((failures + 1))
done
((failures == 1)) || fail "$failures runs of the loop failed"
[ "$(cat errors.txt)" = "lineforge: unformat: cannot open (error 75, not an ordinary file, or no access): texts/folder.txt" ] ||
  fail "the failure said: $(cat errors.txt)"

printf 'This is a test of the program. \r\n\032' >expected.txt
cmp copies/one.txt expected.txt || fail "one.txt"
printf 'international \r\nnext \r\n\032' >expected.txt
cmp "copies/two words.txt" expected.txt || fail "two words.txt"
printf 'x \r\n\r\n\032' >expected.txt
cmp copies/three.txt expected.txt || fail "three.txt"
[ "$(cat copies/folder.txt)" = "the old copy" ] || fail "the failed run touched the copy of its name"
[ "$(ls -A copies | wc -l)" -eq 4 ] || fail "the copies folder holds: $(ls -A copies)"

# UTF-8 in, unformatted, searched and replaced, UTF-8 with LF line ends out
# (the end sign of the unformatted text ends what the second one reads).
printf 'Gr\303\274\303\237e aus K\303\266ln,\r\nder Stadt am Rhein.\r\n' |
  "$program" unformat --utf8 - |
  "$program" replace --utf8 --lf --search 'Köln' --replace 'Cologne' --search ' am ' --replace ' on the ' - >piped.txt ||
  fail "the pipe failed"
printf 'Gr\303\274\303\237e aus Cologne, der Stadt on the Rhein. \n' >expected.txt
cmp piped.txt expected.txt || fail "the pipe wrote $(od -c piped.txt)"

echo "PASS"
