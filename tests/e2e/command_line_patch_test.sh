#!/usr/bin/env bash
# patch, brackets and lines from a shell: a binary patched through its list
# of parts edited into answers (the copy as long as the ORIGINAL, changed
# only where answered); the brackets of a folder of files by their exit
# statuses; the line modifications in a pipe, with a table.
#
#   command_line_patch_test.sh PATH-TO-lineforge
set -uo pipefail

. "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/command_line_harness.sh"

# A program's header, its messages between zero bytes.
printf 'MZ\220\000\003\000\000\000This program cannot be run in DOS mode.\r\r\n$\000\000' >prog.bin
printf 'Version 1.2.3\000Copyright 1999 Nobody\000ok\000\377\376' >>prog.bin

"$program" patch --list --lf prog.bin parts.txt || fail "patch --list"
(($(wc -l <parts.txt) == 3)) || fail "the list: $(cat parts.txt)"
offset=$(awk -F'\t' '$3 == "Version 1.2.3" { print $1 }' parts.txt)
[ "$offset" = 53 ] || fail "the version's offset is '$offset': $(cat parts.txt)"
"$program" patch --list - <prog.bin | tr -d '\r' | cmp - parts.txt || fail "the list from a pipe differs"

# The list edited into answers: every part kept, with its text behind the N;
# the version replaced by a shorter one, the year by a longer one.
sed -e 's/^[0-9]*\t[0-9]*\t/N\t/' \
  -e 's/^N\tVersion 1.2.3$/Y\tVersion 2.0/' \
  -e 's/^N\tCopyright 1999 Nobody$/Y\tCopyright 2024 Somebody Else/' parts.txt >answers.txt
"$program" patch --answers answers.txt prog.bin new.bin || fail "patch --answers"
(($(stat -c %s prog.bin) == $(stat -c %s new.bin))) || fail "the copy has $(stat -c %s new.bin) bytes"
# The bytes that changed (cmp counts from 1): those of the two answered parts.
cmp -l prog.bin new.bin | awk '{ print $1 - 1 }' >changed.txt
printf '%s\n' 61 63 64 65 77 78 79 80 82 84 85 86 87 >expected.txt
cmp changed.txt expected.txt || fail "changed at $(tr '\n' ' ' <changed.txt)"
tail -c +54 new.bin | head -c 35 | cmp - <(printf 'Version 2.0  \000Copyright 2024 Somebo') ||
  fail "patched: $(od -c new.bin)"
# An answer file that answers no part leaves no copy.
printf 'Z\n' >wrong.txt
"$program" patch --answers wrong.txt prog.bin refused.bin 2>error.txt
(($? == 1)) || fail "a wrong answer file was taken"
[ ! -e refused.bin ] || fail "a failed run left a copy"
grep -qF "lineforge: patch: wrong.txt, line 1: an answer is N, Q, or Y" error.txt || fail "the refusal said: $(cat error.txt)"

# The brackets of a folder of files: exit 0 when they pair, 3 and the
# bracket's place when not.
mkdir texts
printf 'f(a[1]) { }\r\n' >texts/good.c
printf 'first (line)\r\n\ta (b] c\r\n' >texts/wrong.c
printf 'int main() {\r\n  return (0);\r\n' >texts/open.c
for file in texts/*.c; do
  "$program" brackets --lf "$file" >>verdicts.txt
  echo "$? ${file##*/}"
done >statuses.txt
printf '0 good.c\n3 open.c\n3 wrong.c\n' | cmp - statuses.txt || fail "the statuses: $(cat statuses.txt)"
printf 'LINE 1 POSITION 12: { is not closed; still open at the end of the file: {\nLINE 2 POSITION 6: ] does not close (\n' |
  cmp - verdicts.txt || fail "the verdicts: $(cat verdicts.txt)"

# Blanks off both ends, then field marks, from a pipe into a copy and its table.
printf '  a;bb \r\n\tccc;d;e\r\n' |
  "$program" lines --function 1 - |
  "$program" lines --function 6 --field-mark 59 --marks-per-line 2 - fields.txt || fail "the lines pipe failed"
printf 'a;bb;\r\nccc;d;e\r\n' | cmp - fields.txt || fail "the fields: $(od -c fields.txt)"
printf 'a  |bb| |\r\nccc|d |e|\r\n' | cmp - fields.TBL || fail "the table: $(od -c fields.TBL)"

echo "PASS"
