/*
 * Changes the laid and preview track of a single cell and decides whether a train may enter it.
 * The adding functions find or create the cell's pool record, the setters change or clear one set
 * of bits while keeping the record for the other, and small counting helpers apply the same step
 * to company, territory and world totals. Crossings and electrification come from the track tool's
 * globals, so those must be set before track is added. Edits raise gCellShapeSerial, and a cell
 * that gains or loses its record raises gTrackHoldSerial too, so answers kept against the old
 * serials can be recognised as stale.
 */
#include "world/track_piece.h"

#include <algorithm>
#include <cstring>

#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/sim_services.h"
#include "sim/train.h"
#include "world/map_cell.h"
#include "world/territory.h"
#include "world/world_pools.h"

i32 gTrackToolBridgeType = 1;
i32 gTrackToolSingle = 1;
i32 gTrackToolElectrify = 0;
i32 gRemovedTrackValue = 0;

namespace {

bool IsOnRiverCode(i32 crossingCode) { return crossingCode == 2 || crossingCode == 4 || crossingCode == 7; }

// One counter step of +1 or -1 for an owned piece on the cell's territory.
struct TrackCounters {
  Company* company;
  Territory* territory;
  i32 block;  // the cell's territory index
};

TrackCounters CountersFor(const MapCell* cell, i32 owner) {
  return {GetCompany(owner), GetTerritory(cell->territory), cell->territory};
}

// A missing company or territory skips its own counter, but the world total still moves. The block
// test keeps a territory index past the company's table from writing outside it; the company's
// overall count changes even then.
void CountPiece(const TrackCounters& c, i32 delta) {
  if (c.company) {
    c.company->trackCells += delta;
    if (c.block < COMPANY_TERRITORY_BLOCKS) {
      CompanyTerritoryBlock& block = c.company->territories[c.block];
      block.trackCells = static_cast<i16>(block.trackCells + delta);
    }
  }
  if (c.territory) c.territory->trackPieces = static_cast<i16>(c.territory->trackPieces + delta);
  gGameState.TrackCells += delta;
}

void CountSingle(Company* company, i32 delta) {
  if (company) company->singleTrackCells += delta;
  gGameState.SingleTrackCells += delta;
}

void CountDouble(Company* company, i32 delta) {
  if (company) company->doubleTrackCells += delta;
  gGameState.DoubleTrackCells += delta;
}

// Comes on top of the single or double total, so an electrified double piece is counted in both.
void CountElectric(Company* company, i32 delta) {
  if (company) company->electricTrackCells += delta;
  gGameState.ElectricTrackCells += delta;
}

// Stores the track tool's bridge type as the crossing of the laid set.
void SetLaidCrossing(MapCell* cell, TrackPiece* piece, i32 crossingCode) {
  ++gCellShapeSerial;
  piece->bridgeType = static_cast<u8>(gTrackToolBridgeType);
  if (gTrackToolBridgeType == 1) piece->flags &= static_cast<u8>(~TRACK_DOUBLE);
  // The crossing now belongs to the laid set. With this flag left on, clearing the preview would
  // reset bridgeType and the cell's crossing mark.
  piece->flags &= static_cast<u8>(~TRACK_PREVIEW_CROSSING);
  if (IsOnRiverCode(crossingCode))
    piece->flags |= TRACK_ON_RIVER;
  else
    piece->flags &= static_cast<u8>(~TRACK_ON_RIVER);
  cell->ground |= GROUND_RIVER_CROSSING;
}

void SetBridgeBit(TrackPiece* piece, u8 bit, bool on) {
  ++gCellShapeSerial;
  if (on)
    piece->bridgeFlags |= bit;
  else
    piece->bridgeFlags &= static_cast<u8>(~bit);
}

// GROUND_TRACK and CELL_PREVIEW_TRACK are left to the callers, which clear the one that matches
// the set they removed.
void FreeCellPiece(MapCell* cell) {
  ++gCellShapeSerial;
  DeleteTrackPiece(cell->trackPiece);
  cell->trackPiece = 0;
  ++gTrackHoldSerial;
  cell->ground &= static_cast<u8>(~GROUND_RIVER_CROSSING);
  cell->cover &= static_cast<u8>(~COVER_BRIDGE);
}

}  // namespace


