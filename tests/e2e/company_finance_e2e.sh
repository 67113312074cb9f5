#!/usr/bin/env bash
# The company finance dialogs and territory pages on the real program and
# display, on the sample data set, on an X server of its own: screen_view on
# "big", the screens' fixture game where the human player Partner (6) has
# founded Big_Line (company 5, 40000 shares) and plays it as the local player,
# two years on (1843), the notices of those years counted as shown, saved
# on leaving as "out".
# - on the company detail screen (mode 4) the previous-company button (1676)
#   wraps from the first company to Big_Line; a click on the finance tab
#   (1608), then on the stock issue button (2705) offers the block of 2000
#   shares; Enter takes the offer, and the saved game's books hold 42000
#   shares for Big_Line;
# - on the territory tab (1607) a click on the goodwill view button (2716)
#   changes the screen inside the two pages and nowhere else, and the list's
#   rights buttons are gone ("where 2738" prints "none 2738").
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN
FVN_DATA="$work/sample" fixture_variant "$work/home" big \
  "CMD_ADD_PLAYER_CASH player=6 amount=3000000" \
  "CMD_FOUND_COMPANY player=6 name=Big_Line capital=2000000 investment=100000 logo=5" \
  "local 6" "years 2" "announced"

cat >"$work/run.sh" <<'EOS'
n=0
start_screen_view "$work/home" --game big --mode 4 --save out
wait_for_window $tool "$work/out.txt"
expect "screen 4"

# Big_Line, the last company, comes before the first.
click_control 1676
click_control 1608
click_control 2705
# The offer is a box over the screen: Enter takes it.
where 102
xdotool key Return
for _ in $(seq 100); do
  echo "where 102" >&3
  n=$((n + 1))
  got=$(wait_line "$work/out.txt" $n $tool)
  [ "$got" = "none 102" ] && break
  sleep 0.1
done
[ "$got" = "none 102" ] || fail "the offer did not close: '$got'"
echo "the stock issue was offered and taken"

# The territory tab: the goodwill view changes only the pages.
click_control 1607
where 2738
click_changes_only 2716 "216,110 490,599" "553,110 827,599"
echo "where 2738" >&3
expect "none 2738"
echo "the goodwill view changes only the pages and takes the rights list away"

quit_screen_view
grep -q "^saved out" "$work/out.txt" || fail "the game was not saved"
echo "company finance: screen ok"
EOS
on_x "$work/run.sh"

books=$(cd "$work/home/.tarn/fvn/games" && printf 'load out.gm2\nbooks\n' |
  FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - 2>&1) || { echo "$books"; fail "the saved game was not read"; }
grep -q "^company 5 Big_Line .*shares=42000 " <<<"$books" || { echo "$books" | grep "^company"; fail "Big_Line does not hold 42000 shares"; }
echo "company finance: ok"
