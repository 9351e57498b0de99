#!/usr/bin/env bash
# The character modules from a shell: a loop over a folder of files through
# the case conversion, and a printer file through a pipe of the four byte
# modules (codes, filter, limit, extract), each reading standard input.
#
#   command_line_characters_test.sh PATH-TO-lineforge
set -uo pipefail

. "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/command_line_harness.sh"

mkdir texts copies
printf 'hello WORLD, mcDONALD\r\n' >texts/one.txt
printf '\216RGER \201ber \204pfel\r\nzwei' >"texts/two words.txt"
for file in texts/*.txt; do
  "$program" case --mode 3 --special-characters "$file" "copies/${file##*/}" || fail "case on $file"
done
printf 'Hello World, Mcdonald\r\n\032' >expected.txt
cmp copies/one.txt expected.txt || fail "one.txt: $(od -c copies/one.txt)"
printf '\216rger \232ber \216pfel\r\nZwei\r\n\032' >expected.txt
cmp "copies/two words.txt" expected.txt || fail "two words.txt: $(od -c "copies/two words.txt")"

# Tabs to blanks, the form feed gone, the line ends of a run reduced to one
# pair (CR LF added at the end); x to y; runs of y cut to two and marked;
# the words of three characters or more, signs accepted.
printf 'AB\tC\014\r\n\r\n\r\nxxxxxx end\032' |
  "$program" codes --treat-tabs --tab-blanks 2 --drop-form-feeds --reduce-pairs - |
  "$program" filter --map 120:121 - |
  "$program" limit --code 121 --max 2 --mark 42 - >limited.txt || fail "the pipe failed"
printf 'AB  C\r\nyy* end\032\r\n\032' >expected.txt
cmp limited.txt expected.txt || fail "the pipe wrote $(od -c limited.txt)"
"$program" extract --accept-signs --no-end-sign - <limited.txt >words.txt || fail "extract failed"
[ "$(cat words.txt)" = " yy* end" ] || fail "extract wrote $(od -c words.txt)"

# A byte module refuses --utf8, and leaves no copy.
"$program" filter --utf8 --map 65:66 texts/one.txt refused.txt 2>error.txt
(($? == 2)) || fail "filter --utf8 was not refused"
[ ! -e refused.txt ] || fail "a refused run left a copy"
grep -qF "lineforge: filter: --utf8: filter reads bytes, not text" error.txt || fail "the refusal said: $(cat error.txt)"

echo "PASS"
