#!/usr/bin/env bash
# Without an X display the game ends at once with status 1 and one line that
# says no display could be opened and names DISPLAY, whether DISPLAY is unset
# or names a display where no X server answers: it never goes on running on
# another of the media library's video back ends, where nobody sees it.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN
home="$work/home"
# An earlier start made the preferences folder, so only the fatal line is printed.
mkdir -p -m 0700 "$home/.tarn/fvn"

# A display number that no X server holds: neither its socket nor its lock file is there.
absent=$((50000 + $$ % 10000))
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do absent=$((absent + 1)); done

heading=$(text_of 2938)
# Cases: DISPLAY ("-" unset), then the language text of the line and what
# fills its "%1".
while read -r display number value; do
  setting=(-u DISPLAY) what="DISPLAY unset"
  [ "$display" = - ] || setting=("DISPLAY=$display") what="DISPLAY=$display"
  # As a player starts it, with the sample data at hand: only the display is missing.
  env -u SDL_VIDEODRIVER "${setting[@]}" HOME="$home" FVN_DATA="$work/sample" "$FVN_BIN" >out.txt 2>err.txt &
  game=$!
  # The bound only keeps a game that runs on from hanging the test: it ends at once.
  wait_ended "$game" 120
  if [ -z "$ended" ]; then
    kill -9 "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
    cat out.txt err.txt
    fail "$what: the game still ran 120 s after its start"
  fi
  want="$heading: $(text_of "$number")"
  want=${want//%1/$value}
  [ "$ended" -eq 1 ] || { cat out.txt err.txt; fail "$what: status $ended, not 1"; }
  [ "$(cat out.txt)" = "$want" ] || { cat out.txt err.txt; fail "$what: the line is not '$want'"; }
  # Nothing else is said: the media library was never started.
  [ ! -s err.txt ] || { cat err.txt; fail "$what: more was said on stderr"; }
  echo "$what: $want"
done <<EOF
- 4909 -
:$absent 4910 :$absent
EOF
