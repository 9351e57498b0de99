#!/usr/bin/env bash
# make bench: our cores beside the standard tools a user would reach for,
# timed as whole processes on the same 200 MB files in one run.
#
#   compare.sh BUILD-DIR
#
# Generates 200 MB of English-like text and of random bytes in a temporary
# directory (in memory when /dev/shm has room), runs each of ours and its
# counterpart alternately (timed by hyperfine, installed with apt-get when
# missing; otherwise by the shell), prints a table of the medians with the
# ratio ours / theirs and our peak resident memory, and deletes the files.
set -euo pipefail

# One processor for the whole comparison, ours and theirs alike: a process
# moved between processors runs slower and less evenly, which swamps the
# ratios. (Every program compared here uses one processor.)
# BENCH_CPU names the processor; otherwise the last one this may run on.
if [ -z "${BENCH_PINNED:-}" ] && command -v taskset >/dev/null && [ "$(nproc)" -gt 1 ]; then
  BENCH_CPU=${BENCH_CPU:-$(taskset -pc $$ | sed 's/.*[ ,-]//')}
  BENCH_NPROC=$(nproc)
  BENCH_PINNED=1
  export BENCH_CPU BENCH_NPROC BENCH_PINNED
  exec taskset -c "$BENCH_CPU" bash "$0" "$@"
fi

build=$(cd "$1" && pwd)
run="$build/bench/lineforge_run"
textgen="$build/bench/textgen"
size=${BENCH_BYTES:-$((200 * 1000 * 1000))}
# The sorter's rows on a larger file too: its time per byte may grow with
# its passes, its memory not at all.
sort_size=${BENCH_SORT_BYTES:-$((1000 * 1000 * 1000))}
runs=${BENCH_RUNS:-5}
export LC_ALL=C

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  missing=()
  command -v hyperfine >/dev/null || missing+=(hyperfine)
  command -v mawk >/dev/null || missing+=(mawk)
  [ -x /usr/bin/time ] || missing+=(time)
  if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null 2>&1 </dev/null || true
  fi
fi

# In memory where there is room (tmpfs), so that both sides are timed on
# their work and not on the disk's write-back; BENCH_DIR overrides.
base=${BENCH_DIR:-}
if [ -z "$base" ] && [ -d /dev/shm ] && [ "$(df -Pk /dev/shm | awk 'NR == 2 {print $4}')" -gt $(((size * 6 + sort_size * 4) / 1024)) ]; then
  base=/dev/shm