void AddTrackToCell(MapCell* cell, i32 bits, i32 crossingCode, i32 bridge, i32 owner, i32 count) {
  if (TrackPiece* piece = GetCellTrackPiece(cell)) {
    piece->laidBits |= static_cast<u8>(bits);
    // Testing the flag first keeps a piece that is already electric from being counted twice.
    if (gTrackToolElectrify && !(piece->flags & TRACK_ELECTRIC)) {
      piece->flags |= TRACK_ELECTRIC;
      if (count) CountElectric(GetCompany(piece->owner), 1);
    }
    if (crossingCode != 0) SetLaidCrossing(cell, piece, crossingCode);
    SetBridgeBit(piece, BRIDGE_LAID_SPAN, bridge != 0);
  } else {
    TrackPiece fresh;
    memset(&fresh, 0, sizeof fresh);
    fresh.laidBits = static_cast<u8>(bits);
    fresh.owner = static_cast<u8>(owner);
    if (gTrackToolElectrify) fresh.flags |= TRACK_ELECTRIC;
    SetBridgeBit(&fresh, BRIDGE_LAID_SPAN, bridge != 0);
    // SetLaidCrossing marks the cell before the pool has accepted the record, so the old ground
    // byte is kept for undoing that when the pool is full.
    const u8 groundBefore = cell->ground;
    if (crossingCode != 0) SetLaidCrossing(cell, &fresh, crossingCode);
    const int id = gTrackPiecePool ? gTrackPiecePool->Add(&fresh) : 0;
    if (id <= 0) {
      cell->ground = groundBefore;
      return;
    }
    cell->trackPiece = static_cast<u16>(id);
    ++gTrackHoldSerial;
    if (count) {
      // A new record has no TRACK_DOUBLE and so counts as single; SetTrackDouble moves it to the
      // double total.
      const TrackCounters c = CountersFor(cell, owner);
      CountPiece(c, 1);
      CountSingle(c.company, 1);
      if (gTrackToolElectrify) CountElectric(c.company, 1);
    }
  }
  cell->ground |= GROUND_TRACK;
}

i32 AddPreviewTrackToCell(MapCell* cell, i32 bits, i32 crossingCode, i32 bridge) {
  ++gCellShapeSerial;
  TrackPiece fresh;
  TrackPiece* piece = GetCellTrackPiece(cell);
  const bool isNew = piece == nullptr;
  if (isNew) {
    memset(&fresh, 0, sizeof fresh);
    piece = &fresh;
  }
  piece->previewBits |= static_cast<u8>(bits);
  // The record has one bridgeType for both sets, so a preview must not overwrite that of a
  // crossing already laid here.
  if (crossingCode != 0 && !(cell->ground & GROUND_RIVER_CROSSING)) {
    piece->bridgeType = static_cast<u8>(gTrackToolBridgeType);
    if (gTrackToolBridgeType == 1) piece->flags &= static_cast<u8>(~TRACK_PREVIEW_DOUBLE);
    piece->flags |= TRACK_PREVIEW_CROSSING;
  }
  SetBridgeBit(piece, BRIDGE_PREVIEW_SPAN, bridge != 0);
  i32 id = 0;
  if (isNew) {
    id = gTrackPiecePool ? gTrackPiecePool->Add(&fresh) : 0;
    if (id <= 0) return 0;
    cell->trackPiece = static_cast<u16>(id);
    ++gTrackHoldSerial;
  }
  cell->flags |= CELL_PREVIEW_TRACK;
  return id;
}

