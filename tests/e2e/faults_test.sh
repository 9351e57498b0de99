#!/usr/bin/env bash
# Trying to break the real program in a real terminal (tmux at 80x25): a
# full disk, an ORIGINAL that vanishes or cannot be read, FIFOs as ORIGINAL
# and NEW COPY, a printer that is missing, full or a FIFO nobody reads, a
# flood of keys, a terminal that goes away; with "all" also signals during a
# copy and during a sort, a thousand window changes during a copy, and the
# memory of one huge line through the search-and-replace dialogue. Every
# run checks that the ORIGINAL file's bytes are unchanged.
#
#   faults_test.sh PATH-TO-lineforge quick
#   faults_test.sh PATH-TO-lineforge all PATH-TO-lineforge_run     (make faults)
set -euo pipefail

absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
program=$(absolute "$1")
mode=${2:-quick}
runner=${3:+$(absolute "$3")}
. "$(dirname "$0")/harness.sh"

# The harness's clean-up, and whatever a scenario mounted.
mounted=()
unmount() {
  tm kill-server 2>/dev/null || true  # nothing may keep a mounted file open
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
}
trap 'unmount; cleanup' EXIT
# A command that fails says so, with the screen, instead of ending the run
# without a word.
set -E
trap 'fail "line $LINENO failed: $BASH_COMMAND"' ERR

say() {
  tm send-keys -t "$pane" -l "$1"
  tm send-keys -t "$pane" Enter
}

# A fresh shell in the pane (the same pane, so the server never goes away
# between two runs), then the program in it with the environment given,
# through run.sh so the terminal's modes are recorded at its end.
start_program() {
  rm -f "$work/after.txt"
  if tm has-session -t "$pane" 2>/dev/null; then
    tm respawn-pane -k -t "$pane" "env PS1='$ ' bash --norc --noprofile"
  else
    start_shell
  fi
  type_line "cd \"$work\" && clear && echo BEFORE''-PROGRAM; $* sh \"$work/run.sh\" \"$work/after.txt\" \"$program\""
  wait_for "offers all the possibilities"
  keys Escape  # skips the rest of the banner
  wait_for "MAIN MENU <LINEFORGE> MANAGER"
}

quit_program() {
  keys 7
  wait_for_file "$work/after.txt"
}

program_pid() { pgrep -n -f "^$program\$" || true; }

# The ORIGINAL file's checksum, remembered and compared.
declare -A sums
remember() { sums[$1]=$(cksum <"$work/$1"); }
unchanged() { [ "$(cksum <"$work/$1")" = "${sums[$1]}" ] || fail "the ORIGINAL $1 was changed"; }

# The usual file choice: no listing, the ORIGINAL, the COPY accepted, up to
# the question "ALL RIGHT to proceed".
choose_files() {
  local original=$1 copy=$2
  wait_for "FILE NAMES on disk"
  keys n
  wait_for "FILE NAME for processing"
  say "$original"
  wait_for "FILE NAME for the NEW COPY"
  say "$copy"
  wait_for "ACCEPT FILE NAME"
  keys y
  wait_for "ALL RIGHT to proceed"
}

# The code filter (menu II, 3) with one entry, A by B, on ORIGINAL and COPY,
# up to the question "ALL RIGHT to proceed".
code_filter_to_question() {
  local original=$1 copy=$2
  keys 5
  wait_for "MENU II of ASCII-File-MANAGER"
  keys 3
  wait_for "CODE to be replaced (0-255)"
  say 65
  wait_for "REPLACE with (0-255)"
  say 66
  wait_for " 2.   CODE to be replaced"
  say 300
  wait_for "Input CORRECT"
  keys y
  choose_files "$original" "$copy"
}

