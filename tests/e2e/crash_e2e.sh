#!/usr/bin/env bash
# The crash handler of the real program. The program is held in its start-up
# by a profile that is a pipe nobody writes to; a signal then reaches it after
# its folders and crash report are ready.
. "$(dirname "$0")/e2e_lib.sh"
: "${FVN_BIN:?}"
game=$(readlink -f "$FVN_BIN")

home="$work/home"
install="$work/install"
mkdir -p -m 0700 "$home/.tarn/fvn"
mkdir -p "$install"
fifo="$home/.tarn/userprofile.txt"
mkfifo "$fifo"
exec 3<>"$fifo"  # a writer that never writes: the program's read waits
prefs="$home/.tarn/fvn"
trace="$prefs/stack-trace.txt"
record="$work/tellus-args.txt"
cat >"$install/tarn_tellus" <<TOOL
#!/bin/sh
printf '%s\n' "\$@" >"$record"
exit 42
TOOL
chmod 755 "$install/tarn_tellus"

product_args() {
  printf '%s\n' --product_name fvn --product_version 1.54c --product_desc "Ferrovane 1.54c" \
    --product_path "$install" --product_prefs "$prefs" --product_cdrom ""
}

# Whether process $1 catches SIGHUP, SIGQUIT, SIGABRT and SIGSEGV, as its
# status in /proc shows (SigCgt, bit N-1 for signal N): the sanitizer runtime
# catches SIGSEGV by itself, the other three only the game's crash handler.
catches_crash_signals() {
  local mask
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] || return 1
  local want=$(((1 << (1 - 1)) | (1 << (3 - 1)) | (1 << (6 - 1)) | (1 << (11 - 1))))
  [ $((16#$mask & want)) -eq "$want" ]
}

# Starts fvn, waits until its crash handler is in place and it holds the
# profile pipe open (the folders and the crash report are ready before the
# profiles are read), sends the signal and leaves the status in $status.
crash() {
  local sig=$1
  rm -f "$trace" "$record"
  HOME="$home" FVN_DATA="$install" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$FVN_BIN" --nocdrom >"$work/out.txt" 2>"$work/err.txt" 3>&- &
  local pid=$!
  local held=no
  for _ in $(seq 400); do
    # The forked shell holds the pipe too until it runs the game: the
    # executable is read first, so the descriptors seen are the game's.
    if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$game" ] &&
      ls -l "/proc/$pid/fd" 2>/dev/null | grep -q userprofile.txt && catches_crash_signals "$pid"; then
      held=yes
      break
    fi
    sleep 0.05
  done
  if [ "$held" != yes ]; then
    kill -9 "$pid" 2>/dev/null || true
    cat "$work/err.txt"
    fail "fvn never caught the crash signals and opened its profile"
  fi
  kill "-$sig" "$pid"
  status=0
  wait "$pid" || status=$?
}

crash SEGV
[ "$status" -eq 42 ] || { cat "$work/err.txt"; fail "SIGSEGV: status $status, expected the tool's 42"; }
{ product_args; printf '%s\n' --stack_trace "$trace"; } >"$work/expected-args.txt"
cmp -s "$record" "$work/expected-args.txt" || { diff "$work/expected-args.txt" "$record" || true; fail "tool arguments differ"; }
head -n 6 "$trace" >"$work/head.txt"
printf '\nBUG! (Segmentation Fault)  Going down hard...\nFerrovane 1.54c\nBuilt with glibc-2.1 on x86\nStack dump:\n{\n' >"$work/expected-head.txt"
cmp -s "$work/head.txt" "$work/expected-head.txt" || { cat "$trace"; fail "trace head differs"; }
[ "$(tail -n 1 "$trace")" = "}" ] || { cat "$trace"; fail "trace does not end the dump"; }
if grep -v -n '^	0x[0-9a-f]*$' <(sed -n '7,$p' "$trace" | sed '$d') | grep -q .; then cat "$trace"; fail "bad frame line"; fi
[ "$(stat -c %a "$trace")" = 644 ] || fail "trace mode $(stat -c %a "$trace")"
cmp -s "$trace" "$work/err.txt" || { cat "$work/err.txt"; fail "stderr differs from the trace"; }
echo "SIGSEGV: trace written, support tool started"

crash HUP
[ "$status" -eq 1 ] || fail "SIGHUP: status $status, expected 1"
[ ! -e "$record" ] || fail "SIGHUP started the tool"
printf '\nHangup signal caught, cleaning up.\n' | cmp -s - "$trace" || { cat "$trace"; fail "SIGHUP trace differs"; }
echo "SIGHUP: status 1, no tool"

# Asked for by option: the tool without a trace.
exec 3>&-
rm -f "$fifo" "$record"
status=0
HOME="$home" FVN_DATA="$install" "$FVN_BIN" -q >/dev/null 2>&1 || status=$?
[ "$status" -eq 42 ] || fail "-q: status $status"
product_args | cmp -s - "$record" || { cat "$record"; fail "-q: tool arguments differ"; }
echo "-q: support tool started"
