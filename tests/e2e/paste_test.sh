#!/usr/bin/env bash
# Pasted text (bracketed paste, as terminals send it) reaches a line input
# whole, through the real program in a real terminal (tmux at 80x25): a
# replacement code of 22 digits, a NEW COPY in a folder two levels down, a
# NEW COPY name of 30 characters, and a replacement of 100 characters for a
# run of 80, cut at the run's length as typing would be.
#
#   paste_test.sh PATH-TO-lineforge
set -euo pipefail

program=$1
. "$(dirname "$0")/harness.sh"

# TEXT pasted at the cursor, without a line end; the caller types Enter.
paste() {
  tm set-buffer -b pasted -- "$1"
  tm paste-buffer -p -d -b pasted -t "$pane"
}
# A NEW COPY named by a paste, accepted, up to "ALL RIGHT to proceed ?".
paste_new_copy() {
  wait_for "FILE NAME for the NEW COPY >"
  paste "$1"
  keys Enter
  wait_for "Do you ACCEPT FILE NAME"
  keys y
  wait_for "ALL RIGHT to proceed ?"
}

printf 'a\001b\r\n' >"$work/codes.txt"
mkdir -p "$work/archive/2026"
printf 'one\r\ntwo\r\n' >"$work/notes.txt"
run=$(printf 'x%.0s' $(seq 80))
printf '\001%s\001' "$run" >"$work/binary.bin"
replacement=$(printf '0123456789%.0s' $(seq 10))

start_program "$program"

# ---- The printer-code eliminator: a code of 22 digits, a copy two folders down ----
keys 5
wait_for "MENU II of ASCII-File-MANAGER"
keys 4
wait_for "or REPLACE these signs with an other ASCII-CODE SIGN"
keys y
wait_for "INPUT REPLACEMENT CODE (1-255) or <0> or <1000>"
paste "0000000000000000000042"
keys Enter
wait_for "will be replaced with CODE <42>"
for question in "ELIMINATE or REPLACE TAB" "ELIMINATE preexisting ASCII-CODE 10" "ELIMINATE preexisting ASCII-CODE 13" \
  "REDUCE multiple <CR> plus <LF> to ONE pair" "ELIMINATE ASCII-CODE 12" "ELIMINATE ASCII-CODE 26" \
  "REPLACE ASCII-CODE 26 <EOF> with <CR>+<LF>" "CONVERT WORDSTAR-FORMAT to ASCII-FORMAT"; do
  wait_for "$question"
  keys n
done
choose_original "codes.txt"
paste_new_copy 'ARCHIVE\2026\REPORT.TXT'
keys y
wait_for "CLOSE the file with an ASCII-CODE [26] <End-of-File>"
keys n
wait_for "Continue with any key"
# The folders exist in lower case: the name finds them, and the copy is made
# there, with code 1 replaced by 42 and the line end the module adds.
printf 'a*b\r\n\r\n' >"$work/expected.txt"
cmp -s "$work/archive/2026/REPORT.TXT" "$work/expected.txt" ||
  fail "the copy in ARCHIVE\\2026: $(ls -R "$work/archive" 2>&1; od -c "$work/archive/2026/REPORT.TXT" 2>&1)"
keys k
wait_for "MENU II of ASCII-File-MANAGER"

# ---- The equal-length replacer: 100 characters pasted for a run of 80 -------------
keys 1
wait_for "Choose module  ( 1 - 9 )"
keys 8
choose_original "binary.bin"
paste_new_copy "PATCHED.BIN"
keys y
wait_for "Do you want to replace the following string :"
keys y
paste "$replacement"
keys Enter
wait_for "The COPY <PATCHED.BIN> has been created."
printf '\001%s\001' "${replacement:0:80}" >"$work/expected.bin"
cmp -s "$work/PATCHED.BIN" "$work/expected.bin" || fail "the patched copy holds $(od -c "$work/PATCHED.BIN" | head -n 8)"
wait_for "Continue with any key"
keys k
wait_for "MENU II of ASCII-File-MANAGER"
keys 7
wait_for "MAIN MENU <LINEFORGE> MANAGER"

# ---- Unformat: a NEW COPY name of 30 characters, taken whole -----------------------
# The whole name reaches the dialog, which makes a DOS name of it as it does
# of a typed one.
keys 3
wait_for "Your choice : ENTER <V> or <P>"
keys V
choose_original "notes.txt"
paste_new_copy "ABCDEFGHIJKLMNOPQRSTUVWXYZ.TXT"
screen | grep -qF "LAST INPUT for file name  >ABCDEFGHIJKLMNOPQRSTUVWXYZ.TXT<" || fail "the name was not taken whole"
keys y
wait_for "COPY <ABCDEFGH.TXT> has been created and is available."
[ -s "$work/ABCDEFGH.TXT" ] || fail "no copy ABCDEFGH.TXT"
keys k
wait_for "MAIN MENU <LINEFORGE> MANAGER"
quit_program
echo "PASS"
