#!/usr/bin/env bash
# The station screens on the real program and display, on the sample data
# set, on an X server of its own: screen_view on the screens' fixture game,
# started on the station list (mode 6), saved as "renamed" at the end.
# - a double click on the first row of list 1201 opens the station detail
#   screen of Tester_Lines' first station (2, "Millbrook"): "screen 2";
# - 602, the first offered row's tick box and OK (the dialog's points from
#   "fvntool win show" of "buildbuy.win" moved by (130, 98)) buy that
#   improvement: its layer joins the station's picture (once the dialog is
#   gone, the picture changed in exactly the box that the layers which came
#   or went paint, "fvntool imb drawn" of their banks, "banks" of screen_view);
# - a name typed into 601 and Enter renames the station;
# - 677 shows the next station (3) with its name in 601; 679 goes back to the
#   list: "screen 6";
# - the saved game ("fvntool world run" with "stations") has the first
#   station's new name and the improvement's bit.
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN
# station_field FILE ID FIELD: the field (name=, improvements=) of station ID
# in the "stations" lines of a saved game.
station_field() {
  (cd "$games" && printf 'load %s\nstations\n' "$1" | FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run -) |
    awk -v id="$2" -v f="$3" '$1 == "station" && $2 == id {
      i = index($0, f "="); if (!i) exit; v = substr($0, i + length(f) + 1)
      if (substr(v, 1, 1) == "\"") { v = substr(v, 2); print substr(v, 1, index(v, "\"") - 1) }
      else { sub(/ .*/, "", v); print v }
      exit }'
}
export -f station_field
next_name=$(station_field fixture.gm2 3 name)
[ -n "$next_name" ] || fail "the fixture's station 3 has no name"
before_word=$(station_field fixture.gm2 2 improvements)

cat >"$work/run.sh" <<'EOS'
# caption: what 601 shows, into `answer` (the line count `n` follows).
caption() {
  answer=$(ask "caption 601" '^(caption|none) 601')
  n=$(wc -l <"$work/out.txt")
}
# picture PNG: the station's picture area of a grab.
picture() { grab "$work/full.png"; convert "$work/full.png" -crop 1024x569+0+0 +repage "$1"; }
differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" != 0 ]; }

read -r lx ly _ _ < <(layout_rect buildbuy.win 3301)
pk2="$work/sample/data/fvn.pk2"
row_field() { layout_text buildbuy.win | awk -v f="$1" '
  /^control / { list = ($3 == 3301) } list { for (i = 1; i < NF; i++) if ($i == f) { print $(i + 1); exit } }'; }
rows_left=$(row_field rowsLeft) rows_top=$(row_field rowsTop)
read -r okx oky okw okh < <(layout_rect buildbuy.win 3305)

n=0
start_screen_view "$work/home" --game fixture --mode 6 --save renamed
wait_for_window $tool "$work/out.txt"
expect "screen 6"

# The first row of the list: a double click opens its station.
where 1201
xdotool mousemove $((wx + x + 200)) $((wy + y + 40)) click --repeat 2 --delay 120 1
expect "screen 2"
caption
[ "$answer" = "caption 601 Millbrook" ] || fail "601 shows '$answer', not the first station's name"
echo "a double click on the first row opens its station"

# 602, the first offered row's tick and OK.
picture "$work/before.png"
layers_before=$(ask "banks 621 650" '^banks 621 650')
where 602
click $((x + w / 2)) $((y + h / 2))
where 3301
[ "$x $y" = "$((130 + lx)) $((98 + ly))" ] || fail "the dialog's list is at $x, $y, not where the layout puts it"
click $((130 + lx + rows_left + 7)) $((98 + ly + rows_top + 8))
sleep 0.3
click $((130 + okx + okw / 2)) $((98 + oky + okh / 2))
# Once the dialog is gone and the dissolve over, the picture shows the new layer.
changed=0
for _ in $(seq 150); do
  picture "$work/after.png"
  if differs "$work/before.png" "$work/after.png"; then
    sleep 0.3
    picture "$work/again.png"
    differs "$work/after.png" "$work/again.png" || { changed=1; break; }
  fi
  sleep 0.1
done
[ "$changed" = 1 ] || fail "the station's picture did not change after the purchase"
# Exactly the layers that came or went changed: the box of the changed pixels
# is the union of the boxes those layers' pictures paint.
layers_after=$(ask "banks 621 650" '^banks 621 650')
changed_layers=$( (tr ' ' '\n' <<<"${layers_before#banks 621 650 }"; tr ' ' '\n' <<<"${layers_after#banks 621 650 }") |
  grep '=' | sort | uniq -u)
[ -n "$changed_layers" ] || fail "no layer came or went ($layers_before; $layers_after)"
want=$(for layer in $changed_layers; do "$FVNTOOL_BIN" imb drawn "$pk2" "${layer#*=}"; done |
  sed -nE 's/^image 0 painted \(([0-9-]+),([0-9-]+)\) ([0-9]+)x([0-9]+)$/\1 \2 \3 \4/p' |
  awk '{ r = $1 + $3; b = $2 + $4
         if (NR == 1 || $1 < x) x = $1; if (NR == 1 || $2 < y) y = $2
         if (NR == 1 || r > R) R = r; if (NR == 1 || b > B) B = b }
       END { if (NR) printf "%dx%d+%d+%d", R - x, B - y, x, y }')
got=$(convert "$work/before.png" "$work/again.png" -compose difference -composite -threshold 0 -format '%@' info:)
[ "$got" = "$want" ] || fail "the picture changed in $got, not where the layers $(echo $changed_layers) paint ($want)"
echo "the bought improvement's layer shows in the station's picture, in $got"

# A new name typed into 601 with Enter.
where 601
click $((x + w / 2)) $((y + h / 2))
sleep 0.3
xdotool key --repeat 32 --delay 20 BackSpace
xdotool type --delay 40 "Union Depot"
xdotool key Return
for _ in $(seq 50); do caption; [ "$answer" = "caption 601 Union Depot" ] && break; sleep 0.1; done
[ "$answer" = "caption 601 Union Depot" ] || fail "601 holds '$answer', not the typed name"
echo "a name typed into 601 with Enter"

# 677: the next station, its name in 601.
where 677
click $((x + w / 2)) $((y + h / 2))
for _ in $(seq 50); do caption; [ "$answer" = "caption 601 $next_name" ] && break; sleep 0.1; done
[ "$answer" = "caption 601 $next_name" ] || fail "677 shows '$answer', not the next station's name '$next_name'"
echo "677 shows the next station"

where 679
click $((x + w / 2)) $((y + h / 2))
expect "screen 6"
quit_screen_view
grep -q "^saved renamed$" "$work/out.txt" || fail "the game was not saved: $(cat "$work/out.txt")"

name=$(station_field renamed.gm2 2 name)
[ "$name" = "Union Depot" ] || fail "the saved first station is named '$name'"
word=$(station_field renamed.gm2 2 improvements)
# Bits the screen derives (TURNT, TRAK2, TRAK1, ELEC1..3, ROAD_, ROADB) do not count.
derived=$(((1 << 12) | (1 << 13) | (1 << 14) | (0x1f << 23)))
[ $((word & ~before_word & ~derived)) != 0 ] || fail "the saved first station has no new improvement bit ($before_word, now $word)"
echo "the saved game has the new name and the improvement ($before_word, now $word)"
echo "station screens: ok"
EOS
export games before_word next_name
on_x "$work/run.sh"
