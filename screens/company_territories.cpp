// The company book's territory pages: see company_territories.h.
#include "screens/company_territories.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/font.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/hot_spot.h"
#include "gui/window.h"
#include "screens/company_book.h"
#include "screens/company_detail.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/territory_rights.h"
#include "truncate.h"
#include "world/colour_tables.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/territory.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

namespace {

// Paints the pages of a two-page spread for one company, reading the view mode afresh on each
// call. DrawCompanyTerritoryPage sends even pages to the map and its view buttons, odd ones to a
// list or a legend. Map, list and legend never pass colours to each other: they agree because they
// derive them from the same tables, the same index arithmetic and the same two ramp functions, so
// a change to one must be made in the others. Drawing the map also registers the hot spot over it,
// which makes the pointer lookup depend on the fit computed here.
constexpr i32 kRampSteps = 64;
constexpr i32 kSwatchSide = TERRITORY_SWATCH_SIDE;

enum : i32 {
  TERRITORIES = 32,
  ACCESS_STATES = 4,
  VIEW_LIST = 0,
  VIEW_ACCESS = 1,
  VIEW_GOODWILL = 2,
  INK = 3,
  TEXT_TOP = 1,
  WHITE_INDEX = 255,
  MAP_FROM_TOP = 10,
  MAP_SHORTER = 102,
  VIEW_BUTTONS_FROM_BOTTOM = 82,
  VIEW_BUTTON_PITCH = 19,
  VIEW_BUTTON_HEIGHT = 16,
  HEADING_FROM_TOP = 20,
  ROWS_BELOW_HEADING = 30,
  LIST_ROW = 32,
  LEGEND_ROW = 28,
  ROWS_PER_SPREAD = 10,
  SWATCH_X = 4,
  NAME_X = 30,
  NAME_WIDTH = 115,
  MARKER0_X = 145,
  MARKER1_X = 170,
  MARKER_WIDTH = 25,
  RIGHTS_X = 195,
  LEGEND_LABEL_X = 30,
  TEXT_HELD_MARK = 2360,
  TEXT_NOT_HELD_MARK = 2361,
  TEXT_RIGHTS_BUTTON = 2362,
  TEXT_RIGHTS_STATUS = 2363,
  TEXT_BALANCE_HEADING = 3390,
  TEXT_BALANCE_CAPTION = 3352,
  TEXT_BALANCE_STATUS = 3353,
  TEXT_BALANCE_FIRST_STEP = 3354,
  TERRAIN_BORDER_KIND = 1,
  TERRAIN_OVERLAY_KIND = 0,
  DECORATION_WALK_LIMIT = 64,
};

constexpr i32 kHeadings[3] = {2523, 2524, 2525};
// Indexed by access state, whose order the text ids do not follow: state 1 takes 2518 and state 2
// takes 2517.
constexpr i32 kAccessLabels[ACCESS_STATES] = {2516, 2518, 2517, 2519};
constexpr i32 kViewCaptions[3] = {2354, 2355, 2356};
constexpr i32 kViewStatus[3] = {2357, 2358, 2359};

// An 8-bit surface takes a palette index, a 16-bit one a packed pixel with each channel at its
// maximum of 31.
u32 White() { return gEightBitMode ? static_cast<u32>(WHITE_INDEX) : RgbToPixel(31, 31, 31); }

// Points outside the surface are dropped, so callers may run over an edge. Rows are taken to be
// exactly `width` pixels apart, and the value must already suit the pixel size: an index for one
// byte, a packed colour for two.
void PutPixel(Surface* s, i32 x, i32 y, u32 value) {
  if (!s || !s->pixels || x < 0 || y < 0 || x >= s->width || y >= s->height) return;
  const size_t at = static_cast<size_t>(y) * static_cast<size_t>(s->width) + static_cast<size_t>(x);
  if (SurfacePixelBytes(s) == 1) {
    static_cast<u8*>(s->pixels)[at] = static_cast<u8>(value);
  } else {
    static_cast<u16*>(s->pixels)[at] = static_cast<u16>(value);
  }
}

void Write(Surface* s, const char* text, i32 x, i32 y, i32 width, i32 height, i32 justification = TEXT_LEFT) {
  DrawText(gReportFont, s, text, x, y, width, height, INK, justification, TEXT_TOP, 1, 0, 0, s->width - 1,
           s->height - 1, 0);
}

bool IsBalanceView() { return gScenarioSettings.territoryBalance != 0; }

// An out-of-range mode falls back to the list, so the result can index the three-entry heading
// table without a check.
i32 ViewMode() {
  const i32 view = gGameState.TerritoryViewMode;
  return view >= VIEW_LIST && view <= VIEW_GOODWILL ? view : VIEW_LIST;
}

// The mask keeps the index within 0..31; `state` itself must be 0..3, which callers get from
// `rights % 4` or a loop over the states.
u32 AccessColour(i32 state) { return static_cast<u32>(gChartColours[gAccessStateColours[state] & 31]); }

// Whether the company holds each access state in some top territory.
bool HoldsAccessState(const Company* company, i32 state) {
  // GetTopTerritory counts from 1, while company blocks are indexed by territory id, hence the
  // range check before the lookup.
  const i32 count = CountTopTerritories();
  for (i32 n = 1; n <= count; ++n) {
    const Territory* t = GetTopTerritory(n);
    if (t && t->id >= 0 && t->id < COMPANY_TERRITORY_BLOCKS && company->territories[t->id].rights % 4 == state)
      return true;
  }
  return false;
}

// A territory drawn as part of its parent.
bool IsShownInParent(const Territory* t) { return !t->topLevel && t->childOption; }

// Colour and pattern per territory id for the view; painted false where
// the view gives a territory none.
struct TerritoryLook {
  u32 colour[TERRITORIES] = {};
  i32 pattern[TERRITORIES] = {};
  bool painted[TERRITORIES] = {};
};

// Fills the table once per map drawing, so that the pixel loop only looks up ids. The company must
// not be null, as the access view reads its blocks directly.
TerritoryLook LookOfTerritories(Company* company) {
  TerritoryLook look;
  const i32 view = ViewMode();
  if (view == VIEW_LIST) {
    const i32 count = CountTopTerritories();
    for (i32 n = 0; n < count; ++n) {
      const Territory* t = GetTopTerritory(n + 1);
      if (!t || t->id < 0 || t->id >= TERRITORIES) continue;
      // Colour and pattern follow the position among the top territories, not the id, exactly as
      // DrawTerritoryList does for its rows. Position 9 takes colour 9 and pattern 1.
      look.colour[t->id] = gTerritoryColours[n % TERRITORIES];
      look.pattern[t->id] = n % TERRITORY_PATTERNS;
      look.painted[t->id] = true;
    }
  } else {
    for (i32 id = 0; id < TERRITORIES; ++id) {
      const Territory* t = GetTerritory(id);
      if (!t) continue;
      look.painted[id] = true;
      if (view == VIEW_ACCESS) {
        // The two low bits of the rights form the state: bit 0 alone gives 1, bit 1 alone 2, both
        // 3. The list shows the same two bits as separate marks.
        const i32 state = company->territories[id].rights % 4;
        look.colour[id] = AccessColour(state);
        look.pattern[id] = state;
      } else if (IsBalanceView()) {
        const i32 e = BalanceRampIndex(t->gameCounters[0], t->gameCounters[1]);
        // Step 0, which a zero or negative balance gives, is drawn in the frame colour in place of
        // the ramp's first entry; the legend's first row makes the same exception.
        look.colour[id] = e == 0 ? gFrameColour : gGradeRamp[e];
      } else {
        look.colour[id] = gGradeRamp[GoodwillRampIndex(GetCompanyGoodwill(company, id))];
      }
    }
  }
  // Parts of a parent take the parent's look.
  for (i32 id = 0; id < TERRITORIES; ++id) {
    // This runs after the view's own pass because it overwrites what that pass gave the part. In
    // the list view a part has no look until here, since only top territories were painted.
    const Territory* t = GetTerritory(id);
    if (!t || !IsShownInParent(t)) continue;
    const i32 parent = t->parentId;
    if (parent >= TERRITORIES) continue;
    look.colour[id] = look.colour[parent];
    look.pattern[id] = look.pattern[parent];
    look.painted[id] = look.painted[parent];
  }
  return look;
}

// A territory border on the cell, or a water cell's terrain overlay.
bool IsBorderCell(const MapCell& cell) {
  const bool water = IsWaterCell(cell);
  u32 handle = cell.decorations;
  // Handle 0 ends the chain. The step limit ends the walk even if the links form a loop, which
  // would otherwise hang the drawing.
  for (i32 walked = 0; handle && walked < DECORATION_WALK_LIMIT; ++walked) {
    const CellDecoration* node = GetCellDecoration(handle);
    if (!node) break;
    const i32 kind = GetDecorationKind(*node);
    if (kind == TERRAIN_BORDER_KIND || (water && kind == TERRAIN_OVERLAY_KIND)) return true;
    handle = node->next;
  }
  return false;
}

struct MapFit {
  i32 x = 0, y = 0, width = 0, height = 0;  // the drawn map
  i64 stride = 0;                           // 16.16 cells per pixel
};

// The map's place in the box: the smaller axis ratio, centred on the other axis.
MapFit FitMap(i32 left, i32 top, i32 width, i32 height) {
  MapFit fit;
  if (gMapWidth <= 0 || gMapHeight <= 0 || width <= 0 || height <= 0) return fit;
  // Compares width / gMapWidth with height / gMapHeight by cross-multiplying in 64 bits, so
  // nothing is lost to division. A 200 x 100 map in a 100 x 80 box gives 10000 <= 16000, so the
  // width decides: the stride is 2 cells (131072) and the map is drawn 100 x 50, 15 pixels below
  // the box's top.
  const bool byWidth = static_cast<i64>(width) * gMapHeight <= static_cast<i64>(height) * gMapWidth;
  fit.stride = byWidth ? (static_cast<i64>(gMapWidth) << 16) / width : (static_cast<i64>(gMapHeight) << 16) / height;
  if (fit.stride <= 0) fit.stride = 1;
  auto pixels = [&](i32 cells, i32 room) {
    // Rounds up so that the last cells get a pixel. As the stride was rounded down, the result can
    // pass the room by one: 192 cells in 200 pixels give stride 62914 and 201 pixels, which the
    // minimum brings back to 200.
    const i64 n = ((static_cast<i64>(cells) << 16) + fit.stride - 1) / fit.stride;
    return static_cast<i32>(std::min<i64>(n, room));
  };
  fit.width = pixels(gMapWidth, width);
  fit.height = pixels(gMapHeight, height);
  fit.x = left + (width - fit.width) / 2;
  fit.y = top + (height - fit.height) / 2;
  return fit;
}

// Does nothing when the control already exists, so its rectangle stays that of the drawing that
// added it. Code that changes the map's size or place must take this into account.
void AddMapHotSpot(const MapFit& fit) {
  Window* window = GetScreenWindow(SCREEN_COMPANY_DETAIL);
  if (!window || window->FindControl(CD_TERRITORY_MAP)) return;
  HotSpotLayout record = {};
  // Goes from page surface to screen by adding the left page's origin, then to window coordinates
  // by subtracting the window's. It therefore holds only for a map drawn on the left page.
  record.head = ControlAt(CD_TERRITORY_MAP, COMPANY_LEFT_PAGE_X + fit.x - window->rec.originX,
                          COMPANY_LEFT_PAGE_Y + fit.y - window->rec.originY, fit.width, fit.height);
  record.head.type = CTRL_HOTSPOT;
  record.repeatInterval = HOTSPOT_DEFAULT_INTERVAL;
  window->AddControl(new HotSpot(record, ControlTexts{}));
}

// The caption of a view button: the current view's as "< caption >".
std::string ViewCaption(i32 view, i32 viewCaption) {
  if (view != ViewMode()) return GetText(viewCaption);
  char caption[256];
  return FormatText(caption, sizeof caption, "< %1 >", GetText(viewCaption));
}

void DrawViewButtons(Surface* surface, i32 pageX, i32 pageY, i32 left, i32 top, i32 width, i32 height) {
  const bool balance = IsBalanceView();
  for (i32 view = 0; view < 3; ++view) {
    const i32 caption = view == VIEW_GOODWILL && balance ? TEXT_BALANCE_CAPTION : kViewCaptions[view];
    const i32 viewStatus = view == VIEW_GOODWILL && balance ? TEXT_BALANCE_STATUS : kViewStatus[view];
    // The buttons start 82, 63 and 44 pixels above the box's bottom. The map's area ends 92 above
    // it (10 down from the top, 102 shorter), leaving a gap of 10.
    const i32 y = top + height - VIEW_BUTTONS_FROM_BOTTOM + view * VIEW_BUTTON_PITCH;
    DrawTabButton(gReportFont, surface, ViewCaption(view, caption).c_str(), pageX, pageY, left, y, width,
                  VIEW_BUTTON_HEIGHT, 0, 0, GetText(viewStatus), CD_HOT_VIEW_LIST + view);
  }
}

void DrawTerritoryList(Surface* surface, Company* company, i32 pageX, i32 pageY, i32 spread, i32 left, i32 y,
                       i32 width) {
  const i32 count = CountTopTerritories();
  const bool local = company->id == gLocalCompanyId;
  // Spread 1 shows rows 10 to 19; the last spread stops at the number of top territories.
  for (i32 row = spread * ROWS_PER_SPREAD; row < count && row < (spread + 1) * ROWS_PER_SPREAD; ++row) {
    const Territory* t = GetTopTerritory(row + 1);
    if (!t) break;
    DrawTerritorySwatch(surface, left + SWATCH_X, y + (LIST_ROW - kSwatchSide) / 2,
                        gTerritoryColours[row % TERRITORIES], row % TERRITORY_PATTERNS);
    // One byte longer than the field and zeroed first, so a name that fills its field without a
    // NUL still ends.
    char name[sizeof t->name + 1] = "";
    memcpy(name, t->name, sizeof t->name);
    DrawText(gReportFont, surface, name, left + NAME_X, y, NAME_WIDTH, LIST_ROW, INK, TEXT_LEFT, TEXT_VALIGN_CENTRE,
             1, 0, 0, surface->width - 1, surface->height - 1, 0);
    const i32 rights = t->id >= 0 && t->id < COMPANY_TERRITORY_BLOCKS ? company->territories[t->id].rights : 0;
    for (i32 right = 0; right < 2; ++right) {
      const char* mark = GetText(rights & (1 << right) ? TEXT_HELD_MARK : TEXT_NOT_HELD_MARK);
      DrawText(gReportFont, surface, mark, left + (right ? MARKER1_X : MARKER0_X), y, MARKER_WIDTH, LIST_ROW, INK,
               TEXT_LEFT, TEXT_VALIGN_CENTRE, 1, 0, 0, surface->width - 1, surface->height - 1, 0);
    }
    // The rights button appears only for the local player's own company. Its hot id carries the
    // row within the whole list, not within the spread, so the first button of spread 1 is
    // CD_HOT_RIGHTS + 10.
    if (local)
      DrawTabButton(gReportFont, surface, GetText(TEXT_RIGHTS_BUTTON), pageX, pageY, left + RIGHTS_X,
                    y + (LIST_ROW - VIEW_BUTTON_HEIGHT) / 2, std::max(width - RIGHTS_X, 1), VIEW_BUTTON_HEIGHT, 0, 0,
                    GetText(TEXT_RIGHTS_STATUS), CD_HOT_RIGHTS + row);
    y += LIST_ROW;
  }
}

void DrawLegendRow(Surface* surface, i32 left, i32 y, i32 width, u32 colour, i32 pattern, i32 legendLabel) {
  DrawTerritorySwatch(surface, left + SWATCH_X, y + (LEGEND_ROW - kSwatchSide) / 2, colour, pattern);
  DrawText(gReportFont, surface, GetText(legendLabel), left + LEGEND_LABEL_X, y, width - LEGEND_LABEL_X, LEGEND_ROW, INK,
           TEXT_LEFT, TEXT_VALIGN_CENTRE, 1, 0, 0, surface->width - 1, surface->height - 1, 0);
}

void DrawAccessLegend(Surface* surface, const Company* company, i32 left, i32 y, i32 width) {
  for (i32 state = 0; state < ACCESS_STATES; ++state) {
    // States 0 and 3 are always explained, 1 and 2 only when the company holds them somewhere. `y`
    // moves on only for a drawn row, so a skipped state leaves no gap.
    if ((state == 1 || state == 2) && !HoldsAccessState(company, state)) continue;
    DrawLegendRow(surface, left, y, width, AccessColour(state), state, kAccessLabels[state]);
    y += LEGEND_ROW;
  }
}

void DrawGoodwillLegend(Surface* surface, i32 left, i32 y, i32 width) {
  const bool balance = IsBalanceView();
  const i32 steps = balance ? BALANCE_STEPS : GOODWILL_STEPS;
  for (i32 i = 0; i < steps; ++i) {
    // Dividing by steps - 1 spreads the rows over the whole ramp, from entry 0 to entry 63. With
    // 13 balance steps, row 1 takes 5.25, cut to entry 5.
    const i32 e = TruncateToI32(static_cast<f64>(i) / (steps - 1) * (kRampSteps - 1));
    const u32 colour = balance && i == 0 ? gFrameColour : gGradeRamp[e];
    DrawLegendRow(surface, left, y, width, colour, 0, balance ? TEXT_BALANCE_FIRST_STEP + i : GoodwillLevelText(i));
    y += LEGEND_ROW;
  }
}

}  // namespace

