#!/usr/bin/env bash
# fvntool world run's texts lines: the editor's scenario text export and
# import, their messages printed where the game shows a box. Outside the
# editor nothing is written. In the editor the map's texts go to
# "<map name>.lng" in the preferences folder; a translator's changes there
# come back by number into a later run (the event's two-line message, the
# city's name cut to 20, brackets turned to parentheses, a one-character
# text ignored), and an export read straight back changes no byte of the
# saved scenario.
. "$(dirname "$0")/e2e_lib.sh"

export HOME=$work/home
mkdir -p "$HOME"
prefs=$HOME/.tarn/fvn

cat > make.txt <<'SCRIPT'
new 16 16 1830
city 4 4 name=Millbrook
territory name=North
header description="Two towns\nand a river"
state RobberGangs[1].name=Jesse
event condition="1" message="Floods!\nThe river rises" third="Pay"
texts export
editor on
save valley.mp2 scenario
texts export
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run make.txt
grep -qx 'texts "You must have a map loaded in map editor mode to use this function"' out.txt ||
  fail "outside the editor the export did not refuse: $(cat out.txt)"
grep -qx "texts \"Text has been successfully exported to 'valley.lng'.\"" out.txt ||
  fail "the export did not say where it wrote: $(cat out.txt)"
[ "$(grep -c '^texts ' out.txt)" -eq 2 ] || fail "not two texts messages: $(cat out.txt)"
city=$(sed -n 's/^city \([0-9]*\)$/\1/p' out.txt)
event=$(sed -n 's/^event \([0-9]*\)$/\1/p' out.txt)
[ -n "$city" ] && [ -n "$event" ] || fail "no city or event id: $(cat out.txt)"
lng=$prefs/valley.lng
[ -f "$lng" ] || fail "no valley.lng in the preferences folder: $(ls -R "$HOME")"
[ "$(ls "$prefs"/*.lng | wc -l)" -eq 1 ] || fail "the refused export wrote a file: $(ls "$prefs")"
# Each text is one numbered line, a NUL after it; the message's line feed as "\n".
tr -d '\0' < "$lng" > lines.txt
grep -q "^$((5000000 + event * 10 + 1))   \"Floods!\\\\nThe river rises\"" lines.txt ||
  fail "the event's message is not line $((5000000 + event * 10 + 1)): $(tail -n 20 lines.txt)"
grep -q "^$((3000000 + city * 10))   \"Millbrook\"" lines.txt || fail "the city is not in the file"
grep -q '^4000010   "Jesse"' lines.txt || fail "the robber is not in the file"
grep -q '^1000000   "valley"' lines.txt || fail "the map name is not in the file"

# A translator's file: the lines changed in place.
sed -i -e "s/\"Floods!\\\\nThe river rises\"/\"Hochwasser!\\\\nDer [C1]Fluss steigt\"/" \
  -e "s/\"Millbrook\"/\"Muehlbach an der langen Furt\"/" -e 's/"Pay"/"x"/' "$lng"
cat > read.txt <<SCRIPT
load $work/valley.mp2
editor on
texts import
events
texts export
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run read.txt
tr -d '\0' < "$lng" > lines.txt
grep -qx 'texts "Text has been successfully imported."' out.txt || fail "the import did not say so: $(cat out.txt)"
grep -q "^event $event .* message=\"Hochwasser!\\\\nDer (C1)Fluss steigt\" " out.txt ||
  fail "the message was not read back: $(cat out.txt)"
grep -q "^event $event .* third=\"Pay\" " out.txt || fail "a one-character text was taken: $(cat out.txt)"
grep -q "^$((3000000 + city * 10))   \"Muehlbach an der lan\"" lines.txt ||
  fail "the city was not renamed, cut to 20: $(grep '^3' lines.txt)"

# An export read straight back changes no saved byte. Saving plants with the
# game's generator, so each save starts from the same seed; two saves with
# nothing between show that they compare.
cat > same.txt <<SCRIPT
load $work/valley.mp2
editor on
seed 7
save one/valley.mp2 scenario
seed 7
save two/valley.mp2 scenario
texts export
texts import
seed 7
save three/valley.mp2 scenario
SCRIPT
mkdir -p one two three
expect_status 0 "$FVNTOOL_BIN" world run same.txt
cmp one/valley.mp2 two/valley.mp2 || fail "two saves of the same world differ"
cmp two/valley.mp2 three/valley.mp2 || fail "export and import changed the saved scenario"
# A missing file is refused.
rm "$lng"
printf 'load %s/valley.mp2\neditor on\ntexts import\n' "$work" > missing.txt
expect_status 0 "$FVNTOOL_BIN" world run missing.txt
grep -qx "texts \"Unable to open file 'valley'.\"" out.txt || fail "a missing file was not refused: $(cat out.txt)"
echo "PASS"
