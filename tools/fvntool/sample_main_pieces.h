// The in-game screen's small pieces of the sample set, painted in true
// colour with the picture kit in the style of the tool keys and the info
// panel (walnut, brass, dark leather, lit from the upper left), for the
// caller to quantise into the controls' palette: the speed slider, the
// info panel's padlock, the compass and the list panel's plates.
#pragma once

#include "tools/fvntool/sample_art.h"

// The speed slider's track, 24 x 40: a walnut plate in brass with a slot
// down its middle, a scale of eleven marks left of it (one for each speed,
// 10 at the top) and a brass wedge right of it, wide at the top (fast) and
// a point at the bottom (paused).
ArtImage SpeedSliderTrack();
// The slider's knob, 24 x 8: a brass lever across the slot with a dark
// index line along its middle.
ArtImage SpeedSliderKnob();

// The info panel's lock, 18 x 20, over the corner of the panel's view: a
// small plate of dark leather in brass (state 0), with a brass padlock on
// it, shut (1) or open, its shackle lifted and turned aside (2).
ArtImage InfoPanelLock(int state);

// The compass, 44 x 44 each. The rose: a brass bezel round a paper card
// with a star of eight points, its needle's red end towards the north of
// the view turned by `rotation` quarters (0..3).
ArtImage CompassRose(int rotation);
// A point of the compass: a round brass key with the letter (N, E, S or W)
// engraved in it; the point the view faces now (`current`) is the key
// pressed in, its letter red.
ArtImage CompassPoint(char letter, bool current);

// A plate of the main list panel, `width` x `height`: a walnut frame with
// a brass edge round a sunk well of dark leather for the list's rows; with
// `header`, a band of leather across its top under a brass rule, studded,
// where the size button sits, else the frame stays open at its top; without
// `bottomEdge` it stays open at its foot (the tall panel is two plates, the
// upper with the header, the lower going on below it).
ArtImage ListPanelPlate(int width, int height, bool header, bool bottomEdge);

// The revenue coin of the train rows and pop-ups, 10 x 10: a gold piece
// seen a little from above, its face struck with a ring, lit from the upper
// left with a dark rim so that a stack of them reads coin by coin.
ArtImage RevenueCoin();
// A train row's running-mode key, 20 x 12: a dark walnut bar in a brass
// edge. Stopped (mode 0) it is pressed in, a red stop lamp in its face;
// running it stands out, with one, two or three brass chevrons for slow,
// normal and express running (modes 1..3).
ArtImage RunningModeKey(int mode);
// A block of a station board's revenue gauge, 3 x 4: a gold bar lit on its
// top and left, so that a stack of them reads as a column of bars.
ArtImage GaugeBlock();
// The train rows' speed dial, 42 x 28 (whole inside the row, whose right
// end the dial's left edge stands 43 pixels before): the upper half of a round gauge, a
// paper face in a brass bezel with a scale of marks from the left stop to
// the right one (the last fifth red), and the needle at `step` / 49 of the
// way round on a brass hub at the middle of the foot.
ArtImage SpeedDial(int step);
// A station board's frame, 152 x 86, its board standing from x = 24: a
// dark slate from (27, 3) to (147, 73), where the board lays its own
// texture, in a walnut frame with a brass inlay, a deeper rail along its
// foot under the gauges with a brass stud at each end, and left of the
// board a walnut wing with a station clock and a lit lantern.
ArtImage StationBoardFrame();
// A train row's warning symbol (`warning` 1..7), 12 x 12: an enamel badge
// of the warning's own colour in a brass rim, round for the supplies
// (water: a drop; sand: an hourglass; oil: an oil can), square for the
// mishaps (broken down: a spanner; wrecked: a burst; no power: a
// lightning bolt; robbed: a money bag), the sign in paper white (dark on
// the pale badge).
ArtImage TrainWarningSymbol(int warning);
// The spare of the main view's small symbols, 10 x 10: the revenue coin
// struck in silver.
ArtImage SilverCoin();
// A list's row texture, 128 x 128, repeating both ways: dark green leather
// with a fine grain, dark enough for the lists' white and pale yellow texts.
ArtImage ListRowTexture();
