// Track removal (declared in world/track_removal.h).
#include "world/track_removal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "mapview/viewport.h"
#include "scenario/editor_services.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/track_lay.h"
#include "world/track_piece.h"
#include "world/track_pictures.h"
#include "world/world_pools.h"

namespace {

// Bit d stands for side d, clockwise from north, so the opposite side is four bits away: north is
// 1, south 16.
enum : u8 {
  DIR_N = 1 << 0,
  DIR_NE = 1 << 1,
  DIR_E = 1 << 2,
  DIR_SE = 1 << 3,
  DIR_S = 1 << 4,
  DIR_SW = 1 << 5,
  DIR_W = 1 << 6,
  DIR_NW = 1 << 7,
};

// What a dry run puts back: per cell of the rectangle widened by one, the
// piece's id and bytes when it had one, with the cell's bridge bit. Freed
// pieces come back under their own ids and the pool's last id taken is put
// back, so an estimate leaves the ids later commands hand out as they were.
struct TrackSnapshot {
  i32 x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  i32 lastIdTaken = 0;
  struct Cell {
    u16 pieceId;
    u8 cover;
    TrackPiece piece;
  };
  std::vector<Cell> cells;

  void Take(i32 ax0, i32 ay0, i32 ax1, i32 ay1) {
    // The extra ring is needed because trimming also edits the neighbours just outside the area.
    x0 = ax0 - 1, y0 = ay0 - 1, x1 = ax1 + 1, y1 = ay1 + 1;
    if (!ClipRectToMap(x0, y0, x1, y1)) return;
    lastIdTaken = gTrackPiecePool->GetLastIdTaken();
    for (i32 y = y0; y <= y1; ++y)
      for (i32 x = x0; x <= x1; ++x) {
        const MapCell* cell = GetMapCell(x, y);
        Cell saved = {};
        saved.cover = cell->cover;
        if (const TrackPiece* piece = GetCellTrackPiece(cell)) {
          saved.pieceId = cell->trackPiece;
          memcpy(&saved.piece, piece, sizeof saved.piece);
        }
        cells.push_back(saved);
      }
  }

  void Restore() {
    if (cells.empty()) return;
    ++gCellShapeSerial;
    size_t n = 0;
    // Must walk the cells in the same row order as Take, since n alone ties a saved entry to its
    // cell.
    for (i32 y = y0; y <= y1; ++y)
      for (i32 x = x0; x <= x1; ++x, ++n) {
        const Cell& saved = cells[n];
        if (!saved.pieceId) continue;
        MapCell* cell = GetMapCell(x, y);
        // A piece that kept some laid or preview bits still exists and gets its old bytes back; a
        // freed one is taken again under its saved id and linked to the cell.
        if (TrackPiece* piece = GetCellTrackPiece(cell)) {
          memcpy(piece, &saved.piece, sizeof saved.piece);
        } else {
          if (!gTrackPiecePool->TakeId(saved.pieceId, &saved.piece)) continue;
          cell->trackPiece = saved.pieceId;
          ++gTrackHoldSerial;
        }
        // A piece with only preview bits left has no laid track to mark.
        if (saved.piece.laidBits)
          cell->ground |= GROUND_TRACK;
        else
          cell->ground &= static_cast<u8>(~GROUND_TRACK);
        if (saved.piece.bridgeType)
          cell->ground |= GROUND_RIVER_CROSSING;
        else
          cell->ground &= static_cast<u8>(~GROUND_RIVER_CROSSING);
        // Merges back the bridge bit alone, leaving the other cover bits as they are now.
        cell->cover = static_cast<u8>((cell->cover & ~COVER_BRIDGE) | (saved.cover & COVER_BRIDGE));
      }
    gTrackPiecePool->PutBackLastIdTaken(lastIdTaken);
  }
};

bool IsStationEntrance(i32 x, i32 y) {
  for (int n = 0; const Station* station = GetStationByIndex(n); ++n)
    if (!station->removed && station->entranceX == x && station->entranceY == y) return true;
  return false;
}

}  // namespace

i32 gFillInProgress = 0;  // raised by the editor's clearing fill

