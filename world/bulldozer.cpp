// The bulldozer (declared in world/bulldozer.h).
#include "world/bulldozer.h"

#include <cmath>
#include <functional>

#include "engine/geometry.h"
#include "engine/language.h"
#include "gui/message_box.h"
#include "gui/window_manager.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "truncate.h"
#include "world/building.h"
#include "world/city.h"
#include "world/rivers_roads.h"
#include "world/map_cell.h"
#include "world/terrain.h"
#include "world/territory_borders.h"
#include "world/track_piece.h"
#include "world/track_removal.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Bulldozing goes over one round brush twice: the first pass checks and prices the cells, the
// second clears them. A refusal ends the call before money or map is touched, and an estimate
// stops after the pricing. Track goes through a helper that also visits the cells tied to it by a
// bridge or river crossing; given a reason pointer, that helper serves as the first pass's dry
// run. Editor mode or a running fill lifts the ownership rules.
enum : i32 {
  kMapViewControls = 16,
  kCostPerTrackCell = 1000,
  kBuildingCostModifier = 304,
  kReasonNoCash = 6,
  kReasonNotYours = 7,
  kReasonServedByOther = 8,
  kTextReasons = 1120,  // text 1120 + reason
  kLedgerIndustries = 2,
};

// Calls fn(x, y) for each map cell within the radius of (cx, cy), row by row.
template <typename Fn>
void ForEachCellInRadius(i32 cx, i32 cy, i32 radius, Fn fn) {
  for (i32 y = cy - radius; y <= cy + radius; ++y)
    for (i32 x = cx - radius; x <= cx + radius; ++x) {
      if (!IsCellOnMap(x, y)) continue;
      const f32 d = GetDistanceF(static_cast<f32>(x), static_cast<f32>(y), static_cast<f32>(cx), static_cast<f32>(cy));
      // The fraction is dropped before comparing, so a cell 3.6 away still belongs to a radius of
      // 3.
      if (TruncateToI32(d) <= radius) fn(x, y);
    }
}

// The single cells the track of (x, y) is tied to by a bridge or a river
// crossing, then the cell itself, each cleared (or tried) on its own.
void ForEachTiedTrackCell(i32 x, i32 y, const std::function<bool(i32, i32)>& clear) {
  const MapCell* cell = GetMapCell(x, y);
  const TrackPiece* piece = GetCellTrackPiece(cell);
  // Copied before anything is cleared, so the walk keeps to the directions laid at the start.
  // Without a piece only (x, y) itself is handled.
  const i32 bits = piece ? piece->laidBits : 0;
  if (cell->cover & COVER_BRIDGE) {
    for (i32 d = 0; d < 8; ++d) {
      if (!(bits & (1 << d))) continue;
      for (i32 nx = x + gDirDX[d], ny = y + gDirDY[d];
           IsCellOnMap(nx, ny) && (GetMapCell(nx, ny)->cover & COVER_BRIDGE); nx += gDirDX[d], ny += gDirDY[d])
        if (!clear(nx, ny)) return;
    }
  } else if (cell->ground & GROUND_RIVER_CROSSING) {
    auto crossing = [](i32 cx, i32 cy) { return IsCellOnMap(cx, cy) && (GetMapCell(cx, cy)->ground & GROUND_RIVER_CROSSING); };
    // Only the first laid direction that leads to another crossing cell is followed. With
    // crossings at x 10, 11 and 12 and a step of (1, 0), starting at 10 clears 11, 12, 10;
    // starting at 11 clears 12, 10, 11, since 13 is no crossing and the cell behind is tried
    // instead.
    for (i32 d = 0; d < 8; ++d) {
      if (!(bits & (1 << d)) || !crossing(x + gDirDX[d], y + gDirDY[d])) continue;
      if (!clear(x + gDirDX[d], y + gDirDY[d])) return;
      const i32 fx = x + 2 * gDirDX[d], fy = y + 2 * gDirDY[d];
      const i32 bx = x - gDirDX[d], by = y - gDirDY[d];
      if (crossing(fx, fy)) {
        if (!clear(fx, fy)) return;
      } else if (crossing(bx, by)) {
        if (!clear(bx, by)) return;
      }
      break;
    }
  }
  clear(x, y);
}

}  // namespace

void BulldozeTrackAt(i32 x, i32 y, i32 company, i32* reason) {
  if (!IsCellOnMap(x, y)) return;
  ForEachTiedTrackCell(x, y, [&](i32 cx, i32 cy) {
    BulldozeTrackRect(cx, cy, cx, cy, company, reason);
    // Without reason this is true after every cell, so a real removal visits all the tied cells.
    return !(reason && *reason);
  });
}

