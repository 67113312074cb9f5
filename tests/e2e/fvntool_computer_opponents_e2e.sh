#!/usr/bin/env bash
# Computer opponents on a generated map through fvntool world run: three
# companies under computer chairmen with 4000000 each run for a game year.
# Each builds a first line (two stations joined by its track), is
# renamed after its cities with the founding message, later joins a further
# city; every medium or large station carries its improvements. Each runs
# trains with two-stop schedules between two different stations and earns from
# passengers or mail. Two runs
# with one seed trace the same, a map of another seed does not.
. "$(dirname "$0")/e2e_lib.sh"

script() {
  echo "generate $1 128 128 8"
  echo "computer 3 4000000"
  echo "companies monthly"
  echo "$2"
  echo "companies"
  echo "trains"
  echo "income"
}
script 1830 "years 1" > ai.txt
script 1831 "until 1830-03-01" > other.txt

expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace a.trace ai.txt
cp out.txt a.out
grep -q '^generated 128x128 cities=8 ' a.out || fail "the map has not eight cities: $(head -1 a.out)"
for c in $(sed -n 's/^computer player [0-9]* company \([0-9]*\) .*/\1/p' a.out); do
  grep -Eq "^[0-9-]+ company $c .* stations=2 track=[1-9][0-9]* lines=1 " a.out ||
    fail "company $c never had its first line of two stations joined by track"
  grep -q "message kind=3 company=$c " a.out || fail "company $c posted no founding message"
  last=$(grep -E "^[0-9-]+ company $c " a.out | tail -1)
  echo "$last" | grep -Eq "lines=([2-9]|[1-9][0-9])" || fail "company $c joined no further city: $last"
  echo "$last" | grep -q "Computer" && fail "company $c was not renamed after its cities: $last"
done
# Trains: two different stops each; every company runs some and delivers.
grep -E '^train ' a.out > trains.txt
while read -r line; do
  stops=$(echo "$line" | grep -oE 'stops=[^ ]*')
  [ "$(echo "$stops" | grep -o '@' | wc -l)" -eq 2 ] || fail "not a two-stop schedule: $line"
  first=$(echo "$stops" | sed -E 's/^stops=([0-9]+)@.*/\1/')
  second=$(echo "$stops" | sed -E 's/^stops=[0-9]+@[0-9]+,[0-9]+,([0-9]+)@.*/\1/')
  [ "$first" != "$second" ] || fail "both stops at one station: $line"
done < trains.txt
for c in $(sed -n 's/^computer player [0-9]* company \([0-9]*\) .*/\1/p' a.out); do
  grep -q "^train [0-9]* company=$c " trains.txt || fail "company $c bought no train"
  grep -Eq "^income $c 0=[1-9][0-9]*\.|^income $c 0=[^ ]* 1=[1-9]" a.out || fail "company $c earned nothing: $(grep "^income $c " a.out)"
done
# A city joined by a new station is announced (one joined at another's station is not).
grep -q "message kind=1 company=" a.out || fail "no new-station message"
# Every medium or large station has its post office, sand and (before 1930)
# water tower; a large one its roundhouse too.
grep -E '^  station ' a.out > stations.txt
[ "$(wc -l < stations.txt)" -ge 6 ] || fail "fewer than six stations: $(cat stations.txt)"
while read -r _ id _ size codes; do
  case "$size" in size=0) continue ;; esac
  for code in POST SAND WATER; do
    echo ",${codes#improvements=}," | grep -q ",$code," || fail "station $id ($size) lacks $code: $codes"
  done
  if [ "$size" = size=2 ]; then echo ",${codes#improvements=}," | grep -q ",ROUND," || fail "station $id lacks ROUND"; fi
done < stations.txt

expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace b.trace ai.txt
cmp -s a.out out.txt || fail "two runs printed differently"
expect_status 0 "$FVNTOOL_BIN" world compare a.trace b.trace
grep -q '^identical ' out.txt || fail "two runs traced differently: $(cat out.txt)"
expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace c.trace other.txt
expect_status 1 "$FVNTOOL_BIN" world compare a.trace c.trace
echo "ok"
