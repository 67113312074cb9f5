# Helpers for the end-to-end scripts: a temporary working folder (removed on
# exit, made current), failing with a message, and running a command that
# must end with a given status (its output kept in out.txt and err.txt) and
# must not have its trains' track checker (on in the test build) report a fault.
# On exit the script says how long it took: measured, never a verdict (the
# time limits of the test run only stop hung runs).
set -euo pipefail
work=$(mktemp -d)
trap 'echo "took $SECONDS s"; rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }
expect_status() {  # expect_status STATUS COMMAND...
  local want=$1; shift
  set +e; "$@" >out.txt 2>err.txt; local got=$?; set -e
  [ "$got" -eq "$want" ] || { cat out.txt err.txt; fail "'$*' gave status $got, not $want"; }
  if grep -q '^train check after train ' err.txt; then
    fail "'$*': the train checker reported: $(grep '^train check after train ' err.txt)"
  fi
  return 0
}

# make_sample DIR: a sample data set in DIR. The build's own set, made by the
# same data tool, is copied when there is one (making it anew costs seconds
# under the sanitizers); the data tool's own tests make theirs.
make_sample() {
  if [ -n "${FVN_BUILD_SAMPLE:-}" ] && [ -f "$FVN_BUILD_SAMPLE/data/fvn.pk2" ]; then
    cp -r "$FVN_BUILD_SAMPLE" "$1"
  else
    "$FVNTOOL_BIN" sample "$1" >/dev/null
  fi
}

# opening [--home | --fixture] NAME...: the start of a script that plays the
# programs on an X server of its own (on_x below): fails unless the
# environment names the source folder and each program NAME (FVN_BIN,
# SCREEN_VIEW_BIN, ...); makes the sample data set $work/sample; with --home
# an empty HOME $work/home; with --fixture also the screens' fixture game in
# it (make_screen_fixture), `games` its saved games' folder.
opening() {
  local home="" fixture="" name
  case ${1:-} in
    --home) home=1; shift ;;
    --fixture) home=1 fixture=1; shift ;;
  esac
  for name in FVN_SOURCE_DIR "$@"; do
    [ -n "${!name:-}" ] || fail "the environment names no $name"
  done
  make_sample "$work/sample"
  [ -z "$home" ] || mkdir -p "$work/home"
  if [ -n "$fixture" ]; then
    FVN_DATA="$work/sample" make_screen_fixture "$work/home"
    games="$work/home/.tarn/fvn/games"
  fi
  return 0
}
# on_x [--depth N] [--size WxH] FILE [ARG...]: runs the script FILE with the
# ARGs under an X server of its own (tests/support/with_xvfb.sh, 24 bits
# deep unless given) with `work` exported, the shell options above, and a
# `fail` that shows the programs' output ($work/out.txt and err.txt) after
# its message; ends with the script's status.
on_x() {
  local server=(--depth 24)
  while [ "${1:-}" = --depth ] || [ "${1:-}" = --size ]; do
    server+=("$1" "$2")
    shift 2
  done
  export work
  "$FVN_SOURCE_DIR/tests/support/with_xvfb.sh" "${server[@]}" bash -c \
    'set -euo pipefail; fail() { fail_showing_output "$@"; }; . "$0"' "$@"
}
fail_showing_output() {
  echo "FAIL: $*"
  for f in out.txt err.txt; do [ -f "$work/$f" ] && cat "$work/$f"; done
  exit 1
}
export -f fail_showing_output

# close_window PID: closes the window `window` as a window manager's close
# button does and waits up to 20 s for process PID (a child of this shell) to
# end; fails unless it ended with status 0. Clears the EXIT trap that kills
# it. Exported, like wait_for_window below.
close_window() {
  "$X_CLOSE_WINDOW_BIN" "$window" || fail "the window cannot be closed"
  ended_well "$1"
}
# close_game PID: close_window for a game that may be running: a game (or
# the editor's map) asks first whether to quit (text 358, as "q" does) and
# "y" answers it once it shows; the setup screen ends at once. Needs
# FVNTOOL_BIN for the question's ink.
close_game() {
  local end=$((SECONDS + 120))
  text_ink quit_question "$(text_of 358)" 379
  "$X_CLOSE_WINDOW_BIN" "$window" || fail "the window cannot be closed"
  while kill -0 "$1" 2>/dev/null; do
    grab "$work/quit_now.png"
    if shows_ink "$work/quit_now.png" quit_question; then
      xdotool key y
      break
    fi
    [ $SECONDS -lt $end ] || fail "the game neither ends nor asks whether to quit"
    sleep 0.2
  done
  ended_well "$1"
}
# ended_well PID: waits up to 20 s for process PID to end; fails unless it
# ended with status 0. Clears the EXIT trap that kills it.
ended_well() {
  wait_ended "$1"
  trap - EXIT
  [ -n "$ended" ] || fail "the program did not end when its window was closed"
  [ "$ended" -eq 0 ] || fail "the program ended with status $ended"
}
# wait_ended PID [SECONDS]: waits up to SECONDS (20) for process PID (a child
# of this shell) to end; sets `ended` to its status, or to "" when it did not end.
wait_ended() {
  ended=""
  for _ in $(seq $((${2:-20} * 10))); do
    if ! kill -0 "$1" 2>/dev/null; then
      ended=0
      wait "$1" || ended=$?
      return 0
    fi
    sleep 0.1
  done
}
# await PID WHAT COMMAND...: waits up to 30 s, while process PID runs, until
# the command succeeds; fails with WHAT when it does not.
await() {
  local pid=$1 what=$2
  shift 2
  for _ in $(seq 300); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  fail "$what"
}
export -f close_window close_game ended_well wait_ended await

