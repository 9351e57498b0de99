# Shared by the scripts that run the program from a shell, without a
# terminal: sets $program (the path given as the first argument, made
# absolute) and works in a temporary directory of its own, removed on exit.
# Source it after `set -uo pipefail`.

program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() {
  echo "FAIL: $*"
  exit 1
}