# The error trap empties the keyboard after its tone, so a key typed at once
# may be thrown away: the key is typed again until the main menu is back.
expect_trapped() {
  local message=$1
  wait_for "$message >>> Push any key" 3
  local deadline=$(($(now_ms) + 10000))
  until screen | grep -qF "MAIN MENU <LINEFORGE> MANAGER"; do
    (($(now_ms) < deadline)) || fail "no main menu after the error message"
    keys x
    sleep 0.1
  done
}

head -c 200000 /dev/urandom >"$work/orig.bin"
head -c 10000 /dev/urandom >"$work/small.bin"
remember orig.bin
remember small.bin

# ---- A NEW COPY on a full disk ---------------------------------------------------
# A small file system of its own where we may mount one (root), else a limit
# on the size of files, which the program meets as the same full disk.
mkdir "$work/full"
limit=""
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k tmpfs "$work/full" 2>/dev/null; then
  mounted+=("$work/full")
else
  limit="trap '' XFSZ; ulimit -f 64;"
fi
start_program "$limit"
code_filter_to_question orig.bin 'full\copy.bin'
keys y
expect_trapped "Disk full ! >>> Change disk"
unchanged orig.bin
# The program goes on: a small copy, for which there is room, succeeds.
code_filter_to_question small.bin copy.bin
keys y
wait_for "has been completed successfully"
cmp -s <(tr A B <"$work/small.bin") "$work/COPY.BIN" || fail "the copy after the full disk is wrong"
keys x
wait_for "MENU II of ASCII-File-MANAGER"
keys 7
wait_for "MAIN MENU <LINEFORGE> MANAGER"
quit_program
unchanged orig.bin
unchanged small.bin
echo "ok: full disk"

# ---- A vanished ORIGINAL; FIFOs as ORIGINAL and as NEW COPY --------------------------
cp "$work/orig.bin" "$work/gone.bin"
mkfifo "$work/PIPE.ASC"
echo "a plain file" >"$work/data.bin"
mkfifo "$work/DATA.BIN"  # the exact form of what the user types: found before data.bin
remember data.bin
start_program
code_filter_to_question gone.bin gone.out
rm "$work/gone.bin"
keys y
expect_trapped "Invalid or bad FILE NAME or FILE NOT FOUND"
code_filter_to_question orig.bin pipe
keys y
expect_trapped "PATH/FILE - ERROR >>> Program cancelled"
code_filter_to_question data.bin data.out
keys y
expect_trapped "PATH/FILE - ERROR >>> Program cancelled"
quit_program
unchanged orig.bin
unchanged data.bin
echo "ok: vanished ORIGINAL, FIFOs"

# ---- An ORIGINAL the user may not read --------------------------------------------
# Root reads anything: the program then runs as nobody.
as_user=""
built=$program
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$work"
  chmod 777 "$work/full" 2>/dev/null || true
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
  chmod 777 "$work"
  # The build may lie where only root may enter: nobody runs a copy.
  cp "$built" "$work/lineforge-copy"
  chmod 755 "$work/lineforge-copy"
  program="$work/lineforge-copy"
fi
cp "$work/orig.bin" "$work/secret.bin"
chmod 200 "$work/secret.bin"
remember orig.bin
start_program "$as_user"
code_filter_to_question secret.bin secret.out
keys y
expect_trapped "PATH/FILE - ERROR >>> Program cancelled"
screen | grep -q "write protection" && fail "a refused read speaks of write protection"
quit_program
program=$built
chmod 600 "$work/secret.bin"
cmp -s "$work/orig.bin" "$work/secret.bin" || fail "the unreadable ORIGINAL was changed"
echo "ok: unreadable ORIGINAL"

# ---- The printer: missing, full, a FIFO nobody reads ---------------------------------
mkfifo "$work/printer.fifo"
for printer in "/nonexistent/lp0:PRINTER not ready - Switch printer ON" "/dev/full:Printer out of PAPER !" \
  "$work/printer.fifo:PRINTER not ready - Switch printer ON"; do
  start_program "LINEFORGE_PRINTER=${printer%%:*}"
  keys 6
  wait_for "Input number ( 1 - 8 )"
  keys 4
  wait_for "<P> for PRINTER"
  keys p
  wait_for "Feed paper to printer"
  keys x
  expect_trapped "${printer#*:}"
  quit_program
