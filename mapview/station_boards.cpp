// Station boards: beside every station the main view shows, a small board
// with the cargo waiting there and two gauges of this year's revenues,
// painted straight into the target after the cells and the walls.
#include <algorithm>
#include <string>

#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/record_pool.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "mapview/map_objects.h"
#include "mapview/map_renderer.h"
#include "mapview/station_boards.h"
#include "mapview/terrain_rasterizer.h"
#include "sim/cargo_types.h"
#include "sim/station.h"
#include "world/building.h"
#include "world/colour_tables.h"
#include "world/map_cell.h"
#include "world/projection.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"

i32 gStationBoardsMode = 0;
u64 gStationBoardsPainted = 0;

namespace {

enum : i32 {
  LIST_BANK = 10,   // "mwlist.imb": entry 6 is a gauge block
  FILL_BANK = 15,   // "filltext.imb": entry 0 is the board's background
  MISC_BANK = 32,   // "mwmisc.imb": entry 0 is the board's frame
  GAUGE_BLOCK = 6,
  BOARD_WIDTH = 127,  // the board covers B .. B + (127, 85)
  BOARD_HEIGHT = 85,
  BOARD_CARGO_ROWS = 7,
  BOARD_SLOT = 16,
  BOARD_LAYERS = LAYER_BASE | LAYER_TOP,
  TEXT_GAUGE_CAPTION = 96,  // 96 revenue as source, 97 at destination
  GAUGE_BLOCKS_MAX = 104,
  GAUGE_BLOCK_VALUE = 10000,
  GAUGE_ROW_VALUE = 2500,  // a quarter of a block shows as one of its four rows
};

ImageEntry* SharedEntry(i32 bank, i32 entry) {
  ImageBank* b = gSharedBanks[bank];
  return b ? b->GetEntry(entry) : nullptr;
}

void DrawBoardImage(ImageEntry* image, i32 x, i32 y, i32 clipTop) {
  const RasterState& rs = gRasterState;
  if (!image) return;
  DrawImage(image, rs.targetSurface, x, y, 1, rs.clipLeft, clipTop, rs.clipRight, rs.clipBottom, BOARD_SLOT, 0,
            BOARD_LAYERS, ALPHA_NONE);
}

void DrawBoardText(const char* text, i32 x, i32 y, i32 width, i32 colour, i32 justification) {
  const RasterState& rs = gRasterState;
  DrawText(gUseFonts[0], rs.targetSurface, text, x, y, width, 12, colour, justification, 1, 1, rs.clipLeft,
           rs.clipTop, rs.clipRight, rs.clipBottom, 0);
}

// One line of waiting cargo: the short name, a pad before small amounts, the amount.
std::string WaitingCargoLine(i32 cargo, i32 waiting) {
  std::string name = GetText(GetCargoShortNameText(cargo));
  if (!name.empty()) name[0] = ToUpper(name[0]);
  char amount[32];
  FormatNumber(amount, sizeof amount, waiting, 1, 10, 1);
  return name + "{[HJR][N1]" + (waiting <= 9 ? " " : "") + amount + "}";
}

// A revenue gauge: a block per 10000 (the first from 2500), the last one
// cut to the quarters of 10000 the revenue holds, at most 104 blocks.
void DrawGauge(i32 bx, i32 by, i32 j, i32 revenue) {
  i32 blocks = revenue >= GAUGE_ROW_VALUE ? (revenue - GAUGE_ROW_VALUE) / GAUGE_BLOCK_VALUE + 1 : 0;
  i32 rows = revenue % GAUGE_BLOCK_VALUE / GAUGE_ROW_VALUE;
  if (blocks > GAUGE_BLOCKS_MAX) {
    blocks = GAUGE_BLOCKS_MAX;
    rows = 0;
  }
  ImageEntry* block = SharedEntry(LIST_BANK, GAUGE_BLOCK);
  for (i32 k = 0; k < blocks; ++k) {
    const i32 x = bx + 56 + 34 * j + 4 * (k % 8), y = by + 67 - 4 * (k / 8);
    const bool cut = k == blocks - 1 && rows != 0;
    DrawBoardImage(block, x, y, cut ? std::max(gRasterState.clipTop, y + 4 - rows) : gRasterState.clipTop);
  }
}

void DrawStationBoard(const Station& station) {
  const RasterState& rs = gRasterState;
  const Building* building = GetBuilding(station.building);
  if (!building || building->removed) return;
  ProjectedQuad quad;
  if (!GetCellQuad(rs.rotation, building->mainX, building->mainY, &quad)) return;
  i32 fx, fy;
  ProjectQuadPoint(&quad, 31, 31, &fx, &fy);
  const i32 px = rs.originX + (fx >> rs.shift), py = rs.originY + (fy >> rs.shift);
  const i32 offset = 100 >> std::min(rs.shift, 4);
  const i32 bx = px + offset, by = py + offset;
  if (px - 5 > rs.clipRight || py > rs.clipBottom || bx + BOARD_WIDTH < rs.clipLeft || by + BOARD_HEIGHT < rs.clipTop)
    return;

  ++gStationBoardsPainted;
  DrawLine(rs.targetSurface, px, py, bx - 1, by - 1, gCellHighlightColour, 0, 0, 0, 0, 0, 0);
  FillRect(rs.targetSurface, px - 2, py - 2, 5, 5, gCellHighlightColour, 0, 0, 0, 0, 0);
  DrawBoardImage(SharedEntry(MISC_BANK, 0), bx - 24, by, rs.clipTop);
  if (ImageEntry* texture = SharedEntry(FILL_BANK, 0))
    FillRectWithTexture(rs.targetSurface, texture, 0, 0, bx + 3, by + 3, bx + 123, by + 73);

  const std::vector<std::string> lines = GetStationBoardLines(&station);
  for (size_t j = 0; j < lines.size(); ++j)
    DrawBoardText(lines[j].c_str(), bx + 7, by + 6 + 10 * static_cast<i32>(j), 40, 0, TEXT_LEFT);
  const i32 revenues[2] = {station.revenueAsSource, station.revenueAtDestination};
  for (i32 j = 0; j < 2; ++j) {
    DrawBoardText(GetText(TEXT_GAUGE_CAPTION + j), bx + 55 + 34 * j, by + 6, 30, 1, TEXT_CENTRE);
    DrawGauge(bx, by, j, revenues[j]);
  }
}

}  // namespace

