#!/usr/bin/env bash
# The benchmark programs on a small generated file: each core of the runner
# runs and gives a sensible copy, so `make bench` keeps working.
#
#   smoke_test.sh BENCH-BUILD-DIR
set -euo pipefail

bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() {
  echo "FAIL: $*"
  exit 1
}

"$bin/textgen" text 300000 text.txt
"$bin/textgen" binary 100000 binary.bin
[ "$(wc -c <text.txt)" -ge 300000 ] || fail "textgen wrote $(wc -c <text.txt) bytes"
"$bin/lineforge_run" make-lists text.txt

"$bin/lineforge_run" filter 97:120,98:0 binary.bin filtered.bin
[ "$(tr a x <binary.bin | tr -d b | cmp - filtered.bin && echo same)" = same ] || fail "the code filter differs from tr"

"$bin/lineforge_run" unformat text.txt unformatted.txt
"$bin/lineforge_run" unformat-dialogue text.txt dialogue
cmp unformatted.txt DIALOGUE.ASC || fail "the dialogue's copy differs from the core's"
"$bin/../lineforge" unformat text.txt command-line.txt
cmp unformatted.txt command-line.txt || fail "the command line's copy differs from the core's"

"$bin/lineforge_run" tabs 8 999 text.txt tabs.txt
# Function 5 against sed on the text without its CRs (so that sed trims the
# blanks we trim), with a mark line after every tenth line.
"$bin/lineforge_run" lines text.txt lines.txt
tr -d '\r' <text.txt | sed -e 's/^ *//' -e 's/ *$//' -e 's/\t/    /g' |
  awk '{ printf "%s\r\n", $0 } NR % 10 == 0 { printf "-\r\n" }' | cmp - lines.txt ||
  fail "function 5 of the line modifications differs from sed"
# The other functions the runner has, against sed, cut and awk likewise.
"$bin/lineforge_run" lines 1 text.txt trimmed.txt
tr -d '\r' <text.txt | sed -e 's/\t/ /g' -e 's/^ *//' -e 's/ *$//' | awk '{ printf "%s\r\n", $0 }' | cmp - trimmed.txt ||
  fail "function 1 of the line modifications differs from sed"
"$bin/lineforge_run" lines 2 text.txt area.txt
tr -d '\r' <text.txt | LC_ALL=C cut -c 10-900 | awk '{ printf "%s\r\n", $0 }' | cmp - area.txt ||
  fail "function 2 of the line modifications differs from cut"
"$bin/lineforge_run" lines 3 text.txt unmarked.txt
cmp text.txt unmarked.txt || fail "function 3 changed lines without their mark"
"$bin/lineforge_run" lines 6 text.txt fields.txt
tr -d '\r' <text.txt | awk '{ printf "%s||\r\n", $0 }' | cmp - fields.txt || fail "function 6 added other marks"
tr -d '\r' <text.txt | LC_ALL=C awk '{ line[NR] = $0; if (length($0) > most) most = length($0) }
  END { for (i = 1; i <= NR; ++i) printf "%-*s||\r\n", most, line[i] }' | cmp - fields.txt.TBL ||
  fail "the table of function 6 differs from awk's"
"$bin/lineforge_run" replace pairs12.txt text.txt replaced.txt
"$bin/lineforge_run" list search100.lst text.txt listed.txt
first=$(head -n 1 pairs12.txt | cut -f 1)
grep -q "$first" text.txt || fail "the first search word is not in the text"
! grep -q "$first" replaced.txt || fail "typed search and replace left \"$first\""
! grep -q "$first" listed.txt || fail "the list method left \"$first\""
"$bin/lineforge_run" replace-dialogue "$first" "<REPLACED>" text.txt typed
! grep -qi "$first" TYPED.ASC || fail "the typed dialogue left \"$first\""
grep -q "<REPLACED>" TYPED.ASC || fail "the typed dialogue wrote no replacement"

