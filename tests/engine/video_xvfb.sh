#!/usr/bin/env bash
# The game's video module on Xvfb at 16 and 24 bits: the display opens at
# 1024x768 in a window and in full screen, with the caption and the icon, and
# shows what was drawn (red left half, blue right half), without a GL driver
# loaded. Each depth runs on a server of its own:
# video_xvfb.sh, or video_xvfb.sh --on-display DEPTH under with_xvfb.sh.
set -euo pipefail
: "${VIDEO_PROBE:?path of engine_video_probe}"
if [ "${1:-}" != --on-display ]; then
  for depth in 16 24; do
    "$(dirname "$0")/../support/with_xvfb.sh" --depth "$depth" bash "$0" --on-display "$depth"
  done
  echo "video opens at 16 and 24 bits, window and full screen"
  exit 0
fi
depth=$2
work=$(mktemp -d)
probe_pid=""
cleanup() {
  exec 4>&- 2>/dev/null || true
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/install"
convert -size 32x32 xc:green "BMP3:$work/install/icon.bmp"
caption="Ferrovane - Quillon Edition"

fail() { echo "FAIL: $*"; exit 1; }

# Whether an ImageMagick txt: pixel line is strong in one channel (1 red, 3 blue) and weak in the others.
is_colour() {
  echo "$1" | sed -E 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/' |
    awk -v c="$2" '{ for (i = 1; i <= 3; i++) if ((i == c) != ($i > 150) || (i != c && $i > 40)) exit 1 }'
}

# Runs the probe until its window is mapped; checks size, caption, icon and pixels.
check_display() {
  local depth=$1 windowed=$2 label="depth $1, windowed $2"
  rm -f "$work/in" && mkfifo "$work/in"
  LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loaded" "$VIDEO_PROBE" "$windowed" "$work/install" <"$work/in" >"$work/out" 2>"$work/err" &
  probe_pid=$!
  exec 4>"$work/in"
  local window=""
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && grep -q '^display' "$work/out" && break
    sleep 0.1
  done
  [ -n "$window" ] || { cat "$work/err"; fail "$label: no window named '$caption'"; }
  echo "$label: $(cat "$work/out")"
  grep -q '^display 1024x768 bpp 16 screen 1024x768 ' "$work/out" || fail "$label: display not 1024x768"
  if [ "$windowed" = 1 ]; then
    grep -q ' mode 0 ' "$work/out" || fail "$label: not in window mode"
  else
    grep -q ' mode 1 ' "$work/out" || fail "$label: not in full-screen mode"
  fi
  local geometry
  geometry=$(xdotool getwindowgeometry "$window")
  echo "$geometry"
  echo "$geometry" | grep -q 'Geometry: 1024x768' || fail "$label: window is not 1024x768"
  # Without a window manager the X window keeps its size; the media library reports the full-screen surface.
  if [ "$windowed" = 1 ]; then
    grep -q ' fullscreen 0$' "$work/out" || fail "$label: window asks for full screen"
  else
    grep -q ' fullscreen 1$' "$work/out" || fail "$label: not full screen"
  fi
  xprop -id "$window" WM_NAME | grep -qF "\"$caption\"" || fail "$label: caption"
  xprop -id "$window" _NET_WM_NAME | grep -qF "\"$caption\"" || fail "$label: caption (EWMH)"
  xprop -id "$window" _NET_WM_ICON | grep -aq 'Icon (32 x 32)' || fail "$label: no 32x32 icon"
  # The presented picture: red on the left, blue on the right of the window's content.
  # Polled up to 10 s: the server may show the picture a moment after the present.
  echo x >&4
  local w h left right shown=""
  read -r w h < <(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
  for _ in $(seq 100); do
    left=$(import -window "$window" -crop "1x1+$((w / 4))+$((h / 2))" -depth 8 txt:- | tail -1)
    right=$(import -window "$window" -crop "1x1+$((3 * w / 4))+$((h / 2))" -depth 8 txt:- | tail -1)
    is_colour "$left" 1 && is_colour "$right" 3 && shown=1 && break
    sleep 0.1
  done
  echo "left: $left"
  echo "right: $right"
  if [ -z "$shown" ]; then
    is_colour "$left" 1 || fail "$label: left half not red"
    fail "$label: right half not blue"
  fi
  exec 4>&-
  local status=0
  wait "$probe_pid" || status=$?
  probe_pid=""
  [ "$status" -eq 0 ] || { cat "$work/err"; fail "$label: probe exited with $status"; }
  # The environment with_xvfb.sh gives keeps Mesa's GL driver out.
  if grep -h -o 'file=[^ ]*\(libGL\|_dri\)[^ ]*' "$work"/loaded.* | sort -u | grep .; then
    fail "$label: the media library loaded a GL driver"
  fi
  rm -f "$work"/loaded.*
}

check_display "$depth" 1
check_display "$depth" 0
