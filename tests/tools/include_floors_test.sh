#!/usr/bin/env bash
# The include check itself: it passes on a copy of the tree, fails with the
# file and line of an upward include planted in it (also of a header beside
# the service headers the table names), and reads the table's
# forms (a folder, one header of a folder, "*") as the table says.
#   include_floors_test.sh SOURCE_DIR
set -euo pipefail
src=$1
check=$src/tools/scripts/check_includes.sh
table=$src/tools/scripts/include_floors.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# Expects the check of a tree to end with the status and print exactly the lines.
expect() {
  local tree=$1 status=$2 want=$3 got rc=0
  got=$("$check" --table "$4" "$tree") || rc=$?
  [ "$rc" = "$status" ] || fail "status $rc, expected $status; output: $got"
  [ "$got" = "$want" ] || fail "output: '$got', expected: '$want'"
}

# A copy of the tree's sources passes; one upward include planted in the
# storage layer fails with its file and line.
tree=$work/tree
mkdir -p "$tree"
(cd "$src" && find . -path ./build -prune -o -path ./.git -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 cp --parents -t "$tree")
expect "$tree" 0 "" "$table"
line=$(($(wc -l <"$tree/engine/record_pool.cpp") + 1))
echo '#include "net/session.h"' >>"$tree/engine/record_pool.cpp"
expect "$tree" 1 "engine/record_pool.cpp:$line: engine/ may not include net/session.h (the table has no \"engine -> net\")" "$table"
cp "$src/engine/record_pool.cpp" "$tree/engine/record_pool.cpp"

# Where the table names a higher floor's service headers, any other header
# of that floor fails, also one that a named header itself includes.
while read -r file header; do
  cp "$tree/$file" "$work/kept"
  line=$(($(wc -l <"$tree/$file") + 1))
  echo "#include \"$header\"" >>"$tree/$file"
  expect "$tree" 1 "$file:$line: ${file%%/*}/ may not include $header (the table names the headers of ${header%%/*}/ it may include)" "$table"
  cp "$work/kept" "$tree/$file"
done <<'CASES'
sim/ai_company.cpp screens/screen_manager.h
world/city.cpp scenario/events.h
world/city.cpp net/setup_screen.h
gui/control.cpp world/city.h
mapview/map_renderer.cpp screens/screen_manager.h
CASES
expect "$tree" 0 "" "$table"

# The table's forms, on a small tree of its own.
mini=$work/mini
mkdir -p "$mini"/{include,engine,gui,sim,mapview,tests}
touch "$mini/include/types.h" "$mini/engine/core.h" "$mini/engine/local.h" "$mini/mapview/map_services.h" \
  "$mini/mapview/viewport.h" "$mini/gui/window.h"
printf '#include "types.h"\n#include "local.h"\n#include <vector>\n#include "generated.h"\n' >"$mini/engine/core.cpp"
printf '#include "engine/core.h"\n#include "mapview/map_services.h"\n' >"$mini/sim/ok.cpp"
printf '#include "gui/window.h"\n#include "mapview/viewport.h"\n' >"$mini/tests/anything_test.cpp"
cat >"$mini/table.txt" <<'TABLE'
# a comment, then the forms
sim -> engine
sim -> mapview/map_services.h
tests -> *
TABLE
expect "$mini" 0 "" "$mini/table.txt"
printf '#include "engine/core.h"\n  #  include "mapview/viewport.h"\n#include "gui/window.h"\n' >"$mini/sim/bad.cpp"
expect "$mini" 1 "sim/bad.cpp:2: sim/ may not include mapview/viewport.h (the table names the headers of mapview/ it may include)
sim/bad.cpp:3: sim/ may not include gui/window.h (the table has no \"sim -> gui\")" "$mini/table.txt"
echo 'sim => gui' >>"$mini/table.txt"
expect "$mini" 2 "" "$mini/table.txt" 2>/dev/null
echo "ok"
