#!/usr/bin/env bash
# The year-end book end to end, on the real program and display (screen_view
# with --year-end on an X server of its own) over the sample data set:
# - a game written by the headless runner in January of its second year, two
#   human players' companies founded, the first player's the local one: the
#   calendar opens the book on its cover by itself;
# - Tab four times shows the pages 1 to 4, each with the book (34701) looking
#   other than before; on the company rankings the local company's row (the
#   first: both have no revenue yet, and it was founded first) is darker than
#   the row under it; a fifth Tab closes the book; "a" opens it again and
#   Escape closes it;
# - a game in its first year: "a" shows a message box (text 389), no book.
. "$(dirname "$0")/e2e_lib.sh"
opening SCREEN_VIEW_BIN FVNTOOL_BIN
export FVN_DATA="$work/sample"
games="$work/home/.tarn/fvn/games"
mkdir -p -m 0700 "$work/home/.tarn" "$work/home/.tarn/fvn"
mkdir -p "$games"
# The calendar has announced everything up to the last days of the year, so
# that January's book is the only thing it opens.
for game in "second_year 1830-12-20 1831-01-03" "first_year 1830-03-01 1830-03-02"; do
  read -r name announced until <<<"$game"
  (cd "$games" && printf '%s\n' scenario "player Tester human=1" "player Rival human=1" \
    "CMD_FOUND_COMPANY player=4 name=Tester_Lines capital=500000 investment=100000 logo=3" \
    "CMD_FOUND_COMPANY player=5 name=Rival_Rail capital=500000 investment=100000 logo=7" \
    "days 1" "local 4" "until $announced" announced "until $until" "save $name.gm2" |
    "$FVNTOOL_BIN" world run --seed 1830 - >"$work/$name.txt") || { cat "$work/$name.txt"; fail "the game $name was not made"; }
done

cat >"$work/run.sh" <<'EOS'
# brightness X Y W H: the mean brightness (0..1) of that part of the last grab.
brightness() { convert "$work/page.png" -crop "$3x$4+$1+$2" +repage -colorspace gray -format '%[fx:mean]' info:; }
# closes KEY WHAT: the key closes the book (34701 no longer shows).
closes() {
  local got=""
  xdotool key "$1"
  for _ in $(seq 50); do
    got=$(ask "where 34701" "^(at|none) 34701")
    n=$(wc -l <"$work/out.txt")
    [ "$got" = "none 34701" ] && return 0
    sleep 0.1
  done
  fail "$2 did not close the book: '$got'"
}
n=0
start_screen_view "$work/home" --game second_year --mode 1 --year-end
wait_for_window $tool "$work/out.txt"
expect "screen 1"
where 34701
settled "$work/page.png"
convert "$work/page.png" -crop "$((w))x$((h))+$x+$y" +repage "$work/book0.png"
book=("$x" "$y" "$w" "$h")
echo "the calendar opened the book on its cover"
for page in 1 2 3 4; do
  xdotool key Tab
  changed=""
  for _ in $(seq 100); do
    grab_box "${book[@]}" "$work/book$page.png"
    [ "$(compare -metric AE "$work/book$((page - 1)).png" "$work/book$page.png" null: 2>&1 || true)" != 0 ] &&
      changed=1 && break
    sleep 0.1
  done
  [ -n "$changed" ] || fail "Tab did not turn to page $page"
  where 34701
  if [ "$page" = 3 ]; then
    where 34702
    settled "$work/page.png"
    # Strips between the name and the value, above the rows' text.
    first=$(brightness $((x + 200)) $((y + 71)) 100 3)
    second=$(brightness $((x + 200)) $((y + 111)) 100 3)
    awk -v a="$first" -v b="$second" 'BEGIN { exit !(a < b - 0.05) }' ||
      fail "the local company's row ($first) is not darker than the next ($second)"
    echo "the local company's ranking row is darker ($first against $second)"
  fi
done
echo "Tab showed the pages 1 to 4"
closes Tab "a fifth Tab"
xdotool key a
where 34701
closes Escape "Escape"
echo "a fifth Tab closed it, a opened it again and Escape closed it"
quit_screen_view

n=0
start_screen_view "$work/home" --game first_year --mode 1 --year-end
wait_for_window $tool "$work/out.txt"
expect "screen 1"
xdotool key a
where 101
got=$(ask "where 34701" "^(at|none) 34701")
n=$(wc -l <"$work/out.txt")
[ "$got" = "none 34701" ] || fail "the book opened in the first year: '$got'"
click_control 104
echo "in the first year a shows the box of text 389 and no book"
quit_screen_view
echo "year-end book: ok"
EOS
on_x "$work/run.sh"
