// The station cargo list: see station_cargo_list.h.
#include "screens/station_cargo_list.h"

#include <algorithm>
#include <cstring>

#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/availability.h"
#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"

// Turns a station's supplies, demands and yearly revenue into a flat list of text and image
// operations, then runs that list on the screen. The draw callbacks pick the station and one of
// three layouts from the screen mode and the two flags here, which a caller must set before the
// call because nothing below changes them. The layout step gathers each section's cargoes, splits
// them into pictured items and text lines, and moves a running position across the box. Operations
// carry absolute coordinates and their own clip box, so the drawing step needs no layout
// knowledge. Their order counts, as later ones are painted over earlier ones.
i32 gCargoListPopup = 0;
i32 gCargoListCompact = 0;

namespace {

enum : i32 {
  BANK_SIDE05 = 4,
  BANK_SIDE06 = 5,
  BANK_SIDE08 = 6,
  BANK_SYMBOLS = 10,  // "mwlist.imb", entry 0 the revenue symbol
  PALETTE_SLOT = 16,
  LAYERS = 3,
  SUPPLY_COLOUR = 6,  // supplies only waiting in reach
  TEXT_SUPPLIES = 191,
  TEXT_DEMANDS = 192,
  TEXT_COLUMN_HEADING = 194,
  TEXT_REVENUE_AS_SOURCE = 96,
  TEXT_REVENUE_AT_DESTINATION = 97,
  SYMBOL_UNIT = 10000,
  // A sixth of 10000 rounded down. Six of them make 9996, so remainders 9996 to 9999 count as six
  // sixths, which clips nothing off the symbol.
  SYMBOL_SIXTH = 1666,
  SYMBOL_HEIGHT = 6,
  DETAIL_WIDTH = 405,
  STATION_LIST_WIDTH = 385,
  DEMANDS_X = 70,     // the detail layout's demands column: d + 70 from the screen's left
  TITLE_GAP = 16,     // between the detail layout's title and its neighbours
  TITLE_LINE = 16,    // the title's line without its font
  TITLE_COLOUR = 1,   // the detail layout's name, told from the headings beside it
  FOLDED_A = 36, FOLDED_A_PARTNER = 41,
  FOLDED_B = 39, FOLDED_B_PARTNER = 40,
};

// The short name under a compact layout's car picture (c 0..43).
i32 CompactPictureNameText(i32 c) { return c < 32 ? 884 + c : 3270 + (c - 32); }

// The section's cargo types in the order of GetNthStation...; with recipe
// set 1 the grouped partners (41 beside 36, 40 beside 39) are folded away,
// so the list is as long as the grouped count.
std::vector<i32> SectionCargoes(const Station* s, bool demands, bool folded) {
  // The flags must belong to the same section as the list: a partner is dropped only when its
  // leader is flagged there. Cargo 41 without 36 keeps its own item.
  const u8* flags = demands ? s->demandFlags : s->supplyFlags;
  std::vector<i32> cargoes;
  for (i32 n = 1;; ++n) {
    const i32 c = demands ? GetNthStationDemand(s, n) : GetNthStationSupply(s, n);
    if (c < 0) break;
    if (folded && ((c == FOLDED_A_PARTNER && flags[FOLDED_A]) || (c == FOLDED_B_PARTNER && flags[FOLDED_B]))) continue;
    cargoes.push_back(c);
  }
  return cargoes;
}

// The number of cars or the figure shown for one item. Folded supplies add up, so 3 and 5 waiting
// give 8, while folded demands take the larger digit, 5. Without detailed demand pricing a demand
// is 1, hence a single car. `folded` must match the value given to SectionCargoes, or a partner is
// counted twice or lost.
i32 ItemAmount(const Station* s, bool demands, bool folded, i32 c) {
  const bool detailed = gGameState.DemandPricingOption != 0;
  auto partner = [&](i32 cargo) { return cargo == FOLDED_A ? FOLDED_A_PARTNER : cargo == FOLDED_B ? FOLDED_B_PARTNER : -1; };
  const i32 p = folded ? partner(c) : -1;
  if (!demands) return s->waiting[c] + (p >= 0 ? s->waiting[p] : 0);
  if (!detailed) return 1;
  return p >= 0 ? std::max(s->demandDigits[c], s->demandDigits[p]) : s->demandDigits[c];
}

}  // namespace

