// The dialogs' pieces of the sample set, in one style: a polished walnut
// frame with a brass inlay round dark green leather (the toolkit writes
// dialog texts in white and pale yellow), polished brass keys (captions
// are dark) that stand out when up and sink when pressed, sunk wells for
// fields and lists, and small brass pieces (studs, rules, slider knobs).
// Painted with the picture kit and quantised into the controls' palette.
//
// A bank source names a piece as a picture word (see fvntool imb):
//   art:KIND:WxH[:OPTION]...
// KIND  panel    leather in a wooden frame on the sides the letters of "ltrb"
//                name (default all four): pieces that stack into one box
//                (a message box's top, strips and bottom) leave out the
//                frame where they meet. Options: pN the leather's grain
//                repeats every N rows (the strip height, so that strips join
//                without a seam), yN the piece's first row is row N of that
//                repeat, tN a title band N pixels high under the top rail,
//                wN walnut boards from row N down under a brass inlay (the
//                foot a box's keys stand on), gN a gilt line tooled
//                round the leather from row N (negative: it comes down
//                from above the piece; a piece with a bottom rail and no
//                foot closes it there),
//                emblem a brass winged wheel between engraved rules above
//                the text (a message box's head).
//       button   a raised key; pressed: the same key sunk. Option up,
//                down, left, right, plus or minus engraves that sign;
//                pale polishes its face lighter, for captions in a
//                middle tone rather than dark ink.
//       well     a sunk field of dark leather (text fields, lists).
//       hollow   a thin brass frame, empty inside.
//       rim      a well's sunk edge with its middle open, laid over a
//                picture sunk into the leather (an overview).
//       tick     a tick box: a small well; option on ticks it, lit makes
//                it glow as when pointed at.
//       rule     an engraved line; stud: a brass stud; track: a slider's
//                groove; knob: a slider's brass knob; sign: the option's
//                sign alone, in brass (an arrow to the right by default).
//       lamp     a signal lamp in its bezel (a bar when wide); option lit
//                lights it green.
//       wagon    a small open wagon; option fN heaps its load N quarters
//                high, uN (1..4) adds the unloading rule's signs right of
//                it: delivered where demanded, the rest left for transfer,
//                every car unloaded, unloaded by the car list.
//       emblem   company logo N's badge (option nN, see sample_emblems.h).
//       engine   a train on the overview seen from above, its nose to map
//                direction N (option hN, 0 up the screen, clockwise by
//                eighths); option lit paints the selected train's, in brass.
//       station  a station marker of the overview seen from above: option
//                own (a red roof), rival (slate) or special (gold, marked for
//                a special delivery), way (a waypoint's numbered milestone) or point (a
//                pointed track cell's lamp); lit: pointed at; sN (1..10)
//                numbers the stop.
//       tray     a baize tray sunk in a brass rim; option coins, hammer or
//                notes lays a stack of coins, a hammer or a bundle of bank
//                notes in it.
//       coin     the revenue coin (10x10); gauge: a board gauge's block
//                (3x4); runmode: a train row's running-mode key (20x12),
//                option hN for mode N (0..3); rows: a list's row texture
//                (128x128); silver: the coin in silver (10x10); board: a
//                station board's frame (152x86); warning: a train row's
//                warning symbol (12x12), option hN for warning N (1..7).
//                See sample_main_pieces.h.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

class ArtPalette;
struct ArtImage;

// The piece's colour indices in the palette (0 transparent) and its size;
// false with a reason.
bool PaintDialogArt(const ArtPalette& palette, const std::string& picture, int* width, int* height,
                    std::vector<u8>* values, std::string* error);

// The width of a panel's wooden frame, brass inlay included.
constexpr int kDialogFrameWidth = 12;

// The piece a picture word names (as above) in true colour, its
// transparent pixels uncovered: for pictures that lay the dialogs' pieces
// into a painting of their own. False with a reason.
bool PaintDialogImage(const std::string& picture, ArtImage* image, std::string* error);

// The brass key of the dialogs in true colour, `width` x `height`, raised
// or pressed (its face in shadow), with the engraved line round its face
// and no sign: the key other pictures lay their own marks on.
ArtImage PaintDialogKey(int width, int height, bool pressed);
