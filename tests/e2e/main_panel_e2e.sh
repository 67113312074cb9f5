#!/usr/bin/env bash
# The in-game screen's info panel, status fields and lists on the real
# program and display: screen_view on the screens' fixture game, mode 1.
# - "=" raises the speed one step and the speed knob 353 moves up by the
#   step's pixels; Pause stops the clock, and the paused game is saved;
# - on the paused game the money field 267 shows Tester_Lines' cash as the
#   runner's "books" print it, in the game's money form: the field holds the
#   picture "fvntool font render" draws of that text;
# - after "list 1", a click on the train's row shows the small view 254 in
#   the info panel, its centre on one of the train's cars;
# - at full speed the train's next delivery brings its report into the
#   panel, whose "Revenue" line (text 133) shows there;
# - with view size 3 in the preferences file the view is 718 x 368 at
#   (153, 60) and the screen beside it is cleared.
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN

cat >"$work/run.sh" <<'EOS'
games="$work/home/.tarn/fvn/games"

# start GAME [SAVE]: screen_view on games/GAME.gm2 in mode 1, its window shown.
start() {
  start_screen_view "$work/home" --game "$1" --mode 1 ${2:+--save "$2"}
  wait_for_window $tool "$work/out.txt"
}
# knob_at Y: waits until the speed knob stands at y.
knob_at() {
  local at=""
  for _ in $(seq 100); do
    at=$(ask "where 353" "^at 353 " | cut -d' ' -f4)
    [ "$at" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the speed knob stays at y $at, not $1"
}
# ink PICTURE OUT: the dark strokes of a rendered text, cut to their box, as a black-on-white mask.
ink() { convert "$1" -threshold 50% -trim +repage "$2"; }

# 1. The knob follows the speed; the paused game is kept.
start fixture paused
knob_at 390   # speed 3: 370 + 2 + trunc(7 x 2.601)
xdotool key equal
knob_at 387   # speed 4: trunc(6 x 2.601) = 15
xdotool key Pause
knob_at 398   # paused: 26
quit_screen_view
[ -s "$games/paused.gm2" ] || fail "the paused game was not saved"
echo "the speed knob moves by speed: 390, then 387 after '=', 398 when paused"

# 2. The money field shows the cash of the paused game's books.
printf 'load paused.gm2\nbooks\n' >"$games/books.script"
(cd "$games" && FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run books.script >"$work/books.txt")
cash=$(awk '/^company 1 /{ getline; split($1, c, "="); print c[2]; exit }' "$work/books.txt")
[ -n "$cash" ] || fail "the books name no cash for company 1: $(cat "$work/books.txt")"
# The money form of kind 1: whole thousands, grouped by thousands, with "K".
money=$(awk -v c="$cash" 'BEGIN { k = int(c / 1000); s = k % 1000; k = int(k / 1000)
  t = k > 0 ? sprintf("%d,%03d", k, s) : sprintf("%d", s); printf "$%sK", t }')
"$FVNTOOL_BIN" font render "$work/money.pgm" 2 "$money" 600 "$FVN_SOURCE_DIR/data/fonts"
ink "$work/money.pgm" "$work/money_ink.png"

start paused
read -r _ _ fx fy fw fh < <(ask "where 267" "^at 267 ")
found=""
for _ in $(seq 50); do
  grab_box "$fx" "$fy" "$fw" "$fh" "$work/field.png"
  # The caption's ink is near black on the field's wood.
  convert "$work/field.png" -channel R -separate +channel -threshold 15% "$work/field_ink.png"
  if holds "$work/field_ink.png" "$work/money_ink.png"; then found=1; break; fi
  sleep 0.1
done
[ -n "$found" ] || fail "the money field does not show $money"
echo "the money field shows $money, Tester_Lines' cash of $cash"

# 3. The train's row shows the train in the panel's small view.
ask "list 1" "^list " | grep -qx "list 1" || fail "the list panel does not show the trains"
read -r _ _ lx ly _ _ < <(ask "where 317" "^at 317 ")
xdotool mousemove $((wx + lx + 200)) $((wy + ly + 26)) click 1
shown=""
for _ in $(seq 50); do
  shown=$(ask "where 254" "^(at|none) 254")
  [ "${shown%% *}" = at ] && break
  sleep 0.1
done
[ "${shown%% *}" = at ] || fail "the small view does not show after a click on the train's row"
panel=$(ask panel "^panel ")
read -r _ mode object _ cx cy _ cars <<<"$panel"
[ "$mode $object" = "2 2" ] || fail "the panel shows '$panel', not train 2"
case " $cars " in *" $cx,$cy "*) ;; *) fail "the small view's centre $cx,$cy is on none of the train's cars: $cars" ;; esac
echo "a click on the train's row shows it in the small view, centred on its car at $cx,$cy"