# wait_for_window PID [OUTPUT]: waits up to 30 s for the game's visible window
# (caption "Ferrovane - Quillon Edition") while process PID runs and, with
# OUTPUT, until the program has printed its first "shown" line ("fvntool win
# view", the dialogs) or "screen" line (screen_view screen) there. Sets
# `window` to the window's id and `wx`, `wy` to its position, and gives it the
# focus. Ends through the caller's `fail` when the process ends first or no
# window comes. Exported, so the scripts run under with_xvfb.sh have it too.
wait_for_window() {
  local pid=$1 output=${2:-} caption="Ferrovane - Quillon Edition"
  local limit=$((SECONDS + 180))
  window=""
  # A sanitized build on two loaded cores can take a minute to open its window.
  while [ $SECONDS -lt $limit ]; do
    window=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -1 || true)
    if [ -n "$window" ] && { [ -z "$output" ] || grep -qE '^(shown|screen) ' "$output"; }; then
      # The display library may replace the window it just opened: one gone
      # before its position is read (BadWindow) is looked for again.
      wx="" wy=""
      read -r wx wy < <(xdotool getwindowgeometry "$window" 2>/dev/null |
        awk '/Position:/ { split($2, p, ","); print p[1], p[2] }') || true
      [ -z "$wy" ] || break
    fi
    window=""
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window opened"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window named '$caption'"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}
export -f wait_for_window

# make_screen_fixture HOME: the screens' fixture game, written by the headless
# runner from tests/e2e/screens/fixture.script on the data set FVN_DATA (else
# the script's own sample set, $work/sample) as "games/fixture.gm2" of HOME's
# preferences folder, for screen_view screen --game fixture.
make_screen_fixture() {
  local games="$1/.tarn/fvn/games"
  mkdir -p -m 0700 "$1/.tarn" "$1/.tarn/fvn"
  mkdir -p "$games"
  (cd "$games" && FVN_DATA="${FVN_DATA:-$work/sample}" "$FVNTOOL_BIN" world run --seed 1830 \
    "$FVN_SOURCE_DIR/tests/e2e/screens/fixture.script" >/dev/null) || fail "the screens' fixture game was not made"
}
export -f make_screen_fixture
# fixture_variant HOME NAME [LINE...]: "games/NAME.gm2" of HOME's preferences
# folder, the fixture game (make_screen_fixture) with the world script's
# LINEs run on it.
fixture_variant() {
  local home=$1 name=$2
  shift 2
  (cd "$home/.tarn/fvn/games" && { echo "load fixture.gm2"; printf '%s\n' "$@"; echo "save $name.gm2"; } |
    FVN_DATA="${FVN_DATA:-$work/sample}" "$FVNTOOL_BIN" world run - >/dev/null) || fail "the game $name was not made"
}
export -f fixture_variant

# wait_line FILE N PID: waits up to 30 s, while process PID runs, for line N
# of FILE and prints it (empty when none came). Each look is the shell's
# own: the dialogues wait for many lines.
wait_line() {
  local got="" lines i
  for ((i = 0; i < 300; i++)); do
    mapfile -t -s $(($2 - 1)) -n 1 lines <"$1"
    got=${lines[0]:-}
    [ -n "$got" ] && break
    kill -0 "$3" 2>/dev/null || break
    sleep 0.1
  done
  printf '%s\n' "$got"
}
export -f wait_line

