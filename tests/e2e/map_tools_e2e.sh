#!/usr/bin/env bash
# The map editor's land tool on the real program and display, on the sample
# data set, on an X server of its own: screen_view on the editor's new
# 64 x 64 map.
# - the land tool pressed on the map's middle cell, then the real
#   pointer pressed, moved 40 pixels up and released, raises the land round
#   the pressed cell: the saved map's heights differ from a new map's and
#   are highest at that cell;
# - the same drag followed by "undo" leaves the saved map's heights exactly
#   those of a new map;
# - the city tool pressed on a free cell opens the city dialog: Cancel
#   leaves no city, OK keeps one, and the dialog on that city ("city ID")
#   answers "cancelled" when cancelled.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN FVNTOOL_BIN SCREEN_VIEW_BIN

cat >"$work/run.sh" <<'EOS'
prefs_without_hints "$work/home"

# edit NAME [undo]: a new map, the land tool's drag, "undo" when asked, saved as NAME.
edit() {
  n=0
  start_screen_view "$work/home" --editor 64 64 --save "$1"
  wait_for_window $tool "$work/out.txt"
  expect "screen 1"
  if [ "${2:-}" != none ]; then
    # A cell in the middle of the map, on the screen.
    answer=$(ask "map-point 32 32" "^point ")
    [ "$answer" != "point none" ] || fail "cell 32,32 is not on the screen"
    read -r _ px py <<<"$answer"
    answer=$(ask "tool 1" "^tool ")
    [ "${answer#tool 1 }" != "$answer" ] || fail "tool 1 answered '$answer'"
    xdotool mousemove $((wx + px)) $((wy + py))
    answer=$(ask "map-press $px $py" "^press ")
    [ "$answer" = "press 32 32" ] || fail "the press picked '$answer', not cell 32,32"
    echo "$answer" >"$work/$1.cell"
    xdotool mousedown 1 mousemove $((wx + px)) $((wy + py - 20)) mousemove $((wx + px)) $((wy + py - 40)) mouseup 1
    if [ "${2:-}" = undo ]; then
      answer=$(ask "undo" "^undo ")
      [ "${answer#undo undone}" != "$answer" ] || fail "undo answered '$answer'"
    fi
  fi
  quit_screen_view
  grep -q "^saved $1" "$work/out.txt" || fail "$1 was not saved"
}
edit fresh none
edit raised
edit undone undo

# press_city CELL BUTTON: the city tool's press on the cell (X, X) of the
# diagonal nearest the map's middle that is on the screen and not CELL, then
# BUTTON of the dialog; the cell pressed in `pressed`.
press_city() {
  local c
  for c in 32 33 31 34 30 35 29 36 28; do
    [ "$c" != "$1" ] || continue
    answer=$(ask "map-point $c $c" "^point ")
    [ "$answer" != "point none" ] && break
  done
  [ "$answer" != "point none" ] || fail "no cell of the map's middle is on the screen"
  read -r _ px py <<<"$answer"
  answer=$(ask "map-press $px $py" "^press ")
  [ "$answer" = "press $c $c" ] || fail "the press picked '$answer', not cell $c,$c"
  pressed=$c
  where 3406
  where "$2"
  click $((x + w / 2)) $((y + h / 2))
}
n=0
start_screen_view "$work/home" --editor 64 64 --save cities
wait_for_window $tool "$work/out.txt"
expect "screen 1"
answer=$(ask "tool 13" "^tool ")
[ "${answer#tool 13 }" != "$answer" ] || fail "tool 13 answered '$answer'"
press_city - 3406
press_city "$pressed" 3405
ask "tool 0" "^tool " >/dev/null
# The kept city's id: the first that opens the dialog.
for id in 1 2 3 4; do
  lines=$(wc -l <"$work/out.txt")
  echo "city $id" >&3
  got=""
  for _ in $(seq 300); do
    got=$(tail -n +"$((lines + 1))" "$work/out.txt" | grep -m1 -E "^none $id$" || true)
    [ -n "$got" ] && break
    echo "where 3406" >&3
    sleep 0.1
    tail -n +"$((lines + 1))" "$work/out.txt" | grep -q '^at 3406 ' && break
  done
  [ -n "$got" ] || break
done
[ -z "$got" ] || fail "no city opens the dialog"
n=$(wc -l <"$work/out.txt")
where 3406
click $((x + w / 2)) $((y + h / 2))
for _ in $(seq 300); do grep -qE '^(kept|cancelled)$' "$work/out.txt" && break; sleep 0.1; done
answer=$(grep -m1 -E '^(kept|cancelled)$' "$work/out.txt" || true)
[ "$answer" = cancelled ] || fail "the dialog on city 1 answered '$answer'"
quit_screen_view
grep -q "^saved cities" "$work/out.txt" || fail "cities was not saved"
EOS
on_x "$work/run.sh"

heights() {
  (cd "$work/home/.tarn/fvn/games" && printf 'load %s.gm2\nheights %s\n' "$1" "$work/$1.pgm" |
    FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - >/dev/null 2>&1) || fail "$1 was not read back"
}
for name in fresh raised undone; do heights $name; done
cmp -s "$work/fresh.pgm" "$work/raised.pgm" && fail "the drag raised nothing"
# The pressed cell's corners moved.
read -r _ cx cy <"$work/raised.cell"
cell() {
  (cd "$work/home/.tarn/fvn/games" && printf 'load %s.gm2\ncell %s %s\n' "$1" "$cx" "$cy" |
    FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - 2>&1) || fail "$1 was not read back"
}
[ "$(cell fresh)" != "$(cell raised)" ] || fail "the pressed cell $cx,$cy kept its heights"
echo "the land tool's drag raises the land round the pressed cell"
cmp -s "$work/fresh.pgm" "$work/undone.pgm" || fail "undo did not give back the new map's heights"
echo "undo gives back the new map's heights"
cities=$(cd "$work/home/.tarn/fvn/games" && printf 'load cities.gm2\ngrow 1\n' |
  FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - 2>&1 | grep -c '^  city ' || true)
[ "$cities" = 1 ] || fail "$cities cities after a cancelled and a kept dialog, not 1"
echo "the city tool's dialog keeps the city with OK and takes it away with Cancel"
echo "map tools: ok"
