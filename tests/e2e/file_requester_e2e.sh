#!/usr/bin/env bash
# The file requester and the credits on the real program and display, on the
# sample data set, on an X server of its own: screen_view on the screens'
# fixture game, with two more saved games ("Alpha" and "Beta") beside it in
# the preferences folder.
# - "requester 1" (load a game) opens its window at (215, 78) of the game's
#   window, the loaded game's entry chosen; a double click on the second row
#   prints "chosen Beta";
# - "requester 0" (save a game): a click on the name field, "mine" typed,
#   Enter, and a click on accept print "chosen mine";
# - "credits": the first page rises up the screen, and Escape prints
#   "credits done".
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN
for name in Alpha Beta; do FVN_DATA="$work/sample" fixture_variant "$work/home" $name; done

cat >"$work/run.sh" <<'EOS'

start_screen_view "$work/home" --game fixture
n=0

wait_for_window $tool "$work/out.txt"
expect "screen 1"

# Loading: the list (401) lies 24, 52 inside the window.
echo "requester 1" >&3
where 401
[ "$x $y" = "239 130" ] || fail "the list is at $x, $y: the window is not at (215, 78)"
# Rows of 20 pixels, 2 apart, 4 below the list's top: a double click on the second.
xdotool mousemove $((wx + x + 40)) $((wy + y + 4 + 22 + 10)) click --repeat 2 --delay 80 1
expect "chosen Beta"
echo "a double click on the second row of the load list chooses it"

# Saving: typed into the name field, Enter, then accept (406).
echo "requester 0" >&3
where 406
ax=$x ay=$y aw=$w ah=$h
where 405
click $((x + 20)) $((y + h / 2))
sleep 0.3
xdotool type --delay 50 mine
xdotool key Return
sleep 0.3
click $((ax + aw / 2)) $((ay + ah / 2))
expect "chosen mine"
echo "a typed name is chosen with accept"

# The credits: the first page's text rises; Escape ends them.
echo "credits" >&3
# The top row of the text in the page's column, inside the background's frame:
# the pale letters kept, the dark leather under them dropped.
text_top() {
  grab "$work/credits.png"
  convert "$work/credits.png" -crop 600x700+212+20 +repage -colorspace Gray -threshold 60% -trim -format '%Y' info: | tr -d '+'
}
first=""
for _ in $(seq 100); do
  first=$(text_top)
  [ -n "$first" ] && [ "$first" -gt 0 ] && [ "$first" -lt 690 ] && break
  first=""
  sleep 0.1
done
[ -n "$first" ] || fail "the credits' first page did not show"
later=$first
for _ in $(seq 100); do
  sleep 0.2
  later=$(text_top)
  [ "$later" -lt $((first - 20)) ] && break
done
[ "$later" -lt $((first - 20)) ] || fail "the first page did not rise: its top stayed at $first ($later)"
xdotool key Escape
expect "credits done"
echo "the credits' first page rises from $first to $later, and Escape ends them"

quit_screen_view
echo "file requester and credits: ok"
EOS
on_x "$work/run.sh"