// In a dry run *reason must be 0 on entry, because a value left from an earlier call refuses the
// removal. The tests run in the order occupied, station, foreign, and the first match is reported.
i32 RemoveTrackAtCell(i32 x, i32 y, i32 bits, i32 company, i32* reason) {
  MapCell* cell = GetMapCell(x, y);
  TrackPiece* piece = cell ? GetCellTrackPiece(cell) : nullptr;
  if (!piece || !(cell->ground & GROUND_TRACK)) return 0;
  const i32 laid = piece->laidBits;
  if (!(laid & bits)) return 0;
  if (reason) {
    if (IsTrackOccupied(cell)) {
      *reason = TRACK_REMOVAL_OCCUPIED;
    } else if (!(gEditorMode && (laid & ~bits) && gScenarioSettings.travelledTrackRule) && IsStationEntrance(x, y)) {
      *reason = TRACK_REMOVAL_STATION;
    }
    if (*reason) return 0;
    if (!gToolsEnabled && piece->owner != company) {
      *reason = TRACK_REMOVAL_FOREIGN;
      return 0;
    }
  }
  // A dry run passes count 0, so company, territory and world totals stay put while
  // gRemovedTrackValue still grows.
  SetCellTrack(cell, laid & ~bits, piece->owner, reason ? 0 : 1);
  return 1;
}

void BulldozeTrackRect(i32 x1, i32 y1, i32 x2, i32 y2, i32 company, i32* reason) {
  if (!ClipRectToMap(x1, y1, x2, y2)) return;
  // Only a dry run puts track back, and it must whatever the area covers.
  TrackSnapshot snapshot;
  if (reason) snapshot.Take(x1, y1, x2, y2);
  // The bounds start inside out, so min <= max holds only after something was removed. They then
  // enclose the cells that really lost track, which may be less than the rectangle.
  i32 minX = x2 + 1, minY = y2 + 1, maxX = x1 - 1, maxY = y1 - 1;
  bool refused = false;
  for (i32 y = y1; y <= y2 && !refused; ++y)
    for (i32 x = x1; x <= x2 && !refused; ++x) {
      if (RemoveTrackAtCell(x, y, 0xFF, company, reason)) {
        minX = std::min(minX, x), minY = std::min(minY, y);
        maxX = std::max(maxX, x), maxY = std::max(maxY, y);
      }
      refused = reason && *reason;
    }
  const bool removed = minX <= maxX;
  if (removed && !refused) {
    // The neighbours' bits that pointed into the cleared area.
    auto trim = [&](i32 x, i32 y, i32 bits) {
      if (!refused && bits && IsCellOnMap(x, y)) {
        RemoveTrackAtCell(x, y, bits, company, reason);
        refused = reason && *reason;
      }
    };
    // Each neighbour loses the directions that lead into the cleared block. With cleared columns
    // 4..6, the row above loses SE at 3, SE and S at 4, SE, SW and S at 5, SW and S at 6, and SW
    // at 7. This loop covers the four corners, so the next one handles just the side columns.
    for (i32 c = minX - 1; c <= maxX + 1; ++c) {
      const bool within = c >= minX && c <= maxX;
      trim(c, minY - 1, (c < maxX ? DIR_SE : 0) | (c > minX ? DIR_SW : 0) | (within ? DIR_S : 0));
      trim(c, maxY + 1, (c < maxX ? DIR_NE : 0) | (c > minX ? DIR_NW : 0) | (within ? DIR_N : 0));
    }
    for (i32 r = minY; r <= maxY; ++r) {
      trim(minX - 1, r, (r < maxY ? DIR_SE : 0) | (r > minY ? DIR_NE : 0) | DIR_E);
      trim(maxX + 1, r, (r < maxY ? DIR_SW : 0) | (r > minY ? DIR_NW : 0) | DIR_W);
    }
    if (!refused) {
      const i32 pictures = RebuildTrackDecorations(minX - 1, minY - 1, maxX + 1, maxY + 1, 0);
      InvalidateMapCells(minX - 1, minY - 1, maxX + 1, maxY + 1);
      // Networks and schedules follow real removals only. A junction without a picture holds them
      // back unless a clearing fill is running, and gDeferNetworkUpdate leaves them to a later
      // call.
      if ((pictures || gFillInProgress > 0) && !reason && !gDeferNetworkUpdate) {
        UpdateNetworksAfterTrackChange();
        ValidateAllTrainSchedules();
      }
    }
  }
  // The pictures may have been rebuilt from the trimmed track, so they are made again after the
  // pieces return. If nothing was removed there is nothing to restore.
  if (reason && removed) {
    snapshot.Restore();
    RebuildTrackDecorations(minX - 1, minY - 1, maxX + 1, maxY + 1, 0);
    InvalidateMapCells(minX - 1, minY - 1, maxX + 1, maxY + 1);
  }
}
