#!/usr/bin/env bash
# fvntool world run's command lines on the sample scenario: a script of twenty
# game commands over two years, run twice, gives identical traces, command
# logs and saves; replaying the recorded log gives the same trace and save;
# one flipped bit in a track command's cell makes compare name the first
# differing day; bad command lines and a log record of the wrong size stop
# the run naming the line or the record; a command at the first minute
# replays alike; a refused command prints its reason, and --strict stops there.
. "$(dirname "$0")/e2e_lib.sh"

export FVN_DATA="$(dirname "$FVN_BIN")/sample"
[ -f "$FVN_DATA/maps/Green Valley.mp2" ] || fail "the sample scenario is missing"

# The byte offset of the first record of a command type in a command log.
record_offset() {  # record_offset LOG TYPE
  local log=$1 want=$2 off=0 total type size
  total=$(stat -c %s "$log")
  while [ "$off" -lt "$total" ]; do
    type=$(od -An -t d4 -j $((off + 4)) -N4 "$log" | tr -d ' ')
    size=$(od -An -t d4 -j $((off + 8)) -N4 "$log" | tr -d ' ')
    if [ "$type" = "$want" ]; then echo "$off"; return 0; fi
    off=$((off + 4 + size))
  done
  return 1
}
# Replaces the byte at an offset by itself XOR a mask.
flip_byte() {  # flip_byte FILE OFFSET MASK
  local b
  b=$(od -An -t u1 -j "$2" -N1 "$1" | tr -d ' ')
  printf "$(printf '\\%03o' $((b ^ $3)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# The time lines and the two companies every run has; the commands between them.
cat > commands.txt <<SCRIPT
scenario
route 1 1 2 2 company 1
route 1 1 2 2 company 2
CMD_SET_SPEED step=127 speed=5
CMD_LAY_TRACK company=1 startX=2 startY=30 endX=16 endY=30 startDir=-1 goalSide=-1 options=10
days 20
CMD_LAY_TRACK company=1 startX=16 startY=30 endX=16 endY=38 startDir=-1 goalSide=-1 options=10
CMD_SET_RANDOM_SEED seed=12345
days 40
CMD_LAY_TRACK company=2 startX=45 startY=58 endX=60 endY=58 startDir=-1 goalSide=-1 options=14
CMD_SET_SPEED step=-1
CMD_BUILD company=1 x=9 y=31 type=0 style=-1
until 1830-06-01
CMD_REPLAN_TRAIN train=1
CMD_RENAME_STATION station=1 name=Valley
CMD_LAY_TRACK company=1 startX=2 startY=30 endX=2 endY=20 startDir=-1 goalSide=-1 options=10
CMD_ADD_COMPANY_CASH company=1 amount=100000
until 1831-01-01
CMD_SET_STOP_CARS train=1 stop=255 car0=3 car1=255 car2=255 car3=255 car4=255 car5=255
CMD_LAY_TRACK company=2 startX=60 startY=58 endX=60 endY=45 startDir=-1 goalSide=-1 options=10
CMD_BUY_STATION_IMPROVEMENTS station=1 bits=8
until 1831-03-01T12:30
CMD_SET_SPEED step=127 speed=0
CMD_SET_SPEED step=127 speed=3
CMD_LAY_TRACK company=1 startX=16 startY=38 endX=28 endY=38 startDir=-1 goalSide=-1 options=10
until 1831-09-01
CMD_SET_RANDOM_SEED seed=99
CMD_LAY_TRACK company=2 startX=45 startY=58 endX=45 endY=45 startDir=-1 goalSide=-1 options=10
CMD_BUILD company=2 x=50 y=60 type=0 style=-1
until 1832-01-01
save $PWD/end.gm2
SCRIPT
[ "$(grep -c '^CMD_' commands.txt)" -eq 20 ] || fail "the script does not hold twenty commands"

expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace a.trace --record-commands a.log commands.txt
grep -q '^CMD_LAY_TRACK at minute ' out.txt || fail "no command line ran: $(cat out.txt)"
cp end.gm2 a.gm2
expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace b.trace --record-commands b.log commands.txt
expect_status 0 "$FVNTOOL_BIN" world compare a.trace b.trace
grep -q '^identical (672 day ends)$' out.txt || fail "two runs of one script differ: $(cat out.txt)"
cmp -s a.log b.log || fail "two runs of one script logged different commands"
cmp -s a.gm2 end.gm2 || fail "two runs of one script saved different games"
[ "$(stat -c %s a.log)" -gt 400 ] || fail "the command log is too short"
# The commands changed the world: a run without them traces otherwise.
grep -v '^CMD_' commands.txt > replay.txt
expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace none.trace replay.txt
expect_status 1 "$FVNTOOL_BIN" world compare a.trace none.trace

# Replaying the log on the script without its command lines.
expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace r.trace --record-commands r.log --commands a.log replay.txt
expect_status 0 "$FVNTOOL_BIN" world compare a.trace r.trace
grep -q '^identical (672 day ends)$' out.txt || fail "the replay differs: $(cat out.txt)"
cmp -s a.gm2 end.gm2 || fail "the replay saved another game"
cmp -s a.log r.log || fail "the replay executed other commands"

# One bit of a track command's start cell.
cp a.log flipped.log
track=$(record_offset flipped.log 22) || fail "no track command in the log"
flip_byte flipped.log $((track + 4 + 13)) 1
expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace f.trace --commands flipped.log replay.txt
expect_status 1 "$FVNTOOL_BIN" world compare a.trace f.trace
grep -Eq '^differ (at|after) day end [0-9]+ \(1830-' out.txt || fail "compare does not name the day: $(cat out.txt)"

# A record of the wrong size is refused, by record and byte, before any line runs.
cp a.log bad.log
lay=$(record_offset bad.log 22)
flip_byte bad.log $((lay + 8)) 2
expect_status 1 "$FVNTOOL_BIN" world run --commands bad.log replay.txt
grep -q "record [0-9]* at byte $lay: CMD_LAY_TRACK of 24 bytes (not 26)" err.txt || fail "bad log: $(cat err.txt)"
[ ! -s out.txt ] || fail "lines ran before the log was refused"
head -c $((lay + 10)) a.log > short.log
expect_status 1 "$FVNTOOL_BIN" world run --commands short.log replay.txt
grep -q "at byte $lay: cut short" err.txt || fail "short log: $(cat err.txt)"

# Bad command lines name their line.
printf 'scenario\nCMD_LAY_TRACK company=300\n' > big.txt
expect_status 1 "$FVNTOOL_BIN" world run big.txt
grep -q 'big.txt:2: company=300 does not fit the field' err.txt || fail "big field: $(cat err.txt)"
printf 'scenario\nCMD_SET_SPEED step=1 colour=2\n' > unknown.txt
expect_status 1 "$FVNTOOL_BIN" world run unknown.txt
grep -q "unknown.txt:2: unknown field 'colour'" err.txt || fail "unknown field: $(cat err.txt)"
printf 'scenario\nCMD_LOBBY_START_GAME\n' > lobby.txt
expect_status 1 "$FVNTOOL_BIN" world run lobby.txt
grep -q 'lobby.txt:2: unknown operation' err.txt || fail "lobby command: $(cat err.txt)"
printf 'new 8 8\nCMD_SET_SPEED step=1\n' > nogame.txt
expect_status 1 "$FVNTOOL_BIN" world run nogame.txt
grep -q 'nogame.txt:2: no game yet' err.txt || fail "no game: $(cat err.txt)"

# A command at the run's first minute: building a station draws from the
# game generator, outside the clock in the run and in its replay alike.
cat > first.txt <<SCRIPT
scenario
route 1 1 2 2 company 1
CMD_BUILD company=1 x=9 y=31 type=0 style=-1
days 3
SCRIPT
grep -v '^CMD_' first.txt > first_replay.txt
expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace first.trace --record-commands first.log first.txt
expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace first_r.trace --commands first.log first_replay.txt
expect_status 0 "$FVNTOOL_BIN" world compare first.trace first_r.trace
grep -q '^identical (3 day ends)$' out.txt || fail "the replay of a first-minute command differs: $(cat out.txt)"

# A refused command says so and why; --strict ends the run there, from a
# script line or from a replayed log. The first station does not fit on the
# map's corner; the second names a company that does not exist; the third is built.
cat > refused.txt <<SCRIPT
scenario
route 1 1 2 2 company 1
CMD_BUILD company=1 x=0 y=0 type=0 style=-1
CMD_BUILD company=9 x=9 y=31 type=0 style=-1
CMD_BUILD company=1 x=9 y=31 type=0 style=-1
days 1
SCRIPT
refusal='CMD_BUILD at minute [0-9]* refused: the building does not fit there'
expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --record-commands refused.log refused.txt
[ "$(grep -c "^$refusal" out.txt)" -eq 1 ] || fail "the refusal is not printed once: $(cat out.txt)"
grep -q '^CMD_BUILD at minute [0-9]* refused: its fields (company x y type style) name nothing' out.txt ||
  fail "the checks' refusal is not printed: $(cat out.txt)"
[ "$(grep -c 'refused:' out.txt)" -eq 2 ] || fail "not two refusals: $(cat out.txt)"
grep -q '^at 1830-01-02' out.txt || fail "the run did not go on after a refusal: $(cat out.txt)"
expect_status 1 "$FVNTOOL_BIN" world run --strict --seed 5 refused.txt
grep -q "refused.txt:3: $refusal" err.txt || fail "--strict does not name the refused line: $(cat err.txt)"
grep -q '^at 1830' out.txt && fail "--strict went on after the refusal: $(cat out.txt)"
grep -v '^CMD_' refused.txt > refused_replay.txt
expect_status 1 "$FVNTOOL_BIN" world run --seed 5 --commands refused.log --strict refused_replay.txt
grep -q "refused_replay.txt:3: $refusal" err.txt || fail "--strict does not stop a replayed refusal: $(cat err.txt)"
echo "PASS"