bool TerritoryPatternHas(i32 pattern, i32 j, i32 i) {
  // A remainder that is never negative, so the patterns run on unbroken through negative
  // coordinates.
  auto mod = [](i32 v, i32 m) { return ((v % m) + m) % m; };
  switch (pattern) {
    case 0: return mod(j, 2) == 0 && mod(i, 2) == 0;
    case 1: return mod(i + j, 4) == 0;
    case 2: return mod(j - i, 4) == 0;
    case 3: return mod(i, 4) == 0;
    case 4: return mod(j, 4) == 0;
    case 5: return mod(j, 6) == 0 || mod(i, 6) == 0;
    case 6: return mod(i + j, 8) == 0 || mod(j - i, 8) == 0;
    default: {
      const i32 cj = mod(j, 8), ci = mod(i, 8);
      // Two five-pixel crosses in each 8 x 8 tile, centred at (0, 0) and (4, 4). Distances wrap
      // round the tile: column 7 is 1 away from centre 0, so the arm at the tile's edge is painted
      // too.
      for (i32 centre : {0, 4}) {
        const i32 dj = std::min(mod(cj - centre, 8), mod(centre - cj, 8));
        const i32 di = std::min(mod(ci - centre, 8), mod(centre - ci, 8));
        if (dj + di <= 1) return true;
      }
      return false;
    }
  }
}

