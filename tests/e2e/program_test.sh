#!/usr/bin/env bash
# The real program in a real terminal (tmux at 80x25): start, pass the
# banner, the main menu, the utilities menu, the black-and-white switch, back
# to the main menu, an Esc, quit; the terminal is restored at the end.
#
#   program_test.sh PATH-TO-lineforge
set -euo pipefail

program=$1
. "$(dirname "$0")/harness.sh"

start_shell
type_line "cd \"$work\" && echo BEFORE''-PROGRAM; sh \"$work/run.sh\" \"$work/after.txt\" \"$program\""

wait_for "offers all the possibilities"
wait_for "Continue with any key"
keys x
wait_for "MAIN MENU <LINEFORGE> MANAGER"
[ "$(row 6)" = "║          SEARCH + REPLACE using LIST or by ENTERING Strings       1          ║" ] ||
  fail "main menu row 6: $(row 6)"
title=$(tm capture-pane -p -e -t "$pane" | sed -n 3p)
case "$title" in
  *$'\e[41m'"              MAIN MENU"*) ;;  # on red; tmux writes only what changes
  *) fail "the title is not bright brown on red: $(printf '%q' "$title")" ;;
esac

keys 6
wait_for "Input number ( 1 - 8 )"
keys 5
wait_for "Switched from color to BLACK AND WHITE"
keys x
wait_for "Switch to COLOR screen"
keys 8
wait_for "MAIN MENU <LINEFORGE> MANAGER"
# In black and white no coloured background is left anywhere.
if tm capture-pane -p -e -t "$pane" | grep -q $'\e\[4[1-6]m'; then
  fail "a coloured background in black and white: $(tm capture-pane -p -e -t "$pane" | grep -m1 $'\e\[4[1-6]m' | cat -v)"
fi

# Esc at a menu: the menu's key read ends with the next key, which is not
# acted on (3 would be the code filter), and the program restarts at the
# main menu.
keys 5
wait_for "MENU II of ASCII-File-MANAGER"
keys Escape
sleep 0.2  # a gap, or Esc and the key arrive together as Alt+3
keys 3
wait_for "MAIN MENU <LINEFORGE> MANAGER"

keys 7
wait_for "The author wishes you much success in your work"
wait_for_file "$work/after.txt"
check_restored "$work/after.txt" "the farewell" BEFORE-PROGRAM
echo "PASS"
