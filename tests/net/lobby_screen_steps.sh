#!/usr/bin/env bash
# The steps of lobby_screen_netns.sh, on two X servers (DISPLAY_A for the
# host A, machine 1; DISPLAY for the client B, machine 2). A control's point
# is its rectangle from "fvntool win show" of the pack; a state is known from
# the captures: a list row is there when its pixels differ from the same
# row of the empty list in "fvntool win view" of the layout.
# Steps:
# 1. A opens multiplayer (page 6, its own address in 3218) and hosts under a
#    typed name, which its preferences keep; B opens multiplayer, finds the session and joins it; both
#    seat lists show two humans.
# 2. a chat line typed on B, then one typed on A, show once each, in order,
#    in both chat lists.
set -euo pipefail
. "$FVN_SOURCE_DIR/tests/e2e/e2e_lib.sh"
DISPLAY_B=$DISPLAY
make_sample "$work/sample"
layout_view setup.win

fail() {
  echo "FAIL: $*"
  for m in A B; do echo "== $m"; cat "$work/out$m.txt" 2>/dev/null || true; done
  [ -z "${LOBBY_KEEP:-}" ] || { mkdir -p "$LOBBY_KEEP" && cp "$work"/*.png "$LOBBY_KEEP/"; } || true
  exit 1
}

declare -A game win wxs wys
# on M: the following X commands go to machine M's server and window.
on() {
  export DISPLAY
  if [ "$1" = A ]; then DISPLAY=$DISPLAY_A; else DISPLAY=$DISPLAY_B; fi
  machine=$1
  window=${win[$1]:-}
  wx=${wxs[$1]:-0}
  wy=${wys[$1]:-0}
}
# start M N: the game of machine M in namespace N, its preferences without
# the hints and the intro, up to its setup screen.
start() {
  on "$1"
  local home=$NETNS_DIR/home$2
  FVN_DATA="$work/sample" prefs_without_hints "$home"
  "$NETNS_DIR/run$2" env HOME="$home" FVN_DATA="$work/sample" "$FVN_BIN" --windowed >"$work/out$1.txt" 2>&1 &
  game[$1]=$!
  wait_for_window "${game[$1]}"
  win[$1]=$window wxs[$1]=$wx wys[$1]=$wy
  xdotool mousemove $((wx + 5)) $((wy + 5))
  for _ in $(seq 60); do
    grab "$work/now$1.png"
    same_outside setup.win "$work/setup.win.png" "$work/now$1.png" && return 0
    kill -0 "${game[$1]}" 2>/dev/null || fail "the game of $1 ended"
    xdotool key space
    sleep 0.5
  done
  fail "the game of $1 shows no setup screen"
}
# press ID: a click at the centre of the setup window's control.
press() {
  local x y w h
  read -r x y w h < <(layout_rect setup.win "$1")
  [ -n "$w" ] || fail "no control $1 in setup.win"
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2)) click 1
  xdotool mousemove $((wx + 5)) $((wy + 5))
}
# row_crop LIST ROW FILE: the row of the list in a new capture, into FILE.
row_crop() {
  local x y w h left top rw rh gap
  read -r x y w h < <(layout_rect setup.win "$1")
  read -r left top rw rh gap rows < <("$FVNTOOL_BIN" win show "$work/sample/data/fvn.pk2" setup.win | awk -v want="$1" '
    /^control / { found = ($3 == want) }
    found { for (i = 1; i < NF; i++) {
        if ($i == "rowsLeft") l = $(i + 1); else if ($i == "rowsTop") t = $(i + 1)
        else if ($i == "rowWidth") rw = $(i + 1); else if ($i == "rowHeight") rh = $(i + 1)
        else if ($i == "rowGap") g = $(i + 1); else if ($i == "visibleRows") n = $(i + 1) } }
    END { print l, t, rw, rh, g, n }')
  [ "$2" -ge 0 ] || set -- "$1" $((rows - 1)) "$3"
  grab "$work/now$machine.png"
  convert "$work/now$machine.png" -crop "${rw}x$rh+$((x + left))+$((y + top + $2 * (rh + gap)))" +repage "$3"
}
# differs A B: whether two pictures differ.
differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" != 0 ]; }
# row_shows LIST ROW [EMPTY]: the row differs from an empty row (EMPTY, else
# the list's last row, which the steps never fill).
row_shows() {
  local empty=${3:-$work/row_empty.png}
  [ -n "${3:-}" ] || row_crop "$1" -1 "$empty"
  row_crop "$1" "$2" "$work/row_now.png"
  differs "$work/row_now.png" "$empty"
}
# until_true WHAT CHECK...: waits up to 60 s for the check.
until_true() {
  local what=$1
  shift
  for _ in $(seq 300); do
    "$@" && return 0
    for m in A B; do [ -z "${game[$m]:-}" ] || kill -0 "${game[$m]}" 2>/dev/null || fail "the game of $m ended"; done
    sleep 0.2
  done
  fail "$what does not come on $machine"
}
control_shows() {  # control_shows ID: its pixels differ from the layout view's
  local x y w h
  read -r x y w h < <(layout_rect setup.win "$1")
  grab "$work/now$machine.png"
  convert "$work/now$machine.png" -crop "${w}x$h+$x+$y" +repage "$work/c_now.png"
  convert "$work/setup.win.png" -crop "${w}x$h+$x+$y" +repage "$work/c_view.png"
  [ "$(compare -metric AE "$work/c_now.png" "$work/c_view.png" null: 2>&1 || true)" != 0 ]
}
no_row() { ! row_shows "$@"; }
# box_shows: the middle of the screen differs from $work/before.png (a box came).
box_shows() {
  grab "$work/now$machine.png"
  convert "$work/now$machine.png" -crop 420x120+302+284 +repage "$work/mid_now.png"
  convert "$work/before.png" -crop 420x120+302+284 +repage "$work/mid_before.png"
  differs "$work/mid_now.png" "$work/mid_before.png"
}

trap 'for m in A B; do [ -z "${game[$m]:-}" ] || kill -9 "${game[$m]}" 2>/dev/null || true; done; rm -rf "$work"' EXIT

step1() {
  start A 1
  start B 2
  on A
  press 3136
  until_true "its own address in 3218" control_shows 3218
  grab "$work/before.png"
  press 3133
  until_true "the name box" box_shows
  # The box's field (at the top of the centred box) takes a click, the typed
  # name in place of the offered one and Enter; then its first button.
  xdotool mousemove $((wx + 512)) $((wy + 316)) click 1
  sleep 0.3
  xdotool key ctrl+u
  xdotool type --delay 50 "Ridgeway Line"
  xdotool key Return
  sleep 0.3
  xdotool mousemove $((wx + 357)) $((wy + 490)) click 1
  until_true "its own seat row" row_shows 3216 0
  local kept
  kept=$(dd if="$NETNS_DIR/home1/.tarn/fvn/fvn_zqc.cfg" bs=1 skip=416 count=28 status=none | tr -d '\0')
  [ "$kept" = "Ridgeway Line" ] || fail "the preferences keep the session name '$kept', not the typed one"
  on B
  press 3136
  until_true "the session in the list" row_shows 3217 0
  no_row 3217 1 || fail "B lists more than one session"
  press 3132
  until_true "the second human in B's seats" row_shows 3216 1
  on A
  until_true "the second human in A's seats" row_shows 3216 1
}

# say M TEXT: machine M types a chat line and sends it with Enter.
say() {
  on "$1"
  press 3224
  xdotool type --delay 50 "$2"
  xdotool key Return
}

step2() {
  # The third row of each chat list as it stands empty.
  for m in A B; do
    on $m
    row_crop 3223 2 "$work/chat_empty$m.png"
  done
  say B "Hello from the client"
  for m in A B; do
    on $m
    until_true "the client's line" row_shows 3223 0 "$work/chat_empty$m.png"
  done
  say A "And from the host"
  for m in A B; do
    on $m
    until_true "the host's line" row_shows 3223 1 "$work/chat_empty$m.png"
    row_crop 3223 0 "$work/first$m.png"
    row_crop 3223 1 "$work/second$m.png"
    differs "$work/first$m.png" "$work/second$m.png" || fail "$m lists the client's line twice"
    ! row_shows 3223 2 "$work/chat_empty$m.png" || fail "$m lists a third chat line"
  done
}

for s in ${LOBBY_STEPS:-1 2}; do "step$s"; done
echo "lobby on screen: steps ${LOBBY_STEPS:-1 2} passed"