i32 GoodwillRampIndex(i32 goodwill) {
  // 5000 gives step 32. The top value 10000 gives 64, one past the ramp, and is clamped to 63.
  const i32 e = TruncateToI32(static_cast<f64>(goodwill) / 10000 * kRampSteps);
  return std::clamp(e, 0, kRampSteps - 1);
}

i32 BalanceRampIndex(i32 firstCounter, i32 secondCounter) {
  // Subtracting as f64 avoids integer overflow. A lead of 11 gives step 32, one of 22 gives 64,
  // clamped to 63, and a negative balance gives 0.
  const f64 balance = static_cast<f64>(firstCounter) - static_cast<f64>(secondCounter);
  return std::clamp(TruncateToI32(balance * 32 / 11), 0, kRampSteps - 1);
}

i64 TerritoryMapStride(i32 drawnWidth, i32 drawnHeight) {
  if (drawnWidth <= 0 || drawnHeight <= 0 || gMapWidth <= 0 || gMapHeight <= 0) return 0;
  // Recovers FitMap's stride from the drawn size alone: the deciding axis fills its room and gives
  // the same quotient, while the other was rounded up and gives no more. Rounding differently in
  // either function would make pointer and picture disagree. 0 means there is no map.
  return std::max((static_cast<i64>(gMapWidth) << 16) / drawnWidth, (static_cast<i64>(gMapHeight) << 16) / drawnHeight);
}

