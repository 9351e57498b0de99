#!/usr/bin/env bash
# Runs terminal_probe in a real terminal (tmux at 80x25) and checks what the
# screen shows: the box characters and colours, the codes of keys in the
# byte forms of several terminal families, a prompt lone Esc, pasted text,
# the Esc checkpoint, and a terminal back to normal after the program ends
# or is killed with SIGTERM.
#
#   terminal_probe_test.sh PATH-TO-terminal_probe
#
# Exit status 77 (skipped) when tmux is missing.
set -euo pipefail

probe=$1
. "$(dirname "$0")/harness.sh"

start_shell

# Quotes split the marker in the typed line, so only the output matches.
type_line "echo BEFORE''-PROBE; sh \"$work/run.sh\" \"$work/after-end.txt\" \"$probe\""
wait_for "LINEFORGE terminal probe"

# ---- The frame: box characters, all 25 rows, colours -------------------------
[ "$(row 1)" = "╔══════════════════════════ LINEFORGE terminal probe ══════════════════════════╗" ] ||
  fail "top row of the box: $(row 1)"
[ "$(row 2)" = "║$(printf '%78s' '')║" ] || fail "second row of the box: $(row 2)"
[ "$(row 25)" = "╚$(printf '═%.0s' {1..78})╝" ] ||
  fail "bottom row of the box (drawing the last cell must not scroll): $(row 25)"
wait_for_format '#{alternate_on}' 1 "the probe is not on the alternate screen"
colours=$(tm capture-pane -p -e -t "$pane" | sed -n 1p)
case "$colours" in
  *$'\e[93m'*$'\e[44m'*"╔"*) ;;
  *) fail "the border is not yellow on blue: $(printf '%q' "${colours:0:40}")" ;;
esac
case "$colours" in
  *$'\e[97m'*$'\e[41m'" LINEFORGE"*) ;;
  *) fail "the title is not bright white on red" ;;
esac

# ---- Keys ---------------------------------------------------------------------
# check_key EXPECTED KEYS...: sends the keys, waits for "Last: EXPECTED".
check_key() {
  local expected=$1
  shift
  tm send-keys -t "$pane" "$@"
  wait_for "Last: $expected " 5
}

check_key "0 72" Up
check_key "0 81" NPage
check_key "97" a
check_key "0 59" -H 1b 5b 5b 41         # F1 of the Linux console
check_key "0 60" -H 1b 4f 51            # F2 of xterm
check_key "0 71" -H 1b 5b 37 7e         # Home of rxvt
check_key "0 79" -H 1b 5b 34 7e         # End of the Linux console and tmux
check_key "0 115" -H 1b 5b 31 3b 35 44  # Ctrl+Left of xterm
check_key "0 30" -H 1b 61               # Alt+A
check_key "132" -H c3 a4                # ä, typed as UTF-8
check_key "8" BSpace
check_key "13" Enter
# An unknown sequence is swallowed whole: the next key shows, no Esc before it.
check_key "98" -H 1b 5b 39 39 7e 62
case "$(row 5)" in
  *ESC*) fail "an Esc leaked: $(row 5)" ;;
esac

# A lone Esc shows at once (the decoder waits 25 ms for a follower).
start=$(now_ms)
tm send-keys -t "$pane" Escape
wait_for "Last: ESC " 5
took=$(($(now_ms) - start))
echo "a lone Esc took ${took} ms to show"
((took < 1000)) || fail "a lone Esc took ${took} ms"

# Pasted text arrives as characters, never as Esc.
check_key "99" c
tm set-buffer -b probe-paste "xyz"
tm paste-buffer -p -b probe-paste -t "$pane"
wait_for "Last: 122 " 5
case "$(row 5)" in
  *"99 | 120 | 121 | 122"*) ;;
  *) fail "pasted text did not arrive as three characters: $(row 5)" ;;
esac

# The Esc checkpoint fires while the program works.
tm send-keys -t "$pane" w
wait_for "Working" 5
tm send-keys -t "$pane" Escape
wait_for "Checkpoint" 5

# ---- The end: the terminal is back to normal ---------------------------------
tm send-keys -t "$pane" q
wait_for_file "$work/after-end.txt"
check_restored "$work/after-end.txt" "the normal end" BEFORE-PROBE
screen | grep -qF "LINEFORGE terminal probe" && fail "the probe's screen is still shown after the normal end"

# ---- Ctrl+Z gives the shell a normal terminal; fg takes it back and repaints --
# Started by the shell itself, so the shell reports the stop only once the
# probe has stopped.
type_line "\"$probe\""
wait_for "Ready"
check_key "0 72" Up
tm send-keys -t "$pane" C-z
wait_for "Stopped" 5
wait_for_format '#{alternate_on}' 0 "still on the alternate screen while stopped"
type_line "stty -a >\"$work/stopped.txt\"; fg"
wait_for "LINEFORGE terminal probe" 5
grep -qE '(^| )icanon( |$)' "$work/stopped.txt" || fail "no icanon while stopped"
wait_for "Last: 0 72 " 5  # the whole frame is back
check_key "0 73" PPage    # and raw mode with it
tm send-keys -t "$pane" q
wait_for_format '#{alternate_on}' 0 "still on the alternate screen after Ctrl+Z, fg and q"

type_line "sh \"$work/run.sh\" \"$work/after-kill.txt\" \"$probe\" --sleep"
wait_for "Sleeping"
pid=$(screen | grep -oE 'pid [0-9]+' | head -n 1 | cut -d' ' -f2)
[ -n "$pid" ] || fail "no pid on the screen"
kill -TERM "$pid"
wait_for_file "$work/after-kill.txt"
check_restored "$work/after-kill.txt" "SIGTERM" BEFORE-PROBE

echo "PASS"
