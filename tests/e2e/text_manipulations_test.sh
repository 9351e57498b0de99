#!/usr/bin/env bash
# Text manipulations, mode 4 (punctuation corrections) with the special
# characters, trimmed lines and two leading spaces, on a real file through
# the real program in a real terminal (tmux at 80x25): menu II, the menu of
# nine, the questions, the files; the NEW COPY holds the corrected lines and
# the end sign, and the program returns through menu II.
#
#   text_manipulations_test.sh PATH-TO-lineforge
set -euo pipefail

program=$1
. "$(dirname "$0")/harness.sh"

# Code page 437: \232 is a capital U with umlaut, \201 its small letter.
# The capital after it stays: the lowered umlaut does not count as a small
# letter before it.
original=$'  Guten tag . wie gEHT es?ok  \r\nMcDONALD sagt:ja, gr\232N\r\n\r\nzuletzt\x1anicht mehr'
expected=$'  Guten tag. Wie geht es? ok\r\n  Mcdonald sagt: ja, gr\201N\r\n  \r\n  zuletzt\r\n\x1a'
printf '%s' "$original" >"$work/notes.txt"

start_program "$program"
keys 5
wait_for "MENU II of ASCII-File-MANAGER"
keys 1
wait_for "Choose module  ( 1 - 9 ) :"
[ "$(row 11)" = "║  CORRECTIONS of PUNCTUATION MARKS and UPPER/lowercase after periods ..... 4  ║" ] ||
  fail "menu row 11: $(row 11)"
keys 4
wait_for "CORRECTIONS of Punctuation Marks"
wait_for "Handle SPECIAL CHARACTERS [CODE 128-165 (e.g. Ä, é, ü)]"
keys y
wait_for "REMOVE all SPACES at beginning and end of lines"
keys y
wait_for "Input desired NUMBER of SPACES"
type_line 2
wait_for "At beginning of lines 2 SPACES will be added !"
wait_for "Should MULTIPLE DOTS be allowed"
keys n
wait_for "ALL RIGHT to proceed    [<Q> to QUIT]"
keys y
choose_files notes.txt copy
wait_for "The new COPY <COPY.ASC> has been created !"
wait_for "A total of 4 lines have been handled !"
wait_for "The ORIGINAL File <NOTES.TXT> is unchanged."
[ "$(cat "$work/COPY.ASC")" = "$expected" ] || fail "the copy holds $(od -c "$work/COPY.ASC" | head -n 8)"
[ "$(cat "$work/notes.txt")" = "$original" ] || fail "the ORIGINAL file changed"
keys k
wait_for "MENU II of ASCII-File-MANAGER"
keys 7
wait_for "MAIN MENU <LINEFORGE> MANAGER"
quit_program
echo "PASS"
