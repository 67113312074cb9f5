#!/usr/bin/env bash
# The gallery (tests/e2e/gallery.sh) on the sample data set: it writes a
# picture of every screen, book page, dialog, pop-up and message box it
# lists, each named in its list; every picture is the 1024 x 768 screen and
# none is blank: each holds many colours, and a dialog's, pop-up's or box's
# picture differs from the screen it opened over in more than a sliver.
set -euo pipefail
: "${SCREEN_VIEW_BIN:?}" "${FVNTOOL_BIN:?}" "${FVN_SOURCE_DIR:?}" "${FVN_BUILD_SAMPLE:?}"
. "$FVN_SOURCE_DIR/tests/e2e/e2e_lib.sh"

"$FVN_SOURCE_DIR/tests/e2e/gallery.sh" "$work/gallery" "$(dirname "$FVN_BUILD_SAMPLE")" >"$work/gallery.log" 2>&1 ||
  { grep -E "^FAIL|stopped" "$work/gallery.log" || true; tail -12 "$work/gallery.log"; fail "the gallery was not made"; }
list="$work/gallery/gallery.txt"
# Each kind of picture is there: the screens, the book, dialogs, pop-ups, boxes and the editor's.
for name in main station_detail train_detail company_detail player_detail station_list train_list company_list \
  player_list stock_detail stock_detail_player book_cover book_page2 dialog_buy_train popup_paper_mill popup_station popup_train_held box_new_engine box_tips \
  setup setup_sessions setup_load_game setup_edit_scenario campaign editor editor_tool1 editor_scenario_settings; do
  grep -qx "$name" "$list" || fail "the gallery has no picture $name"
done
while read -r name; do
  picture="$work/gallery/$name.png"
  [ -f "$picture" ] || fail "$name is listed but not written"
  read -r size colours deviation < <(picture_summary "$picture")
  [ "$size" = 1024x768 ] || fail "$name is $size, not the 1024 x 768 screen"
  # Crisp text on a plain page (the high scores) has a dozen colours; a blank
  # screen has one or two.
  [ "$colours" -ge 8 ] || fail "$name is blank: $colours colours"
  awk -v d="$deviation" 'BEGIN { exit !(d > 0.05) }' || fail "$name is nearly one colour (deviation $deviation)"
done <"$list"
# A dialog over the main screen changes a good part of it (a box of at least 100 x 60).
for name in $(grep -E '^(dialog|popup|box)_' "$list"); do
  changed=$(pixels_differing 0 "$work/gallery/main_again.png" "$work/gallery/$name.png")
  [ "${changed%% *}" -ge 6000 ] 2>/dev/null || fail "$name hardly differs from the main screen ($changed pixels)"
done
echo "gallery: $(wc -l <"$list") pictures, none blank"
