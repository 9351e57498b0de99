# Shared by the end-to-end scripts: a tmux server of their own at 80x25,
# polling the screen for expected text (never a fixed sleep), and failing
# with the screen shown. Source it after `set -euo pipefail`; it sets $work
# (a temporary directory, which also holds the server's socket) and $pane,
# and on exit ends the server and removes the directory, socket and all.
# Exit status 77 (skipped) when tmux is missing.

if ! command -v tmux >/dev/null; then
  echo "tmux is not installed: skipped"
  exit 77
fi

export LC_ALL=C.UTF-8
work=$(mktemp -d)
socket="$work/tmux.socket"
pane="e2e"

tm() { tmux -u -S "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

screen() { tm capture-pane -p -t "$pane"; }
row() { screen | sed -n "$1p"; }

fail() {
  echo "FAIL: $*"
  echo "--- the screen:"
  screen || true
  echo "--- the processes in the pane:"
  ps -o pid,ppid,pgid,tpgid,stat,args -t "$(tm display -p -t "$pane" '#{pane_tty}')" || true
  exit 1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Polls the screen until a line contains TEXT; fails after SECONDS (10).
wait_for() {
  local text=$1 limit=${2:-10}
  local deadline=$(($(now_ms) + limit * 1000))
  until screen | grep -qF -- "$text"; do
    (($(now_ms) < deadline)) || fail "\"$text\" did not appear within ${limit} s"
    sleep 0.01
  done
}

# Polls until FILE exists and is not empty; fails after 10 s.
wait_for_file() {
  local file=$1
  local deadline=$(($(now_ms) + 10000))
  until [ -s "$file" ]; do
    (($(now_ms) < deadline)) || fail "$file was not written"
    sleep 0.01
  done
}

# Polls until the tmux FORMAT of the pane gives VALUE; fails after 10 s.
wait_for_format() {
  local format=$1 value=$2 why=$3
  local deadline=$(($(now_ms) + 10000))
  until [ "$(tm display -p -t "$pane" "$format")" = "$value" ]; do
    (($(now_ms) < deadline)) || fail "$why"
    sleep 0.01
  done
}

keys() { tm send-keys -t "$pane" "$@"; }

type_line() {
  tm send-keys -t "$pane" -l "$1"
  tm send-keys -t "$pane" Enter
}

# The ORIGINAL file's dialog: no listing, the name typed.
choose_original() {
  wait_for "Do you want to see FILE NAMES"
  keys n
  wait_for "FILE NAME for processing >"
  type_line "$1"
}

# The usual file dialogs of a module: no listing, the ORIGINAL file, the
# name of the NEW COPY accepted, and yes to the confirmation.
choose_files() {
  choose_original "$1"
  name_new_copy "$2"
  keys y
}

# A pane running a plain shell, so what a program leaves behind is visible.
start_shell() {
  tm new-session -d -s "$pane" -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile"
  tm set -g escape-time 0
  tm set -g window-size manual
}

# A script that runs a command and records the terminal's modes right after
# it, from a non-interactive sh: an interactive bash would put its own modes
# back after a job killed by a signal, hiding what the program left behind.
cat >"$work/run.sh" <<'EOF_RUN'
modes=$1
shift
"$@"
stty -a >"$modes.part"
mv "$modes.part" "$modes"
EOF_RUN

# Checks the modes FILE written by run.sh and the screen after a program
# ended WAY; MARKER is a line the shell printed before the program.
check_restored() {
  local file=$1 way=$2 marker=$3
  grep -qE '(^| )icanon( |$)' "$file" || fail "no icanon after $way: $(cat "$file")"
  grep -qE '(^| )echo( |$)' "$file" || fail "no echo after $way"
  grep -qE '(^| )isig( |$)' "$file" || fail "no isig after $way"
  wait_for_format '#{alternate_on}' 0 "still on the alternate screen after $way"
  wait_for_format '#{cursor_flag}' 1 "the cursor is hidden after $way"
  screen | grep -qx "$marker" || fail "the shell's screen is not back after $way"
}

# Starts PROGRAM in a shell's pane (through run.sh, so the modes it leaves
# are recorded) and goes past the banner to the main menu.
start_program() {
  start_shell
  type_line "cd \"$work\" && echo BEFORE''-PROGRAM; sh \"$work/run.sh\" \"$work/after.txt\" \"$1\""
  wait_for "Continue with any key"
  keys x
  wait_for "MAIN MENU <LINEFORGE> MANAGER"
}

# From the main menu: quits, and checks that the terminal is given back.
quit_program() {
  keys 7
  wait_for_file "$work/after.txt"
  check_restored "$work/after.txt" "the farewell" BEFORE-PROGRAM
}

# The NEW COPY dialog: NAME typed and accepted, up to the question
# "ALL RIGHT to proceed ?", which the caller answers.
name_new_copy() {
  wait_for "FILE NAME for the NEW COPY >"
  type_line "$1"
  wait_for "Do you ACCEPT FILE NAME"
  keys y
  wait_for "ALL RIGHT to proceed ?"
}

# Sends KEY until a line contains TEXT. For a key wait that first discards
# the keys already typed (WaitForKey): a key sent while its tone sounds is
# lost. KEY must mean nothing to what follows (an extended key such as Down
# is ignored by line input).
press_until() {
  local key=$1 text=$2
  local deadline=$(($(now_ms) + 10000))
  until screen | grep -qF -- "$text"; do
    (($(now_ms) < deadline)) || fail "\"$text\" did not appear after $key"
    keys "$key"
    local next=$(($(now_ms) + 1000))
    until screen | grep -qF -- "$text" || (($(now_ms) >= next)); do sleep 0.01; done
  done
}
