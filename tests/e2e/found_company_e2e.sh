#!/usr/bin/env bash
# The found company dialog on the real program and display, on the sample
# data set, on an X server of its own: screen_view on the screens' fixture
# game, whose local player 4 founded Tester_Lines long before, saved on
# leaving as "out".
# - "found-company", a name typed into the name field (35609) and the first
#   button (102) print "posted"; the saved game's books list the new company
#   under that name with player 4 its chairman and a holder of its shares;
# - on the company detail screen (mode 4), the name hot spot (2712), a new
#   name and 102: the saved game's books show company 1 under the new name.
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN
cp "$games/fixture.gm2" "$work/fixture.gm2"

cat >"$work/run.sh" <<'EOS'
# name TEXT: the name field emptied (Ctrl+U) and TEXT typed, ended by Enter.
name() {
  click_control 35609
  xdotool key ctrl+u
  xdotool type --delay 50 "$1"
  xdotool key Return
}

n=0
start_screen_view "$work/home" --game fixture --mode 1 --save out
wait_for_window $tool "$work/out.txt"
expect "screen 1"
echo found-company >&3
name "Prairie Express"
click_control 102
expect "posted"
quit_screen_view
echo "the dialog posted the founding"

cp "$work/fixture.gm2" "$work/home/.tarn/fvn/games/fixture.gm2"
n=0
start_screen_view "$work/home" --game fixture --mode 1 --save renamed
wait_for_window $tool "$work/out.txt"
expect "screen 1"
echo "mode 4" >&3
expect "screen 4"
click_control 2712
name "Tester United"
click_control 102
where 2712
quit_screen_view
echo "the dialog renamed the company"
EOS
on_x "$work/run.sh"

books() {
  (cd "$games" && printf 'load %s\nbooks\n' "$1" | FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - 2>&1)
}
out=$(books out.gm2)
line=$(grep -m1 "^company [0-9]* Prairie Express chairman=4 " <<<"$out") ||
  { echo "$out"; fail "the saved game has no company Prairie Express chaired by player 4"; }
id=$(awk '{print $2}' <<<"$line")
grep -Eq "^player 4 .* holds [0-9]+ of $id( |$)" <<<"$out" ||
  { echo "$out"; fail "player 4 holds no shares of company $id"; }
renamed=$(books renamed.gm2)
grep -q "^company 1 Tester United chairman=4 " <<<"$renamed" ||
  { echo "$renamed"; fail "company 1 was not renamed"; }
grep -q "Prairie Express" <<<"$renamed" && fail "the renaming run founded a company"
echo "found company: ok"
