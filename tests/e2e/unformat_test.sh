#!/usr/bin/env bash
# Unformat with the default values on a real file, through the real program
# in a real terminal (tmux at 80x25): the NEW COPY holds the running text.
#
#   unformat_test.sh PATH-TO-lineforge
set -euo pipefail

program=$1
. "$(dirname "$0")/harness.sh"

printf 'This is a\r\ntest of the\r\nprogram.\r\n\r\ninter-\r\nnational\r\n' >"$work/notes.txt"
expected=$'This is a test of the program. \r\ninternational \r\n\x1a'

start_program "$program"
keys 3
wait_for "Your choice : ENTER <V> or <P>"
keys V
wait_for "Do you want to see FILE NAMES"
keys n
wait_for "FILE NAME for processing >"
type_line "notes.txt"
wait_for "FILE NAME for the NEW COPY >"
# The name is typed with the cursor shown where it goes, though the ORIGINAL
# file's dialog ended with the cursor hidden.
wait_for_format '#{cursor_flag} #{cursor_y} #{cursor_x}' "1 16 41" "no cursor at the NEW COPY's input"
type_line "copy"
wait_for "Do you ACCEPT FILE NAME"
keys y
wait_for "ALL RIGHT to proceed ?"
keys y
wait_for "COPY <COPY.ASC> has been created and is available."
wait_for "FILE <NOTES.TXT> has been handled successfully"
[ "$(cat "$work/COPY.ASC")" = "$expected" ] ||
  fail "the copy holds $(od -c "$work/COPY.ASC" | head -n 5)"
[ "$(cat "$work/notes.txt")" = "$(printf 'This is a\r\ntest of the\r\nprogram.\r\n\r\ninter-\r\nnational\r\n')" ] ||
  fail "the ORIGINAL file changed"
keys k
wait_for "MAIN MENU <LINEFORGE> MANAGER"
quit_program
echo "PASS"