# start_screen_view HOME ARGS...: "screen_view screen ARGS" on the data set
# $work/sample with that HOME, its lines through the pipe $work/in held open
# here as descriptor 3, its output in $work/out.txt and $work/err.txt. Sets
# `tool` and an EXIT trap that kills it.
start_screen_view() {
  local home=$1
  shift
  [ -p "$work/in" ] || mkfifo "$work/in"
  exec 3<>"$work/in"
  HOME="$home" FVN_DATA="$work/sample" "$SCREEN_VIEW_BIN" screen "$@" \
    <"$work/in" >"$work/out.txt" 2>"$work/err.txt" &
  tool=$!
  trap 'kill -9 $tool 2>/dev/null || true' EXIT
}
# quit_screen_view: sends "quit" and waits up to 20 s for screen_view to end
# with status 0 and no leak reported; clears the EXIT trap.
quit_screen_view() {
  echo "quit" >&3
  for _ in $(seq 200); do kill -0 "$tool" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$tool" 2>/dev/null && fail "screen_view did not end after quit"
  wait "$tool" || fail "screen_view ended with status $?"
  trap - EXIT
  exec 3>&-
  grep -q LeakSanitizer "$work/err.txt" && fail "a leak was reported"
  return 0
}
export -f start_screen_view quit_screen_view

