#!/usr/bin/env bash
# The word list (main-menu key 2) on a real file, through the real program in
# a real terminal (tmux at 80x25): the options, the statistics, the viewer
# paged with the cursor keys, the listing file, and the work files deleted.
#
#   word_list_test.sh PATH-TO-lineforge
set -euo pipefail

program=$1
. "$(dirname "$0")/harness.sh"

# Code page 437: 0x81 is u with diaeresis.
printf 'The M\x81ller-\r\nhaus and the cat.\r\n' >"$work/notes.txt"
original=$(od -An -c "$work/notes.txt")
rule=$(printf '\xcd%.0s' $(seq 80))
expected=$(
  export LC_ALL=C
  printf '                SORTED WORD LIST Found in File <NOTES.TXT>\r\n'
  printf '                All the words with at least 2 characters\r\n'
  printf '          UPPERCASE were NOT distinguished from lowercase characters.\r\n'
  printf '%s\r\n' "$rule"
  printf '%-30s # 1        : Number of equal words = 1\r\n' AND
  printf '%-30s # 2        : Number of equal words = 1\r\n' CAT
  printf '%-30s # 3        : Number of equal words = 1\r\n' $'M\x81LLERHAUS'
  printf '%-30s # 4        : Number of equal words = 2\r\n' THE
  printf '%s\r\n' "$rule"
  echo .
)
expected=${expected%.}

start_shell
type_line "cd \"$work\" && echo BEFORE''-PROGRAM; sh \"$work/run.sh\" \"$work/after.txt\" \"$program\""
wait_for "Continue with any key"
keys x
wait_for "MAIN MENU <LINEFORGE> MANAGER"
keys 2
wait_for "Input <A> or <B> ..."
keys a
wait_for "RE-UNITE PREVIOUSLY HYPHENED WORDS"
keys y
wait_for "REMOVE all END-OF-FILE CODE SIGNS"
keys n
wait_for "CONVERT WORDSTAR FORMAT"
keys n
wait_for "SPECIAL CHARACTERS"
keys y
wait_for "MINIMAL NUMBER of CHARACTERS"
keys 2
wait_for "Ask for CERTAIN CHARACTERS"
keys n
wait_for "DISTINGUISH between UPPERCASE and lowercase"
keys n
wait_for "ADD LINE/PAGE NUMBERS to file <WORDLIST.ASC>"
keys n
wait_for "EXCLUDE text between two MARKERS"
keys n
wait_for "Do you want to enter FILE NAME of NEGATIVE LIST"
keys n
wait_for "Do you want to see FILE NAMES"
keys n
wait_for "FILE NAME for processing >"
type_line "notes.txt"
wait_for "PROCEED with LISTING (max. length of word = 30)"
screen | grep -qF "NUMBER of WORDS:  5" || fail "the statistics do not count 5 words"
[ "$(od -An -c "$work/WORDLIST.ASC" | tr -d ' \n')" = "THE\r\nM201LLERHAUS\r\nAND\r\nTHE\r\nCAT\r\n" ] ||
  fail "the word list holds $(od -c "$work/WORDLIST.ASC")"
keys y
wait_for "Do you want to see the SORTED WORDS on SCREEN"
screen | grep -qF "Out of 5 words in the sorted file there are 4 different words !" || fail "no summary line"
keys y
wait_for " Enter number  :"
keys 1
wait_for "Sorted Words of FILE <NOTES.TXT>"
screen | grep -qF "MüLLERHAUS" || fail "the special character is not shown as its glyph"
keys NPage
wait_for "End of List"
keys Space
wait_for "Listing terminated !"
keys k
wait_for "SORTED with number of equal words found into a NEW FILE"
keys y
wait_for "FILE NAME for the NEW COPY >"
type_line "list"
wait_for "Do you ACCEPT FILE NAME"
keys y
wait_for "ALL RIGHT to proceed ?"
keys y
wait_for "OUTPUT SORTED LIST with number of equal words to PRINTER"
keys n
wait_for "will be DELETED *** Continue with any key !"
screen | grep -qF "Output was written to FILE <LIST.ASC>" || fail "no report of the listing file"
[ "$(cat "$work/LIST.ASC"; echo .)" = "$expected." ] || fail "the listing holds $(od -c "$work/LIST.ASC" | head -n 20)"
keys k
wait_for "DELETE ASCII-FILE <WORDLIST.ASC>"
keys y
wait_for "MAIN MENU <LINEFORGE> MANAGER"
[ ! -e "$work/WORDLIST.ASC" ] || fail "the word list file was not deleted"
[ ! -e "$work/LINFORG.TMP" ] || fail "the count file was not deleted"
[ "$(od -An -c "$work/notes.txt")" = "$original" ] || fail "the ORIGINAL file changed"
keys 7
wait_for_file "$work/after.txt"
check_restored "$work/after.txt" "the farewell" BEFORE-PROGRAM
echo "PASS"
