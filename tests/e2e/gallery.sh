#!/usr/bin/env bash
# The gallery: a picture of every screen, list tab, book page, dialog, pop-up
# and message box of the screens' fixture game, of the setup and campaign
# screens and of the map editor's screen and tool panels, as PNG files in one
# folder, each named by its screen and page ("station_detail.png",
# "book_page2.png", "dialog_buy_train.png"). Each picture is the drawing
# surface itself (screen_view's "shot"), taken once two shots in a row agree
# (the map may move under a dialog; then the third is kept).
# usage: tests/e2e/gallery.sh OUT [BUILD]
#   OUT    the folder for the pictures (made; old pictures in it are replaced)
#   BUILD  the test build folder with screen_view, fvntool and the sample set
#          (default build/test); the test scripts' variables win over it.
# The names written are listed in OUT/gallery.txt, one a line.
# FVN_GALLERY_DEPTH=8 takes every picture at 256 colours (the game's F3
# switch), else at 16 bits.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUT [BUILD]" >&2; exit 2; }
out=$(mkdir -p "$1" && cd "$1" && pwd)
FVN_SOURCE_DIR=${FVN_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
build=$(cd "${2:-$FVN_SOURCE_DIR/build/test}" && pwd)
SCREEN_VIEW_BIN=${SCREEN_VIEW_BIN:-$(find "$build" -name screen_view -type f -perm -u+x | head -1)}
FVNTOOL_BIN=${FVNTOOL_BIN:-$(find "$build" -name fvntool -type f -perm -u+x | head -1)}
FVN_BUILD_SAMPLE=${FVN_BUILD_SAMPLE:-$build/sample}
[ -x "$SCREEN_VIEW_BIN" ] && [ -x "$FVNTOOL_BIN" ] || { echo "no screen_view or fvntool in $build" >&2; exit 2; }
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$FVN_SOURCE_DIR/tests/lsan.supp:print_suppressions=0}
export FVN_SOURCE_DIR SCREEN_VIEW_BIN FVNTOOL_BIN FVN_BUILD_SAMPLE
. "$FVN_SOURCE_DIR/tests/e2e/e2e_lib.sh"

make_sample "$work/sample"
mkdir -p "$work/home"
FVN_DATA="$work/sample" make_screen_fixture "$work/home"
# A paper mill beside the fixture's map, for its pop-up: the first free
# place of a few.
mill=""
for place in "20 20" "60 60" "10 70" "70 10" "40 80"; do
  got=$(cd "$work/home/.tarn/fvn/games" && printf 'load fixture.gm2\nplace paper %s\nsave gallery.gm2\n' "$place" |
    FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - 2>&1 || true)
  mill=$(sed -nE 's/^place .*: building ([0-9]+).*/\1/p' <<<"$got" | head -1)
  [ -n "$mill" ] && break
