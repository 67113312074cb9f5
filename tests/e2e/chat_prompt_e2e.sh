#!/usr/bin/env bash
# The chat prompt on the real program and display, on the sample data set,
# on an X server of its own: screen_view on the screens' fixture game
# (Tester_Lines, the local company, in single play), saved on leaving as
# "chatted".
# - Tab opens the prompt: the chat field 4901 shows where "chat.win" puts it;
#   Enter on nothing typed closes it again;
# - Tab, the chat code word of text 2729 and Enter close it, and the saved
#   game ("fvntool world run" with "books") shows Tester_Lines' cash raised
#   by the 100,000,000 the word gives.
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN
word=$(awk '$1 == 2729 { gsub(/"/, "", $2); print $2 }' "$FVN_SOURCE_DIR/data/texts/english.lng")
[ -n "$word" ] || fail "no chat code word in text 2729"
export word

cat >"$work/run.sh" <<'EOS'
read -r fx fy _ _ < <(layout_rect chat.win 4901)

n=0
start_screen_view "$work/home" --game fixture --mode 1 --save chatted
wait_for_window $tool "$work/out.txt"
expect "screen 1"
gone 4901
xdotool key Tab
where 4901
[ "$x $y" = "$fx $fy" ] || fail "the chat field is at $x, $y, not at $fx, $fy"
xdotool key Return
gone 4901
echo "Tab opens the prompt at $x, $y; Enter on nothing closes it"
xdotool key Tab
where 4901
xdotool type --delay 20 "$word"
xdotool key Return
gone 4901
echo "the word typed and sent"
quit_screen_view
EOS
on_x "$work/run.sh"

books() {
  (cd "$games" && { printf '%s\n' "load $1.gm2" books; } | FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - 2>&1)
}
cash() { awk '/^company 1 /{c=1; next} c && /cash=/{sub(/.*cash=/, ""); print $1; exit}' <<<"$1"; }
before=$(cash "$(books fixture)")
after=$(cash "$(books chatted)")
[ -n "$before" ] && [ -n "$after" ] || fail "no cash of Tester_Lines in the books ('$before', '$after')"
# The game ran a few seconds between: its own takings are far below the gift.
awk -v a="$after" -v b="$before" 'BEGIN { d = a - b; exit !(d > 99000000 && d < 101000000) }' ||
  fail "Tester_Lines' cash went from $before to $after, not up by 100,000,000"
echo "the word raised Tester_Lines' cash from $before to $after"
