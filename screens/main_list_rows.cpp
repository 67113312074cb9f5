// The rows of the in-game screen's four lists: a station's compact cargo
// list, a train's consist, coins, next stop, progress, speed and warnings, a
// company's logo and money, a player's portrait and money.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "scenario/editor_services.h"
#include "screens/main_lists.h"
#include "screens/station_cargo_list.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/stock_trading.h"
#include "sim/train.h"
#include "sim/train_costs.h"
#include "sim/train_loading.h"
#include "sim/train_schedule.h"
#include "truncate.h"
#include "world/colour_tables.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  SIDE_VIEW_BANK = 5,  // "side06_5.imb"
  SYMBOL_BANK = 10,    // "mwlist.imb"
  LOGO_BANK = 12,      // "clogo_14.imb"
  PORTRAIT_BANK = 14,  // "port_14.imb"
  DIAL_BANK = 25,      // "speed.imb"
  WARNING_BANK = 32,   // "mwmisc.imb"
  PALETTE_SLOT = 16,
  LAYERS = 3,          // both image layers
  LAYERS_DIMMED = 7,   // both, every second pixel
  NO_PICTURE = 65535,
  CARGO_NONE = 127,
  CARGO_DINING = 44,
  CARGO_CABOOSE = 45,
  COINS_PER_ROW = 46,
  COIN_ROWS = 3,
  COIN_STEP = 5,
  TEXT_TRACK_POINT = 3325,
  TEXT_ROW_NO_STOP = 184,
  TEXT_ROW_CASH = 31,
  TEXT_ROW_NET_INCOME = 37,
  TEXT_ROW_STOCK = 41,
  TEXT_ROW_MARGIN = 2245,
  TEXT_ROW_FOUND_COMPANY = 519,
  TEXT_ROW_ADD_PLAYER = 520,
  TEXT_ROW_NEXT_PLAYER = 521,
  MONEY_WIDTH_COMPANY = 11,
  MONEY_WIDTH_PLAYER = 8,
  RAMP_ENTRIES = 64,
  FRAME_THICKNESS = 2,
  FRAME_RED = 14,
  FRAME_GREEN = 21,
  FRAME_BLUE = 14,
  PORTRAIT_FIRST = 1,
  PORTRAIT_LAST = 40,
  WARNINGS_MAX = 7,
};

constexpr f64 kDialTopSpeed = 80;      // the dial's last entry, 49, from this speed on
constexpr f64 kDialLastEntry = 49;
constexpr f64 kRampEntries = RAMP_ENTRIES;
constexpr f64 kCoinClipStep = 0.7;     // pixels of the last coin per missing thousand
constexpr f64 kProgressFull = 0.995;   // nearer the end counts as arrived
constexpr f32 kSupplyEmpty = 1.0f;     // a supply at or below it warns

ImageEntry* SharedEntry(i32 bank, i32 entry) {
  ImageBank* b = gSharedBanks[bank];
  return b && entry >= 0 ? b->GetEntry(entry) : nullptr;
}

// Draws a shared bank's entry at (x, y), clipped to the box.
void DrawEntry(i32 bank, i32 entry, i32 x, i32 y, i32 clipLeft, i32 clipTop, i32 clipRight, i32 clipBottom,
               i32 layers = LAYERS) {
  if (ImageEntry* e = SharedEntry(bank, entry))
    DrawImage(e, &gScreen, x, y, 1, clipLeft, clipTop, clipRight, clipBottom, PALETTE_SLOT, 0, layers, ALPHA_NONE);
}

// A row's text in the list font, left-justified in the box and clipped to it.
void DrawRowText(const char* text, i32 x, i32 y, i32 w, i32 h, i32 valign = TEXT_VALIGN_TOP) {
  DrawText(gUseFonts[1], &gScreen, text, x, y, w, h, 0, TEXT_LEFT, valign, 1, x, y, x + w - 1, y + h - 1, 0);
}

// A company's or player's name in its row, as stored (never a format); in
// the editor after the record's id.
void DrawRowName(i32 id, const char* name, i32 nameBytes, i32 x, i32 y, i32 w) {
  char copy[64], text[96];
  CopyTextBounded(copy, name, std::min<i32>(nameBytes, sizeof copy - 1));
  if (gEditorMode) {
    char number[16];
    snprintf(number, sizeof number, "%d", id);
    FormatText(text, sizeof text, "%s) %s", number, copy);
  } else {
    FormatText(text, sizeof text, "%s", copy);
  }
  DrawRowText(text, x, y, w, 12);
}

