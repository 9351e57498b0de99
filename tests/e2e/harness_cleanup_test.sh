#!/usr/bin/env bash
# The end-to-end harness leaves nothing behind: once a script that started
# its tmux server has ended, that server is gone and so is its socket file,
# whether the script passed or failed.
#
# Exit status 77 (skipped) when tmux is missing.
set -euo pipefail

if ! command -v tmux >/dev/null; then
  echo "tmux is not installed: skipped"
  exit 77
fi
harness="$(dirname "$0")/harness.sh"

for ending in "exit 0" "fail on purpose"; do
  # The script prints its server's socket and process id, then ends.
  output=$(bash -c 'set -euo pipefail; . "$1"; start_shell; tm display -p "#{socket_path} #{pid}"; '"$ending" \
    _ "$harness" 2>/dev/null) || true
  found=${output%%$'\n'*}
  socket=${found% *}
  pid=${found##* }
  [[ -n "$socket" && "$pid" =~ ^[0-9]+$ ]] || { echo "FAIL ($ending): no server was started: $found"; exit 1; }
  [ ! -e "$socket" ] || { echo "FAIL ($ending): the socket $socket is left behind"; exit 1; }
  for _ in $(seq 500); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL ($ending): the tmux server $pid still runs"
    exit 1
  fi
done
echo "PASS"
