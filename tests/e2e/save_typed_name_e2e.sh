#!/usr/bin/env bash
# Typed names and saving over a file on the real program and display, on a
# copy of the sample data set with a fresh HOME, driven by xdotool as a
# person drives it: nothing ends a typing with Enter.
# - the setup screen's player name (3227): a click on it, "Quill" typed and
#   a click on the screen's title band: the preferences file holds the name;
# - single play (3135, 3158): the new-game page's start year (3238) shows
#   the sample scenario's 1830, and two clicks on +5 (3239) make it 1840;
# - the game started (3130); Ctrl+"s", a click on the requester's name field
#   (405), "trial" typed and a click on its OK (406) save "games/trial.gm2",
#   whose date is in 1840;
# - Ctrl+"s" again offers "trial": OK asks whether to save over it (text
#   4600); "n" keeps the file as it was, "y" writes it anew;
# - the map editor's new map (3137, 3143, Enter): Ctrl+"s", "trialmap"
#   typed and OK save "maps/trialmap.mp2"; Ctrl+"s" and OK again ask (text
#   4601), and "y" writes it anew.
# A file written anew is a new file renamed over the old one: its inode
# number changes.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN FVNTOOL_BIN X_CLOSE_WINDOW_BIN

cat >"$work/run.sh" <<'EOS'
. "$FVN_SOURCE_DIR/tests/e2e/editor_lib.sh"
cfg="$work/home/.tarn/fvn/fvn_zqc.cfg"
game_previews

# inode FILE: its inode number, or nothing while it does not exist.
inode() { stat -c %i "$1" 2>/dev/null || true; }
# written FILE OLD: the file exists under another inode than OLD.
written() { local now; now=$(inode "$1"); [ -n "$now" ] && [ "$now" != "$2" ]; }
# profile_name: the name of the preferences' player profile (word 128, after the file's 4-byte tag).
profile_name() { dd if="$cfg" bs=1 skip=132 count=31 status=none | tr -d '\0'; }
named() { [ "$(profile_name)" = "$1" ]; }
# requester_up: the file requester stands at (215, 78).
requester_up() { showing_at filerq.win 215 78; }
# open_requester: Ctrl+"s", and the save requester waited for (the clock
# stands: no notice or newspaper comes in the way).
open_requester() {
  xdotool key ctrl+s
  waiting "the save requester after Ctrl+s" requester_up
}
# type_and_accept NAME: Ctrl+"s"; in the requester a click on the name
# field, NAME typed and a click on OK, without Enter.
type_and_accept() {
  local x y w h
  open_requester
  read -r x y w h < <(layout_rect filerq.win 405)
  point $((215 + x + 20)) $((78 + y + h / 2))
  xdotool click 1
  xdotool key ctrl+u
  xdotool type --delay 50 "$1"
  press filerq.win 406 215 78
}
# accept_offered TEXT ANSWER: Ctrl+"s" and OK on the name the requester
# offers; the box asks TEXT, and the key ANSWER answers it; waits until the
# play or editor screen shows again.
accept_offered() {
  open_requester
  press filerq.win 406 215 78
  box_text "$1"
  xdotool key "$2"
  waiting "the screen after '$2' answered the question" showing mainwin.win
}

start_game
# The profile name: typed, then a click on the title band ends the typing.
read -r x y w h < <(layout_rect setup.win 3227)
point $((x + 10)) $((y + h / 2))
xdotool click 1
sleep 0.3
xdotool key ctrl+u
xdotool type --delay 50 Quill
point 300 30
xdotool click 1
waiting "the typed profile name in the preferences ($(profile_name))" named Quill
echo "the player name typed on the setup screen is taken by a click elsewhere"

press setup.win 3135
press_shown 3158
read -r yx yy yw yh < <(layout_rect setup.win 3238 3106)
year_shown() { [ -n "$(text_at "$yx" "$yy" "$yw" "$yh" "$1")" ]; }
waiting "the start year 1830 on the new-game page" year_shown 1830
press setup.win 3239 0 0 3106
waiting "the start year 1835" year_shown 1835
press setup.win 3239 0 0 3106
waiting "the start year 1840" year_shown 1840
echo "the new-game page shows the scenario's start year, and +5 steps it"
press_shown 3130
waiting "the play screen" showing mainwin.win
# The clock stands, so that no notice or newspaper of the game's days comes
# over the play screen between the saves.
xdotool key Pause
waiting "the paused clock" knob_at 0
type_and_accept trial
waiting "games/trial.gm2" written "$games/trial.gm2" ""
first=$(inode "$games/trial.gm2")
echo "a name typed into the save requester is saved by OK"
date=$(cd "$games" && printf 'load trial.gm2\nsynch\n' | FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - | sed -n 's/^synch \([0-9]*\)-.*/\1/p')
[ "$date" = 1840 ] || fail "the game started in '$date', not in 1840"
echo "the game starts in the year the page showed"

accept_offered "A saved game named 'trial'" n
[ "$(inode "$games/trial.gm2")" = "$first" ] || fail "No wrote the saved game anew"
accept_offered "A saved game named 'trial'" y
waiting "trial saved anew" written "$games/trial.gm2" "$first"
echo "saving over trial asks first: No keeps it, Yes writes it anew"

quit_to_setup play
press setup.win 3137
press_shown 3143
waiting "the map size dialog" box_over_setup
xdotool key Return
waiting "the editor's screen" showing mainwin.win
type_and_accept trialmap
waiting "maps/trialmap.mp2" written "$maps/trialmap.mp2" ""
first=$(inode "$maps/trialmap.mp2")
accept_offered "A scenario named 'trialmap'" y
waiting "trialmap saved anew" written "$maps/trialmap.mp2" "$first"
echo "the editor saves a typed name by OK, and asks before saving over it"
end_game
echo "typed names and saving over files: ok"
EOS
on_x "$work/run.sh"
