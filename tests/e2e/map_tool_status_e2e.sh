#!/usr/bin/env bash
# What the map tools tell the player, read from the screen of the real
# program: screen_view on a game of the sample scenario where the local
# company (Tester_Lines) has built two stations and no track, mode 1.
# - the pointer resting on the track tool's button (206) shows its status
#   text on the status line (control 357), and the right button held on it
#   shows its help, not the fallback text 450;
# - the station tool pressed on a cell of a station's building builds
#   nothing and says why (texts 535 and 4702) on the status line;
# - the track tool over a station's hall says that track joins only at the
#   entrance (text 4714), over a house that no track can be laid there and
#   why (texts 532 and 4702), and the bulldozer resting on the entrance's
#   track says why it may not be cleared (text 1121);
# - a first line of track is laid by looking at the screen alone: the cells
#   that the track tool marks (the screen with the tool less the screen
#   without it) are the two entrances; a drag from one to the other shows
#   the route's cost with "release to build" (text 225) on the status line,
#   and the release lays the track (the saved game's company has track).
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVNTOOL_BIN SCREEN_VIEW_BIN
games="$work/home/.tarn/fvn/games"
mkdir -p -m 0700 "$work/home/.tarn" "$work/home/.tarn/fvn"
mkdir -p "$games"
(cd "$games" && FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run --seed 1830 - >/dev/null <<'EOF') || fail "the game was not made"
scenario
player Tester human=1
CMD_FOUND_COMPANY player=4 name=Tester_Lines capital=1000000 investment=100000 logo=3
days 1
local 4
CMD_BUILD company=1 x=31 y=44 type=8 style=-1
CMD_BUILD company=1 x=48 y=20 type=8 style=-1
days 1
view 5 0 39 32
save firstline.gm2
EOF
# A house in the view, on the first free place of a few.
house=""
for place in "36 30" "42 36" "35 36" "44 28" "40 26"; do
  got=$(cd "$games" && printf 'load firstline.gm2\nplace housa %s\nsave firstline.gm2\n' "$place" |
    FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - 2>&1 || true)
  grep -q "^place .*: building " <<<"$got" && house=$place && break
done
[ -n "$house" ] || fail "no house could be placed: $got"
export house

# The texts as the status line's and the help box's font draw them.
for n in 4625 535 4702 4714 532 1121 225; do text_ink "t$n" "$(text_of $n)"; done
text_ink help206 "Lays track."
text_ink fallback "$(text_of 450)"

cat >"$work/run.sh" <<'EOS'
# status_after TRIGGER NAME...: runs the command TRIGGER, then looks once
# whether the status line shows every ink NAME (status_holds); up to 20
# times. A status text holds for 2 s, so each look follows its own trigger.
status_after() {
  local trigger=$1
  shift
  for _ in $(seq 20); do
    eval "$trigger"
    status_holds "$sx" "$sy" "$sw" "$sh" "$@" && return 0
    sleep 0.2
  done
  return 1
}
# on_cell X Y: the pointer on the middle of map cell (X, Y), told to the tool.
on_cell() {
  read -r _ px py < <(ask "map-point $1 $2" "^point ")
  [ "$px" != none ] || fail "cell $1,$2 is not on the screen"
  xdotool mousemove $((wx + px)) $((wy + py))
  ask "map-move $px $py" "^move " >/dev/null
}

start_screen_view "$work/home" --game firstline --mode 1 --save laid
wait_for_window $tool "$work/out.txt"
xdotool key Pause
read -r _ _ sx sy sw sh < <(ask "where 357" "^at 357 ")
read -r _ _ vx vy vw vh < <(ask "where 253" "^at 253 ")

# 1. The track button's status line and help.
read -r _ _ bx by bw bh < <(ask "where 206" "^at 206 ")
xdotool mousemove $((wx + bx + bw / 2)) $((wy + by + bh / 2))
status_after : t4625 || fail "the pointer on the track button does not show its status text"
xdotool mousedown 3
box=$(shown 101)
[ "${box%% *}" = at ] || fail "no help box came on the track button"
read -r _ _ hx hy hw hh <<<"$box"
helped=""
for _ in $(seq 50); do
  grab_box "$hx" "$hy" "$hw" "$hh" "$work/help.png"
  shows_ink "$work/help.png" help206 && helped=1 && break
  sleep 0.1
done
shows_ink "$work/help.png" fallback && fail "the track button's help is the fallback text"
[ -n "$helped" ] || fail "the track button's help does not show its text"
xdotool mouseup 3
echo "the track button shows its status text on the status line and its help on the right button"

# 2. The station tool on the first station's hall: nothing built, and why.
ask "tool 14" "^tool 14 " >/dev/null
on_cell 31 44
read -r _ px py < <(ask "map-point 31 44" "^point ")
status_after 'ask "map-press $px $py" "^press " >/dev/null' t535 t4702 ||
  fail "the refused station does not say that buildings stand in the way"