done

# Printed, the printer file deleted, printed again: the second chart is in a
# new file of that name (each print job opens the printer afresh).
print_chart() {
  keys 4
  wait_for "<P> for PRINTER"
  keys p
  wait_for "Feed paper to printer"
  keys x
  wait_for "Output terminated"
  keys k
  wait_for "Input number ( 1 - 8 )"
}
start_program "LINEFORGE_PRINTER=$work/printout.txt"
keys 6
wait_for "Input number ( 1 - 8 )"
print_chart
[ "$(wc -c <"$work/printout.txt")" -eq 2352 ] || fail "the first chart: $(wc -c <"$work/printout.txt") bytes"
rm "$work/printout.txt"
print_chart
[ -f "$work/printout.txt" ] || fail "the second chart went nowhere"
[ "$(wc -c <"$work/printout.txt")" -eq 2352 ] || fail "the second chart: $(wc -c <"$work/printout.txt") bytes"
keys 8
wait_for "MAIN MENU <LINEFORGE> MANAGER"
quit_program
echo "ok: printer"

# ---- A thousand keys typed at a menu --------------------------------------------------
# A refused key sounds the falling tone (about 80 ms) and takes the keys
# typed behind it along: the thousand are refused once or twice, and the
# program answers the next key at once. An Esc behind a flood gets through.
flood() { tm send-keys -t "$pane" -l "$(printf 'x%.0s' $(seq 1000))"; }
start_program
flood
sleep 0.5  # the user waits for the tone
keys 6
wait_for "Input number ( 1 - 8 )" 3
keys 8
wait_for "MAIN MENU <LINEFORGE> MANAGER"
keys 5
wait_for "MENU II of ASCII-File-MANAGER"
flood
keys Escape
sleep 0.1  # apart from the Esc, so the two are not Alt+Z
keys z
wait_for "MAIN MENU <LINEFORGE> MANAGER" 3
quit_program
echo "ok: type-ahead"

# ---- An Esc typed while a tone plays -----------------------------------------------------
# A wrong key at menu II sounds the falling tone (about 80 ms); an Esc typed
# during it, and a key a moment later, are an Esc and that key, not Alt+3:
# the program restarts at the main menu.
start_program
keys 5
wait_for "MENU II of ASCII-File-MANAGER"
keys x
keys Escape
sleep 0.04  # a gap shorter than the tone, longer than the Esc delay
keys 3
wait_for "MAIN MENU <LINEFORGE> MANAGER" 3
quit_program
echo "ok: Esc during a tone"

# ---- A terminal that goes away without a hang-up signal -------------------------------
# Its own tmux server, killed under the program, which ignores SIGHUP (as
# under nohup): the program ends within a second instead of spinning.
gone="$work/gone.socket"  # removed with the test's directory
tmux -u -S "$gone" -f /dev/null new-session -d -x 80 -y 25 "trap '' HUP; exec $program"
tmux -S "$gone" set -g escape-time 0
deadline=$(($(now_ms) + 10000))
until tmux -S "$gone" capture-pane -p | grep -q "offers all the possibilities"; do
  (($(now_ms) < deadline)) || fail "the program did not start in its own server"
  sleep 0.01
done
pid=$(tmux -S "$gone" display -p '#{pane_pid}')
tmux -S "$gone" kill-server
rm -f "$gone"
deadline=$(($(now_ms) + 1000))
while state=$(ps -o stat= -p "$pid" 2>/dev/null) && [ "${state:0:1}" != Z ]; do
  (($(now_ms) < deadline)) || fail "the program still runs a second after its terminal went away ($state)"
  sleep 0.01
done
echo "ok: vanished terminal"

[ "$mode" = all ] || {
  echo "PASS"
  exit 0
}

