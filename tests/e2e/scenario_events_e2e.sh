#!/usr/bin/env bash
# Scenario events in the editor on the real program and display, on the
# sample data set, on an X server of its own: screen_view on the editor's new
# 64 x 64 map, the scenario settings opened as the editor's button 211 opens
# them. On the events page New opens the event editor; a condition typed,
# slot 1 of the effects moved one step right (to 1), OK and OK save the map
# with one event holding that condition and that effect list. Its message
# typed on the texts page, Ctrl+E writes the map's ".lng" in the preferences
# folder; after the message is changed there, Ctrl+I reads it back and the
# map is saved with the new message.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN FVNTOOL_BIN SCREEN_VIEW_BIN

cat >"$work/run.sh" <<'EOS'
prefs_without_hints "$work/home"
n=0
start_screen_view "$work/home" --editor 64 64 --save events
# box_closed: Enter on the message box shown, then its button gone.
box_closed() {
  where 104
  xdotool key Return
  for _ in $(seq 100); do
    echo "where 104" >&3
    n=$((n + 1))
    got=$(wait_line "$work/out.txt" $n $tool)
    [ "$got" = "none 104" ] && return
    sleep 0.1
  done
  fail "the box did not close: '$got'"
}
wait_for_window $tool "$work/out.txt"
expect "screen 1"
echo "scenario-settings" >&3
where 3501
# The events page is item 1 of the page list: rows of 24 pixels, 2 apart, from 2 down.
click $((x + w / 2)) $((y + 2 + 1 * 26 + 12))
click_control 33549
# The editor's condition field, rubbed out with Ctrl+U and typed with Enter.
click_control 33824
xdotool key ctrl+u
xdotool type --delay 50 "GameYear > 1800"
xdotool key Return
where 33801
# The effects page is the page list's fourth row.
click $((x + w / 2)) $((y + 2 + 3 * 26 + 12))
# Slot 1 is the list's first row: one step with its bar's right arrow.
where 33421
click $((x + w - 6)) $((y + h / 2))
sleep 0.3
where 33801
# The texts page is the second row: a message for the box.
click $((x + w / 2)) $((y + 2 + 1 * 26 + 12))
click_control 33823
xdotool type --delay 50 "Old news"
xdotool key Return
click_control 33805
click_control 3505
expect "ok"
xdotool key ctrl+e
box_closed
# The file is named after the new map's name, in the preferences folder.
lng=$(ls "$work/home/.tarn/fvn/"*.lng 2>/dev/null | head -1)
[ -s "$lng" ] || fail "Ctrl+E wrote no .lng file: $(ls "$work/home/.tarn/fvn")"
grep -aq '"Old news"' "$lng" || fail "the message is not in the file"
sed -i 's/"Old news"/"New news"/' "$lng"
xdotool key ctrl+i
box_closed
quit_screen_view
echo "an event made on the events page"
EOS
on_x "$work/run.sh"

(cd "$work/home/.tarn/fvn/games" && printf 'load events.gm2\nevents\n' |
  FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - >"$work/events.txt" 2>&1) || fail "the map was not read"
[ "$(grep -c '^event ' "$work/events.txt")" -eq 1 ] || fail "not one event: $(cat "$work/events.txt")"
grep -q ' condition="GameYear > 1800" ' "$work/events.txt" || fail "the condition is not saved: $(cat "$work/events.txt")"
grep -q ' effects1=1:1 ' "$work/events.txt" || fail "slot 1 is not 1: $(cat "$work/events.txt")"
grep -q ' message="New news" ' "$work/events.txt" || fail "the message was not read back: $(cat "$work/events.txt")"
echo "scenario events: ok"
