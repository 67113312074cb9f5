// The books of the sample set's screens: bound leather books (their boards,
// spines, page edges and tabs), paper and ruled ledger paper, ribbons,
// gilt frames, share certificates and seals. Painted in true colour with
// the picture kit, for the caller to quantise into the controls' palette.
#pragma once

#include <functional>

#include "tools/fvntool/sample_art.h"

class Lettering;

struct BookBox {
  int x, y, w, h;
};

// Leather over a board: grained, its edges rounded (lit from the upper
// left, shaded below and right) and, when `inset` is above 0, a gilt double
// rule that far in with a small gilt leaf in each corner.
void PaintBookBoard(ArtImage* image, BookBox box, ArtColour leather, int inset, u32 seed);
// The spine between an open book's two pages: leather rounded across its
// width, with raised bands across it, each between two gilt lines.
void PaintBookSpine(ArtImage* image, BookBox box, ArtColour leather, u32 seed);
// The edges of the leaves under a page, seen beside it on the sides "ltrb"
// names, `depth` pixels out: fine cream lines with shaded gaps.
void PaintPageEdges(ArtImage* image, BookBox page, int depth, const char* sides);
// Paper: warm white with a fine tooth, light enough for dark ink.
void PaintPaper(ArtImage* image, BookBox box, ArtColour paper, u32 seed);
// A ledger's paper: paper with faint blue rules every `pitch` rows from
// `first`, and a red double rule down from the top at column `margin` (none
// when below 0).
void PaintLedgerPaper(ArtImage* image, BookBox box, int first, int pitch, int margin, u32 seed);
// A tab standing out of a book's edge on side `outward` ('l', 'r' or 'b'):
// cloth of `colour` rounded at its free end, lit along its upper edge,
// stitched round, darker where it comes out of the book; the open page's
// tab brighter and edged in gilt.
void PaintBookTab(ArtImage* image, BookBox box, ArtColour colour, char outward, bool open);
// A gilt fillet: a line of gold leaf pressed into the leather.
void PaintGilt(ArtImage* image, BookBox box);
// Any painted shape in gold leaf pressed into the leather: covered where
// inside(x, y) holds, lit on its upper left rim, shaded on its lower right.
void PaintGiltShape(ArtImage* image, BookBox bounds, const std::function<bool(int x, int y)>& inside);

// A silk ribbon hanging down `box`, its end cut in a swallowtail `tail`
// pixels deep, with a sheen down its middle.
void PaintRibbon(ArtImage* image, BookBox box, ArtColour silk, int tail);
// A gilt moulding `width` pixels wide round the inside of `box`, lit on its
// upper left; what it frames is left uncovered.
void PaintGiltFrame(ArtImage* image, BookBox box, int width);
// A share certificate on `box`: engraved paper in a border of two
// interlaced waves between fine rules, with a rosette in each corner, its
// wording from the lettering's certificate list (a title, the line under
// it, the text, and the offices named under the two lines to sign on) and a
// red wax seal with a ribbon, all in the banknote's green ink; false with
// the fault in `error` when the wording does not fit.
bool PaintShareCertificate(ArtImage* image, BookBox box, u32 seed, Lettering& lettering, std::string* error);
// A wax seal filling `box`: a round, slightly uneven blob of `wax`, its rim
// raised and its middle pressed with a crossed mark.
void PaintSeal(ArtImage* image, BookBox box, ArtColour wax);