// Uses the same parent test as LookOfTerritories, so the pointer picks the territory whose colour
// is shown.
i32 ShownTerritoryOfCell(const MapCell& cell) {
  if (IsWaterCell(cell)) return -1;
  const Territory* t = GetTerritory(cell.territory);
  if (!t) return -1;
  if (IsShownInParent(t)) {
    const Territory* parent = GetTerritory(t->parentId);
    return parent ? parent->id : -1;
  }
  return t->id;
}

void DrawTerritorySwatch(Surface* surface, i32 x, i32 y, u32 colour, i32 pattern) {
  DrawRectFrame(surface, x, y, TERRITORY_SWATCH_SIDE, TERRITORY_SWATCH_SIDE, 1, gFrameColour, 0, 0, 0, 0, 0);
  // Only pattern pixels are written, the rest keep the background. The pattern is taken at surface
  // coordinates, so its phase depends on where the swatch lies.
  for (i32 i = y + 1; i < y + 18; ++i)
    for (i32 j = x + 1; j < x + 18; ++j)
      if (TerritoryPatternHas(pattern, j, i)) PutPixel(surface, j, i, colour);
}

void DrawCompanyTerritoryMap(Surface* surface, i32 left, i32 top, i32 width, i32 height) {
  Company* company = GetShownCompany();
  // The frame keeps inside the area.
  const MapFit fit = FitMap(left + 1, top + 1, width - 2, height - 2);
  if (!company || !gMapCells || fit.width <= 0 || fit.height <= 0) return;
  const TerritoryLook look = LookOfTerritories(company);
  const u32 white = White();
  for (i32 py = 0; py < fit.height; ++py) {
    // Each pixel samples one cell: at stride 131072, pixel row 3 reads map row 6 and the rows
    // between samples go unseen. The minimum keeps the index inside the map.
    const i32 row = std::min(static_cast<i32>((py * fit.stride) >> 16), gMapHeight - 1);
    for (i32 px = 0; px < fit.width; ++px) {
      const i32 column = std::min(static_cast<i32>((px * fit.stride) >> 16), gMapWidth - 1);
      const MapCell& cell = gMapCells[column + static_cast<i64>(row) * gMapWidth];
      u32 value = white;
      bool paint = true;
      // Borders come first and so win over both water and territory colour.
      if (IsBorderCell(cell)) {
        value = gFrameColour;
      } else if (!IsWaterCell(cell)) {
        const i32 id = cell.territory;
        // The hatch is counted from the map's corner, so it does not shift with the map's place.
        // Land without a look, and the gaps of the hatch, keep the page's background.
        paint = id < TERRITORIES && look.painted[id] && TerritoryPatternHas(look.pattern[id], px, py);
        if (paint) value = look.colour[id];
      }
      if (paint) PutPixel(surface, fit.x + px, fit.y + py, value);
    }
  }
  DrawRectFrame(surface, fit.x - 1, fit.y - 1, fit.width + 2, fit.height + 2, 1, gFrameColour, 0, 0, 0, 0, 0);
  AddMapHotSpot(fit);
}

