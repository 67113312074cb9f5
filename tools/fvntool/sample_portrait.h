// The portraits of the sample set's players and managers: a person's head
// and shoulders painted as a studio portrait, in true colour for the caller
// to quantise into the controls' palette. Every part is modelled and lit
// from the upper left: the head as a rounded egg with its jaw, cheeks and
// eye sockets, eyes with lids, irises and a glint, a nose that casts its
// shade, lips, ears; hair of many styles and colours in strands with a
// sheen (some bearded, some in spectacles); a neck in the head's shadow,
// a collar and tie or a high blouse collar, a coat with lapels over round
// shoulders; a backdrop of cloth lit behind the head.
#pragma once

#include "tools/fvntool/sample_art.h"

// Portrait `n` (1..40) `w` x `h` in a gilt frame a pixel or more wide,
// all from its number: skin, hair, clothes and features; `hat` puts a
// bowler or a top hat on (the managers). n = 0: the empty chair.
ArtImage PaintPortrait(int n, int w, int h, bool hat);