// Plain areas are not painted while a pass only measures or animates.
bool PaintsPlainAreas() { return !gMeasureOnly && !gAnimationPass; }

void DrawRowFrame(i32 x, i32 y, i32 w, i32 h) {
  if (!PaintsPlainAreas()) return;
  DrawRectFrame(&gScreen, x, y, w, h, FRAME_THICKNESS, RgbToPixel(FRAME_RED, FRAME_GREEN, FRAME_BLUE), 0, 0, 0, 0, 0);
}

// "%s) " before a row's name: its number from 1, or in the editor its record's id.
void RowNumber(char* out, i32 capacity, i32 item, i32 id) {
  snprintf(out, static_cast<size_t>(capacity), "%d) ", gEditorMode ? id : item + 1);
}

// The train's consist in small side views, from x + 3; cars without their load dimmed.
void DrawConsist(const Train* t, i32 x, i32 y, i32 w, i32 h) {
  i32 cx = x + 3;
  for (i32 id : GetTrainCarIds(t)) {
    const TrainCar* car = GetTrainCar(id);
    if (!car || car->carType >= kCarTypeCount) continue;
    const CarType& type = gCarTypes[car->carType];
    if (type.picture == NO_PICTURE) continue;
    ImageEntry* entry = SharedEntry(SIDE_VIEW_BANK, type.picture);
    if (!entry) continue;
    const bool carries = type.cargo != CARGO_NONE && type.cargo != CARGO_DINING && type.cargo != CARGO_CABOOSE;
    const bool dimmed = car->load == 0 && carries && !gScenarioSettings.byte34558;
    DrawImage(entry, &gScreen, cx, y + 2, 1, x, y, x + w - 1, y + h - 1, PALETTE_SLOT, 0,
              dimmed ? LAYERS_DIMMED : LAYERS, ALPHA_NONE);
    cx += GetImageRight(entry, 0) + 1;
  }
}

// The train's next stop, in the caption after the row number: a waypoint by
// its number, else the station, each with the train's status; else text 184.
void AppendNextStop(const Train* t, char* caption, i32 capacity) {
  const TrainStop* stop = GetTrainStop(t, t->currentStop);
  const Station* station = GetNextStopStation(t);
  char part[256];
  if (stop && (stop->flags & STOP_FLAG_WAYPOINT)) {
    char number[16];
    snprintf(number, sizeof number, "%d", t->currentStop + 1);
    FormatText(part, sizeof part, "%1 %2", GetText(TEXT_TRACK_POINT), number);
  } else if (station) {
    CopyTextBounded(part, station->name, STATION_NAME_BYTES - 1);
  } else {
    CopyTextBounded(part, GetText(TEXT_ROW_NO_STOP), sizeof part - 1);
  }
  const i32 used = static_cast<i32>(strnlen(caption, static_cast<size_t>(capacity)));
  CopyTextBounded(caption + used, part, capacity - 1 - used);
  if ((stop && (stop->flags & STOP_FLAG_WAYPOINT)) || station) AppendTrainStatus(t, caption, capacity);
}

// The line under the row: how far the train has come towards its next stop,
// coloured by its speed against its engine's top speed.
void DrawProgressLine(const Train* t, i32 x, i32 y, i32 w, i32 h) {
  if (!PaintsPlainAreas()) return;
  const TrainCar* head = GetTrainHead(t);
  const i32 n = t->path.length, ring = t->path.capacity;
  if (!head || n <= 0 || ring <= 0) return;
  // The head's step counted from the oldest entry of the path ring.
  const i32 oldest = t->path.head - n + 1;
  const i32 k = ((head->ringPos - oldest) % ring + ring) % ring;
  const i32 u = GetTrainProgressLength(GetTrainRouteProgress(n, k, head->progress, head->cellLength), w);
  if (u <= 0) return;
  const i32 model = GetTrainEngineModel(t);
  const f64 top = model >= 0 && model < kEngineModelCount ? gEngineModels[model].topSpeed : 0;
  const f64 share = t->speed / 65536.0 / std::max(1.0, top);
  const i32 ramp = std::clamp(TruncateToI32(share * kRampEntries), 0, RAMP_ENTRIES - 1);
  DrawLine(&gScreen, x + w - u, y + h, x + w - 1, y + h, gGradeRamp[ramp], 0, 0, 0, 0, 0, 0);
}

}  // namespace