void DrawCompanyTerritoryPage(Surface* surface, i32 pageX, i32 pageY, i32 number, i32 left, i32 top, i32 width,
                              i32 height) {
  Company* company = GetShownCompany();
  // A negative number must stop here: -1 % 2 is -1, which would pass for a right page.
  if (!surface || !company || number < 0) return;
  const i32 view = ViewMode();
  // The other views have a single spread, so page 3 becomes page 1, while in the list view it
  // stays 3 and shows spread 1.
  if (view != VIEW_LIST) number %= 2;
  if (number % 2 == 0) {
    DrawCompanyTerritoryMap(surface, left, top + MAP_FROM_TOP, width, height - MAP_SHORTER);
    DrawViewButtons(surface, pageX, pageY, left, top, width, height);
    return;
  }
  const i32 viewHeading = view == VIEW_GOODWILL && IsBalanceView() ? TEXT_BALANCE_HEADING : kHeadings[view];
  Write(surface, GetText(viewHeading), left, top + HEADING_FROM_TOP, width, LIST_ROW, TEXT_CENTRE);
  const i32 y = top + HEADING_FROM_TOP + ROWS_BELOW_HEADING;
  switch (view) {
    case VIEW_LIST: DrawTerritoryList(surface, company, pageX, pageY, number / 2, left, y, width); break;
    case VIEW_ACCESS: DrawAccessLegend(surface, company, left, y, width); break;
    default: DrawGoodwillLegend(surface, left, y, width); break;
  }
}
