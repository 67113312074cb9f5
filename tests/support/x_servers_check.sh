#!/usr/bin/env bash
# Every test that needs an X server gets it from tests/support/with_xvfb.sh,
# which also gives the media library the environment such tests need: no
# other script or program of the tree starts Xvfb (or xvfb-run) itself.
# usage: x_servers_check.sh SOURCE_DIR   (prints each offending line; status 1)
#        x_servers_check.sh --self-test  (the check finds a planted start)
set -euo pipefail

# Lines that start an X server: the command at a line's or a clause's start,
# or its name as a quoted string (a program's exec); comments aside.
starts() {
  grep -rnE --include='*.sh' --include='*.cpp' --include='*.h' --include='*.cmake' --include='CMakeLists.txt' \
    '(^|[;&|(`]|\b(exec|then|do|else))[[:space:]]*(Xvfb|xvfb-run)([[:space:]]|$)|"(Xvfb|xvfb-run)"' "$@" |
    grep -vE '^[^:]*/tests/support/(with_xvfb|x_servers_check)\.sh:|^[^:]*:[0-9]+:[[:space:]]*(#|//)' || true
}

if [ "${1:-}" = --self-test ]; then
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/tests/support" "$tree/tests/e2e"
  printf 'Xvfb -displayfd 3 :0 &\n' >"$tree/tests/support/with_xvfb.sh"
  printf 'echo Xvfb is started elsewhere\n# (Xvfb at 16 bits)\n' >"$tree/tests/e2e/fine_e2e.sh"
  [ -z "$(starts "$tree")" ] || { echo "FAIL: the check flags with_xvfb.sh or a mention"; exit 1; }
  printf 'set -e\n  exec Xvfb -screen 0 640x480x24 &\n' >"$tree/tests/e2e/own_server_e2e.sh"
  printf 'execlp("Xvfb", "Xvfb", nullptr);\n' >"$tree/tests/e2e/own_server.cpp"
  [ "$(starts "$tree" | wc -l)" -eq 2 ] || { echo "FAIL: a planted server start was not found"; exit 1; }
  echo "the check finds a server started outside with_xvfb.sh"
  exit 0
fi

root=${1:?usage: x_servers_check.sh SOURCE_DIR}
found=$(starts "$root/tests" "$root/tools" "$root/bench" "$root/fuzz")
if [ -n "$found" ]; then
  echo "$found"
  echo "FAIL: start X servers for tests through tests/support/with_xvfb.sh"
  exit 1
fi
echo "every X server of the tests comes from with_xvfb.sh"