TrainRowCoins LayOutTrainRowCoins(i32 revenue, i32 x, i32 y, i32 w, i32 h, CoinPlace* places) {
  const i32 thousands = revenue / 1000, n = revenue / 10000 + 1, f = thousands % 10;
  TrainRowCoins coins{0, std::min(n / COINS_PER_ROW + 1, static_cast<i32>(COIN_ROWS)), 0};
  coins.captionRight = x + w - 10 - COIN_STEP * (coins.rows > 1 ? COINS_PER_ROW : n);
  if (n <= 0 || gScenarioSettings.listMode) return coins;
  for (i32 i = 0; i < n && i / COINS_PER_ROW < COIN_ROWS; ++i) {
    const i32 q = i / COINS_PER_ROW, c = i % COINS_PER_ROW;
    CoinPlace place{x + w - 10 - COIN_STEP * c, y + h + coins.rows - 30 - COIN_STEP * q, 0};
    // The last coin stands for the thousands beyond the last ten.
    if (i == n - 1) place.clipLeft = TruncateToI32((10 - f) * kCoinClipStep);
    if (places) places[coins.count] = place;
    ++coins.count;
  }
  return coins;
}

f64 GetTrainRouteProgress(i32 n, i32 k, i32 position, i32 length) {
  if (n <= 0 || length <= 0) return 0;
  const f64 p = position >> 16, l = length >> 16;
  f64 t;
  if (n == 1) {
    t = 0;
  } else if (k >= n) {
    t = 1;
  } else if (k == 0) {
    t = (p - (length >> 17)) / (l + 64.0 * n - 96);
  } else if (k == n - 1) {
    t = (p + 64.0 * (k - 1) + 32) / (l + 64.0 * (n - 2) + 32);
  } else {
    const i64 within = static_cast<i64>(64) * position / length;
    t = (static_cast<f64>(within) + 64.0 * (k - 1) + 32) / (64.0 * n - 64);
  }
  if (t < 0) return 0;
  return t > kProgressFull ? 1 : t;
}

i32 GetTrainProgressLength(f64 progress, i32 w) { return std::min(TruncateToI32(progress * w), w); }

i32 GetSpeedDialEntry(f64 speed) {
  return TruncateToI32(std::min(speed, kDialTopSpeed) / kDialTopSpeed * kDialLastEntry);
}

i32 ListTrainWarningSymbols(const Train* t, i32 x, i32 y, WarningSymbol* out) {
  if (!t || !out) return 0;
  i32 count = 0;
  auto add = [&](bool shown, i32 entry, i32 step) {
    if (!shown) return;
    x -= step;
    out[count++] = {entry, x, y - 4};
  };
  const i32 model = GetTrainEngineModel(t);
  const bool steam = model >= 0 && model < kEngineModelCount && gEngineModels[model].powerKind == POWER_STEAM;
  add(t->waterSupply <= kSupplyEmpty && steam, 1, 13);
  add(t->gradeSupply <= kSupplyEmpty, 2, 31);
  add(t->wearSupply <= kSupplyEmpty, 3, 29);
  add(t->brokenDown, 4, 19);
  add(t->wrecked, 5, 30);
  add((t->flags & TRAIN_FLAG_NO_POWER) != 0, 6, 25);
  // The robbery's symbol stands 27 pixels further left without moving on.
  if (t->robbed) out[count++] = {7, x - 27, y - 4};
  return count;
}

void DrawTrainWarningSymbols(const Train* t, i32 x, i32 y) {
  WarningSymbol symbols[WARNINGS_MAX];
  const i32 count = ListTrainWarningSymbols(t, x, y, symbols);
  for (i32 i = 0; i < count; ++i) {
    if (ImageEntry* e = SharedEntry(WARNING_BANK, symbols[i].entry))
      DrawImage(e, &gScreen, symbols[i].x, symbols[i].y, 0, 0, 0, 0, 0, PALETTE_SLOT, 0, LAYERS, ALPHA_NONE);
  }
}

void DrawStationListRow(i32, i32, const char*, i32 value, i32 x, i32 y, i32 w, i32 h, i32) {
  gCargoListCompact = 1;
  DrawStationCargoList(-1, -1, "", value, x, y, w, h, 0);
  gCargoListCompact = 0;
}

