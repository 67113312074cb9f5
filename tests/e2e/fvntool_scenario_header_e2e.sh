#!/usr/bin/env bash
# The scenario settings through fvntool world run: a small scenario script
# sets header fields and game-state tables by name and takes its seats from
# an included file; every field reads back after the save ("world info" and
# a reload); a name that does not exist or a value out of its field's range
# is refused and changes nothing; choice= and start-kind= are what the
# campaign keywords read.
. "$(dirname "$0")/e2e_lib.sh"

mkdir -p parts
cat > parts/seats.txt <<'SCRIPT'
player Ada personality=7
player Bo optional=1 allowed=either
SCRIPT
long=$(printf 'x%.0s' $(seq 1 320))
cat > make.txt <<SCRIPT
new 16 16
include parts/seats.txt
header startYear=1850 earliestStartYear=1840 latestStartYear=1860 priceLevel=150 inflationRate=-0.02
header description="$long" campaignGame=1 staticWorld=1 dayOfYear=200 runningCostLevel[2]=0 houseRateLevel=2
header expansionLevel=2 financeLevel=1 kindSettings[24].disabled=1 kindSettings[3].weight=250
header personalityAvailable[5]=0 recipe[1].product=12 recipe[1].rate=3.5 keepWaitingLoads=1 byte34558=1
state EngineEnabled[3]=0 RobberGangs[0].name="Robin of the Woods and Hills" RobberGangs[0].firstYear=1855
state RobberyLevelTarget=90 ManagerAvailable[39]=0 RuleFlags[27]=0
event trigger=0 condition="CampaignChoice1To3 * 10 + CampaignDifficulty1To3" message="Chapter"
save $PWD/made.mp2 scenario
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run make.txt
grep -q '^header startYear=1850$' out.txt || fail "the header line does not say what it set: $(cat out.txt)"
grep -q '^state RobberyLevelTarget=90$' out.txt || fail "the state line does not say what it set: $(cat out.txt)"

# What world info shows of the saved header.
expect_status 0 "$FVNTOOL_BIN" world info made.mp2
cp out.txt info.txt
while read -r want; do
  grep -qxF "$want" info.txt || fail "world info lacks '$want': $(grep '^header' info.txt)"
done <<EXPECTED
header startYear=1850
header earliestStartYear=1840
header latestStartYear=1860
header priceLevel=150
header inflationRate=-0.02
header description="$(printf 'x%.0s' $(seq 1 300))"
header campaignGame=1
header staticWorld=1
header dayOfYear=200
header runningCostLevel[]=1,1,0
header houseRateLevel=2
header expansionLevel=2
header financeLevel=1
header keepWaitingLoads=1
header byte34558=1
header recipe[].product=127,12,127,127
header recipe[].rate=0,3.5,0,0
players 1-2 humans 1-2 computers 0-1
seat 0 personality=7 optional=0 computer=0 human=1 spare=1
seat 1 personality=0 optional=1 computer=1 human=1 spare=1
EXPECTED
grep '^header kindSettings\[\].disabled=' info.txt | grep -qE "=(0,){24}1,(0,){24}1,1,1,1$" || fail "kinds 24 and 49..52: $(grep disabled info.txt)"
grep '^header kindSettings\[\].weight=' info.txt | grep -q '=100,100,100,250,100,' || fail "kind 3's weight: $(grep weight info.txt)"
grep '^header personalityAvailable\[\]=' info.txt | grep -q '=0,1,1,1,1,0,1,' || fail "personality 5: $(grep personality info.txt)"

# A reload keeps the header and the state tables.
printf 'load %s/made.mp2\nheader\nstate\n' "$PWD" > reload.txt
expect_status 0 "$FVNTOOL_BIN" world run reload.txt
grep '^header ' out.txt | diff - <(grep '^header ' info.txt) > diff.txt || fail "the reloaded header: $(cat diff.txt)"
while read -r want; do
  grep -qxF "$want" out.txt || fail "the reloaded state lacks '$want': $(grep '^state' out.txt)"
