#!/usr/bin/env bash
# The newspaper end to end, on the real program and display (screen_view on
# an X server of its own) over the sample data set and the screens' fixture
# game, with the newspaper let open by itself (--news):
# - two stories added as the simulation adds them: the calendar opens the
#   newspaper on the older one by itself;
# - the newer-story button (4202) shows the newer one: the page (4206)
#   changes;
# - the close button (4204) closes it for good; the key "n" opens it again;
# - once both are read, no newspaper opens by itself.
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture SCREEN_VIEW_BIN FVNTOOL_BIN
export FVN_DATA="$work/sample"

cat >"$work/run.sh" <<'EOS'
n=0
start_screen_view "$work/home" --game fixture --mode 1 --news
wait_for_window $tool "$work/out.txt"
expect "screen 1"
# Both in one write: they are added in one go, before the calendar looks.
printf 'story Railway opens to the coast | The new line carried its first passengers today.\nstory Bridge finished | The river crossing is open to trains.\n' >&3
for k in 1 2; do
  n=$((n + 1))
  got=$(wait_line "$work/out.txt" $n $tool)
  [ "${got#story }" != "$got" ] || fail "line $n is '$got', not a story"
done
where 4206
settled "$work/older.png"
convert "$work/older.png" -crop "$((w))x$((h))+$x+$y" +repage "$work/older_page.png"
page=("$x" "$y" "$w" "$h")
click_control 4202
changed=""
for _ in $(seq 100); do
  grab_box "${page[@]}" "$work/newer.png"
  [ "$(compare -metric AE "$work/older_page.png" "$work/newer.png" null: 2>&1 || true)" != 0 ] && changed=1 && break
  sleep 0.1
done
[ -n "$changed" ] || fail "the newer-story button did not change the page"
echo "the calendar opened the newspaper and 4202 turned to the newer story"
click_control 4204
got=$(ask "caption 4207" "^(caption|none) 4207")
n=$(wc -l <"$work/out.txt")
[ "$got" = "none 4207" ] || fail "the newspaper is still open: '$got'"
xdotool key n
where 4206
click_control 4204
# Both read: lines keep running between passes, with no newspaper over them.
for _ in 1 2 3; do
  got=$(ask "caption 4207" "^(caption|none) 4207")
  n=$(wc -l <"$work/out.txt")
  [ "$got" = "none 4207" ] || fail "a newspaper opened by itself: '$got'"
done
echo "closed for good, opened again with n, and none opens by itself once read"
quit_screen_view
echo "newspaper: ok"
EOS
on_x "$work/run.sh"
