#!/usr/bin/env bash
# The stock market screen on the real program and display, on the sample
# data set, on an X server of its own: screen_view on the screens' fixture
# game with the local player Tester (player 4) given cash to trade with,
# saved on leaving as "traded".
# - the in-game screen's stock market button 213 shows the screen
#   ("screen 10") on the local player's page: his buy buttons are there;
# - a click on the first row's buy button (2910) changes that row;
# - on the company page (tab 1905) a click on the chart toggle 2941 changes
#   the screen inside the chart's box and the toggle only;
# - the saved game ("fvntool world run" with "books") holds one more lot of
#   one company for Tester, and less cash.
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN
fixture_variant "$work/home" stock "CMD_ADD_PLAYER_CASH player=4 amount=5000000"
games="$work/home/.tarn/fvn/games"

cat >"$work/run.sh" <<'EOS'
# same_in FILE FILE X0,Y0 X1,Y1: whether two grabs agree inside the rectangle.
same_in() {
  convert "$1" -crop "$(($4 - $3 + 1))x$(($6 - $5 + 1))+$3+$5" +repage "$work/c1.png"
  convert "$2" -crop "$(($4 - $3 + 1))x$(($6 - $5 + 1))+$3+$5" +repage "$work/c2.png"
  [ "$(compare -metric AE "$work/c1.png" "$work/c2.png" null: 2>&1 || true)" = 0 ]
}

n=0
start_screen_view "$work/home" --game stock --mode 1 --save traded
wait_for_window $tool "$work/out.txt"
expect "screen 1"
click_control 213
expect "screen 10"
# Buy buttons are made on the local player's own page only.
where 2910
bx=$x by=$y bw=$w bh=$h
echo "the stock market shows the local player's page"

# The first row: from its company hot spot's top across the page.
where 1900
px=$x pw=$w
where 3020
row_top=$y row_bottom=$((y + h))
xdotool mousemove $((wx + bx + bw / 2)) $((wy + by + bh / 2))
settled "$work/before.png"
xdotool click 1
changed=""
for _ in $(seq 100); do
  grab "$work/after.png"
  same_in "$work/before.png" "$work/after.png" "$px" "$row_top" "$((px + pw - 1))" "$row_bottom" || { changed=1; break; }
  sleep 0.1
done
[ -n "$changed" ] || fail "the buy button did not change the first row"
echo "a buy changes the first row"

# The company page: a chart toggle changes the chart and itself only.
click_control 1905
where 2941
tx=$x ty=$y tw=$w th=$h
where 1900
chart="$((x + 20)),$((y + h - 170)) $((x + w - 21)),$((y + h - 51))"
click_changes_only 2941 "$tx,$ty $((tx + tw - 1)),$((ty + th - 1))" "$chart"
echo "a chart toggle changes only the chart and the toggle"

quit_screen_view
expect "saved traded"
EOS
on_x "$work/run.sh"

world() {
  (cd "$games" && { printf '%s\n' "$@"; } | FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - 2>&1)
}
tester() { grep -m1 "^player 4 " <<<"$1"; }
before=$(tester "$(world "load stock.gm2" books)")
after=$(tester "$(world "load traded.gm2" books)")
[ -n "$before" ] && [ -n "$after" ] || fail "no line of player 4 in the books"
cash() { sed 's/.* cash=\([-0-9.]*\).*/\1/' <<<"$1"; }
awk -v a="$(cash "$before")" -v b="$(cash "$after")" 'BEGIN { exit !(b < a) }' ||
  fail "Tester's cash did not fall: $before / $after"
# Holdings by company id, before and after: exactly one rose, by one lot.
holdings() { grep -o 'holds -\?[0-9]* of [0-9]*' <<<"$1" | awk '{ print $4, $2 }' | sort; }
rose=$(join -a 2 -e 0 -o 0,1.2,2.2 <(holdings "$before") <(holdings "$after") | awk '$3 != $2 { print $1, $3 - $2, $2 }')
[ "$(wc -l <<<"$rose")" = 1 ] && [ -n "$rose" ] || fail "not one holding changed: '$rose' ($before / $after)"
read -r company bought held <<<"$rose"
lot=$((1000 * ((held < 0 ? -held : held) * 4 / 100 / 1000 + 1)))
[ "$bought" -ge 1000 ] && [ "$bought" -le "$lot" ] && [ $((bought % 1000)) = 0 ] ||
  fail "Tester's holding in company $company rose by $bought, not one lot"
echo "stock market: ok (company $company, $bought shares)"