// Indexed by the CARGO_LAYOUT_ values, so the rows must keep that order. The pop-up's -1 is
// replaced by a width taken from its box, and the detail layout uses the width its caller passes
// instead of the one here.
const CargoListLayout kCargoListLayouts[3] = {
    // title, heading, titleY, T, firstX, d, P, E, extra, colTop, shift, nameY, carY, stackY, step, cars,
    // symbolY, symbols, banks, sections
    {1, 0, 5, 30, 10, -1, 3, 8, 8, 20, 0, 102, 45, 60, 9, 15, 61, 96, BANK_SIDE08, BANK_SIDE06, 2},
    {1, 0, 3, 8, 1, 275, 5, 6, -5, -1, 1, 62, 31, 32, 7, 11, 61, 96, BANK_SIDE05, BANK_SIDE05, 1},
    {1, 1, 5, 10, 10, DETAIL_WIDTH, 5, 8, 8, 20, 0, 102, 45, 60, 9, 15, 101, 176, BANK_SIDE08, BANK_SIDE06, 2},
};

// Splits n items between pictures and text. Up to mostPictured items all get pictures; beyond that
// each text column takes the place of one picture. In the detail layout (5 places, 8 lines) 12
// items need two text columns, since 12 is not below 5 + 7, leaving 3 pictures and 9 lines.
CargoSection LayOutCargoSection(i32 layout, i32 d, i32 n) {
  const CargoListLayout& L = kCargoListLayouts[layout];
  CargoSection s{};
  s.places = std::min(L.mostPictured, n);
  s.textColumns = 1;
  while (!(n < s.places + s.textColumns * (L.linesPerColumn - 1))) ++s.textColumns;
  s.pictured = n > L.mostPictured ? s.places - s.textColumns : n;
  const i32 u = s.places, i = s.textColumns;
  if (layout == CARGO_LAYOUT_COMPACT) {
    // Dividing by at least 3 keeps one or two items from spreading over the whole width, and
    // avoids a division by zero for an empty section. Two items in 275 get columns of 91 and an
    // offset of 46.
    s.columnWidth = d / std::max(u, 3);
    s.offset = (d - u * s.columnWidth) / 2;
  } else {
    // Each text column but the last is followed by a gap of 16, and the last needs 8 more than A
    // for its wider text. With d 405 and 12 items, A is (405 - 16 - 8) / 5 = 76. The gap must
    // agree with the step taken after a full text column in LayOutStationCargoList.
    const i32 k = i - 1;
    s.columnWidth = (d - 16 * k - 8) / std::max(u, 3);
    s.offset = (d - k * (s.columnWidth + 16) - (s.columnWidth + 8) - (u - i) * s.columnWidth) / 2;
  }
  return s;
}

RevenueSymbols CountRevenueSymbols(i32 t, i32 most) {
  if (gScenarioSettings.listMode) t = 0;
  if (t <= 0) return {0, 0};
  // Taking off a sixth first means a small remainder starts no new symbol: 11665 gives one whole
  // symbol, 11666 gives two with the last showing one sixth. 25000 gives three, the last half
  // shown.
  RevenueSymbols r{(t - SYMBOL_SIXTH) / SYMBOL_UNIT + 1, (t % SYMBOL_UNIT) / SYMBOL_SIXTH};
  if (r.count > most) r = {most, 0};
  return r;
}