echo "a station pressed on a station's hall is refused with its reason on the status line"

# 3. The track tool over the hall; the bulldozer over the entrance's track.
# (Each look moves between the two stations' halls, or their entrances: a
# hover speaks when its cell changes.)
ask "tool 4" "^tool 4 " >/dev/null
hall=0
status_after 'hall=$((1 - hall)); if [ $hall = 1 ]; then on_cell 31 44; else on_cell 48 20; fi' t4714 ||
  fail "the track tool over a hall does not point to the entrance"
# (Each look moves from the house to a plain cell beside it, where a stub fits, and back.)
read -r hx hy <<<"$house"
on_house=0
status_after 'on_house=$((1 - on_house)); if [ $on_house = 1 ]; then on_cell $hx $hy; else on_cell $((hx + 2)) $hy; fi' \
  t532 t4702 || fail "the track tool over a house does not say why no track can be laid there"
ask "tool 8 0" "^tool 8 " >/dev/null
status_after 'hall=$((1 - hall)); if [ $hall = 1 ]; then on_cell 31 45; else on_cell 48 21; fi' t1121 ||
  fail "the bulldozer over an entrance's track does not say why it may not clear it"
echo "the track tool names the entrance over a hall and the buildings in the way over a house; the bulldozer says why the entrance stays"

# 4. The first line, found on the screen: the marks are what the track
# tool adds to the view with the pointer off the map.
ask "tool 0" "^tool 0 " >/dev/null
xdotool mousemove $((wx + vx + vw / 2)) $((wy + vy + vh + 120))
# view_settled OUT: a grab once two grabs in a row agree inside the view.
view_settled() {
  grab "$1"
  for _ in $(seq 50); do
    sleep 0.2
    grab "$work/again.png"
    { cmp -s "$1" "$work/again.png" || alike "$1" "$work/again.png" -crop "${vw}x${vh}+$vx+$vy" +repage; } && return 0
    cp "$work/again.png" "$1"
  done
  fail "the view does not settle"
}
view_settled "$work/plain.png"
ask "tool 4" "^tool 4 " >/dev/null
for _ in $(seq 100); do
  grab "$work/marked.png"
  convert "$work/plain.png" "$work/marked.png" -crop "${vw}x${vh}+$vx+$vy" +repage -compose difference -composite \
    -colorspace Gray -threshold 8% "$work/marks.png"
  convert "$work/marks.png" -define connected-components:verbose=true -define connected-components:area-threshold=20 \
    -connected-components 8 null: 2>/dev/null | awk '
      # A marked cell is a flat diamond, about twice as wide as high; the
      # tool button'"'"'s glow and the panel'"'"'s film beside the view are not.
      $NF == "gray(255)" || $NF == "srgb(255,255,255)" {
        split($2, g, /[x+]/)
        if (g[1] >= 8 && g[2] * 3 >= g[1] && g[2] * 3 <= g[1] * 2) print $3
      }' >"$work/blobs.txt" || true
  [ "$(wc -l <"$work/blobs.txt")" -ge 2 ] && break
  sleep 0.1
done
[ "$(wc -l <"$work/blobs.txt")" -eq 2 ] || fail "the track tool marks $(wc -l <"$work/blobs.txt") places, not the two entrances"
read -r ax ay < <(sed -n 1p "$work/blobs.txt" | tr ',' ' ' | awk '{ printf "%d %d\n", $1, $2 }')
read -r ex ey < <(sed -n 2p "$work/blobs.txt" | tr ',' ' ' | awk '{ printf "%d %d\n", $1, $2 }')
xdotool mousemove $((wx + vx + ax)) $((wy + vy + ay))
sleep 0.3
xdotool mousedown 1
for f in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((wx + vx + ax + (ex - ax) * f / 8)) $((wy + vy + ay + (ey - ay) * f / 8))
  sleep 0.2
done
# (Each look moves the end off the entrance and back.)
status_after 'xdotool mousemove $((wx + vx + ex + 12)) $((wy + vy + ey)) mousemove $((wx + vx + ex)) $((wy + vy + ey))' t225 ||
  fail "the drag between the marked entrances shows no route to release"
xdotool mouseup 1
# The game saves at "quit": first the release must have been taken, its
# prompt gone from the status line, and the view drawn again with the line.
for _ in $(seq 100); do
  status_after : t225 || break
done
view_settled "$work/laid.png"
echo "the track tool marks the two entrances; a drag between them shows the cost and 'release to build'"
quit_screen_view
grep -q "^saved laid" "$work/out.txt" || fail "the game was not saved"
EOS
on_x "$work/run.sh"

# The release laid the line: the company now owns track.
companies=$(cd "$games" && printf 'load laid.gm2\ncompanies\n' | FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - 2>&1)
# (The two stations' stubs are six pieces.)
echo "$companies" | grep -Eq "company 1 .*track=([7-9]|[1-9][0-9])" || fail "the release laid no track: $companies"
echo "the release lays the first line"
echo "map tool status: ok"
