#!/usr/bin/env bash
# End-of-field marks and the table (menu II, line modifications, function 6)
# on a real file, through the real program in a real terminal (tmux at
# 80x25): the NEW COPY carries three marks on every line and the table file
# lines its columns up.
#
#   field_table_test.sh PATH-TO-lineforge
set -euo pipefail

program=$1
. "$(dirname "$0")/harness.sh"

original=$'Name;City;Phone\r\n"Smith; John";Berlin;030 1234\r\nDoe;"Rome";\r\n;;\r\n\r\nLi;Oslo\r\n'
printf '%s' "$original" >"$work/people.csv"
copy=$'Name;City;Phone;\r\n"Smith; John";Berlin;030 1234;\r\nDoe;"Rome";;\r\n;;;\r\n;;;\r\nLi;Oslo;;\r\n'
# Columns of 13, 6 and 8 characters; the quoted mark is text.
table=$'Name         |City  |Phone   |\r\n"Smith; John"|Berlin|030 1234|\r\nDoe          |"Rome"|        |\r\n             |      |        |\r\n             |      |        |\r\nLi           |Oslo  |        |\r\n'

start_program "$program"
keys 5
wait_for "MENU II of ASCII-File-MANAGER"
keys 2
wait_for "ASCII Text LINE MANIPULATIONS"
keys 6
wait_for "ENTER CODE of MARKER [<0> to QUIT]  (1-255) :"
type_line 59
wait_for "MARKER = >;< [CODE 59]"
keys y
wait_for "NUMBER of END-of-FIELD MARKS per line (1-999) :"
type_line 3
wait_for "ALL RIGHT to PROCEED  [<Q> to QUIT]"
keys y
wait_for "Do you want to see FILE NAMES"
keys n
wait_for "FILE NAME for processing >"
type_line "people.csv"
wait_for "FILE NAME for the NEW COPY >"
type_line "people.fld"
wait_for "Do you ACCEPT FILE NAME"
keys y
wait_for "ALL RIGHT to proceed ?"
keys y
wait_for "CREATE TABLES using <PEOPLE.FLD>"
[ "$(od -An -c "$work/PEOPLE.FLD")" = "$(printf '%s' "$copy" | od -An -c)" ] ||
  fail "the copy holds $(od -c "$work/PEOPLE.FLD")"
keys y
wait_for "TABLE created in file <PEOPLE.TBL>"
[ "$(od -An -c "$work/PEOPLE.TBL")" = "$(printf '%s' "$table" | od -An -c)" ] ||
  fail "the table holds $(od -c "$work/PEOPLE.TBL")"
[ "$(od -An -c "$work/people.csv")" = "$(printf '%s' "$original" | od -An -c)" ] || fail "the ORIGINAL file changed"
keys k
wait_for "MENU II of ASCII-File-MANAGER"
keys 7
wait_for "MAIN MENU <LINEFORGE> MANAGER"
quit_program
echo "PASS"