bool BulldozeArea(i32 company, i32 cx, i32 cy, i32 radius, i32 estimate, i32* outCost, i32* outReason,
                  i32 message, i32 keepHighlight) {
  Company* owner = GetCompany(company);
  const bool unrestricted = gFillInProgress > 0 || gEditorMode;
  if (!estimate) RedrawControlsOfType(kMapViewControls, cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1);
  i32 reason = 0;
  i64 cost = 0;
  f64 ownValue = 0;
  ForEachCellInRadius(cx, cy, radius, [&](i32 x, i32 y) {
    // The cell walk cannot be broken off, so after a refusal the remaining cells return here and
    // the first reason stands.
    if (reason) return;
    const MapCell* cell = GetMapCell(x, y);
    if (cell->ground & GROUND_TRACK) {
      BulldozeTrackAt(x, y, company, &reason);
      if (reason) return;
      cost += kCostPerTrackCell;
    } else if (GetRulesVersion() > 9008) {
      cost += static_cast<i64>(kCostPerTrackCell) * GetCellClearingWeight(cell);
    }
    Building* building = (cell->ground & GROUND_BUILDING) ? GetBuildingAtCell(x, y) : nullptr;
    if (!building) return;
    const bool own = company != 0 && building->owner == company;
    // A building without an owner is open to every company, except one of kind 0.
    if (!(own || (building->kind != 0 && building->owner == 0) || unrestricted)) {
      reason = kReasonNotYours;
      return;
    }
    if (!unrestricted) {
      for (i32 n = 0; const Station* station = GetCatchmentStation(building, n, nullptr); ++n)
        if (station->owner != company) {
          reason = kReasonServedByOther;
          return;
        }
    }
    // With a modifier of 1, a building costing 1,000,000 adds 100,000 for its owner and 750,000
    // for another company.
    const f64 value = static_cast<f64>(GetCostModifier(kBuildingCostModifier, company, 0, building->territory)) *
                      gBuildingTypes[building->type].cost * (own ? 0.1 : 0.75);
    cost += TruncateToI32(value);
    if (own) ownValue += value;
  });
  if (!reason && !gToolsEnabled && !gFillInProgress && GetLedgerValue(owner, ACCT_CASH) < static_cast<f64>(cost))
    reason = kReasonNoCash;
  if (reason) {
    if (message) MessageBox(GetText(kTextReasons + reason), 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    if (outReason) *outReason = reason;
    return false;
  }
  if (!estimate) {
    if (cost != 0 && owner) {
      f64 remaining = static_cast<f64>(cost);
      if (!gEditorMode) {
        PostLedger(owner, kLedgerIndustries, ownValue);
        remaining -= ownValue;
      }
      PostIncome(owner, INCOME_TRACK_AND_STATIONS, -remaining);
      // ownValue keeps the fractions that cost drops, so remaining can fall just below zero: an
      // own value of 12345.6 alone leaves -0.6. The test keeps that from the square root. A
      // remainder of 10,000 takes 200 + 100 = 300 goodwill.
      owner->goodwill -= remaining > 0 ? TruncateToI32(200 + std::sqrt(remaining)) : 200;
    }
    ForEachCellInRadius(cx, cy, radius, [&](i32 x, i32 y) {
      // Zeroed for each cell, so that a cell without track does not post the previous cell's value
      // again.
      gRemovedTrackValue = 0;
      BulldozeTrackAt(x, y, company, nullptr);
      if (owner) {
        const f64 v = gRemovedTrackValue;
        PostIncome(owner, INCOME_TRACK_AND_STATIONS, -v);
        PostLedger(owner, ACCT_CASH, v);
        PostLedger(owner, ACCT_TRACK, -v);
        PostLedger(owner, ACCT_CASH, -v);
      }
      PaintGroundCover(x, y, 0, -100, 1);
      DemolishBuildingAt(x, y);
      if (gToolsEnabled && gEditorMode) {
        RemoveCityAt(x, y);
        GetMapCell(x, y)->terrain &= static_cast<u16>(~TERRAIN_RESERVED);
      }
      if (gToolsEnabled) {
        SetRiverAt(x, y, 0, 1);
        SetRoadAt(x, y, 0);
      }
    });
  }
  // Rounded down for the caller only: a cost of 12,345 is reported as 12,000, while the cash check
  // and the postings use the full sum.
  if (outCost) *outCost = static_cast<i32>(cost / 1000 * 1000);
  if (!estimate && !keepHighlight) UpdateHighlightMask(0);
  if (outReason) *outReason = 0;
  return true;
}