# ---- Signals during a copy and during a sort ---------------------------------------------
# 3 million lines in random order: the copy takes a moment, the sort (case
# folded, so by the merge alone) several passes.
awk 'BEGIN { srand(7); for (i = 0; i < 3000000; i++) printf "%d line %d\r\n", int(rand() * 1e9), i }' >"$work/big.txt"
remember big.txt

# Sort lines (utilities, 2) from ORIGINAL to COPY, until the copy is under
# way, or with STAGE "sort" until the sort is.
sort_lines_until() {
  local original=$1 copy=$2 stage=$3
  keys 6
  wait_for "Input number ( 1 - 8 )"
  keys 2
  choose_files "$original" "$copy"
  keys y
  [ "$stage" = copy ] && { wait_for "Working on file <${original^^}>"; return; }
  wait_for "PROCEED with SORTING" 60
  keys y
  wait_for "DISTINGUISH between UPPER"
  keys n
  wait_for "will be SORTED"
}

for signal in TERM HUP; do
  for stage in copy sort; do
    start_program
    sort_lines_until big.txt sorted.txt "$stage"
    pid=$(program_pid)
    [ -n "$pid" ] || fail "no program to signal"
    [ "$stage" = sort ] && { ls "$work" | grep -q '^WSORT' || fail "no work file while sorting"; }
    kill -s "$signal" "$pid"
    wait_for_file "$work/after.txt"
    check_restored "$work/after.txt" "SIG$signal during the $stage" BEFORE-PROGRAM
    if ls "$work" | grep -qi '^wsort'; then fail "work files left after SIG$signal during the $stage: $(ls "$work" | grep -i '^wsort')"; fi
    unchanged big.txt
    rm -f "$work/SORTED.TXT"
    echo "ok: SIG$signal during the $stage"
  done
done

# ---- A thousand window changes during a copy ------------------------------------------------
# The lines are clean already: the copy is the ORIGINAL's bytes.
awk 'BEGIN { for (i = 0; i < 3000000; i++) printf "clean line %d\r\n", i }' >"$work/clean.txt"
remember clean.txt
start_program
sort_lines_until clean.txt copy.txt copy
pid=$(program_pid)
for ((i = 0; i < 1000; i++)); do kill -s WINCH "$pid" 2>/dev/null || break; done
wait_for "PROCEED with SORTING" 60
keys n
wait_for "Input number ( 1 - 8 )"
keys 8
wait_for "MAIN MENU <LINEFORGE> MANAGER"
cmp -s "$work/clean.txt" "$work/COPY.TXT" || fail "the copy made under window changes differs"
quit_program
unchanged clean.txt
echo "ok: window changes"

# ---- One line of 200 MB through the search-and-replace dialogue ------------------------------
# The cores hold such a line in the line as read, the line as written and
# 32 MiB; so must the dialogue, also when its replacement is longer than
# what it replaces and the line outgrows the room it was given.
if [ -n "$runner" ] && [ -x /usr/bin/time ]; then
  awk 'BEGIN { while (n < 200000000) { s = sprintf("word%d fox ", i++ % 1000); printf "%s", s; n += length(s) } }' >"$work/line.txt"
  remember line.txt
  (cd "$work" && /usr/bin/time -f '%M' -o rss.txt "$runner" replace-dialogue fox wolves line.txt line)
  peak=$(($(tail -n 1 "$work/rss.txt") / 1024))
  limit=$((($(wc -c <"$work/line.txt") + $(wc -c <"$work/LINE.ASC")) / 1048576 + 32))
  ((peak <= limit)) || fail "one 200 MB line through the dialogue peaked at $peak MiB (limit $limit)"
  grep -q wolves "$work/LINE.ASC" || fail "the dialogue replaced nothing"
  unchanged line.txt
  echo "ok: one 200 MB line through the dialogue, $peak MiB (limit $limit)"
else
  echo "skipped: the memory of one line (needs the runner and GNU time)"
fi
echo "PASS"