// Works downwards and rightwards with T, the section's top, and rx, the current column's left
// edge. The title comes first, then the sections, then the two revenue blocks, which start from
// wherever the sections left T and rx.
void LayOutStationCargoList(const Station* st, i32 layout, i32 d, bool withTitle, i32 x, i32 y, i32 w, i32 h,
                            std::vector<CargoListOp>* ops) {
  if (!st || !ops) return;
  const CargoListLayout& L = kCargoListLayouts[layout];
  const bool compact = layout == CARGO_LAYOUT_COMPACT, popup = layout == CARGO_LAYOUT_POPUP;
  if (L.sectionWidth >= 0 && layout != CARGO_LAYOUT_DETAIL) d = L.sectionWidth;
  if (popup) d = w - 20;
  const i32 right = x + w - 1, bottom = y + h - 1;
  auto text = [&](const std::string& t, i32 tx, i32 ty, i32 tw, i32 th, i32 font, i32 colour, i32 just) {
    ops->push_back({CargoListOp::TEXT, tx, ty, tw, th, t, font, colour, just, 0, 0, x, y, right, bottom});
  };
  // The clip top is a parameter because a partly shown revenue symbol is cut from above; the other
  // images pass the box's top.
  auto image = [&](i32 bank, i32 frame, i32 ix, i32 iy, i32 clipTop) {
    ops->push_back({CargoListOp::IMAGE, ix, iy, 0, 0, "", 0, 0, 0, bank, frame, x, clipTop, right, bottom});
  };

  char buffer[256], number[32];
  char name[STATION_NAME_BYTES + 1] = "";
  // The stored name may fill its field without a terminator, so the copy has one byte more and is
  // closed explicitly.
  memcpy(name, st->name, STATION_NAME_BYTES);
  name[STATION_NAME_BYTES] = 0;
  if (withTitle && L.titleFont >= 0) {
    // Names are shown as typed: never a format.
    if (gEditorMode)
      FormatText(buffer, sizeof buffer, "%1) %2", FormatNumber(number, sizeof number, st->id, NUMBER_WHOLE, 10, 1),
                 name);
    else
      FormatText(buffer, sizeof buffer, "%1", name);
    if (layout == CARGO_LAYOUT_DETAIL) {
      // The detail layout's headings stand on the title's line: the name heads
      // the card between the supplies' heading and the demands' column, where
      // no heading stands over it and it stands under none, in a colour of its own.
      Font* heading = gUseFonts[L.headingFont];
      Font* title = gUseFonts[L.titleFont];
      const i32 headingEnd = x + L.firstColumnX + (heading ? MeasureTextWidth(heading, GetText(TEXT_SUPPLIES)) : 0);
      // This `right` is the title's limit and hides the box's edge of the same name; the text
      // helper still clips at the box. With d 405 and a box reaching at least 475, the title must
      // end by 459.
      const i32 left = headingEnd + TITLE_GAP, right = std::min(x + w, d + DEMANDS_X) - TITLE_GAP;
      // One line: a name too long for it is cut, never wrapped under the headings.
      const i32 line = title ? GetTextHeight(title, 1) : TITLE_LINE;
      text(buffer, left, y + L.titleY, std::max(right - left, 0), line, L.titleFont, TITLE_COLOUR, TEXT_CENTRE);
    } else {
      text(buffer, x, y + L.titleY, w, 64, L.titleFont, 0, layout == CARGO_LAYOUT_COMPACT ? TEXT_LEFT : TEXT_CENTRE);
    }
  }

  const bool folded = gScenarioSettings.recipeSet == 1;
  const bool detailed = gGameState.DemandPricingOption != 0;
  i32 T = y + L.sectionTop;
  i32 rx = x + L.firstColumnX;
  const i32 headingY = compact ? 6 : 2;
  for (i32 section = 0; section < L.sections; ++section) {
    const bool demands = section == 1;
    text(GetText(demands ? TEXT_DEMANDS : TEXT_SUPPLIES), popup ? x : rx, T + headingY, popup ? w : d, 8,
         L.headingFont, 0, popup ? TEXT_CENTRE : TEXT_LEFT);
    const std::vector<i32> cargoes = SectionCargoes(st, demands, folded);
    const i32 n = static_cast<i32>(cargoes.size());
    const CargoSection S = LayOutCargoSection(layout, d, n);
    const i32 A = S.columnWidth, o = S.offset;
    for (i32 item = 0; item < n; ++item) {
      const i32 c = cargoes[static_cast<size_t>(item)];
      const i32 amount = ItemAmount(st, demands, folded, c);
      // The colour follows the listed cargo's own flag; a folded partner's flag is not looked at.
      const i32 colour = !demands && st->supplyFlags[c] == SUPPLY_WAITING_ONLY ? SUPPLY_COLOUR : 0;
      if (item < S.pictured) {
        const i32 type = FindCarTypeForCargo(c);
        // A cargo without a car type gets frame -1. Its width then counts as 0 and its image
        // operations are skipped when drawn, but its name still appears.
        const i32 frame = type >= 0 && type < kCarTypeCount ? gCarTypes[type].picture : -1;
        ImageBank* big = gSharedBanks[L.bigBank];
        ImageEntry* entry = big && frame >= 0 ? big->GetEntry(frame) : nullptr;
        const i32 R = entry ? GetImageRight(entry, 0) : 0;
        const i32 b = rx + o + (A - R) / 2;
        const i32 cars = std::clamp(amount, 0, L.mostCars);
        for (i32 j = 0; j < cars; ++j) {
          if (j == 0) {
            image(L.bigBank, frame, b, T + L.firstCarY, y);
          } else {
            // Cars after the first stand in pairs, odd j on the left and even j on the right, each
            // pair stackStep higher than the one before. An amount of 6 gives one big car, two
            // full pairs and a single small car on the left above them.
            const i32 cx = j % 2 ? b + (compact ? -2 : 2) : b + R / 2 + 2;
            image(L.smallBank, frame, cx, T + L.stackBaseY - ((j - 1) / 2) * L.stackStep, y);
          }
        }
        std::string label = GetText(compact ? CompactPictureNameText(c) : gCargoNameTexts[c]);
        if (!label.empty()) label[0] = ToUpper(label[0]);
        text(label, rx + o, T + L.nameY, A, 16, 0, colour, TEXT_CENTRE);
        rx += A;
        continue;
      }
      const i32 g = item - S.pictured, column = g / L.linesPerColumn, line = g % L.linesPerColumn;
      const i32 tx = rx + o + L.textShift, tw = A + L.columnWidthExtra;
      if (line == 0 && !compact) text(GetText(TEXT_COLUMN_HEADING), tx, T + L.columnTop, tw, 16, 0, 0, TEXT_LEFT);
      const char* label = GetText(compact ? GetCargoShortNameText(c) : gCargoNameTexts[c]);
      FormatNumber(number, sizeof number, amount, NUMBER_WHOLE, 10, 1);
      // One-digit amounts get a leading space to take up the place of a second digit.
      const char* pad = amount <= 9 ? " " : "";
      if (!demands)
        FormatText(buffer, sizeof buffer, "%s{[HJR][N1]x%s%s}", label, pad, number);
      else if (detailed)
        FormatText(buffer, sizeof buffer, "%s{[HJR][N1]@%s%s}", label, pad, number);
      else
        FormatText(buffer, sizeof buffer, "[HJC]%s", label);
      text(buffer, tx, T + L.columnTop + 10 * line + 13, tw, 16, 0, colour, TEXT_LEFT);
      const bool lastInColumn = line == L.linesPerColumn - 1 || item == n - 1;
      // rx moves on only when another text column follows. Pictured items move it by A each, so
      // the first text column starts right after the last picture.
      if (lastInColumn && column < S.textColumns - 1) rx += compact ? A : A + 16;
    }
    if (popup) {
      rx = x + 10;
      T += 160;
    } else if (compact) {
      rx = x + w - d - 1;
    } else {
      // Measured from the screen's left, not from x: with d 405 the demands start at 475, wherever
      // the box stands.
      rx = (section + 1) * d + DEMANDS_X;
    }
  }

  // Two sections of 160 rows put the pop-up's symbol rows below its box;
  // they rise, heading with them, until they end above the box's margin.
  if (popup) {
    ImageBank* symbols = gSharedBanks[BANK_SYMBOLS];
    ImageEntry* symbol = symbols ? symbols->GetEntry(0) : nullptr;
    const i32 symbolBottom = symbol ? GetImageBottom(symbol, 0) : SYMBOL_HEIGHT;
    // Safe to change T here because the sections' operations already hold final coordinates. In a
    // box 400 high with symbolBottom 6, T goes from y + 350 to y + 328.
    T = std::min(T, y + h - CARGO_POPUP_MARGIN_Y - L.symbolRowY - symbolBottom);
  }
  // The compact row works out at x + w - 101, so its two blocks of 50 end at the box's right edge.
  // The detail one is again counted from the screen's left.
  i32 row = popup ? x + 56 : compact ? rx + 175 : 2 * d + 84;
  const i32 revenues[2] = {st->revenueAsSource, st->revenueAtDestination};
  for (i32 k = 0; k < 2; ++k) {
    text(GetText(k ? TEXT_REVENUE_AT_DESTINATION : TEXT_REVENUE_AS_SOURCE), row, T + headingY, 50, 8, L.headingFont,
         0, TEXT_LEFT);
    const RevenueSymbols r = CountRevenueSymbols(revenues[k], L.mostSymbols);
    for (i32 i = 0; i < r.count; ++i) {
      // Symbols fill rows of eight from the bottom up, 4 apart. The limits keep the top row below
      // the heading: 96 symbols are 12 rows, rising 44 from 61 to T + 17, and 176 are 22 rows,
      // rising 84 from 101 to the same height.
      const i32 sy = T + L.symbolRowY - 4 * (i / 8);
      const bool part = i == r.count - 1 && r.sixths > 0;
      // Raising the clip top leaves the lower part visible: three sixths start the clip 3 rows
      // below the symbol's top.
      image(BANK_SYMBOLS, 0, row + 5 + 5 * (i % 8), sy, part ? std::max(y, sy + SYMBOL_HEIGHT - r.sixths) : y);
    }
    row += popup ? 110 : 50;
  }
}