// Non-zero bits replace the laid bits rather than merging with them. On an existing piece owner
// and count are not used; they matter when AddTrackToCell has to create one.
void SetCellTrack(MapCell* cell, i32 bits, i32 owner, i32 count) {
  ++gCellShapeSerial;
  TrackPiece* piece = GetCellTrackPiece(cell);
  if (bits != 0) {
    if (piece) {
      piece->laidBits = static_cast<u8>(bits);
      cell->ground |= GROUND_TRACK;
    } else {
      AddTrackToCell(cell, bits, 0, 0, owner, count);
    }
    return;
  }
  if (!piece) return;
  if (count && piece->owner != 0) {
    const TrackCounters c = CountersFor(cell, piece->owner);
    CountPiece(c, -1);
    if (piece->flags & TRACK_DOUBLE)
      CountDouble(c.company, -1);
    else
      CountSingle(c.company, -1);
    if (piece->flags & TRACK_ELECTRIC) CountElectric(c.company, -1);
  }
  // bookValue is stored in eighths, so 25 adds 200. This happens with count 0 too, which is how a
  // dry run gets its price.
  gRemovedTrackValue += piece->bookValue * 8;
  // The preview still needs the record, so just the laid state is cleared, and the bridge cover
  // and crossing stay if the preview uses them.
  if (piece->previewBits != 0) {
    piece->laidBits = 0;
    piece->bridgeFlags &= static_cast<u8>(~BRIDGE_LAID_SPAN);
    if (!(piece->bridgeFlags & (BRIDGE_PREVIEW_SPAN | BRIDGE_LAID_SPAN))) cell->cover &= static_cast<u8>(~COVER_BRIDGE);
    if (!(piece->flags & TRACK_PREVIEW_CROSSING)) {
      piece->bridgeType = 0;
      cell->ground &= static_cast<u8>(~GROUND_RIVER_CROSSING);
    }
  } else {
    FreeCellPiece(cell);
  }
  cell->ground &= static_cast<u8>(~GROUND_TRACK);
}

void SetCellPreviewTrack(MapCell* cell, i32 bits) {
  ++gCellShapeSerial;
  TrackPiece* piece = GetCellTrackPiece(cell);
  if (bits != 0) {
    if (piece)
      piece->previewBits |= static_cast<u8>(bits);
    else
      AddPreviewTrackToCell(cell, bits, 0, 0);
    // With a full pool the cell still has no piece and must not be marked as showing a preview.
    if (cell->trackPiece) cell->flags |= CELL_PREVIEW_TRACK;
    return;
  }
  if (piece) {
    if (piece->laidBits == 0) {
      FreeCellPiece(cell);
    } else {
      if (!(piece->bridgeFlags & BRIDGE_LAID_SPAN)) cell->cover &= static_cast<u8>(~COVER_BRIDGE);
      piece->bridgeFlags &= static_cast<u8>(~BRIDGE_PREVIEW_SPAN);
      piece->previewBits = 0;
      // Undoes a crossing that the preview brought. A laid crossing has this flag clear and keeps
      // its bridge type.
      if (piece->flags & TRACK_PREVIEW_CROSSING) {
        piece->bridgeType = 0;
        piece->flags &= static_cast<u8>(~TRACK_PREVIEW_CROSSING);
        cell->ground &= static_cast<u8>(~GROUND_RIVER_CROSSING);
      }
    }
  }
  cell->flags &= static_cast<u8>(~CELL_PREVIEW_TRACK);
}

void SetTrackDouble(MapCell* cell, i32 on) {
  TrackPiece* piece = GetCellTrackPiece(cell);
  // Leaving early when the piece is already double keeps the totals from moving twice. Passing 0
  // does nothing; it does not turn double track back to single.
  if (!on || !piece || (piece->flags & TRACK_DOUBLE) || (cell->cover & COVER_BRIDGE)) return;
  if ((cell->ground & GROUND_RIVER_CROSSING) && piece->bridgeType == 1) return;
  Company* company = GetCompany(piece->owner);
  CountSingle(company, -1);
  CountDouble(company, 1);
  ++gCellShapeSerial;
  piece->flags |= TRACK_DOUBLE;
}