fi
work=$(mktemp -d ${base:+-p "$base"})
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "generating $size bytes of text and of random bytes in $work"
"$textgen" text "$size" text.txt
"$textgen" binary "$size" binary.bin
# The word list's text of many distinct words: a quarter of the size, about
# five million words at 200 MB, four in five of them found once.
"$textgen" distinct $((size / 4)) distinct.txt
"$run" make-lists text.txt
# The punctuation corrections of text manipulation mode 4, as far as sed's
# patterns reach, for its row below.
cat >corrections.sed <<'EOF_SED'
# e) runs of blanks after the first visible character become one blank
s/([^ ]) {2,}/\1 /g
# a) no blank before a period mark, "!", "?" or a closing bracket, none
#    after an opening bracket
s/ ([.,;:!?)}]|\])/\1/g
s/([([{]) /\1/g
# f) one period mark: those right after another go
s/([.,;:])[.,;]+/\1/g
# b) a blank after a period mark, "!" or "?" before a word (not before a
#    digit or a closing bracket, not at the line's end)
s/([.,;:!?])([^] .,;:!?)}0-9\r])/\1 \2/g
# d) capitals inside words become small
s/([a-z[\^_`])([A-Z]+)/\1\L\2/g
# c) a capital after a period, or a period and a blank
s/\.( ?)([a-z])/.\1\u\2/g
EOF_SED

# SECONDS one run of a command takes (after PREPARE, which is not timed).
time_once() {
  local prepare=$1 command=$2
  if command -v hyperfine >/dev/null; then
    hyperfine --runs 1 --style none --export-json timing.json ${prepare:+--prepare "$prepare"} "$command" >/dev/null
    grep -o '"mean": *[0-9.e+-]*' timing.json | head -n 1 | sed 's/.*: *//'
  else
    [ -n "$prepare" ] && bash -c "$prepare"
    local start end
    start=$(date +%s.%N)
    bash -c "$command" >/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
  fi
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Peak resident memory of a command, in MiB (GNU time; "n/a" without it).
peak_mib() {
  local prepare=$1 command=$2
  if [ ! -x /usr/bin/time ]; then
    echo "n/a"
    return
  fi
  [ -n "$prepare" ] && bash -c "$prepare"
  /usr/bin/time -f '%M' -o rss.txt bash -c "exec $command" >/dev/null
  echo "$(($(tail -n 1 rss.txt) / 1024))"
}

# The physical floor: the same file copied by dd with 64 KiB blocks, which
# reads and writes every byte and does nothing else. Every row gives its
# time as a multiple of it beside its ratio to its counterpart.
echo "timing: the copy floor" >&2
time_once "" "dd if=text.txt of=floor.out bs=64K status=none" >/dev/null
floor_runs=()
for ((i = 0; i < runs; i++)); do floor_runs+=("$(time_once "" "dd if=text.txt of=floor.out bs=64K status=none")"); done
floor=$(median "${floor_runs[@]}")
rm -f floor.out

rows=()
# compare NAME PREPARE OURS THEIRS GOAL: one warm-up run of each, then $runs
# runs of ours and theirs alternately, so that a drift of the machine falls
# on both alike; the medians, their ratio and our peak memory.
compare() {
  local name=$1 prepare=$2 ours=$3 theirs=$4 goal=$5
  echo "timing: $name" >&2
  time_once "$prepare" "$ours" >/dev/null
  time_once "$prepare" "$theirs" >/dev/null
  local a=() b=()
  for ((i = 0; i < runs; i++)); do
    a+=("$(time_once "$prepare" "$ours")")
    b+=("$(time_once "$prepare" "$theirs")")
  done
  local ma mb mem
  ma=$(median "${a[@]}")
  mb=$(median "${b[@]}")
  mem=$(peak_mib "$prepare" "$ours")
  rows+=("$(printf '%-40s %8.3f %8.3f %7.3f %8s %7.2f %9s' "$name" "$ma" "$mb" "$(awk -v a="$ma" -v b="$mb" 'BEGIN { print a / b }')" "$goal" "$(awk -v a="$ma" -v f="$floor" 'BEGIN { print a / f }')" "$mem")")
}

join_awk='{sub(/\r$/,"")} /^$/{if(p)printf "\r\n"; printf "\r\n"; p=0; next} {if(p && !h) printf " "; if(sub(/-$/,"")) h=1; else h=0; printf "%s", $0; p=1} END{if(p)printf "\r\n"}'

compare "code filter, 3 entries" "" \
  "$run filter 97:120,98:121,99:122 binary.bin out.bin" "tr abc xyz <binary.bin >out2.bin" "<= 0.6"
compare "unformat, default values" "" \
  "$run unformat text.txt out.txt" "mawk '$join_awk' text.txt >out2.txt" "<= 0.5"
compare "spaces to tabs, n 8, m 999" "" \
  "$run tabs 8 999 text.txt out.txt" "unexpand -a text.txt >out2.txt" "<= 0.3"
compare "line modifications 5: trims, tabs, marks" "" \
  "$run lines text.txt out.txt" "sed -e 's/^ *//' -e 's/ *\$//' -e 's/\\t/    /g' text.txt >out2.txt" "<= 0.6"
compare "typed search and replace, 12 pairs" "" \
  "$run replace pairs12.txt text.txt out.txt" "sed -f pairs12.sed text.txt >out2.txt" "<= 0.1"
compare "typed, 12 pairs ranked 89 to 100" "" \
  "$run replace rarer12.txt text.txt out.txt" "sed -f rarer12.sed text.txt >out2.txt" "report"
compare "list search and replace, 100 entries" "" \
  "$run list search100.lst text.txt out.txt" "sed -f search100.sed text.txt >out2.txt" "<= 0.05"
compare "line sorter, distinguishCase 1" "cp text.txt sort.txt" \
  "$run sort 1 sort.txt" "sort -S 16M --parallel=1 text.txt >out2.txt" "<= 0.8"
compare "line sorter, distinguishCase 0" "cp text.txt sort.txt" \
  "$run sort 0 sort.txt" "sort -f -S 16M --parallel=1 text.txt >out2.txt" "<= 1.2"
sort_passes="$size bytes: case distinguished $(cp text.txt sort.txt && "$run" sort 1 sort.txt passes)"
sort_passes+=", folded $(cp text.txt sort.txt && "$run" sort 0 sort.txt passes)"
rm -f sort.txt out2.txt
# The sorter on the larger file (BENCH_SORT_BYTES).
echo "generating $sort_size bytes of text for the sorter" >&2
"$textgen" text "$sort_size" large.txt
sort_label="line sorter, $((sort_size / 1000000)) MB"
compare "$sort_label, distinguishCase 1" "cp large.txt sort.txt" \
  "$run sort 1 sort.txt" "sort -S 16M --parallel=1 large.txt >out2.txt" "scale"
compare "$sort_label, distinguishCase 0" "cp large.txt sort.txt" \
  "$run sort 0 sort.txt" "sort -f -S 16M --parallel=1 large.txt >out2.txt" "scale"
sort_passes+="; $sort_size bytes: case distinguished $(cp large.txt sort.txt && "$run" sort 1 sort.txt passes)"
sort_passes+=", folded $(cp large.txt sort.txt && "$run" sort 0 sort.txt passes)"
rm -f large.txt sort.txt out2.txt
compare "word list A: extract, sort, count, list" "" \
  "$run words A text.txt words.out" "tr -cs 'A-Za-z' '\\n' <text.txt | sort | uniq -c >out2.txt" "<= 0.35"
compare "word list B (binary), words of 3 or more" "" \
  "$run words B binary.bin words.out" "tr -cs 'A-Za-z' '\\n' <binary.bin | sort | uniq -c >out2.txt" "<= 0.35"
distinct_words=$(tr -cs 'A-Za-z' '\n' <distinct.txt | wc -l | awk '{ printf "%.1fM", $1 / 1e6 }')
compare "word list, $distinct_words words, most distinct" "" \
  "$run words A distinct.txt words.out" "tr -cs 'A-Za-z' '\\n' <distinct.txt | sort | uniq -c >out2.txt" "<= 0.5"
compare "text manipulation 2, special characters" "" \
  "$run manipulate 2 s text.txt out.txt" "tr a-z A-Z <text.txt >out2.txt" "<= 0.6"
compare "text manipulation 4, punctuation" "" \
  "$run manipulate 4 - text.txt out.txt" "sed -E -f corrections.sed text.txt >out2.txt" "<= 0.5"
# The output module's goal is also at most 3 times the copy floor.
compare "file output, numbers, wrapped at 80" "" \
  "$run output text.txt out.txt" "fold -s -w 80 text.txt >out2.txt" "<= 0.6"
compare "output counting pass, numbers, at 80" "" \
  "$run output-count text.txt" "fold -s -w 80 text.txt >out2.txt" "report"
compare "unformat dialogue, scripted terminal" "" \
  "$run unformat-dialogue text.txt out.txt" "$run unformat text.txt out2.txt" "<= 1.1"
compare "lineforge unformat, command line" "" \
  "$build/lineforge unformat text.txt out.txt" "$run unformat text.txt out2.txt" "<= 1.02"
compare "lineforge words A, command line" "" \
  "$build/lineforge words --case --no-line-numbers --minimum-length 1 --no-statistics text.txt words.out" \
  "$run words A text.txt words2.out" "<= 1.02"

# The character-level byte filters beside tr deleting the codes below 32 but
# 9, 10 and 13, on the file each is meant for. Goal: ratio at most 0.6 and
# at most 1.5 times the copy floor ("0.6/1.5x").
tr_controls="tr -d '\000-\010\013\014\016-\037'"
compare "printer-code eliminator, as tr" "" \
  "$run eliminate binary.bin out.bin" "$tr_controls <binary.bin >out2.bin" "0.6/1.5x"
compare "readable-text extractor, default values" "" \
  "$run extract binary.bin out.bin" "$tr_controls <binary.bin >out2.bin" "0.6/1.5x"
compare "consecutive-character limiter, all 2" "" \
  "$run limit 2 binary.bin out.bin" "$tr_controls <binary.bin >out2.bin" "0.6/1.5x"
compare "bracket checker, text" "" \
  "$run brackets text.txt" "$tr_controls <text.txt >out2.txt" "0.6/1.5x"
compare "equal-length replacer, nothing replaced" "" \
  "$run patch text.txt out.txt" "$tr_controls <text.txt >out2.txt" "0.6/1.5x"

# A file that is one line of the whole size may take the line twice and 32 MiB.
echo "timing: memory for one line of $size bytes" >&2
tr -d '\r\n' <text.txt >oneline.txt
line_typed=$(peak_mib "" "$run replace pairs12.txt oneline.txt out.txt")
line_list=$(peak_mib "" "$run list search100.lst oneline.txt out.txt")
# Each line modification (function 6 with its table), and the bracket checker.
line_edits=""
for function in 1 2 3 4 5 6; do
  line_edits+="${line_edits:+ }$function:$(peak_mib "" "$run lines $function oneline.txt out.txt")"
done
line_brackets=$(peak_mib "" "$run brackets oneline.txt")
line_punctuation=$(peak_mib "" "$run manipulate 4 t oneline.txt out.txt")
line_output=$(peak_mib "" "$run output oneline.txt out.txt")
# Through the dialogue, with a replacement longer than its search string,
# so that the line outgrows its first room.
line_dialogue=$(peak_mib "" "$run replace-dialogue $(head -n 1 pairs12.txt | cut -f 1) '<REPLACED>' oneline.txt out.txt")
line_unformat=$(peak_mib "" "$run unformat oneline.txt out.txt")
line_tabs=$(peak_mib "" "$run tabs 8 999 oneline.txt out.txt")
# The typed dialogue again, with its unformat step before the search.
line_step=$(peak_mib "" "$run replace-dialogue-unformat $(head -n 1 pairs12.txt | cut -f 1) '<REPLACED>' oneline.txt step.txt out.txt")
rm -f oneline.txt STEP.TXT out.txt.TBL
# The word list on one word of the whole size: the text with every byte
# that is not a letter made one.
tr -c 'A-Za-z' 'x' <text.txt >oneword.txt
word_list=$(peak_mib "" "$run words A oneword.txt words.out")
rm -f oneword.txt

echo
echo "nproc: ${BENCH_NPROC:-$(nproc)}   pinned to processor: ${BENCH_CPU:-none}   file: $size bytes   runs: $runs"
printf '%-40s %8s %8s %7s %8s %7s %9s\n' "ours vs counterpart" "ours s" "theirs s" "ratio" "goal" "floor x" "peak MiB"
printf '%-40s %8.3f %8s %7s %8s %7.2f %9s\n' "copy floor: dd bs=64K" "$floor" "" "" "" 1 ""
printf '%s\n' "${rows[@]}"
echo "line sorter passes, $sort_passes"
echo "one line of $size bytes, peak MiB (each at most 32): typed $line_typed, list $line_list, typed dialogue (longer replacement) $line_dialogue, typed dialogue with its unformat step $line_step; unformat $line_unformat, spaces to tabs $line_tabs; line modifications by function $line_edits; bracket checker $line_brackets; text manipulation 4, trimmed $line_punctuation; file output $line_output"
echo "one word of $size bytes, peak MiB: word list $word_list (at most 32)"
