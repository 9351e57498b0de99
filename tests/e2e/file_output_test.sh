#!/usr/bin/env bash
# Output into a new file, with line numbers and a title, on a real file,
# through the real program in a real terminal (tmux at 80x25): the NEW COPY
# holds the title block, the numbered rows wrapped at 80 and the closing lines.
#
#   file_output_test.sh PATH-TO-lineforge
set -euo pipefail

program=$1
. "$(dirname "$0")/harness.sh"

long="one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen"
printf 'First\tline\r\n\r\n%s\r\n' "$long" >"$work/notes.txt"
double=$(printf '\xcd%.0s' $(seq 80))
single=$(printf '\xc4%.0s' $(seq 80))
indent=$(printf '%17s' '')
expected="$double"$'\r\n'"${indent}ORIGINAL FILE NAME was : <NOTES.TXT>"$'\r\n'"$single"$'\r\n'
expected+="${indent}LINE NUMBERS are added to every line !"$'\r\n'"$double"$'\r\n'
expected+='1.\First    line'$'\r\n''2.\'$'\r\n'
expected+='3.\one two three four five six seven eight nine ten eleven twelve thirteen '$'\r\n''fourteen fifteen'$'\r\n'
expected+=$'\r\n\r\n'"$double"$'\r\n'

start_program "$program"
keys 4
wait_for "ADD LINE NUMBERS at the beginning of every new line"
keys y
wait_for "Also add line numbers to EMPTY LINES"
keys y
wait_for "Print PRINTER CODES with ASCII-CODES in brackets"
keys n
wait_for "How many SPACES to replace each TAB-sign"
keys 4
wait_for "Set LENGTH of LINE to STANDARD"
keys y
wait_for "Do you want to LIMIT the NUMBER of LINES"
keys n
wait_for "Do you want to see FILE NAMES"
keys n
wait_for "FILE NAME for processing >"
type_line "notes.txt"
wait_for "- without formatting is 3 lines"
wait_for "-    with formatting is 4 lines"
wait_for "Your choice  >>>>>>"
keys f
wait_for "Should a TITEL be added"
keys y
wait_for "ENTER CODE for >MARK<"
type_line ""
wait_for "As a MARKER >\\< [ASCII-CODE 92 ] will be inserted !"
press_until Down "FILE NAME for the NEW COPY >"
name_new_copy copy
keys y
wait_for "Copy of <NOTES.TXT> is saved as <COPY.ASC>"
printf '%s' "$expected" >"$work/expected.bin"
cmp -s "$work/COPY.ASC" "$work/expected.bin" || fail "the copy holds $(od -c "$work/COPY.ASC" | head -n 20)"
[ "$(cat "$work/notes.txt")" = "$(printf 'First\tline\r\n\r\n%s\r\n' "$long")" ] || fail "the ORIGINAL file changed"
wait_for "Continue with any key !"
keys k
wait_for "MAIN MENU <LINEFORGE> MANAGER"
quit_program
echo "PASS"
