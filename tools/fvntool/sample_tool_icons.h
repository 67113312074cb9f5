// The marks of the map tools' buttons and the list tabs: small pictures of
// what each tool does (a hill for the land, rails for the track, a
// bulldozer, a station ...), painted with the picture kit in true colour,
// lit from the upper left and outlined in dark ink so that they read on the
// brass keys of the tool column as well as on the side panels' wood.
#pragma once

#include "tools/fvntool/sample_art.h"

enum class ToolMark {
  Land,
  Paint,
  Fill,
  Trees,
  Territory,
  Track,
  Bulldozer,
  Station,
  River,
  Undo,
  Redo,
  Scenario,
  BuyTrain,
  Stocks,
  Settings,
  File,
  TurnClockwise,
  TurnAnticlockwise,
  ZoomOut,
  ZoomIn,
  Lists,
  Overview,
  Engine,
  Company,
  Player,
  // The side panels' marks; those with a variant name it.
  Dab,           // a dab of paint, its radius in the variant (pixels on a 36-pixel button)
  StationStyle,  // a station of style 1..6 (its roof's colour), 0 any: a question mark
  StationSize,   // a small, medium or large station (0..2)
  Crates,        // cargo; 1 every cargo cell marked, 2 none
  Board,         // a station's name board
  Labels,        // the map's labels
  Traffic,       // busy and quiet lines
  Facing,        // an arrow from a platform towards direction 0..7 (0 up, clockwise by eighths), 8 all
  Close,         // a cross
  Rails,         // 0 double track, 1 single track seen from above; 2 track, 3 track under a wire from the side
  Grade,         // a slope of grade 1..3
  Snap,          // 0 a free curve, 1..5 a straight piece of track turned by (variant - 1) sixteenths of a turn
  Plant,
  Cut,
  Tree,          // a tree of kind 0..7
  Raise,
  Smooth,
  Flatten,
  Scatter,
  FillMode,      // 0 the whole area, 1 the same ground, 2 the same level
  Count
};

// The mark alone, `width` x `height`, outlined, transparent round it.
ArtImage ToolMarkPicture(ToolMark mark, int width, int height, int variant = 0);
// The mark laid over a picture with its top left at (x, y), casting a
// soft shadow below and right of it.
void LayToolMark(ArtImage* onto, const ArtImage& mark, int x, int y);
// A key of the main window's tool column, `width` x `height`: the dialogs'
// brass key, raised or pressed (the mark sunk a pixel lower and right, as
// the face moves), with the tool's mark on its face.
ArtImage ToolKey(ToolMark mark, int width, int height, bool pressed);
// Walnut (or wood stained `wood`), its grain along it, bevelled and lit
// from the upper left: the side panels' plate and their buttons' face.
ArtImage WoodPlate(int width, int height, ArtColour wood = ArtHex(0x6a3e1c));
// A button of the map tools' side panels, `width` x `height`: a walnut
// key, bevelled and lit from the upper left, with the mark on its face.
ArtImage PanelKey(ToolMark mark, int width, int height, int variant = 0);
// The glow that lights the current tool's key, `size` x `size`: a warm
// lamp light round the key, brightest at its edge, empty inside (`inset`
// pixels in from each side is the key).
ArtImage ToolGlow(int size, int inset);
// A list tab's picture, `width` x `height`, outlined: what the list holds,
// as wide as the tab allows: a station on a platform that runs the width
// between two lamps, an engine with its coaches, the companies' flags, the
// players two behind and one in front (other marks alone, centred).
ArtImage TabPicture(ToolMark mark, int width, int height);
// A row of `count` tabs across `width` x `height`, each with its picture (TabPicture):
// walnut tabs with rounded top corners and a brass edge, the one in front
// (`front`) the full height, lit and of the face colour `face`, open at
// its foot onto the panel below; those behind lower, darker and their marks
// dimmed.
ArtImage TabRow(int width, int height, const ToolMark* marks, int count, int front, ArtColour face);
// The info panel's backing, `width` x `height`: deep blue baize, mottled
// and darker to its edges, in a bevelled brass frame three pixels wide (the
// panel writes its reports on it in light letters).
ArtImage PanelBacking(int width, int height);
// A brass frame `edge` pixels wide round the picture's edge (lit above
// and left), over what is there.
void BrassFrame(ArtImage* image, int edge);
