#!/usr/bin/env bash
# The pop-ups of trains, companies and car types on the real program and
# display: screen_view on the screens' fixture game, mode 1, paused.
# - after "list 1", a right button held on the first train row shows the
#   train's pop-up with its title "Train 1" (the fixture's trains carry no
#   names, so text 200 names them by their number in their company), drawn
#   as "fvntool font render" draws it, above its consist;
# - after "list 3", a right button held on the first company row shows the
#   company's pop-up with its logo;
# - "cartype 0" (the engine of the fixture's trains) shows the sheet
#   with the model's name, and a key closes it;
# each box goes on release or the key, and the screen outside the map view
# is as before.
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN

# The texts as the boxes' fonts draw them, cut to their ink.
text_ink train "Train 1"
text_ink model "Steam engine of 1829"

cat >"$work/run.sh" <<'EOS'
# gone ID: waits up to 10 s until control ID no longer shows.
gone() {
  for _ in $(seq 100); do
    [ "$(ask "where $1" "^(at|none) $1( |$)")" = "none $1" ] && return 0
    sleep 0.1
  done
  return 1
}
# box_shows NAME: the help box (101) shows the ink NAME within 5 s.
box_shows() {
  local box
  box=$(shown 101)
  [ "${box%% *}" = at ] || fail "no box came"
  read -r _ _ bx by bw bh <<<"$box"
  for _ in $(seq 50); do
    grab_box "$bx" "$by" "$bw" "$bh" "$work/box.png"
    shows_ink "$work/box.png" "$1" && return 0
    sleep 0.1
  done
  cp "$work/box.png" "$work/box_without_$1.png"
  return 1
}
# as_before BEFORE: the screen comes back to BEFORE outside the view.
as_before() {
  for _ in $(seq 50); do
    grab "$work/after.png"
    outside_view "$1" "$work/after.png" && return 0
    sleep 0.1
  done
  fail "after the box the screen outside the map view differs from before"
}
# on_row LIST: the pointer on the middle of the first row of list control LIST.
on_row() {
  read -r _ _ lx ly lw lh < <(ask "where $1" "^at $1 ")
  xdotool mousemove $((wx + lx + lw / 2)) $((wy + ly + 12))
}
# train_box: a right button held on the train row shows the train's title
# and its consist; the release takes the box away.
train_box() {
  xdotool mousedown 3
  box_shows train || fail "the train's pop-up does not show its title Train 1"
  # Its consist: the cars' pictures bring colours a text box does not have.
  colours=$(convert "$work/box.png" -format %k info:)
  [ "$colours" -gt 4 ] || fail "the train's pop-up shows no consist (only $colours colours)"
  xdotool mouseup 3
  gone 101 || fail "the train's pop-up stays after the release"
}

start_screen_view "$work/home" --game fixture --mode 1
wait_for_window $tool "$work/out.txt"
xdotool key Pause
read -r _ _ vx vy vw vh < <(ask "where 253" "^at 253 ")

# 1. The train's pop-up. The first box lets the paused screen's fields
# catch up; the second is compared.
ask "list 1" "^list " | grep -qx "list 1" || fail "the list panel does not show the trains"
on_row 317
train_box
settled_outside_view "$work/before.png"
train_box
as_before "$work/before.png"
echo "a right button held on the train row shows Train 1 and its consist; the release takes it away"

# 2. The company's pop-up: its logo over the box's plain ground.
ask "list 3" "^list " | grep -qx "list 3" || fail "the list panel does not show the companies"
on_row 321
settled_outside_view "$work/before.png"
xdotool mousedown 3
box=$(shown 101)
[ "${box%% *}" = at ] || fail "no pop-up came on the company row"
read -r _ _ bx by bw bh <<<"$box"
grab_box "$bx" "$((by + 16))" "$bw" 110 "$work/logo.png"
colours=$(convert "$work/logo.png" -format %k info:)
[ "$colours" -gt 4 ] || fail "the company's pop-up shows no logo (only $colours colours)"
xdotool mouseup 3
gone 101 || fail "the company's pop-up stays after the release"
as_before "$work/before.png"
echo "a right button held on the company row shows its pop-up with the logo; the release takes it away"

# 3. The engine's sheet, closed by a key.
settled_outside_view "$work/before.png"
echo "cartype 0" >&3
box_shows model || fail "the engine's sheet does not show the model's name"
xdotool key Return
for _ in $(seq 100); do grep -q "^cartype " "$work/out.txt" && break; sleep 0.1; done
grep -q "^cartype " "$work/out.txt" || fail "a key does not close the engine's sheet"
gone 101 || fail "the engine's sheet stays after the key"
as_before "$work/before.png"
echo "cartype 0 shows the sheet with the model's name; a key takes it away"
quit_screen_view
EOS
on_x "$work/run.sh"