void DrawTrainListRow(i32, i32 item, const char*, i32 value, i32 x, i32 y, i32 w, i32 h, i32) {
  Train* t = GetTrain(value);
  if (!t) return;
  const i32 right = x + w - 1, bottom = y + h - 1;
  DrawConsist(t, x, y, w, h);

  CoinPlace places[COINS_PER_ROW * COIN_ROWS];
  const TrainRowCoins coins = LayOutTrainRowCoins(EstimateTrainLoadRevenue(t, 0), x, y, w, h, places);
  for (i32 i = 0; i < coins.count; ++i) {
    const CoinPlace& p = places[i];
    DrawEntry(SYMBOL_BANK, 0, p.x, p.y, std::max(x, p.x + p.clipLeft), y, right, bottom);
  }

  char caption[256];
  RowNumber(caption, sizeof caption, item, t->id);
  AppendNextStop(t, caption, sizeof caption);
  DrawRowText(caption, x + 28, y + 7, coins.captionRight - (x + 5) - 33, 12);

  DrawProgressLine(t, x, y, w, h);
  DrawEntry(DIAL_BANK, GetSpeedDialEntry(t->speed / 65536.0), x + w - 43, y + h - 47, x, y, right, bottom);
  DrawTrainWarningSymbols(t, x + w - 33, y + h - 17);
}

void DrawCompanyListRow(i32 listId, i32, const char*, i32 value, i32 x, i32 y, i32 w, i32 h, i32) {
  if (value == FOUND_COMPANY_ROW) {
    DrawRowText(GetText(TEXT_ROW_FOUND_COMPANY), x, y, w, h, TEXT_VALIGN_CENTRE);
    return;
  }
  Company* company = GetCompany(value);
  if (!company) return;
  DrawEntry(LOGO_BANK, company->logo, x + 3, y + 2, x, y, x + w - 1, y + h - 1);
  DrawRowName(company->id, company->name, sizeof company->name, x + 45, y + 6, 364);
  char text[256], money[32];
  FormatMoney(money, sizeof money, GetLedgerValue(company, ACCT_CASH), MONEY_THOUSANDS, MONEY_WIDTH_COMPANY);
  DrawRowText(FormatText(text, sizeof text, "%s %s", GetText(TEXT_ROW_CASH), money), x + 45, y + 21, 200, 12);
  FormatMoney(money, sizeof money, GetIncome(company, INCOME_NET), MONEY_THOUSANDS,
              MONEY_WIDTH_COMPANY);
  FormatText(text, sizeof text, "%s %s", GetText(TEXT_ROW_NET_INCOME), money);
  DrawRowText(text, x + w - 197, y + 21, 150, 12);
  if (listId == MAIN_LIST_COMPANIES && company->id == gLocalCompanyId) DrawRowFrame(x, y, w, h);
}

void DrawPlayerListRow(i32, i32, const char*, i32 value, i32 x, i32 y, i32 w, i32 h, i32) {
  if (value == ADD_PLAYER_ROW || value == NEXT_LOCAL_PLAYER_ROW) {
    DrawRowText(GetText(value == ADD_PLAYER_ROW ? TEXT_ROW_ADD_PLAYER : TEXT_ROW_NEXT_PLAYER), x, y, w, h,
                TEXT_VALIGN_CENTRE);
    return;
  }
  const Player* player = GetPlayer(value);
  if (!player) return;
  if (player->portrait >= PORTRAIT_FIRST && player->portrait <= PORTRAIT_LAST)
    DrawEntry(PORTRAIT_BANK, player->portrait, x + 2, y + 2, x, y, x + w - 1, y + h - 1);
  DrawRowName(player->id, player->name, sizeof player->name, x + 45, y + 6, w - 45);
  char text[256], money[32];

  struct Column {
    i32 label;
    f64 amount;
  };
  const bool margin = gGameState.MarginOption != 0;
  const Column columns[3] = {{TEXT_ROW_CASH, player->cash},
                             {TEXT_ROW_STOCK, GetStockHoldingsValue(player, 1)},
                             {TEXT_ROW_MARGIN, player->cash + GetMarginValue(player)}};
  static const i32 kPlain[2][2] = {{0, 200}, {230, 200}};
  static const i32 kWithMargin[3][2] = {{0, 122}, {122, 131}, {256, 112}};
  for (i32 c = 0; c < (margin ? 3 : 2); ++c) {
    const i32* place = margin ? kWithMargin[c] : kPlain[c];
    FormatMoney(money, sizeof money, columns[c].amount, MONEY_THOUSANDS, MONEY_WIDTH_PLAYER);
    FormatText(text, sizeof text, "%s %s%s", GetText(columns[c].label), columns[c].amount < 0 ? "[C6]" : "[C0]", money);
    DrawRowText(text, x + 45 + place[0], y + 21, place[1], 12);
  }
  if (player->id == gLocalPlayerId) DrawRowFrame(x, y, w, h);
}