std::vector<std::string> GetStationBoardLines(const Station* station) {
  std::vector<std::string> lines;
  const i32 rows = std::min(CountStationSupplies(station, 0), static_cast<i32>(BOARD_CARGO_ROWS));
  for (i32 j = 0; j < rows; ++j) {
    // A cargo outside the loads a station holds has no line.
    const i32 cargo = GetNthStationSupply(station, j + 1);
    if (cargo < 0 || cargo >= STATION_CARGO_SLOTS) continue;
    lines.push_back(WaitingCargoLine(cargo, station->waiting[cargo]));
  }
  return lines;
}

void DrawStationBoards() {
  const RasterState& rs = gRasterState;
  if (!gStationBoardsMode || !gMapPass.mainView || !rs.targetSurface || !gStationPool) return;
  // Every primitive below stays inside the view.
  const ChangedArea savedArea = gChangedArea;
  gChangedArea = ChangedArea{rs.clipLeft, rs.clipTop, rs.clipRight, rs.clipBottom};
  ++gClipToChangedArea;
  for (i32 n = 0; n < gStationPool->GetCount(); ++n) {
    const Station* station = static_cast<const Station*>(gStationPool->GetNth(n));
    if (station && !station->removed) DrawStationBoard(*station);
  }
  --gClipToChangedArea;
  gChangedArea = savedArea;
}
