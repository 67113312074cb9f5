#!/usr/bin/env bash
# Runs a command under an X server of its own. The server picks a free display
# number itself (-displayfd), so any number of these can run side by side.
# Every test that puts the media library on an X server starts it here, and
# gets the environment below.
# usage: with_xvfb.sh [--depth N] [--size WxH] [--display N] command [args...]
# --display: that display number (for clients in another network namespace,
# which reach the server only through its socket file and must not find
# another server's there: a server in a namespace of its own cannot see which
# numbers are taken).
set -u
# The plain framebuffer and the software renderer: otherwise the media library
# loads Mesa's GL driver, which keeps a block in a static and is unloaded at
# every SDL_Quit, so LeakSanitizer reports a block no suppression can name.
export SDL_FRAMEBUFFER_ACCELERATION=0 SDL_RENDER_DRIVER=software
# No sound device.
export SDL_AUDIODRIVER=dummy
depth=24
size=1280x1024
number=""
while [ $# -gt 0 ]; do
  case "$1" in
    --depth) depth=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --display) number=":$2"; shift 2 ;;
    *) break ;;
  esac
done
dir=$(mktemp -d)
Xvfb $number -displayfd 3 -screen 0 "${size}x${depth}" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
# Up to a minute: a loaded machine can be slow to start a server.
for _ in $(seq 1 1200); do
  [ -s "$dir/display" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "with_xvfb: Xvfb did not start:" >&2
    cat "$dir/log" >&2
    rm -rf "$dir"
    exit 1
  fi
  sleep 0.05
done
if [ ! -s "$dir/display" ]; then
  echo "with_xvfb: Xvfb gave no display" >&2
  kill "$server" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
export DISPLAY=":$(head -n 1 "$dir/display")"
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
