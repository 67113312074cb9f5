#!/usr/bin/env bash
# The company screens on the real program and display, on the sample data
# set, on an X server of its own: screen_view on the screens' fixture game,
# on the company list (mode 8).
# - a double click on a card opens the company detail screen ("screen 4");
# - the header band of each page, whose bottom row is dark, is bent: read
#   column by column from the screen, its bottom edge stands higher by the
#   page-bend table's entry of the column (the left page's column x reads
#   entry x + 450, the right page's x + 436), the table decoded here from its
#   runs as the data file gives them;
# - a click on the page-forward button of the right page (control 2701)
#   turns the book: the screen changes inside the two pages 1601 and 1602
#   and nowhere else;
# - a click on the company list button 1679 goes back ("screen 8").
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN

cat >"$work/run.sh" <<'EOS'
start_screen_view "$work/home" --game fixture --mode 8
n=0
wait_for_window $tool "$work/out.txt"
expect "screen 8"

# A double click on the first card (the list's first row) opens its company.
where 1401
xdotool mousemove $((wx + x + 400)) $((wy + y + 60)) click --repeat 2 --delay 80 1
expect "screen 4"
echo "a double click on a card opens the company detail screen"

# The page-bend table from its runs (value x count, from entry 0).
runs="1x33 0x91 1x24 2x21 3x17 4x10 5x18 6x17 7x35 6x10 5x7 4x6 3x3 2x1 0x27 5x1 6x5 7x5 8x5 9x9 10x45
9x15 8x12 7x6 6x14 5x10 4x9 3x16 2x22 1x20 0x47 1x26 2x18 3x8 0x160 1x17 2x15 3x17 4x18 5x14 6x18 7x38 6x6 5x10
4x7 3x3 2x4 1x4 0x19 1x2 2x2 3x3 4x4 5x5 6x3 7x7 8x4 9x12 10x27 9x17 8x13 7x11 6x11 5x8 4x12 3x9 2x11 1x13 0x127"
bend=()
for run in $runs; do
  for _ in $(seq "${run#*x}"); do bend+=("${run%x*}"); done
done
[ ${#bend[@]} = 1264 ] || fail "the runs give ${#bend[@]} entries"

# The pages lie where the layout puts them; the header's dark bottom row is
# 36 rows below a page's top when its column is not lifted.
where 1601
[ "$x $y $w" = "216 110 275" ] || fail "the left page is at $x $y, $w wide"
where 1602
[ "$x $y $w" = "553 110 275" ] || fail "the right page is at $x $y, $w wide"
settled "$work/book.png"
convert "$work/book.png" -depth 8 txt:- | awk -F'[,: ]+' 'NR > 1 { print $1, $2, $NF }' >"$work/book.txt"
# The dark colour, from a column the table does not lift (left page, x 240: entry 690 is 0).
[ "${bend[690]}" = 0 ] || fail "entry 690 of the runs is ${bend[690]}"
dark=$(awk '$1 == 240 && $2 == 146 { print $3 }' "$work/book.txt")
[ -n "$dark" ] || fail "no pixel at (240, 146)"
# The lowest row of the dark colour in each header column (rows 120..160);
# the logo's box (40 wide from x 325, and from x 662) is left out.
awk -v dark="$dark" '$3 == dark && $2 >= 120 && $2 <= 160 && (!($1 in low) || $2 > low[$1]) { low[$1] = $2 }
  END { for (x in low) print x, low[x] }' "$work/book.txt" | sort -n >"$work/edge.txt"
checked=0
for side in "230 476 450 325" "567 813 436 662"; do
  read -r first last offset logo <<<"$side"
  for ((col = first; col <= last; col++)); do
    ((col >= logo && col < logo + 40)) && continue
    want=$((146 - ${bend[$((col + offset))]}))
    got=$(awk -v c=$col '$1 == c { print $2 }' "$work/edge.txt")
    [ "$got" = "$want" ] || fail "the header's bottom edge at column $col is at row '$got', not $want"
    checked=$((checked + 1))
  done
done
echo "the headers' bottom edges follow the page-bend table over $checked columns"

# The page-forward button turns the book: only the pages change.
click_changes_only 2701 "216,110 490,599" "553,110 827,599"
echo "the page-forward button turns the book, changing only the pages"

# The company list button goes back to the list.
where 1679
xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2)) click 1
expect "screen 8"
echo "the company list button shows the list again"

quit_screen_view
echo "company screens: ok"
EOS
on_x "$work/run.sh"