# ask LINE REGEX: sends the line to the screen_view that start_screen_view
# started and prints the first answer after it that matches (waiting up to
# 30 s while it runs; fails when none comes).
ask() {
  local before got="" lines line i
  mapfile -t lines <"$work/out.txt"
  before=${#lines[@]}
  echo "$1" >&3
  for ((i = 0; i < 300; i++)); do
    mapfile -t -s "$before" lines <"$work/out.txt"
    for line in "${lines[@]}"; do
      [[ $line =~ $2 ]] && { got=$line; break 2; }
    done
    kill -0 $tool 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$got" ] || fail "no answer to '$1' matching '$2'"
  echo "$got"
}
# subimage_search FIELD PART, or subimage_search FIELD [OPERATION...] --
# PART [OPERATION...] (each picture after ImageMagick's operations): "N @
# X,Y", the fewest pixels in which PART differs from FIELD at any place and
# the first such place, row by row (ImageMagick's compare -subimage-search,
# which png_alike does for a hundredth of its processor time); other words
# where PART is larger.
subimage_search() {
  local got status=0 field=() part=()
  if [ -n "${PNG_ALIKE_BIN:-}" ]; then
    got=$("$PNG_ALIKE_BIN" --search "$@") || status=$?
    if [ "$status" -le 1 ]; then
      echo "$got"
      return 0
    fi
  fi
  if [ $# = 2 ]; then
    compare -metric AE -dissimilarity-threshold 1000000 -subimage-search "$1" "$2" null: 2>&1 || true
    return 0
  fi
  while [ "$1" != -- ]; do field+=("$1"); shift; done
  shift
  part=("$@")
  convert "${field[@]}" "$work/search_field.png" && convert "${part[@]}" "$work/search_part.png" || return 0
  compare -metric AE -dissimilarity-threshold 1000000 -subimage-search "$work/search_field.png" \
    "$work/search_part.png" null: 2>&1 || true
}
# holds PICTURE MASK (or subimage_search's operations): whether the picture
# holds the (black-on-white) mask somewhere.
holds() {
  local metric
  metric=$(subimage_search "$@")
  [ "${metric%% *}" = 0 ]
}
# convert_picture IN [OPERATION...] OUT: ImageMagick's "convert IN
# OPERATION... OUT", by png_alike where it can (a tenth of the processor
# time).
convert_picture() {
  [ -n "${PNG_ALIKE_BIN:-}" ] && "$PNG_ALIKE_BIN" --convert "$@" && return 0
  convert "$@"
}
# picture_summary PICTURE: "WxH COLOURS DEVIATION", its size, how many
# colours it has and its channels' mean standard deviation (0..1), as
# ImageMagick's "%wx%h %k %[fx:standard_deviation]".
picture_summary() {
  [ -n "${PNG_ALIKE_BIN:-}" ] && "$PNG_ALIKE_BIN" --summary "$1" && return 0
  convert "$1" -format '%wx%h %k %[fx:standard_deviation]\n' info:
}
# picture_stats PICTURE [OPERATION...] X,Y: "png_alike --stats" of the
# picture after the operations: its means, the colour at X,Y and the share
# of other colours.
picture_stats() {
  # The message to standard error: the answer is read from standard output.
  "${PNG_ALIKE_BIN:?the environment names no PNG_ALIKE_BIN}" --stats "$@" || fail "$1 cannot be measured" >&2
}
export -f ask subimage_search holds convert_picture picture_summary picture_stats

# prefs_without_hints HOME: the preferences file a first start of the game
# ($FVN_BIN on $FVN_DATA, else $work/sample) writes into HOME, with the
# tutorial hints and the intro off, so that the setup screen's welcome hint does not come
# over a test's screen. The game is ended as soon as the file is there; run
# it on the script's X server.
prefs_without_hints() {
  local home=$1 cfg="$1/.tarn/fvn/fvn_zqc.cfg" pid size=0
  mkdir -p "$home"
  HOME="$home" FVN_DATA="${FVN_DATA:-$work/sample}" "$FVN_BIN" --windowed --nocdrom >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 300); do
    size=$(stat -c %s "$cfg" 2>/dev/null || echo 0)
    [ "$size" -eq 711 ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  kill -9 $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  [ "$size" -eq 711 ] || fail "the game wrote no preferences into $home"
  # The word "tutorial hints on" (byte 463 of the preferences, after the file's 4-byte tag).
  printf '\0\0\0\0' | dd of="$cfg" bs=1 seek=467 conv=notrunc status=none
  # And "play the intro" (byte 124): a playing intro would take the test's first keys.
  printf '\0\0\0\0' | dd of="$cfg" bs=1 seek=128 conv=notrunc status=none
}
export -f prefs_without_hints

# screen_grab X Y W H FILE: the X screen's rectangle into the PNG FILE, the
# picture ImageMagick's import would write, for a fifth of its processor
# time (the waits below grab many times a second). Two grabs of the same
# pixels are the same bytes.
screen_grab() { "${X_GRAB_BIN:?the environment names no X_GRAB_BIN}" "$@" || fail "the screen cannot be grabbed"; }
export -f screen_grab

# pixels_differing FUZZ A B, or pixels_differing FUZZ A [OPERATION...] -- B
# [OPERATION...] (each picture after ImageMagick's operations): how many
# pixels of the pictures differ by more than FUZZ percent in a channel
# (ImageMagick's compare -metric AE -fuzz), or why they cannot be compared.
pixels_differing() {
  local fuzz=$1 got status=0 a=()
  shift
  [ $# != 2 ] || set -- "$1" -- "$2"
  if [ -n "${PNG_ALIKE_BIN:-}" ]; then
    got=$("$PNG_ALIKE_BIN" --differ --fuzz "$fuzz%" "$@") || status=$?
    if [ "$status" -le 1 ]; then
      echo "$got"
      return 0
    fi
  fi
  while [ "$1" != -- ]; do a+=("$1"); shift; done
  shift
  if [ ${#a[@]} != 1 ] || [ $# != 1 ]; then
    convert "${a[@]}" "$work/differ_a.png" && convert "$@" "$work/differ_b.png" || return 0
    set -- "$work/differ_b.png"
    a=("$work/differ_a.png")
  fi
  compare -metric AE -fuzz "$fuzz%" "${a[0]}" "$1" null: 2>&1 || true
}
# wait_shows PICTURE FUZZ GEOMETRY FILE: waits up to 30 s until the X
# screen's GEOMETRY (WxH+X+Y), grabbed into FILE, equals PICTURE within FUZZ
# percent; false when it does not, with `differ` holding how many pixels
# differ. A picture of another kind than PNG is compared as a PNG copy, which
# png_alike reads.
wait_shows() {
  local w h x y i want=$1
  IFS='x+' read -r w h x y <<<"$3"
  if [ "${want%.png}" = "$want" ]; then
    want="$4.want.png"
    convert "$1" "$want"
  fi
  for ((i = 0; i < 300; i++)); do
    screen_grab "$x" "$y" "$w" "$h" "$4"
    differ=$(pixels_differing "$2" "$want" "$4")
    [ "$differ" = 0 ] && return 0
    sleep 0.1
  done
  return 1
}
export -f pixels_differing wait_shows

# brightest X Y W H: the brightest channel value in a box of the window
# `window` (found by wait_for_window), wherever the window is now.
brightest() {
  read -r wx wy < <(xdotool getwindowgeometry "$window" | awk '/Position:/ { split($2, p, ","); print p[1], p[2] }')
  screen_grab $((wx + $1)) $((wy + $2)) "$3" "$4" "$work/box.png"
  convert "$work/box.png" -format '%[fx:int(255*maxima)]' info:
}
# black_around: whether the window is black around the full-screen movie's
# area, (192, 144) to (831, 623).
black_around() {
  [ "$(brightest 0 0 1024 144)" -eq 0 ] && [ "$(brightest 0 624 1024 144)" -eq 0 ] &&
    [ "$(brightest 0 144 192 480)" -eq 0 ] && [ "$(brightest 832 144 192 480)" -eq 0 ]
}
export -f brightest black_around

# grab FILE: the game's 1024 x 768 screen (the window found by
# wait_for_window) from the X server into FILE.
grab() { screen_grab "$wx" "$wy" 1024 768 "$1"; }
# grab_box X Y W H FILE: a box of that screen into FILE.
grab_box() { screen_grab $((wx + $1)) $((wy + $2)) "$3" "$4" "$5"; }
# layout_text LAYOUT: "fvntool win show" of the layout in the sample pack
# ($work/sample), read once for each size and time of the pack: the tool
# starts slowly under the sanitizers, and screen checks ask again and again.
layout_text() {
  local pack="$work/sample/data/fvn.pk2" cache
  cache="$work/layouts/$1.$(stat -c %s.%Y "$pack")"
  if [ ! -s "$cache" ]; then
    mkdir -p "$work/layouts"
    "$FVNTOOL_BIN" win show "$pack" "$1" >"$cache.new" || { cat "$cache.new"; rm -f "$cache.new"; return 1; }
    mv "$cache.new" "$cache"
  fi
  cat "$cache"
}
# layout_table LAYOUT: sets `table` to a file of the layout's controls in
# the sample pack ($work/sample), "ID X Y W H GROUP" a line (0 where the
# layout gives none), and a line "window W H" of its window's size; made
# once and kept until the pack is written again, and read by the shell
# alone: the screen checks look controls up many times a second.
layout_table() {
  table="$work/layouts/$1.table"
  [ -s "$table" ] && [ "$table" -nt "$work/sample/data/fvn.pk2" ] && return 0
  mkdir -p "$work/layouts"
  layout_text "$1" >"$table.text" || { cat "$table.text"; return 1; }
  awk '
    function flush() { if (id != "") print id, x, y, w, h, group }
    /^window / { flush(); id = ""; next }
    $1 == "width" && size == "" { size = $2 " " $4 }
    /^control / { flush(); id = $3; x = y = w = h = group = 0; next }
    { for (i = 1; i < NF; i++) {
        if ($i == "x") x = $(i + 1); else if ($i == "y") y = $(i + 1)
        else if ($i == "width") w = $(i + 1); else if ($i == "height") h = $(i + 1)
        else if ($i == "group") group = $(i + 1) } }
    END { flush(); print "window", size }' "$table.text" >"$table.new"
  mv "$table.new" "$table"
}
# layout_masks LAYOUT: into the array `masks`, the operations that black
# out the rectangles of the controls of a layout in the sample pack
# ($work/sample) that the game fills, shows or hides: those with an id, and
# those in a group.
layout_masks() {
  local table id x y w h group
  layout_table "$1" || return 1
  masks=(-fill black)
  while read -r id x y w h group; do
    [ "$id" != window ] && { [ "$id" != 0 ] || [ "$group" != 0 ]; } || continue
    masks+=(-draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))")
  done <"$table"
}
# layout_rectangles LAYOUT: those rectangles as -draw arguments
# ("rectangle X0,Y0 X1,Y1"), a line each.
layout_rectangles() {
  local masks i
  layout_masks "$1" || return 1
  for ((i = 3; i < ${#masks[@]}; i += 2)); do echo "${masks[$i]}"; done
}
# layout_rect LAYOUT ID [GROUP]: "X Y W H" of the first control ID of the
# layout (the one in GROUP when given: a layout may hold it in several
# groups); nothing where it has none.
layout_rect() {
  local table id x y w h group
  layout_table "$1" || return 1
  while read -r id x y w h group; do
    [ "$id" = "$2" ] && { [ -z "${3:-}" ] || [ "$group" = "$3" ]; } && { echo "$x $y $w $h"; return 0; }
  done <"$table"
  return 0
}
# dialog_size LAYOUT: "WxH" of the layout's window.
dialog_size() {
  local table id w h
  layout_table "$1" || return 1
  while read -r id w h _; do
    [ "$id" = window ] && { echo "${w}x$h"; return 0; }
  done <"$table"
}
# same_outside LAYOUT A B [OPERATION...]: whether two grabs differ only inside
# the layout's rectangles (and whatever the OPERATIONs, e.g. more black
# rectangles, cover).
same_outside() {
  local layout=$1 a=$2 b=$3 masks
  shift 3
  layout_masks "$layout"
  alike "$a" "$b" "${masks[@]}" "$@"
}
# alike A B OPERATION...: whether two pictures, each after the ImageMagick
# operations, are of one size and equal pixel for pixel.
alike() {
  local a=$1 b=$2
  shift 2
  # The same bytes are the same picture (grabs are: screen_grab).
  cmp -s "$a" "$b" && return 0
  equal_pictures "$a" "$@" -- "$b" "$@"
}
# equal_pictures A OPERATION... -- B OPERATION...: alike, with operations of
# their own for each. tests/e2e/png_alike.cpp does the operations the
# scripts use (black rectangles, crops) on the grabs for a tenth of
# ImageMagick's processor time, and says when it cannot.
equal_pictures() {
  local status=2
  if [ -n "${PNG_ALIKE_BIN:-}" ]; then
    status=0
    "$PNG_ALIKE_BIN" "$@" || status=$?
    [ "$status" -le 1 ] && return "$status"
  fi
  magick_equal_pictures "$@"
}
# magick_equal_pictures A OPERATION... -- B OPERATION...: equal_pictures by
# ImageMagick. One program does it all; it prints the sizes first, as
# pictures of two sizes would compare over their overlap alone.
magick_equal_pictures() {
  local first=() got size_a size_b count
  while [ "$1" != -- ]; do first+=("$1"); shift; done
  shift
  got=$(convert \( "${first[@]}" \) \( "$@" \) -format '%wx%h ' -write info: \
    -metric AE -compare -format '%[distortion]' info: 2>&1 || true)
  read -r size_a size_b count <<<"$got"
  [ "$size_a" = "$size_b" ] && [ "$count" = 0 ]
}
# layout_view LAYOUT: "fvntool win view" of the layout (HOME $work/viewhome)
# grabbed into $work/LAYOUT.png once two grabs agree; keeps `wx`, `wy`.
layout_view() {
  local tool keep_wx=${wx:-} keep_wy=${wy:-} keep_window=${window:-}
  mkdir -p "$work/viewhome"
  HOME="$work/viewhome" FVN_DATA="$work/sample" "$FVNTOOL_BIN" win view "$1" >"$work/view.txt" 2>&1 &
  tool=$!
  wait_for_window $tool "$work/view.txt"
  grab "$work/$1.png"
  for _ in $(seq 50); do
    grab "$work/again.png"
    cmp -s "$work/$1.png" "$work/again.png" && break
    cp "$work/again.png" "$work/$1.png"
    sleep 0.1
  done
  # The close goes to every window the preview shows now (found by its
  # process id), asked again every 20 s for three minutes: a window found
  # earlier may have been one the display library replaced since.
  local limit=$((SECONDS + 180)) next=0 w
  while kill -0 $tool 2>/dev/null && [ $SECONDS -lt $limit ]; do
    if [ $SECONDS -ge $next ]; then
      for w in $(xdotool search --onlyvisible --pid $tool 2>/dev/null || true); do
        "$X_CLOSE_WINDOW_BIN" "$w" 2>/dev/null || true
      done
      next=$((SECONDS + 20))
    fi
    sleep 0.1
  done
  kill -0 $tool 2>/dev/null && fail "win view $1 does not end when its window is closed"
  wait $tool || fail "win view $1 ended with status $?"
  wx=$keep_wx wy=$keep_wy window=$keep_window
}
# dialog_view LAYOUT: layout_view of a dialog's layout, cut to its window.
dialog_view() {
  layout_view "$1"
  convert_picture "$work/$1.png" -crop "$(dialog_size "$1")+0+0" +repage "$work/$1.png"
}
# shows LAYOUT: waits up to 10 s until the window shows the layout as
# layout_view grabbed it, outside its rectangles.
shows() {
  for _ in $(seq 100); do
    grab "$work/now.png"
    same_outside "$1" "$work/$1.png" "$work/now.png" && return 0
    sleep 0.1
  done
  fail "the window does not show $1 outside its controls"
}
# knob_at SPEED [TOP]: the speed knob (353) stands where the game places it
# for SPEED (0 paused): 2 + (10 - SPEED) x 2.601 pixels below the slider's
# top (the layout's, else TOP: the map editor moves the slider up), drawn as
# the layout's view ($work/mainwin.win.png, layout_view) draws it.
knob_at() {
  local x y w h top
  read -r x y w h < <(layout_rect mainwin.win 353)
  read -r _ top _ _ < <(layout_rect mainwin.win 352)
  top=${2:-$top}
  grab "$work/now.png"
  equal_pictures "$work/now.png" -crop "${w}x$h+$x+$((top + 2 + (10 - $1) * 2601 / 1000))" +repage -- \
    "$work/mainwin.win.png" -crop "${w}x$h+$x+$y" +repage
}
export -f grab grab_box layout_text layout_table layout_rectangles layout_rect dialog_size layout_masks same_outside alike equal_pictures magick_equal_pictures
export -f layout_view dialog_view shows knob_at
# box_top: the top of a message box's panel, the middle of the first 24 rows
# of "eagled.win" as win view draws it, into $work/box_top.png for box_up.
box_top() {
  layout_view eagled.win
  convert_picture "$work/eagled.win.png" -crop 489x24+0+4 +repage "$work/box_top.png"
}
# box_up: a message box stands on the screen: the middle of the top of its
# panel, as win view draws "eagled.win", is found in the centred column
# where the game places boxes; its upper part (text included) is cut into
# $work/box_now.png.
box_up() {
  local found
  grab "$work/now.png"
  found=$(subimage_search "$work/now.png" -crop 489x768+243+0 +repage -- "$work/box_top.png")
  [ "${found%% *}" = 0 ] || return 1
  found=${found##*,}
  convert_picture "$work/now.png" -crop "489x200+243+$((found - 4))" +repage "$work/box_now.png"
}
export -f box_top box_up
# centre_message_shows: the centre message's box holds the light yellow of its
# text (thousands of pixels; the map shows at most a few hundred).
centre_message_shows() {
  local count
  grab "$work/now.png"
  count=$("${PNG_ALIKE_BIN:?the environment names no PNG_ALIKE_BIN}" --count "$work/now.png" -crop 824x130+100+214 +repage 'r>0.95,g>0.95,b<0.6')
  [ "$count" -ge 5000 ]
}
centre_message_gone() { ! centre_message_shows; }
export -f centre_message_shows centre_message_gone

# The dialogue with screen_view (started by start_screen_view): `n` counts the
# lines it has printed so far (the script sets it to 0 at the start).
# expect TEXT: the program's next line is TEXT.
expect() {
  n=$((n + 1))
  local got
  got=$(wait_line "$work/out.txt" $n $tool)
  [ "$got" = "$1" ] || fail "line $n is '$got', not '$1'"
}
# where ID: the control's rectangle on the screen into x y w h, asked (while
# a dialog runs) until the control shows.
where() {
  local got=""
  for _ in $(seq 100); do
    echo "where $1" >&3
    n=$((n + 1))
    got=$(wait_line "$work/out.txt" $n $tool)
    [ "${got#at $1 }" != "$got" ] && break
    sleep 0.1
  done
  [ "${got#at $1 }" != "$got" ] || fail "no control $1 is shown: '$got'"
  read -r x y w h <<<"${got#at $1 }"
}
# gone ID: waits until no shown window holds control ID (a box that
# closed), counting the lines as `where` does; fails when it stays.
gone() {
  local got=""
  for _ in $(seq 100); do
    echo "where $1" >&3
    n=$((n + 1))
    got=$(wait_line "$work/out.txt" $n $tool)
    [ "$got" = "none $1" ] && return 0
    sleep 0.1
  done
  fail "control $1 still shows: '$got'"
}
# click X Y: a click at the point of the 1024 x 768 screen.
click() { xdotool mousemove $((wx + $1)) $((wy + $2)) click 1; }
# click_control ID: a click on the middle of the shown control (where ID).
click_control() {
  where "$1"
  click $((x + w / 2)) $((y + h / 2))
}
# settled FILE: a grab of the screen taken once two grabs in a row agree.
settled() {
  grab "$1"
  for _ in $(seq 50); do
    sleep 0.2
    grab "$work/again.png"
    cmp -s "$1" "$work/again.png" && return 0
    cp "$work/again.png" "$1"
  done
  fail "the screen does not settle"
}
# click_changes_only ID RECTANGLE...: a click on the middle of control ID
# changes the screen, and once it has settled nothing outside the
# rectangles ("X0,Y0 X1,Y1") differs from before the click.
click_changes_only() {
  local id=$1 changed="" draw=() r
  shift
  where "$id"
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2))
  settled "$work/before.png"
  xdotool click 1
  for _ in $(seq 100); do
    grab "$work/after.png"
    cmp -s "$work/before.png" "$work/after.png" || { changed=1; break; }
    sleep 0.1
  done
  [ -n "$changed" ] || fail "the click on control $id changed nothing"
  settled "$work/after.png"
  for r in "$@"; do draw+=(-draw "rectangle $r"); done
  alike "$work/before.png" "$work/after.png" -fill black "${draw[@]}" ||
    fail "the click on control $id changed the screen outside $*"
}
export -f expect where gone click click_control settled click_changes_only

# Pop-ups over a paused screen_view (the main map view's rectangle in vx vy
# vw vh; a text's ink, cut by "fvntool font render" and ImageMagick, in
# "$work/NAME<font>_ink.png" for fonts 1 and 2).
# shown ID: waits up to 10 s until control ID shows; prints its "at ID X Y W H" (or "none ID").
shown() {
  local answer=""
  for _ in $(seq 100); do
    answer=$(ask "where $1" "^(at|none) $1( |$)")
    [ "${answer%% *}" = at ] && break
    sleep 0.1
  done
  echo "$answer"
}
# text_of N: the English text N of the sample language file.
text_of() { awk -v n="$1" '$1 == n { sub(/^[0-9]+ "/, ""); sub(/"$/, ""); print; exit }' "$FVN_SOURCE_DIR/data/texts/english.lng"; }
# text_ink NAME TEXT [WIDTH]: the text as fonts 1 and 2 draw it ("fvntool
# font render", wrapped to WIDTH pixels, else 600), cut to its ink, into
# "$work/NAME<font>_ink.png" for shows_ink.
text_ink() {
  local font
  for font in 1 2; do
    "$FVNTOOL_BIN" font render "$work/$1$font.pgm" "$font" "$2" "${3:-600}" "$FVN_SOURCE_DIR/data/fonts"
    convert_picture "$work/$1$font.pgm" -threshold 50% -trim +repage "$work/$1${font}_ink.png"
  done
}
# text_lines NAME TEXT WIDTH: text_ink wrapped to WIDTH, each line of each
# font's ink cut out on its own into "$work/NAME<font>_line<k>.png" for
# shows_lines (a control wraps as the tool does, but may place its lines
# apart, or centre them).
text_lines() {
  local font width top height k
  text_ink "$@"
  for font in 1 2; do
    rm -f "$work/$1${font}"_line*.png
    width=$(identify -format %w "$work/$1${font}_ink.png")
    k=0
    while read -r top height; do
      convert "$work/$1${font}_ink.png" -crop "${width}x$height+0+$top" +repage -trim +repage "$work/$1${font}_line$k.png"
      k=$((k + 1))
    done < <(convert "$work/$1${font}_ink.png" -depth 8 gray:- | od -An -v -tu1 -w"$width" |
      awk -v top=-1 '{ ink = 0; for (i = 1; i <= NF; i++) if ($i < 128) { ink = 1; break } }
        ink && top < 0 { top = NR - 1 }
        !ink && top >= 0 { print top, NR - 1 - top; top = -1 }
        END { if (top >= 0) print top, NR - top }')
    [ "$k" -gt 0 ] || fail "no line of ink in '$2'"
  done
}
# shows_lines PICTURE NAME: whether every line of the ink NAME (text_lines)
# stands in the picture, all as dark or all as light strokes, in one font.
shows_lines() {
  local font polarity line all
  for polarity in "" "-negate"; do
    convert "$1" -colorspace Gray -threshold 50% $polarity "$work/ink.png"
    for font in 1 2; do
      all=1
      for line in "$work/$2${font}"_line*.png; do holds "$work/ink.png" "$line" || { all=0; break; }; done
      [ $all = 0 ] || return 0
    done
  done
  return 1
}
# shows_ink PICTURE NAME: whether the ink NAME stands in the picture, as dark
# or as light strokes, in either font.
shows_ink() {
  local font polarity
  for polarity in "" "-negate"; do
    for font in 1 2; do
      # shellcheck disable=SC2086
      holds "$1" -colorspace Gray -threshold 50% $polarity -- "$work/$2${font}_ink.png" && return 0
    done
  done
  return 1
}
# outside_view A B: whether two screen grabs are alike outside the map view.
outside_view() {
  alike "$1" "$2" -fill black -draw "rectangle $vx,$vy $((vx + vw - 1)),$((vy + vh - 1))"
}
# settled_outside_view OUT: a grab of the screen once two grabs in a row agree outside the view.
settled_outside_view() {
  grab "$1"
  for _ in $(seq 50); do
    sleep 0.1
    grab "$work/again.png"
    outside_view "$1" "$work/again.png" && return 0
    cp "$work/again.png" "$1"
  done
  fail "the screen outside the view does not settle"
}
# status_holds X Y W H NAME...: whether that box of the screen (the status
# line, control 357 of the play screen) holds every ink NAME (text_ink, font
# 2). The letters are drawn in the status colour (text colour 1 of the
# controls' palette, as a 24-bit display shows it) over a darkened box that
# lets the map show through, so only pixels of that colour count as ink.
status_holds() {
  local x=$1 y=$2 w=$3 h=$4 name
  shift 4
  grab_box "$x" "$y" "$w" "$h" "$work/status.png"
  convert "$work/status.png" -fuzz 8% -fill "#FF00FF" -opaque "rgb(255,250,131)" -fill white +opaque "#FF00FF" \
    -fill black -opaque "#FF00FF" -colorspace Gray "$work/status_ink.png"
  for name in "$@"; do
    holds "$work/status_ink.png" "$work/${name}2_ink.png" || return 1
  done
}
export -f shown text_of text_ink text_lines shows_lines shows_ink outside_view settled_outside_view status_holds
