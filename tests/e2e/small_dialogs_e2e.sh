#!/usr/bin/env bash
# The small dialogs on the real engine, preferences, display and toolkit, on
# the sample data set, driven through the X server: a queued notice shown by
# the calendar walk closes on Enter; a chooser of twelve lines takes Down,
# Down, Enter and gives button 104 and the third line's value; the start-up
# tips from counter 17 show the last tip, "n" the first, Esc ends them, and
# the preferences file then holds counter 19 in field 459.
. "$(dirname "$0")/e2e_lib.sh"
opening --home SCREEN_VIEW_BIN FVNTOOL_BIN
rm "$work/sample/splash.bmp"
export TIP_LAST TIP_FIRST
TIP_LAST=$(text_of 2448)
TIP_FIRST=$(text_of 2440)

cat >"$work/run.sh" <<'EOS'
# The program's own lines (the port library prints its folders too).
lines() { grep -E '^(shown|notice done|chose|tips done)' "$work/out.txt" || true; }
# wait_line N PATTERN: waits until the program's line N exists and matches.
wait_line() {
  for _ in $(seq 150); do
    [ "$(lines | sed -n "$1p")" != "" ] && break
    kill -0 $tool 2>/dev/null || break
    sleep 0.1
  done
  local line
  line=$(lines | sed -n "$1p")
  grep -qF -- "$2" <<<"$line" || fail "line $1 is '$line', not one with '$2'"
}
press() { sleep 0.5; xdotool key "$@"; }

HOME="$work/home" FVN_DATA="$work/sample" "$SCREEN_VIEW_BIN" dialogs >"$work/out.txt" 2>"$work/err.txt" &
tool=$!
trap 'kill -9 $tool 2>/dev/null || true' EXIT
wait_for_window $tool "$work/out.txt"

wait_line 1 "shown notice The line to Eastbrook is open."
press Return
wait_line 2 "notice done, 0 queued"
echo "the queued notice showed and Enter closed it"

wait_line 3 "shown chooser"
press Down
press Down
press Return
wait_line 4 "chose 104 2"
echo "Down, Down, Enter chose the third line with button 104"

wait_line 5 "shown tips"
wait_line 5 "$TIP_LAST"
press n
wait_line 6 "shown tips"
wait_line 6 "$TIP_FIRST"
press Escape
wait_line 7 "tips done 19"
for _ in $(seq 200); do kill -0 $tool 2>/dev/null || break; sleep 0.1; done
trap - EXIT
kill -0 $tool 2>/dev/null && fail "the program did not end"
wait $tool || fail "the program ended with status $?"

cfg=$(find "$work/home" -name fvn_zqc.cfg | head -1)
[ -n "$cfg" ] || fail "no preferences file was written"
# Field 459 of the record, after the 4-byte magic.
counter=$(od -An -t d4 -j 463 -N 4 "$cfg" | tr -d ' ')
[ "$counter" = 19 ] || fail "the preferences file holds tip counter $counter, not 19"
echo "two tips from counter 17 left counter 19 in the preferences file"
EOS
on_x "$work/run.sh"
