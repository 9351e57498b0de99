#!/usr/bin/env bash
# make fuzz: every libFuzzer target for a bounded time, from its seed corpus.
#
#   run.sh FUZZ-BUILD-DIR [SECONDS]   (SECONDS per target, 60 unless given)
#
# Each target works on a copy of its seeds under the build directory (the
# corpus in the tree stays as it is) and leaves any crashing input there, in
# artifacts/<target>/. Prints a table of seconds, executions and crashes; the
# exit status is 1 when a target failed.
set -uo pipefail

build=$(cd "$1" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
# The targets read and write their files in a scratch directory: in memory
# where there is room.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
failed=0
rows=()
for seeds in "$here"/corpus/*/; do
  target=$(basename "$seeds")
  binary="$build/fuzz/$target"
  [ -x "$binary" ] || { echo "missing: $binary"; exit 2; }
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  cp -n "$seeds"* "$corpus"/ 2>/dev/null || true
  log="$build/$target.log"
  echo "fuzzing $target for $seconds s" >&2
  "$binary" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  crashes=$(find "$artifacts" -type f | wc -l)
  if [ "$status" -ne 0 ]; then
    failed=1
    grep -m 3 -E 'fuzz check failed|ERROR: |runtime error' "$log" >&2
  fi
  rows+=("$(printf '%-26s %8s %12s %8s %s' "$target" "$seconds" "${runs:-?}" "$crashes" "$([ "$status" -eq 0 ] && echo ok || echo "FAILED, see $log")")")
done
printf '%-26s %8s %12s %8s %s\n' target seconds executions crashes result
printf '%s\n' "${rows[@]}"
exit "$failed"