# 4. At full speed the next delivery's report shows in the panel.
revenue=$(grep '^133 ' "$FVN_SOURCE_DIR/data/texts/english.lng" | cut -d'"' -f2)
"$FVNTOOL_BIN" font render "$work/revenue.pgm" 1 "$revenue" 600 "$FVN_SOURCE_DIR/data/fonts"
ink "$work/revenue.pgm" "$work/revenue_ink.png"
xdotool key Pause
for _ in $(seq 8); do xdotool key equal; done
found=""
# box_gone: no box's button 104 shows.
box_gone() { [ "$(ask "where 104" "^(at|none) 104( |$)")" = "none 104" ]; }
# panel_mode: the info panel's mode; the notices of the running game (a new
# engine's sheet waits for its OK) are taken away while the answer waits,
# each closed by Enter and waited for to go.
panel_mode() {
  local before got=""
  before=$(wc -l <"$work/out.txt")
  echo panel >&3
  for _ in $(seq 300); do
    got=$(tail -n +"$((before + 1))" "$work/out.txt" | grep -m1 '^panel ' || true)
    [ -n "$got" ] && break
    if ! box_gone; then
      xdotool key Return
      for _ in $(seq 300); do box_gone && break; sleep 0.1; done
      box_gone || fail "Enter did not close the box of the running game"
    fi
    sleep 0.1
  done
  [ -n "$got" ] || fail "no answer to panel"
  echo "$got" | cut -d' ' -f2
}
for _ in $(seq 450); do
  if [ "$(panel_mode)" = 6 ]; then
    grab_box 766 497 238 215 "$work/report.png"
    # The report's text is white on the panel's dark base.
    convert "$work/report.png" -channel R -separate +channel -threshold 80% -negate "$work/report_ink.png"
    if holds "$work/report_ink.png" "$work/revenue_ink.png"; then found=1; break; fi
  fi
  sleep 0.2
done
[ -n "$found" ] || fail "no delivery report with its revenue line came into the panel"
echo "a delivery report shows in the info panel with its revenue line"
quit_screen_view

# 5. A smaller view: the frame clears the screen beside it (between the tool
# button columns at the screen's edges and the view).
prefs="$work/home/.tarn/fvn/fvn_zqc.cfg"
[ "$(stat -c %s "$prefs")" -eq 711 ] || fail "no preferences file to change"
printf '\003\000\000\000' | dd of="$prefs" bs=1 seek=44 conv=notrunc status=none
start paused
ask "where 253" "^at 253 " | grep -qx "at 253 153 60 718 368" || fail "the view is not size 3: $(tail -1 "$work/out.txt")"
clear=""
for _ in $(seq 50); do
  grab_box 68 62 84 364 "$work/left.png"
  grab_box 872 62 84 364 "$work/right.png"
  if [ "$(convert "$work/left.png" "$work/right.png" -append -format '%[max]' info:)" = 0 ]; then clear=1; break; fi
  sleep 0.1
done
[ -n "$clear" ] || fail "the bars beside the view of size 3 are not cleared"
quit_screen_view
echo "with view size 3 the view is 718 x 368 at (153, 60) and the bars beside it are cleared"
EOS
on_x "$work/run.sh"
