#!/usr/bin/env bash
# The territory properties dialog on the real toolkit and display, on the
# sample data set: its panel is drawn inside the box (every control's
# rectangle lies in it, and the name field's frame shows against the box);
# a name and a price typed through the X server and the first button leave
# both in the record (the price in thousands).
set -euo pipefail
: "${SCREEN_VIEW_BIN:?}" "${FVNTOOL_BIN:?}" "${FVN_SOURCE_DIR:?}"
. "$FVN_SOURCE_DIR/tests/e2e/e2e_lib.sh"

make_sample "$work/sample"
rm "$work/sample/splash.bmp"
mkdir -p "$work/home"

cat >"$work/run.sh" <<'EOS'
set -euo pipefail
fail() { echo "FAIL: $*"; cat "$work/out.txt" "$work/err.txt" 2>/dev/null || true; exit 1; }

HOME="$work/home" FVN_DATA="$work/sample" "$SCREEN_VIEW_BIN" territory >"$work/out.txt" 2>"$work/err.txt" &
tool=$!
trap 'kill -9 $tool 2>/dev/null || true' EXIT
wait_for_window $tool "$work/out.txt"
line=$(grep '^shown' "$work/out.txt")
read -r bw bh bx by < <(sed -E 's/.*box=([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+).*/\1 \2 \3 \4/' <<<"$line")
point() { sed -E "s/.* $1=([0-9]+),([0-9]+).*/\\1 \\2/" <<<"$line"; }
read -r nx ny < <(point name)
read -r px py < <(point price)
read -r fx fy < <(point first)

# Every panel control lies inside the box.
while read -r _ id size; do
  read -r w h x y < <(sed -E 's/([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)/\1 \2 \3 \4/' <<<"$size")
  [ "$x" -ge "$bx" ] && [ "$y" -ge "$by" ] && [ $((x + w)) -le $((bx + bw)) ] && [ $((y + h)) -le $((by + bh)) ] ||
    fail "control $id ($size) lies outside the box ${bw}x${bh}+$bx+$by"
done < <(grep '^control' "$work/out.txt")
[ "$(grep -c '^control' "$work/out.txt")" -eq 14 ] || fail "the top-level panel without the per-right settings has 14 controls"

# On screen: the name field's frame differs from the box just above it
# (polled up to 10 s, while the panel is drawn).
pixel() { convert "$work/box.png" -format "%[pixel:p{$1,$2}]" info:; }
framed=""
for _ in $(seq 100); do
  import -window root -crop "1024x768+$wx+$wy" +repage "$work/box.png"
  [ "$(pixel "$((nx - 150))" "$ny")" != "$(pixel "$((nx - 150))" "$((ny - 25))")" ] && framed=1 && break
  sleep 0.1
done
[ -n "$framed" ] || fail "the name field's frame does not show in the box"
echo "the panel is drawn inside the box ${bw}x${bh}+$bx+$by"

# Type a name: a click starts editing from the old name, Ctrl+U empties it.
xdotool mousemove "$((wx + nx))" "$((wy + ny))"
sleep 0.3
xdotool click 1
sleep 0.3
xdotool key ctrl+u
xdotool type --delay 50 "Highland"
xdotool key Return
sleep 0.5
xdotool mousemove "$((wx + px))" "$((wy + py))"
sleep 0.3
xdotool click 1
sleep 0.3
xdotool key ctrl+u
xdotool type --delay 50 "75000"
xdotool key Return
sleep 0.5
# The price's refresh rebuilt the panel; the first button stays where it was.
xdotool mousemove "$((wx + fx))" "$((wy + fy))"
sleep 0.3
xdotool click 1
for _ in $(seq 100); do grep -q '^kept' "$work/out.txt" && break; sleep 0.1; done
grep -qx 'kept=1 name=Highland price=75' "$work/out.txt" || fail "the record holds $(grep '^kept' "$work/out.txt" || echo nothing)"
echo "the typed name and price are in the record"
for _ in $(seq 200); do kill -0 $tool 2>/dev/null || break; sleep 0.1; done
trap - EXIT
EOS
export work FVNTOOL_BIN FVN_SOURCE_DIR SCREEN_VIEW_BIN
"$FVN_SOURCE_DIR/tests/support/with_xvfb.sh" --depth 24 bash "$work/run.sh"
