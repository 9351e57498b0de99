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

"$bin/lineforge_run" tabs 8 999 text.txt tabs.txt
"$bin/lineforge_run" replace pairs12.txt text.txt replaced.txt
"$bin/lineforge_run" list search100.lst text.txt listed.txt
first=$(head -n 1 pairs12.txt | cut -f 1)
grep -q "$first" text.txt || fail "the first search word is not in the text"
! grep -q "$first" replaced.txt || fail "typed search and replace left \"$first\""
! grep -q "$first" listed.txt || fail "the list method left \"$first\""
"$bin/lineforge_run" replace-dialogue "$first" "<REPLACED>" text.txt typed
! grep -qi "$first" TYPED.ASC || fail "the typed dialogue left \"$first\""
grep -q "<REPLACED>" TYPED.ASC || fail "the typed dialogue wrote no replacement"

cp text.txt sorted.txt
"$bin/lineforge_run" sort 1 sorted.txt
tr -d '\r' <sorted.txt | LC_ALL=C sort -c || fail "the line sorter's file is not sorted"
ls WSORT.* >/dev/null 2>&1 && fail "work files were left"
echo "PASS"