done
[ -n "$mill" ] || fail "no paper mill could be placed: $got"
rm -f "$out"/*.png "$out/gallery.txt"

cat >"$work/run.sh" <<'EOS'
set -euo pipefail
trap 'echo "gallery: stopped at line $LINENO of its run" >&2' ERR
# To standard error: a failing ask whose answer goes to /dev/null still says why.
fail() { { echo "FAIL: $*"; for f in out.txt err.txt; do [ -f "$work/$f" ] && tail -5 "$work/$f"; done; } >&2; exit 1; }
# snap NAME: the drawing surface into OUT/NAME.png once two shots agree.
snap() {
  local k
  rm -f "$work/last.ppm"
  for _ in $(seq 3); do
    ask "shot $work/shot.ppm" "^shot " | grep -q "^shot $work" || fail "no shot of $1"
    [ -f "$work/last.ppm" ] && cmp -s "$work/last.ppm" "$work/shot.ppm" && break
    cp "$work/shot.ppm" "$work/last.ppm"
    sleep 0.2
  done
  convert_picture "$work/shot.ppm" "$out/$1.png"
  echo "$1" >>"$out/gallery.txt"
}
# at_depth: the colour depth FVN_GALLERY_DEPTH asks for, switched with F3.
at_depth() {
  local want=${FVN_GALLERY_DEPTH:-16}
  [ "$(ask depth "^depth ")" = "depth $want" ] && return 0
  xdotool key F3
  for _ in $(seq 100); do [ "$(ask depth "^depth ")" = "depth $want" ] && return 0; sleep 0.1; done
  fail "F3 did not reach depth $want"
}
# at ID: "at ID X Y W H" for the shown control ID, else "none ID".
at() { ask "where $1" "^(at|none) $1( |$)"; }
# modal_depth: how many modal loops screen_view runs now.
modal_depth() {
  local depth
  read -r _ depth _ <<<"$(ask modal "^modal ")"
  echo "$depth"
}
# wait_modal DEPTH: until that many modal loops run (10 s at most).
wait_modal() {
  for _ in $(seq 100); do [ "$(modal_depth)" = "$1" ] && return 0; sleep 0.1; done
  fail "modal depth is $(modal_depth), not $1"
}
# answered REGEX FROM: whether a line after line FROM of the output matches.
answered() {
  local lines line
  mapfile -t -s "$2" lines <"$work/out.txt"
  for line in "${lines[@]}"; do [[ $line =~ $1 ]] && return 0; done
  return 1
}
# dialog NAME LINE ANSWER: the line opens a dialog; its picture, then the
# dialog ended as its own cancel would, until the line's answer comes.
dialog() {
  local from
  from=$(wc -l <"$work/out.txt")
  echo "$2" >&3
  wait_modal 1
  sleep 0.3
  snap "$1"
  for _ in $(seq 20); do
    answered "$3" "$from" && return 0
    [ "$(modal_depth)" = 0 ] || ask "end 0" "^end 0" >/dev/null
    sleep 0.3
  done
  fail "$2 did not end: $(tail -3 "$work/out.txt")"
}
# mode N NAME [LINE]: the screen mode (opened by the line, else by "mode N"), its picture.
mode() {
  local from
  from=$(wc -l <"$work/out.txt")
  echo "${3:-mode $1}" >&3
  for _ in $(seq 100); do answered "^screen $1\$" "$from" && break; sleep 0.1; done
  answered "^screen $1\$" "$from" || fail "mode $1 did not show"
  sleep 0.3
  snap "$2"
}

# The fixture game, paused: no notice of its running clock comes between the pictures.
start_screen_view "$work/home" --game gallery --mode 1
wait_for_window $tool "$work/out.txt"
at_depth
ask "key 19" "^key 19" >/dev/null
snap main
for list in "0 stations" "1 trains" "2 players" "3 companies"; do
  read -r number name <<<"$list"
  ask "list $number" "^list " >/dev/null
  sleep 0.3
  snap "main_list_$name"
done
# The overview tool's cargo view: its panel over the list, and the buildings'
# production labels over the map.
ask "tool 17 0" "^tool " >/dev/null
sleep 0.3
snap main_overview
ask "tool 0" "^tool " >/dev/null
mode 2 station_detail "detail station"
mode 3 train_detail "detail train"
mode 4 company_detail "detail company"
mode 5 player_detail
mode 6 station_list
mode 7 train_list
mode 8 company_list
mode 9 player_list
mode 10 stock_detail
# The first player's page: a click on his portrait puts the gilt frame
# (2902) round it, one pixel left of it.
read -r _ _ px py pw ph <<<"$(at 2950)"
[ -n "$ph" ] || fail "no portrait 2950 on the stock market"
framed() { [ "$(at 2902 | cut -d' ' -f3)" = $((px - 1)) ]; }
! framed || fail "the gilt frame stands round portrait 2950 before it is clicked"
xdotool mousemove $((wx + px + pw / 2)) $((wy + py + ph / 2)) click 1
xdotool mousemove $((wx + 5)) $((wy + 5))
for _ in $(seq 300); do framed && break; sleep 0.1; done
framed || fail "the click on portrait 2950 did not put the gilt frame round it: $(at 2902)"
snap stock_detail_player
mode 1 main_again
# The year-end book, page by page: Tab turns, the last page's Tab closes it.
echo book >&3
wait_modal 1
sleep 0.3
snap book_cover
for page in $(seq 9); do
  ask "key 9" "^key 9" >/dev/null
  sleep 0.5
  [ "$(modal_depth)" = 0 ] && break
  snap "book_page$page"
done
[ "$(modal_depth)" = 0 ] || fail "the book did not close after its pages"
# The newspaper on a story as the simulation adds one, opened by its key ("n").
ask "story Tester Lines reaches Eastfield | The company's first train came in today with coal and passengers." \
  "^story " >/dev/null
ask "key 110" "^key 110" >/dev/null
wait_modal 1
sleep 0.3
snap newspaper
ask "end 4204" "^end 4204" >/dev/null
wait_modal 0
dialog dialog_buy_train buy-train "^(bought|none)$"
dialog dialog_found_company found-company "^(posted|none)$"
dialog dialog_file_options fileopt "^(saved|loaded|fileopt) "
dialog dialog_settings settings "^settings "
dialog dialog_station_improvements "improvements 2" "^(chosen|none)"
dialog popup_paper_mill "building $mill" "^building "
dialog popup_car_type "cartype 0" "^cartype "
dialog popup_car_type_held "cartype 0 held" "^cartype "
# The station and train shown by the detail screens above.
dialog popup_station station-popup "^station-popup "
dialog popup_station_held "station-popup held" "^station-popup "
dialog popup_train train-popup "^train-popup "
dialog popup_train_held "train-popup held" "^train-popup "
dialog dialog_city "city 1" "^(kept|cancelled|none)"
dialog dialog_high_scores hiscore "^hiscore closed"
dialog credits credits "^credits done"
dialog dialog_map_size mapsize "^mapsize "
# The requester's own window (kinds 4 to 8 fill the setup screen's lists instead).
for kind in 0 1 2 3 9 10; do
  dialog "dialog_file_list$kind" "requester $kind" "^(chosen|cancelled)"
done
dialog box_notice "notice The line to Eastbrook is open." "^notice done"
# A city's reward offer at Eastfield, its notice showing the map.
dialog box_reward "point-notice 48 20 $(text_of 226 | sed 's/%1/Eastfield/; s/%2/$200,000/')" "^notice done"
# The questions: quitting, and saving over a file.
dialog box_quit "question 358" "^question "
dialog box_overwrite "question 4600 trial" "^question "
dialog box_new_engine "engine 0" "^engine done"
dialog box_improvement "announce 3" "^announce done"
dialog box_tips tips "^tips done"
mode 11 setup
# showing ID: whether control ID shows now.
showing() { [ "$(at "$1" | cut -d' ' -f1)" = at ]; }
# end_dialogs: every dialog ended as its own cancel would.
end_dialogs() {
  for _ in $(seq 50); do [ "$(modal_depth)" = 0 ] && return 0; ask "end 0" "^end 0" >/dev/null; sleep 0.1; done
  fail "the dialogs did not end"
}
# page BUTTON MARK NAME [keep]: with no dialog open (a hint is ended), a
# click on the setup screen's button, then the wait for control MARK, which
# the page shows; then the page's picture (none for the NAME "-"). The file
# lists' pages run their requester as a dialog, which "keep" leaves open for
# the picture; other dialogs (a hint) are ended first.
page() {
  local id=$1 mark=$2 x y w h
  read -r x y w h < <(layout_rect setup.win "$id")
  [ -n "$w" ] || fail "no control $id in setup.win"
  end_dialogs
  ! showing "$mark" || fail "control $mark shows before the click on $id"
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2)) click 1
  xdotool mousemove $((wx + 5)) $((wy + 5))
  for _ in $(seq 300); do showing "$mark" && break; sleep 0.1; done
  showing "$mark" || fail "the click on $id did not show control $mark (modal depth $(modal_depth))"
  [ "${4:-}" = keep ] || end_dialogs
  [ "$3" = - ] || snap "$3"
}
# The multiplayer page, which opens the first connection, the TCP/IP
# network, with its list of sessions; the single play pages of saved and
# campaign games and the map editor's page of scenarios, each list filled by
# its requester.
page 3136 3217 setup_sessions
page 3135 3158 -
page 3159 401 setup_load_game keep
end_dialogs
page 3157 401 setup_campaign_games keep
end_dialogs
page 3137 3143 -
page 3144 401 setup_edit_scenario keep
end_dialogs
# The setup screen may greet the player with a hint box first; it is ended.
from=$(wc -l <"$work/out.txt")
echo "campaign 0" >&3
for _ in $(seq 300); do
  answered "^screen 12\$" "$from" && break
  [ "$(modal_depth)" = 0 ] || ask "end 0" "^end 0" >/dev/null
  sleep 0.1
done
answered "^screen 12\$" "$from" || fail "the campaign screen did not show"
sleep 0.3
snap campaign
quit_screen_view

# The map editor on a new map: its screen, each tool's panel, its dialogs.
: >"$work/out.txt"
start_screen_view "$work/home" --editor 64 64
wait_for_window $tool "$work/out.txt"
at_depth
snap editor
for kind in $(seq 19); do
  ask "tool $kind" "^tool " >/dev/null
  sleep 0.3
  snap "editor_tool$kind"
done
ask "tool 0" "^tool " >/dev/null
dialog editor_scenario_settings scenario-settings "^(ok|cancelled)$"
quit_screen_view
EOS
export work out mill FVN_GALLERY_DEPTH
"$FVN_SOURCE_DIR/tests/support/with_xvfb.sh" --depth 24 bash "$work/run.sh"
echo "gallery: $(wc -l <"$out/gallery.txt") pictures in $out"
