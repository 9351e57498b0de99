#!/usr/bin/env bash
# make fuzz: every libFuzzer target for a bounded time, from its seed corpus,
# several at once.
#
#   run.sh FUZZ-BUILD-DIR [SECONDS [TARGET...]]
#
# SECONDS per target, 60 unless given; the targets named, or all of them.
# FUZZ_JOBS targets run at the same time (half the processors unless set);
# a target is one process, busy on one processor.
#
# Each target works on a copy of its seeds under the build directory (the
# corpus in the tree stays as it is) and leaves any crashing input there, in
# artifacts/<target>/. Prints a table of seconds, executions and crashes (the
# inputs this run left); the exit status is 1 when a target failed.
set -uo pipefail

build=$(cd "$1" && pwd)
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
here=$(cd "$(dirname "$0")" && pwd)
processors=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)
jobs=${FUZZ_JOBS:-$((processors / 2))}
[ "$jobs" -ge 1 ] 2>/dev/null || jobs=1
# The targets read and write their files in a scratch directory: in memory
# where there is room.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$here"/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi
for target in "${targets[@]}"; do
  [ -d "$here/corpus/$target" ] || { echo "no seed corpus: $here/corpus/$target"; exit 2; }
  [ -x "$build/fuzz/$target" ] || { echo "missing: $build/fuzz/$target"; exit 2; }
done

rows="$build/fuzz-rows"
rm -rf "$rows"
mkdir -p "$rows"
touch "$rows/started"  # crashes are the artifacts newer than this

# One target: its row of the table, and a status file of its own.
fuzz_one() {
  local target=$1
  local corpus="$build/corpus/$target" artifacts="$build/artifacts/$target" log="$build/$target.log"
  mkdir -p "$corpus" "$artifacts"
  cp -n "$here/corpus/$target/"* "$corpus"/ 2>/dev/null || true
  echo "fuzzing $target for $seconds s" >&2
  local started=$SECONDS
  "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" >"$log" 2>&1
  local status=$?
  local took=$((SECONDS - started))
  local runs crashes result=ok
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  crashes=$(find "$artifacts" -type f -newer "$rows/started" | wc -l)
  if [ "$status" -ne 0 ]; then
    result="FAILED, see $log"
    grep -m 3 -E 'fuzz check failed|ERROR: |runtime error' "$log" | sed "s/^/$target: /" >&2
  fi
  printf '%-30s %8s %12s %8s %s\n' "$target" "$took" "${runs:-?}" "$crashes" "$result" >"$rows/$target"
  echo "$status" >"$rows/$target.status"
}

running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
wait

failed=0
printf '%-30s %8s %12s %8s %s\n' target seconds executions crashes result
for target in "${targets[@]}"; do
  if [ -f "$rows/$target.status" ]; then
    cat "$rows/$target"
    [ "$(cat "$rows/$target.status")" -eq 0 ] || failed=1
  else
    printf '%-30s %8s %12s %8s %s\n' "$target" ? ? ? "FAILED, did not finish"
    failed=1
  fi
done
exit "$failed"