"$bin/lineforge_run" manipulate 2 s text.txt upper.txt
{ tr 'a-z\204\201' 'A-Z\216\232' <text.txt; printf '\032'; } | cmp - upper.txt || fail "text manipulation 2 differs from tr"
"$bin/lineforge_run" manipulate 4 - text.txt corrected.txt
[ "$(tail -c 1 corrected.txt | od -An -tu1 | tr -d ' ')" = 26 ] || fail "text manipulation 4 left no end sign"
! grep -q '[a-z]  [a-z]' corrected.txt || fail "text manipulation 4 left a run of blanks"

"$bin/lineforge_run" output text.txt output.txt
"$bin/lineforge_run" output-count text.txt
head -n 6 output.txt | grep -q '^1\.\\' || fail "the file output's first row is not line 1 with its marker"
[ "$(tr -d '\r' <output.txt | LC_ALL=C awk 'length > 80' | wc -l)" = 0 ] || fail "the file output has rows longer than 80"
[ "$(tr -d '\r' <output.txt | grep -c '^[0-9]*\.\\')" = "$(tr -d '\r' <text.txt | wc -l)" ] ||
  fail "the file output does not number every line"

# The character-level filters.
"$bin/lineforge_run" eliminate binary.bin eliminated.bin
{ tr -d '\000-\010\013\014\016-\037' <binary.bin; printf '\r\n'; } | cmp -s - eliminated.bin ||
  fail "the printer-code eliminator differs from tr"
"$bin/lineforge_run" limit 1 binary.bin limited.bin
{ tr -s '\000-\377' <binary.bin; printf '\032'; } | cmp -s - limited.bin || fail "the limiter differs from tr -s"
"$bin/lineforge_run" extract binary.bin extracted.txt
[ -s extracted.txt ] || fail "the extractor found no words"
[ "$(tr -d 'A-Za-z0-9() \r\n-' <extracted.txt | wc -c)" -eq 0 ] || fail "the extractor kept other characters"
"$bin/lineforge_run" patch text.txt patched.txt 2>/dev/null
cmp -s text.txt patched.txt || fail "the replacer changed a file with nothing replaced"
"$bin/lineforge_run" brackets text.txt | grep -q "^all right" || fail "the bracket checker refused the text"
printf 'ok\r\na (b] c\r\n' >brackets.txt
"$bin/lineforge_run" brackets brackets.txt | grep -q "^wrong, 1 brackets accepted, line 2, position 5" ||
  fail "the bracket checker missed the wrong bracket"

cp text.txt sorted.txt
"$bin/lineforge_run" sort 1 sorted.txt
tr -d '\r' <sorted.txt | LC_ALL=C sort -c || fail "the line sorter's file is not sorted"
ls WSORT.* >/dev/null 2>&1 && fail "work files were left"
# The word list's counts are those of tr, sort and uniq on the same words.
for words in text distinct; do
  [ "$words" = text ] || "$bin/textgen" distinct 300000 distinct.txt
  "$bin/lineforge_run" words A $words.txt words.txt
  LC_ALL=C tr -cs 'A-Za-z' '\n' <$words.txt | grep . | LC_ALL=C sort | uniq -c | awk '{print $2, $1}' >counted.txt
  sed '1,3d;$d' words.txt | tr -d '\r' | awk '{print $1, $NF}' | cmp - counted.txt || fail "the word list's counts differ ($words)"
done
# Most words of the text of distinct words are found once.
[ "$(awk '$2 == 1' counted.txt | wc -l)" -gt "$(($(tr -cs 'A-Za-z' '\n' <distinct.txt | wc -l) * 7 / 10))" ] ||
  fail "the text of distinct words repeats its words"
"$bin/lineforge_run" words B binary.bin binary-words.txt
[ "$(head -c 16 binary-words.txt)" = "                " ] || fail "the binary word list has no header"
ls WORDLIST.* LINFORG.TMP >/dev/null 2>&1 && fail "the word list left work files"
echo "PASS"