// Passes an empty text, which the list callback ignores along with the ids and the last argument.
void DrawStationCargoPicture(i32 id, i32 v1, i32, i32 station, i32 x, i32 y, i32 w, i32 h, i32 v8) {
  DrawStationCargoList(id, v1, "", station, x, y, w, h, v8);
}

void DrawStationCargoList(i32, i32, const char*, i32 station, i32 x, i32 y, i32 w, i32 h, i32) {
  // On the station detail screen the selected station replaces whatever was passed in. This must
  // come before the lookup below, which rejects ids of 0 or less.
  if (gScreenMode == SCREEN_STATION_DETAIL) station = gSelectedStationId;
  if (gScreenMode == SCREEN_TRAIN_DETAIL && station == -1) station = gCargoListStation;
  const Station* st = station > 0 ? GetStation(station) : nullptr;
  if (!st || st->removed) return;
  const i32 layout = gCargoListPopup ? CARGO_LAYOUT_POPUP : gCargoListCompact ? CARGO_LAYOUT_COMPACT
                                                                              : CARGO_LAYOUT_DETAIL;
  // Matters to the detail layout alone; the other two replace it with their own width.
  const i32 d = gScreenMode == SCREEN_STATION_LIST ? STATION_LIST_WIDTH : DETAIL_WIDTH;
  const bool withTitle = !(layout == CARGO_LAYOUT_DETAIL && gScreenMode == SCREEN_STATION_DETAIL);
  std::vector<CargoListOp> ops;
  LayOutStationCargoList(st, layout, d, withTitle, x, y, w, h, &ops);
  for (const CargoListOp& op : ops) {
    if (op.kind == CargoListOp::TEXT) {
      DrawText(gUseFonts[op.font], &gScreen, op.text.c_str(), op.x, op.y, op.w, op.h, op.colour, op.justification,
               op.valign, 1, op.clipLeft, op.clipTop, op.clipRight, op.clipBottom, 0);
      continue;
    }
    ImageBank* bank = gSharedBanks[op.bank];
    ImageEntry* entry = bank && op.frame >= 0 ? bank->GetEntry(op.frame) : nullptr;
    if (entry)
      DrawImage(entry, &gScreen, op.x, op.y, 1, op.clipLeft, op.clipTop, op.clipRight, op.clipBottom, PALETTE_SLOT, 0,
                LAYERS, ALPHA_NONE);
  }
}
