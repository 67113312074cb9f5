# Helpers for the end-to-end scripts: a temporary working folder (removed on
# exit, made current), failing with a message, and running a command that
# must end with a given status (its output kept in out.txt and err.txt).
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }
expect_status() {  # expect_status STATUS COMMAND...
  local want=$1; shift
  set +e; "$@" >out.txt 2>err.txt; local got=$?; set -e
  [ "$got" -eq "$want" ] || { cat out.txt err.txt; fail "'$*' gave status $got, not $want"; }
}