bool IsTrackOccupied(const MapCell* cell) {
  const TrackPiece* piece = GetCellTrackPiece(cell);
  return piece && piece->occupants != 0;
}

// For (2, 8) and (4, 11), 4 lies inside and 11 outside, so they cross; for (2, 8) and (4, 6) both
// lie inside, so they do not. A point equal to a or b counts as outside.
bool DoChordsCross(i32 a, i32 b, i32 c, i32 d) {
  const i32 lo = std::min(a, b);
  const i32 hi = std::max(a, b);
  const bool cIn = c > lo && c < hi;
  const bool dIn = d > lo && d < hi;
  return cIn != dIn;
}

bool IsTrackHeldByOtherTrain(const MapCell* cell, Train* train, i32 fromSide, i32 toSide) {
  const TrackPiece* piece = GetCellTrackPiece(cell);
  if (!piece) return true;
  // Being one below the mover's priority makes an equal holder block as well. A mover of 3 gives p
  // = 2: a holder of 3 blocks, a holder of 2 is stopped. A mover of 1 or less waits for any
  // conflicting holder.
  const i32 p = static_cast<i32>(train->priority) - 1;
  const bool isDouble = (piece->flags & TRACK_DOUBLE) != 0;
  const i32 trainId = train->id;
  for (i32 lane = 0; lane < (isDouble ? 2 : 1); ++lane) {
    const i32 holderId = piece->holder[lane];
    if (holderId == 0 || holderId == trainId) continue;
    const i32 e = piece->holderExit[lane];
    const i32 apart = (e - toSide) & 7;
    bool conflicts = true;
    // Exits that are equal or adjacent (apart 0, 1 or 7) conflict outright. Otherwise double track
    // conflicts only if the piece has bits beyond the mover's path and the routes cross. Side s
    // becomes point 2s for entering and 2s + 1 for leaving, so opposite lanes stay apart: 0 to 4
    // gives (0, 9), 4 to 0 gives (8, 1), both inside, no crossing. Against 2 to 6, (4, 13), it
    // crosses.
    if (isDouble && apart >= 2 && apart <= 6) {
      const i32 path = (1 << fromSide) | (1 << toSide);
      conflicts = (piece->laidBits & ~path) != 0 &&
                  DoChordsCross(2 * piece->holderEntry[lane], 2 * e + 1, 2 * fromSide, 2 * toSide + 1);
    }
    if (!conflicts) continue;
    Train* holder = GetTrain(holderId);
    if (!holder) continue;  // a holder id naming no train holds nothing
    if (p <= 0 || holder->priority > p) return true;
    // This test therefore changes another train's state. The loop goes on, so the second lane can
    // still block after this holder was stopped.
    SetTrainMoveState(holder, 1, 1, 1);
  }
  return false;
}

bool IsCellBlockedForTrain(const MapCell* cell, Train* train, i32 fromSide, i32 toSide) {
  return IsTrackHeldByOtherTrain(cell, train, fromSide, toSide);
}

bool HasCellObstacle(const MapCell* cell) {
  if (cell->ground & GROUND_RIVER_CROSSING) return true;
  if (cell->cover & COVER_BRIDGE) return true;
  for (u32 handle = cell->decorations; handle != 0;) {
    const CellDecoration* node = GetCellDecoration(handle);
    if (!node) break;
    const i32 kind = GetDecorationKind(*node);
    // The preview pictures, kinds 6 and 7, do not count as an obstacle.
    if (kind == 4 || kind == 5) return true;
    handle = node->next;
  }
  return false;
}

i32 GetCellClearingWeight(const MapCell* cell) {
  const i32 kind = GetCellCoverKind(*cell);
  if (kind == 0) return 0;
  if (kind == 3 || kind == 6 || (kind >= 10 && kind <= 15)) return 1;
  return GetCellCoverVariant(*cell);
}
