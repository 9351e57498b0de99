#!/usr/bin/env bash
# The program's own arguments: --help and --version print and end, an
# unknown option or module is a usage error, and without arguments standard
# input that is not a terminal is refused.
#
#   command_line_test.sh PATH-TO-lineforge
set -uo pipefail

program=$1
fail() {
  echo "FAIL: $*"
  exit 1
}

out=$("$program" --help </dev/null) || fail "--help exited with $?"
[[ $out == *"Usage: lineforge"*"LINEFORGE_PRINTER"* ]] || fail "--help printed: $out"

out=$("$program" --version </dev/null) || fail "--version exited with $?"
[[ $out == "lineforge "[0-9]* ]] || fail "--version printed: $out"

err=$("$program" --bogus </dev/null 2>&1 >/dev/null)
status=$?
((status == 2)) || fail "an unknown option exited with $status"
[[ $err == *"unknown option --bogus"*"Usage: lineforge MODULE"* ]] || fail "an unknown option printed: $err"

err=$("$program" bogus </dev/null 2>&1 >/dev/null)
status=$?
((status == 2)) || fail "an unknown module exited with $status"
[[ $err == *"unknown module bogus"* ]] || fail "an unknown module printed: $err"

err=$("$program" </dev/null 2>&1 >/dev/null)
status=$?
((status == 2)) || fail "standard input that is not a terminal exited with $status"
[[ $err == *"not a terminal"* ]] || fail "standard input that is not a terminal printed: $err"
[ "$(printf '%s' "$err" | wc -l)" -eq 0 ] || fail "the refusal is more than one line: $err"

echo "PASS"
