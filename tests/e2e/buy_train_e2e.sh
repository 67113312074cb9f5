#!/usr/bin/env bash
# The buy train window on the real program and display, on the sample data
# set, on an X server of its own: screen_view on the screens' fixture game
# (Tester_Lines, the local company, in 1841), saved on leaving as "bought".
# - "buy-train" opens the window at (130, 98) with an engine drawn in its
#   first row; a click on the second row and on Buy (1705) print "bought"
#   and, as the purchase opens the new train's screen, "screen 3";
# - the train screen's button 778 goes back: "screen 1";
# - the saved game ("fvntool world run" with "trains" and "books") has one
#   more train of Tester_Lines, of the model in the window's second row,
#   with its starting schedule and its place request, and the company's
#   cash lower by what the same purchase costs on the fixture game.
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN
cp "$games/fixture.gm2" "$work/fixture.gm2"

cat >"$work/run.sh" <<'EOS'
row_field() { layout_text trainbuy.win | awk -v f="$1" '
  /^control / { list = ($3 == 1701) } list { for (i = 1; i < NF; i++) if ($i == f) { print $(i + 1); exit } }'; }
rows_left=$(row_field rowsLeft) rows_top=$(row_field rowsTop) row_width=$(row_field rowWidth)
pitch=$(($(row_field rowHeight) + $(row_field rowGap)))
read -r lx ly _ _ < <(layout_rect trainbuy.win 1701)

n=0
start_screen_view "$work/home" --game fixture --mode 1 --save bought
wait_for_window $tool "$work/out.txt"
expect "screen 1"
echo buy-train >&3
where 1701
[ "$x $y" = "$((130 + lx)) $((98 + ly))" ] || fail "the list is at $x, $y: the window is not at (130, 98)"
# The first row's engine: the picture above the name is drawn in several colours.
settled "$work/window.png"
convert "$work/window.png" -crop "$((row_width - 8))x36+$((x + rows_left + 4))+$((y + rows_top + 2))" +repage "$work/engine.png"
colours=$(convert "$work/engine.png" -format %k info:)
[ "$colours" -ge 4 ] || fail "the first row shows no engine ($colours colours)"
click $((x + rows_left + row_width / 2)) $((y + rows_top + pitch + pitch / 2))
click_control 1705
expect "bought"
expect "screen 3"
echo "the second row bought: the train screen shows"
click_control 778
expect "screen 1"
quit_screen_view
echo "back on the main screen, saved"
EOS
on_x "$work/run.sh"

world() {
  (cd "$games" && { printf '%s\n' "$@"; } | FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - 2>&1)
}
cash() { awk '/^company 1 /{c=1; next} c && /cash=/{sub(/.*cash=/, ""); print $1; exit}' <<<"$1"; }
before=$(world "load fixture.gm2" trains books)
after=$(world "load bought.gm2" trains books)
old=$(grep -c "^train [0-9]* company=1 " <<<"$before")
new=$(grep -c "^train [0-9]* company=1 " <<<"$after")
[ "$new" -eq $((old + 1)) ] || { echo "$after"; fail "Tester_Lines has $new trains, not $((old + 1))"; }
bought=""
while read -r line; do
  id=$(awk '{print $2}' <<<"$line")
  grep -q "^train $id " <<<"$before" || bought=$line
done < <(grep "^train [0-9]* company=1 " <<<"$after")
[ -n "$bought" ] || fail "no new train of Tester_Lines in the saved game"
model=$(grep -o ' model=[0-9]*' <<<"$bought" | cut -d= -f2)
grep -q " place=1 " <<<"$bought" || fail "the new train asks for no place on the track: $bought"
grep -Eq " stops=[0-9]+@" <<<"$bought" || fail "the new train has no starting schedule: $bought"
# What the same purchase costs on the fixture game.
priced=$(world "load fixture.gm2" books "CMD_BUY_TRAIN company=1 model=$model" books)
paid=$(awk -v a="$(cash "$priced")" -v b="$(cash "$(sed -n '/^CMD_BUY_TRAIN/,$p' <<<"$priced" | tail -n +2)")" 'BEGIN { printf "%.2f", a - b }')
spent=$(awk -v a="$(cash "$before")" -v b="$(cash "$after")" 'BEGIN { printf "%.2f", a - b }')
[ "$paid" != "0.00" ] || fail "the purchase of model $model costs nothing on the fixture game"
[ "$spent" = "$paid" ] || fail "the company's cash fell by $spent, the train costs $paid"
echo "buy train: ok (model $model, $paid)"
