#!/usr/bin/env bash
# The steps of lobby_screen_netns.sh, on two X servers (DISPLAY_A for the
# host A, machine 1; DISPLAY for the client B, machine 2). A control's point
# is its rectangle from "fvntool win show" of the pack; a state is known from
# the captures: a list row is there when it holds ink, pixels much brighter
# or darker than an empty row of the list.
# Steps:
# 1. A opens multiplayer (page 6, its own address in 3218) and hosts under a
#    typed name, which its preferences keep; B types its player's name into
#    the profile field, which its preferences keep, opens multiplayer, finds
#    the session and joins it; both seat lists show two humans, A's with B's
#    name.
# 2. a chat line typed on B, then one typed on A, show once each, in order,
#    in both chat lists.
# 3. A chooses the four-human scenario (only A holds it) and both show its
#    title; each presses its own ready mark and both seat lists show both marks.
# 4. A starts: both show the game's main screen.
# 5. two game months go by on both (the date field changes twice) and
#    neither prints a synch error or a bad, refused or dropped packet.
# 6. B's window is closed: B asks whether to quit (text 358), "y" answers
#    it, B ends with status 0 and A shows a box that names B's player as
#    the one who left (text 2319).
# 7. two new games: while B's quick join finds nothing its status line
#    shows a text ("Press Escape to stop waiting."), and Escape goes back to
#    the connection choice; then A's quick host and B's quick join meet
#    without typing.
set -euo pipefail
. "$FVN_SOURCE_DIR/tests/e2e/e2e_lib.sh"
DISPLAY_B=$DISPLAY
make_sample "$work/sample"
layout_view setup.win
layout_view mainwin.win