done <<'EXPECTED'
state RobberyLevelTarget=90
state RobberGangs[].name="Robin of the Woods a","","",""
state RobberGangs[].firstYear=1855,0,0,0
EXPECTED
grep '^state EngineEnabled\[\]=' out.txt | grep -q '=1,1,1,0,1,' || fail "engine 3: $(grep EngineEnabled out.txt)"
grep '^state ManagerAvailable\[\]=' out.txt | grep -q ',1,0$' || fail "manager 39: $(grep ManagerAvailable out.txt)"
grep '^state RuleFlags\[\]=' out.txt | grep -q ',1,0$' || fail "feature 27: $(grep RuleFlags out.txt)"

# Refusals: each names the field and the run ends; the world is left as it was.
refuse() {  # refuse LINE MESSAGE
  printf 'new 8 8\nheader priceLevel=120\n%s\nsave %s/after.mp2 scenario\n' "$1" "$PWD" > bad.txt
  rm -f after.mp2
  expect_status 1 "$FVNTOOL_BIN" world run bad.txt
  grep -qF "bad.txt:3: $2" err.txt || fail "'$1' was refused with: $(cat err.txt)"
  [ ! -f after.mp2 ] || fail "'$1' did not end the run"
}
refuse 'header colour=3' "no header field 'colour'"
refuse 'header priceLevel=501' "priceLevel=501 is not in 1..500"
refuse 'header startYear=1850 priceLevel=0' "priceLevel=0 is not in 1..500"
refuse 'header inflationRate=0.06' "inflationRate=0.06 is not in -0.05..0.05"
refuse 'header earliestStartYear=1799' "earliestStartYear=1799 is not in 0 or 1800..2100"
refuse 'header earliestStartYear=1840' "earliestStartYear 1840 is after the start year"
refuse 'header runningCostLevel=1' "'runningCostLevel' needs an index"
refuse 'header runningCostLevel[3]=1' "'runningCostLevel[3]': index above 2"
refuse 'header recipe[0].product=50' "recipe[0].product=50 is not in 127 or 0..44"
refuse 'header kindSettings[2].colour=1' "no header field 'kindSettings[2].colour'"
refuse 'header kindSettings[2].weight=501' "kindSettings[2].weight=501 is not in 0..500"
refuse 'state EngineEnabled[66]=1' "'EngineEnabled[66]': index above 65"
refuse 'state RobberyLevelTarget=401' "RobberyLevelTarget=401 is not in 0..400"
refuse 'state Nothing=1' "no state field 'Nothing'"

# A new map's own values, as the file keeps them.
cat > keep.txt <<SCRIPT
new 8 8
save $PWD/fresh.mp2 scenario
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run keep.txt
expect_status 0 "$FVNTOOL_BIN" world info fresh.mp2
grep -qx 'header startYear=1830' out.txt || fail "a new map's start year: $(grep startYear out.txt)"
grep -qx 'header priceLevel=100' out.txt || fail "a new map's price level: $(grep priceLevel out.txt)"

# An include that includes itself stops with a message.
printf 'include loop.txt\n' > loop.txt
expect_status 1 "$FVNTOOL_BIN" world run loop.txt
grep -q 'includes nest deeper than' err.txt || fail "a looping include: $(cat err.txt)"

# The campaign keywords read what the scenario line was started with.
for c in "0 0 11" "2 1 32" "1 2 23"; do
  set -- $c
  printf 'scenario %s/made.mp2 choice=%s start-kind=%s\neval "CampaignChoice1To3 * 10 + CampaignDifficulty1To3"\n' \
    "$PWD" "$1" "$2" > camp.txt
  expect_status 0 "$FVNTOOL_BIN" world run camp.txt
  grep -q "^eval $3 " out.txt || fail "choice=$1 start-kind=$2: $(grep eval out.txt)"
done
printf 'scenario %s/made.mp2 choice=3\n' "$PWD" > camp.txt
expect_status 1 "$FVNTOOL_BIN" world run camp.txt
grep -q 'choice=3 is not a number in 0..2' err.txt || fail "choice=3: $(cat err.txt)"
echo "PASS"
