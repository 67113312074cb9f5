#!/usr/bin/env bash
# The train detail screen's schedule on the real program and display, on the
# sample data set, on an X server of its own: screen_view on the screens'
# fixture game, started on the detail screen of the local company's first
# train (mode 3), saved as "sched" at the end.
# - the third station (4) is dragged by the pointer from its marker on the
#   overview 703 into the stop list 730, below its two rows: a third stop;
# - a click on the new stop's load rule steps the rule;
# - its row selected and the cars button 712 pressed, a car is added from
#   the grid; 778 leaves for the main screen, which posts the edit;
# - the saved game ("fvntool world run" with "trains") has the third stop at
#   station 4 with the stepped load rule and one car more than the stop it
#   was copied from.
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN

cat >"$work/run.sh" <<'EOS'
n=0
start_screen_view "$work/home" --game fixture --mode 3 --save sched
wait_for_window $tool "$work/out.txt"
expect "screen 3"

echo "marker 4" >&3
n=$((n + 1))
got=$(wait_line "$work/out.txt" $n $tool)
read -r _ _ mx my <<<"$got"
[ -n "${my:-}" ] && [ "$mx" != none ] || fail "the third station has no marker: '$got'"
where 730
# Pressed on the marker, carried in steps to below the list's two rows, let go.
xdotool mousemove $((wx + mx)) $((wy + my)) sleep 0.3 mousedown 1 sleep 0.3 \
  mousemove $((wx + mx - 20)) $((wy + my + 20)) sleep 0.3 \
  mousemove $((wx + x + 150)) $((wy + y + 150)) sleep 0.3 \
  mousemove $((wx + x + 160)) $((wy + y + 120)) sleep 0.3 mouseup 1
where 32802
echo "the dragged station is the third stop"
click $((x + w / 2)) $((y + h / 2))
echo "the third stop's load rule clicked"

where 32702
click $((x + 150)) $((y + 10))
where 712
click $((x + w / 2)) $((y + h / 2))
where 881
echo "the stop car page shows the stop's cars"
where 35701
click $((x + w / 2)) $((y + h / 2))
where 883
echo "a car added from the grid"
where 778
click $((x + w / 2)) $((y + h / 2))
expect "screen 1"
quit_screen_view
grep -q "^saved sched$" "$work/out.txt" || fail "the game was not saved: $(cat "$work/out.txt")"
EOS
on_x "$work/run.sh"

line=$(cd "$games" && printf 'load sched.gm2\ntrains\n' | FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - |
  awk '$1 == "train" && $3 == "company=1"' | head -1)
[ -n "$line" ] || fail "the saved game has no train of Tester_Lines"
stops=$(sed -E 's/.* stops=([^ ]*) .*/\1/' <<<"$line")
rules=$(sed -E 's/.* stopRules=([^ ]*) .*/\1/' <<<"$line")
mapfile -t stop < <(grep -oE '[0-9]+@-?[0-9]+,-?[0-9]+' <<<"$stops")
IFS=, read -r -a rule <<<"$rules"
[ "${#stop[@]}" -eq 3 ] || fail "the train has the stops '$stops'"
[ "${stop[2]%%@*}" = 4 ] || fail "the third stop is '${stop[2]}', not station 4"
# wait/load:cars of the copied stop and of the new one.
copied_load=$(cut -d: -f1 <<<"${rule[1]}" | cut -d/ -f2)
new_load=$(cut -d: -f1 <<<"${rule[2]}" | cut -d/ -f2)
[ "$new_load" = $(((copied_load + 1) & 3)) ] || fail "the third stop's load rule is $new_load after $copied_load ('$rules')"
cars() { local c=${1#*:}; [ "$c" = - ] && echo 0 || tr + '\n' <<<"$c" | wc -l; }
[ "$(cars "${rule[2]}")" -eq $(($(cars "${rule[1]}") + 1)) ] || fail "the third stop's cars are not one more: '$rules'"
echo "the saved game has the third stop at station 4, its rule stepped and one car added ($rules)"
echo "train schedule: ok"
