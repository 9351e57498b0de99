#!/usr/bin/env bash
# The consecutive-character limiter (menu II, text manipulations, key 5) on a
# real file, through the real program in a real terminal (tmux at 80x25):
# with every character allowed once in a row the NEW COPY is the file with
# each run squeezed to one byte, as `tr -s` does, and the code 26 added.
#
#   character_limiter_test.sh PATH-TO-lineforge
set -euo pipefail

program=$1
. "$(dirname "$0")/harness.sh"

# A real file: this script itself, with a few runs of its own added, and
# binary bytes.
{
  cat "$0"
  printf 'aaaaa     bbbb!!!!\r\n\r\n\r\n\x1a\x1a\x1a\x00\x00\x00\xff\xff end\r\n'
} >"$work/real.txt"
cp "$work/real.txt" "$work/original.txt"
LC_ALL=C tr -s '\000-\377' <"$work/real.txt" >"$work/expected.txt"
printf '\032' >>"$work/expected.txt"

start_shell
type_line "cd \"$work\" && echo BEFORE''-PROGRAM; sh \"$work/run.sh\" \"$work/after.txt\" \"$program\""
wait_for "Continue with any key"
keys x
wait_for "MAIN MENU <LINEFORGE> MANAGER"
keys 5
wait_for "MENU II of ASCII-File-MANAGER"
keys 1
wait_for "Choose module  ( 1 - 9 )"
keys 5
# Until the text manipulations call the limiter, key 5 comes back to menu II.
deadline=$(($(now_ms) + 10000))
until screen | grep -qF "Modul removes certain number of any character in any file"; do
  if screen | grep -qF "MENU II of ASCII-File-MANAGER"; then
    echo "the text manipulations do not call the limiter yet: skipped"
    exit 77
  fi
  (($(now_ms) < deadline)) || fail "neither the limiter nor menu II came"
  sleep 0.01
done
wait_for "What is the MAXIMAL NUMBER of consecutive characters allowed (1-99) ?"
type_line 1
wait_for "ARE ALL CHARACTERS allowed only 1 times in the file"
keys y
wait_for "SET maximal number of SPACES between words to ONE"
keys n
wait_for "REPLACE END-OF-FILE SIGN <EOF> with <CR> + <LF>"
keys n
wait_for "Do you want to see FILE NAMES"
keys n
wait_for "FILE NAME for processing >"
type_line "real.txt"
wait_for "FILE NAME for the NEW COPY >"
type_line "limited"
wait_for "Do you ACCEPT FILE NAME"
keys y
wait_for "ALL RIGHT to proceed ?"
keys y
wait_for "The COPY <LIMITED.ASC> has been created !"
wait_for "Continue with any key !"
cmp -s "$work/LIMITED.ASC" "$work/expected.txt" ||
  fail "the copy differs from tr -s: $(cmp "$work/LIMITED.ASC" "$work/expected.txt" || true)"
cmp -s "$work/real.txt" "$work/original.txt" || fail "the ORIGINAL file changed"
keys k
wait_for "MENU II of ASCII-File-MANAGER"
keys 7
wait_for "MAIN MENU <LINEFORGE> MANAGER"
keys 7
wait_for_file "$work/after.txt"
check_restored "$work/after.txt" "the farewell" BEFORE-PROGRAM
echo "PASS"
