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
  Count
};

// The mark alone, `width` x `height`, outlined, transparent round it.
ArtImage ToolMarkPicture(ToolMark mark, int width, int height);
// The mark laid over a picture with its top left at (x, y), casting a
// soft shadow below and right of it.
void LayToolMark(ArtImage* onto, const ArtImage& mark, int x, int y);
// A key of the main window's tool column, `width` x `height`: the dialogs'
// brass key, raised or pressed (the mark sunk a pixel lower and right, as
// the face moves), with the tool's mark on its face.
ArtImage ToolKey(ToolMark mark, int width, int height, bool pressed);
// The glow that lights the current tool's key, `size` x `size`: a warm
// lamp light round the key, brightest at its edge, empty inside (`inset`
// pixels in from each side is the key).
ArtImage ToolGlow(int size, int inset);
