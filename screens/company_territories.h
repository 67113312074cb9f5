// The territory tab of the company book: where the selected company stands
// in the territories of the map.
//
// The left page of every spread carries a map of the territories coloured
// by the view of the game state's TerritoryViewMode (0 the list's colours,
// 1 the company's access rights, 2 its goodwill, or with the scenario's
// territory-balance flag each territory's balance of its two counters) and
// the three view buttons; the right page lists ten top territories a spread
// with the company's rights (view 0) or explains the colours (views 1 and
// 2, whose one spread every page number shows). Colours are drawn in one of
// eight hatch patterns, so that neighbours of one colour still differ.
//
// Drawing the map adds hot spot 1621 over it to the company window; the
// company screen picks the territory under the pointer through
// PickCompanyMapTerritory (company_detail.h), which reads the map's cells
// with the stride the drawing used.
#pragma once

#include "fvn_types.h"

struct MapCell;
struct Surface;

enum : i32 {
  TERRITORY_PATTERNS = 8,
  TERRITORY_SWATCH_SIDE = 20,
  COMPANY_LEFT_PAGE_X = 216,  // the screen point of the left page surface's origin
  COMPANY_LEFT_PAGE_Y = 110,
  BALANCE_STEPS = 13,
  GOODWILL_STEPS = 10,
};

// Draws page `number` of the tab into the page surface, whose origin lies
// at (pageX, pageY) of the screen, in the content box (left, top, width,
// height); for the selected company. Nothing without one.
void DrawCompanyTerritoryPage(Surface* surface, i32 pageX, i32 pageY, i32 number, i32 left, i32 top, i32 width,
                              i32 height);
// The map of the territories, fitted into the area with its proportions
// kept and centred, inside a one-pixel frame in the frame colour; water is
// white. Adds hot spot 1621 over the drawn map (in screen coordinates, from
// the left page's origin) when the company window has none.
void DrawCompanyTerritoryMap(Surface* surface, i32 left, i32 top, i32 width, i32 height);
// A 20 x 20 one-pixel outline in the frame colour whose inner 17 x 17
// pixels from (x + 1, y + 1) carry the pattern in the colour.
void DrawTerritorySwatch(Surface* surface, i32 x, i32 y, u32 colour, i32 pattern);

// Whether pattern n paints the pixel at column j, row i (numbers outside
// 0..6 are the crosses of pattern 7).
bool TerritoryPatternHas(i32 pattern, i32 j, i32 i);
// The step of the ramp (0..63) a territory's goodwill (0..10000) or, with
// the balance flag, its counters' balance takes; clamped either way.
i32 GoodwillRampIndex(i32 goodwill);
i32 BalanceRampIndex(i32 firstCounter, i32 secondCounter);
// The 16.16 cell stride of a map drawn w x h pixels: the larger of the two
// axes' cells per pixel, so that both axes step alike.
i64 TerritoryMapStride(i32 drawnWidth, i32 drawnHeight);
// The territory a cell shows on the map: its parent when it is shown as
// part of one, else itself; -1 for water and cells without a territory.
i32 ShownTerritoryOfCell(const MapCell& cell);