fail() {
  echo "FAIL: $*"
  local status
  for m in A B; do
    echo "== $m"
    cat "$work/out$m.txt" 2>/dev/null || true
    if [ -n "${game[$m]:-}" ] && ! kill -0 "${game[$m]}" 2>/dev/null; then
      status=0
      wait "${game[$m]}" || status=$?
      echo "(ended with status $status)"
    fi
  done
  [ -z "${LOBBY_KEEP:-}" ] || { mkdir -p "$LOBBY_KEEP" && cp "$work"/*.png "$LOBBY_KEEP/"; } || true
  exit 1
}

declare -A game win wxs wys
# The name B's player types into its profile.
b_name="Hannah Brook"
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
  # The splash ends by itself after five seconds. (A key sent while the
  # display library replaces the window it just opened fails on the old
  # window.)
  local limit=$((SECONDS + 240))
  until grab "$work/now$1.png" && same_outside setup.win "$work/setup.win.png" "$work/now$1.png"; do
    kill -0 "${game[$1]}" 2>/dev/null || fail "the game of $1 ended"
    [ $SECONDS -lt $limit ] || fail "the game of $1 shows no setup screen"
    sleep 0.2
  done
}
# press ID: a click at the centre of the setup window's control.
press() {
  local x y w h
  read -r x y w h < <(layout_rect setup.win "$1")
  [ -n "$w" ] || fail "no control $1 in setup.win"
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2)) click 1
  xdotool mousemove $((wx + 5)) $((wy + 5))
}
# list_rows LIST: "LEFT TOP WIDTH HEIGHT GAP ROWS" of the list's rows in its rectangle.
list_rows() {
  layout_text setup.win | awk -v want="$1" '
    /^control / { if (found) exit; found = ($3 == want) }
    found { for (i = 1; i < NF; i++) {
        if ($i == "rowsLeft") l = $(i + 1); else if ($i == "rowsTop") t = $(i + 1)
        else if ($i == "rowWidth") rw = $(i + 1); else if ($i == "rowHeight") rh = $(i + 1)
        else if ($i == "rowGap") g = $(i + 1); else if ($i == "visibleRows") n = $(i + 1) } }
    END { print l, t, rw, rh, g, n }'
}
# list_crop LIST WHAT [ROW] FILE: a part of the list in a new capture, into
# FILE: WHAT "row" is row ROW, "ground" the bare ground at the list's left,
# beside its rows (rowsLeft wide, as high as the list).
list_crop() {
  local x y w h left top rw rh gap rows geometry
  read -r x y w h < <(layout_rect setup.win "$1")
  read -r left top rw rh gap rows < <(list_rows "$1")
  if [ "$2" = row ]; then
    geometry="${rw}x$rh+$((x + left))+$((y + top + $3 * (rh + gap)))"
    shift
  else
    geometry="${left}x$h+$x+$y"
  fi
  grab "$work/now$machine.png"
  convert "$work/now$machine.png" -crop "$geometry" +repage "$3"
}
# row_crop LIST ROW FILE: the row of the list in a new capture, into FILE.
row_crop() { list_crop "$1" row "$2" "$3"; }
# differs A B: whether two pictures differ.
differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" != 0 ]; }
# ink_mask PICTURE EMPTY OUT: white where PICTURE is well outside the
# brightness range of EMPTY, a picture of the bare ground, else black. The
# lists stand on a grained ground, so no two empty rows are alike pixel for
# pixel, but the ink of their rows is much brighter or darker than it.
ink_mask() {
  local low high
  read -r low high < <(convert "$2" -colorspace Gray -format '%[fx:minima] %[fx:maxima]\n' info:)
  convert "$1" -colorspace Gray -fx "u < $low - 0.1 || u > $high + 0.1" "$3"
}
# inked MASK: the mask (ink_mask) holds a few pixels of ink.
inked() { [ "$(convert "$1" -format '%[fx:int(mean * w * h + 0.5)]' info:)" -ge 4 ]; }
# ground_crop LIST FILE: the bare ground at the list's left, beside its rows
# (rowsLeft wide, as high as the list), in a new capture, into FILE.
ground_crop() { list_crop "$1" ground "$2"; }
# row_shows LIST ROW [EMPTY]: the row holds ink against an empty row (EMPTY,
# else the bare ground beside the list's rows, which may all be filled).
row_shows() {
  local empty=${3:-$work/row_empty.png}
  [ -n "${3:-}" ] || ground_crop "$1" "$empty"
  row_crop "$1" "$2" "$work/row_now.png"
  ink_mask "$work/row_now.png" "$empty" "$work/row_ink.png"
  inked "$work/row_ink.png"
}
# alive: fails when a game that runs has ended.
alive() {
  for m in A B; do [ -z "${game[$m]:-}" ] || kill -0 "${game[$m]}" 2>/dev/null || fail "the game of $m ended"; done
}
# until_true WHAT CHECK...: waits up to four minutes for the check.
until_true() {
  local what=$1 limit=$((SECONDS + 240))
  shift
  until "$@"; do
    alive
    [ $SECONDS -lt $limit ] || fail "$what does not come on $machine"
    sleep 0.2
  done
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
# control_ink ID NAME: the control shows the ink NAME (text_ink).
control_ink() {
  local x y w h
  read -r x y w h < <(layout_rect setup.win "$1")
  grab "$work/now$machine.png"
  convert "$work/now$machine.png" -crop "${w}x$h+$x+$y" +repage "$work/c_now.png"
  shows_ink "$work/c_now.png" "$2"
}
# click_row LIST ROW: a click in the middle of the list's row.
click_row() {
  local x y w h left top rw rh gap rows
  read -r x y w h < <(layout_rect setup.win "$1")
  read -r left top rw rh gap rows < <(list_rows "$1")
  xdotool mousemove $((wx + x + left + rw / 2)) $((wy + y + top + $2 * (rh + gap) + rh / 2)) click 1
  xdotool mousemove $((wx + 5)) $((wy + 5))
}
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
  name_player "$NETNS_DIR/home2" "$b_name"
  press 3136
  until_true "the session in the list" row_shows 3217 0
  no_row 3217 1 || fail "B lists more than one session"
  press 3132
  until_true "the second human in B's seats" row_shows 3216 1
  on A
  until_true "the second human in A's seats" row_shows 3216 1
  text_ink b_name "$b_name"
  until_true "B's whole name in a seat row" seat_named b_name
}

# name_player HOME NAME: the player's name typed into the profile's name
# field at the foot of the setup screen and ended with Enter; the
# preferences in HOME keep it.
name_player() {
  press 3227
  xdotool key ctrl+u
  xdotool type --delay 50 "$2"
  xdotool key Return
  until_true "the typed name in the preferences" prefs_name_is "$1" "$2"
}
# prefs_name_is HOME NAME: the preferences in HOME hold the player's name
# NAME (byte 128 of the record, after the file's 4-byte tag).
prefs_name_is() {
  [ "$(dd if="$1/.tarn/fvn/fvn_zqc.cfg" bs=1 skip=132 count=31 status=none | tr -d '\0')" = "$2" ]
}
# seat_named INK: one of the two human seat rows shows the ink (text_ink)
# in its name column (x + 35, 130 wide).
seat_named() {
  local r
  for r in 0 1; do
    row_crop 3216 $r "$work/seat_row.png"
    convert "$work/seat_row.png" -crop "130x20+35+0" +repage "$work/seat_name.png"
    shows_ink "$work/seat_name.png" "$1" && return 0
  done
  return 1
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
    ink_mask "$work/first$m.png" "$work/chat_empty$m.png" "$work/first_ink$m.png"
    ink_mask "$work/second$m.png" "$work/chat_empty$m.png" "$work/second_ink$m.png"
    differs "$work/first_ink$m.png" "$work/second_ink$m.png" || fail "$m lists the client's line twice"
    ! row_shows 3223 2 "$work/chat_empty$m.png" || fail "$m lists a third chat line"
  done
}

# ready_cell ROW FILE: the ready-mark column (x + 256, 20 wide) of the seat row.
ready_cell() {
  row_crop 3216 "$1" "$work/seat_row.png"
  convert "$work/seat_row.png" -crop "20x20+256+0" +repage "$2"
}
# marks_changed: both human rows' ready marks differ from before ("$work/ready<M><row>.png").
marks_changed() {
  local r
  for r in 0 1; do
    ready_cell $r "$work/ready_now.png"
    differs "$work/ready_now.png" "$work/ready$machine$r.png" || return 1
  done
}
# own_row: the seat row of this machine's player, the one framed of two
# human rows: its left edge holds ink against the bare ground beside it.
own_row() {
  local r
  ground_crop 3216 "$work/seat_empty.png"
  for r in 0 1; do
    row_crop 3216 $r "$work/seat_row.png"
    convert "$work/seat_row.png" -crop "1x20+0+0" +repage "$work/edge_now.png"
    ink_mask "$work/edge_now.png" "$work/seat_empty.png" "$work/edge_ink.png"
    inked "$work/edge_ink.png" && { echo $r; return 0; }
  done
  fail "no seat row of $machine is framed"
}
# mark_ready ROW: a click on the ready mark of the seat row.
mark_ready() {
  local x y w h left top rw rh gap rows
  read -r x y w h < <(layout_rect setup.win 3216)
  read -r left top rw rh gap rows < <(list_rows 3216)
  xdotool mousemove $((wx + x + left + 266)) $((wy + y + top + $1 * (rh + gap) + rh / 2)) click 1
  xdotool mousemove $((wx + 5)) $((wy + 5))
}

step3() {
  # The host chooses the four-human scenario in the list on the left of
  # page 8 (its second row: the titles are sorted, and the sample's "Green
  # Valley" is listed too), then OK; both show its title.
  text_ink ridgeway "Ridgeway"
  on A
  press 3151
  until_true "the scenario list" row_shows 401 1
  click_row 401 1
  press 406
  for m in A B; do
    on $m
    until_true "the chosen game's title" control_ink 3234 ridgeway
    for r in 0 1; do ready_cell $r "$work/ready$m$r.png"; done
  done
  # Each marks its own row (the table is in the order of the players' ids).
  for m in A B; do
    on $m
    mark_ready "$(own_row)"
  done
  for m in A B; do
    on $m
    until_true "both ready marks" marks_changed
  done
}

step4() {
  on A
  press 3130
  for m in A B; do
    on $m
    until_true "the game's main screen" showing mainwin.win
  done
}

# showing LAYOUT: the capture is the layout outside its controls.
showing() {
  grab "$work/now$machine.png"
  same_outside "$1" "$work/$1.png" "$work/now$machine.png"
}
# field_crop LAYOUT ID FILE: the control's rectangle of a new capture, into
# FILE (the date field 266 of the main screen holds the month and the year).
field_crop() {
  local x y w h
  read -r x y w h < <(layout_rect "$1" "$2")
  grab "$work/now$machine.png"
  convert "$work/now$machine.png" -crop "${w}x$h+$x+$y" +repage "$3"
}
# month_changed: the date field shows another month than "$work/date<M>.png".
month_changed() {
  field_crop mainwin.win 266 "$work/date_now.png"
  differs "$work/date_now.png" "$work/date$machine.png"
}
# faults M: the lines of a fault of the network or the lockstep in M's output.
faults() { grep -E "Synch Error|Bad packet|Dropped packet|Checksum is invalid|Datasize is invalid|ReceiveMessage:" "$work/out$1.txt" || true; }

step5() {
  # Two game months on both machines: the date field changes twice.
  local month m
  for month in 1 2; do
    for m in A B; do
      on $m
      field_crop mainwin.win 266 "$work/date$m.png"
    done
    for m in A B; do
      on $m
      until_true "game month $month" month_changed
    done
  done
  for m in A B; do [ -z "$(faults $m)" ] || fail "$m printed: $(faults $m)"; done
}

# middle_settled: two grabs in a row agree in the middle of the screen; the
# last is $work/before.png.
middle_settled() {
  grab "$work/before.png"
  grab "$work/now$machine.png"
  convert "$work/before.png" -crop 420x120+302+284 +repage "$work/mid_before.png"
  convert "$work/now$machine.png" -crop 420x120+302+284 +repage "$work/mid_now.png"
  ! differs "$work/mid_now.png" "$work/mid_before.png"
}
step6() {
  # The tip of the day that each game opens with goes first (Enter is its
  # OK), or the box would wait behind it.
  on A
  xdotool key Return
  until_true "a still screen" middle_settled
  on B
  # B's game asks before it ends, as "q" does: its question in the middle of
  # its screen, the game's own under it.
  text_lines quit "$(text_of 358)" 379
  quit_asked() {
    grab "$work/now$machine.png"
    convert "$work/now$machine.png" -crop 400x300+312+230 +repage "$work/quit_text.png"
    shows_lines "$work/quit_text.png" quit
  }
  "$X_CLOSE_WINDOW_BIN" "$window" || fail "B's window cannot be closed"
  until_true "B's quit question" quit_asked
  xdotool key y
  local pid=${game[B]}
  game[B]=""
  local limit=$((SECONDS + 240))
  until ! kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $limit ] || fail "B does not end when its window is closed"
    sleep 0.2
  done
  ended=0
  wait "$pid" || ended=$?
  [ "$ended" = 0 ] || fail "B ended with status $ended"
  # A tells of the player who left in a box of its own. A box that closes
  # by itself must not slip by: the check of its text waits for the capture
  # that caught it, which the searches read afterwards.
  on A
  until_true "the box on A that B has left" box_shows
  cp "$work/now$machine.png" "$work/left_box.png"
  # A box caught half drawn is whole in the next capture, if it is still up.
  ! box_shows || cp "$work/now$machine.png" "$work/left_box.png"
  local left
  left=$(text_of 2319)
  [ -n "$left" ] || fail "the language file has no text 2319"
  # The box wraps its text in font 2 to its text field's 379 pixels, which
  # lie 79 pixels into the centred box, 489 wide.
  text_lines left "${left//%1/$b_name}" 379
  convert "$work/left_box.png" -crop 400x300+312+230 +repage "$work/left_text.png"
  shows_lines "$work/left_text.png" left || fail "A's box does not say that $b_name has left ('${left//%1/$b_name}')"
}

# address_gone: the own address field (3218, shown on page 6 only) no longer
# looks as in "$work/address<M>.png".
address_gone() {
  field_crop setup.win 3218 "$work/address_now.png"
  differs "$work/address_now.png" "$work/address$machine.png"
}

step7() {
  # Two new games on their setup screens.
  local m
  for m in A B; do
    # The game runs as the child of the namespace runner's timeout, which
    # does not take it down when killed itself: the game would keep its
    # socket, and the new game could not bind one.
    [ -z "${game[$m]:-}" ] || pkill -KILL -P "${game[$m]}" 2>/dev/null || true
    kill -9 "${game[$m]:-}" 2>/dev/null || true
    wait "${game[$m]:-}" 2>/dev/null || true
    game[$m]=""
  done
  start A 1
  start B 2
  # B's quick join that finds nothing shows text 4593 on the status line
  # until Escape, which goes back to the connection choice (page 5).
  on B
  press 3136
  until_true "B's own address" control_shows 3218
  field_crop setup.win 3218 "$work/addressB.png"
  press 3153
  until_true "the note that Escape ends the wait" control_shows 3294
  xdotool key Escape
  until_true "the connection choice" address_gone
  press 3146
  until_true "B's own address again" control_shows 3218
  # A quick host and a quick join meet: both seat lists show two humans.
  on A
  press 3136
  until_true "A's own address" control_shows 3218
  press 3152
  on B
  press 3153
  for m in A B; do
    on $m
    until_true "the second human in the seats" row_shows 3216 1
  done
}

for s in ${LOBBY_STEPS:-1 2 3 4 5 6 7}; do "step$s"; done
echo "lobby on screen: steps ${LOBBY_STEPS:-1 2 3 4 5 6 7} passed"
