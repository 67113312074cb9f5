#!/usr/bin/env bash
# fvntool win: a layout written by hand is built, packed beside the sample
# data set and printed back in the same form; bad sources are refused with
# their line; the game's text-patch table is the one the project's layouts give.
. "$(dirname "$0")/e2e_lib.sh"

# The build's own sample set (the data tool's sample test makes one anew).
make_sample game

cat > mine.txt <<'SRC'
# A small dialog: a background, a list and two buttons.
window "mydialog.win" bank "eagled.imb"
  width 300 height 200 frameWidth 300 frameHeight 200 draggable 1
control Picture 0 bank "eagled.imb"
  order -1 width 300 height 200 frame 21 imageFlags 3
control ListBox 40 listBank "eagled.imb" status "Pick one."
  x 10 y 10 width 200 height 150 visibleRows 6 rowHeight 20 itemAlign 2
control Button 41 caption "OK" help "Closes the dialog."
  x 220 y 160 width 70 height 30 hotKey1 Enter hotKey2 O
control Button 42 caption "Cancel"
  x 220 y 120 width 70 height 30 hotKey1 Esc imageColour 0x7C00
SRC
expect_status 0 "$FVNTOOL_BIN" win build mine.txt mydialog.win
expect_status 0 "$FVNTOOL_BIN" pack build game/data/mine.pk2 mydialog.win
expect_status 0 "$FVNTOOL_BIN" win show game/data/mine.pk2 MYDIALOG.WIN
cp out.txt shown.txt
grep -q '^window "MYDIALOG.WIN" bank "eagled.imb"$' shown.txt || { cat shown.txt; fail "the window line is not shown"; }
grep -q '^control Button 41 caption "OK" help "Closes the dialog."$' shown.txt || { cat shown.txt; fail "button 41 is not shown"; }
grep -q 'hotKey1 Enter hotKey2 O' shown.txt || { cat shown.txt; fail "hot keys are not shown by name"; }
grep -q 'imageColour 31744' shown.txt || { cat shown.txt; fail "the image colour is not shown"; }
# What show prints builds the same bytes again.
expect_status 0 "$FVNTOOL_BIN" win build shown.txt again.win
cmp -s mydialog.win again.win || fail "show and build do not give the same layout back"
# The sample set's layouts show as well.
expect_status 0 "$FVNTOOL_BIN" win show game/data/fvn.pk2 eagled.win
grep -q '^control Button 134' out.txt || { cat out.txt; fail "the sample's message box layout is not shown"; }

# Bad sources are refused with their line, status 1, and leave no file.
printf 'window "a.win"\ncontrol Button 1\n  x 5 colour 3\n' > bad1.txt
expect_status 1 "$FVNTOOL_BIN" win build bad1.txt bad1.win
grep -q "bad1.txt: line 3: unknown field 'colour' for Button" err.txt || { cat err.txt; fail "an unknown field is not refused with its line"; }
printf 'window "a.win"\n\ncontrol Picture 1\n  frame 40000\n' > bad2.txt
expect_status 1 "$FVNTOOL_BIN" win build bad2.txt bad2.win
grep -q "bad2.txt: line 4: frame takes a number from -32768 to 32767, not '40000'" err.txt || { cat err.txt; fail "a too-wide value is not refused with its line"; }
[ ! -e bad1.win ] && [ ! -e bad2.win ] || fail "a refused source left a file"
# A cut layout is refused by show with the reader's reason.
head -c 120 mydialog.win > cut.win
expect_status 1 "$FVNTOOL_BIN" win show cut.win
grep -q 'cut.win is not a valid layout: entry 1: ' err.txt || { cat err.txt; fail "a cut layout is not refused"; }

# The game's text-patch table is generated from the project's layouts.
expect_status 0 "$FVNTOOL_BIN" win patches "$FVN_SOURCE_DIR/data/layouts"
diff out.txt "$FVN_SOURCE_DIR/gui/text_patch_table.cpp" || fail "gui/text_patch_table.cpp is stale: run fvntool win patches data/layouts gui/text_patch_table.cpp"
echo "fvntool win: ok"
