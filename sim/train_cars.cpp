// Cars on the track: each car's cell, progress and drawing point; moving a
// car from cell to cell, turning it in a half cell, placing a train.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/geometry.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/station_improvements.h"
#include "sim/train.h"
#include "sim/train_movement.h"
#include "sim/train_ring.h"
#include "sim/train_schedule.h"
#include "sim/train_smoke.h"
#include "sim/train_speed.h"
#include "truncate.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/track_lay.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  SAND_BIT = 1 << 10,   // refills gradeSupply
  WATER_BIT = 1 << 11,  // refills waterSupply
  ROUND_BIT = 1 << 21,  // refills wearSupply
  TRAIL_ENTRIES = 8,    // ring entries kept behind the last car
  FULL_SUPPLY = 100,
  MAX_CELLS_A_MOVE = 256,
};

Train* TrainOf(const TrainCar* car) { return car ? TrainAt(car->train) : nullptr; }

bool IsInOwnCell(const TrainCar* car) { return car->prevCellX == car->cellX && car->prevCellY == car->cellY; }

void JoinCell(TrainCar* car) {
  if (car->ghost == 0 && IsCellOnMap(car->cellX, car->cellY))
    AddCellObject(GetMapCell(car->cellX, car->cellY), CELL_OBJECT_CAR, static_cast<u32>(car->id));
  if (!car->onMap) NoteCarPlaced(car);
  car->onMap = 1;
}

void LeaveCell(TrainCar* car) {
  if (car->ghost == 0 && car->onMap && IsCellOnMap(car->cellX, car->cellY))
    RemoveCellObject(GetMapCell(car->cellX, car->cellY), CELL_OBJECT_CAR, static_cast<u32>(car->id));
}

void SetLane(Train* train, i32 index, i32 lane) {
  CellPathStep* ring = TrainRing(train);
  if (!ring || !IsRingIndex(train, index)) return;
  u16& flags = ring[index].flags;
  flags = static_cast<u16>((flags & ~RING_LANE_MASK) | ((lane << RING_LANE_SHIFT) & RING_LANE_MASK));
}

// The lane of the entry for its entry side, written into the ring.
i32 RefreshLane(Train* train, i32 index) {
  RingEntry e;
  if (!ReadRingEntry(train, index, &e)) return 0;
  const i32 lane = LaneFor(RingPiece(e), e.entry);
  SetLane(train, index, lane);
  return lane;
}

// A ghost head's steps are not noted for the kept target: the trial puts the
// head back as it was before anything reads it.
void TakeEntry(TrainCar* car, const RingEntry& e, i32 lane, bool ghost = false) {
  const i32 kindBefore = ghost ? 0 : CarTrackKind(car);
  car->cellX = static_cast<i16>(e.x);
  car->cellY = static_cast<i16>(e.y);
  car->entryDir = static_cast<u8>(e.entry);
  car->exitDir = static_cast<u8>(e.exit);
  car->lane = static_cast<u8>(lane);
  if (!ghost) NoteCarEntered(car, kindBefore);
}

// Every car move ends here: kept in line, and the point's outputs, which
// every answer writes, are not cleared first.
[[gnu::always_inline]] inline void SetDrawingPoint(TrainCar* car) {
  const i32 offset = car->carType < kCarTypeCount ? gCarTypes[car->carType].drawOffset : 0;
  i32 x, y, heading;
  GetTrackSegmentPoint(car->entryDir, car->exitDir, (car->progress >> 16) + offset, car->lane, &x, &y, &heading);
  car->subX = x;
  car->subY = y;
  car->heading = heading;
}

bool IsArrivalDue(const Train* train, const TrainCar* car) {
  if (!IsHeadCar(car) || car->arrivalDone) return false;
  const TrainStop* stop = GetTrainStop(train, train->currentStop);
  if (!stop || (stop->flags & STOP_FLAG_WAYPOINT)) return false;
  if (!GetStation(stop->station)) return false;
  i32 x, y;
  GetStopCell(*stop, &x, &y);
  return car->cellX == x && car->cellY == y;
}

// Uses up supplies for one cell and refills them at a station that can.
void UseSupplies(Train* train, const RingEntry& next) {
  train->wearSupply -= 0.5f;
  train->waterSupply -= 1.2f;
  train->gradeSupply -= static_cast<f32>(std::fabs(GetTrainGrade(train)) * 140);
  train->wearUnits += train->totalWeight;
  const MapCell* cell = RingCell(next);
  if (!cell || !(cell->flags & CELL_STATION)) return;
  const Station* station = FindStationAtCell(next.x, next.y);
  if (!station) return;
  if (station->improvements & SAND_BIT) train->gradeSupply = FULL_SUPPLY;
  if (station->improvements & WATER_BIT) train->waterSupply = FULL_SUPPLY;
  if (station->improvements & ROUND_BIT) train->wearSupply = FULL_SUPPLY;
}

// Keeps at most TRAIL_ENTRIES entries behind the last car (never cutting a claim).
void TrimBehind(Train* train, const TrainCar* last) {
  const i32 ahead = RingSpan(train, last->ringPos, train->path.head);
  if (ahead < 0) return;
  i32 keep = ahead + 1 + TRAIL_ENTRIES;
  const i32 claimed = RingSpan(train, train->claimRear, train->path.head);
  if (claimed >= 0) keep = std::max(keep, claimed + 1);
  train->path.length = std::min(i32{train->path.length}, keep);  // packed: copied for the reference
}

// The ring entry after the car's, the route extended when the car stands at
// its end; for the head (leads) a blocked cell halts the train in state 1.
bool NextEntry(TrainCar* car, bool leads, Train** train, RingEntry* e) {
  const Train* before = TrainOf(car);
  const bool wasRunning = before && !before->halted;
  if (!car || !EnsurePath(car)) return false;
  *train = TrainOf(car);
  if (!*train || !ReadRingEntry(*train, RingWrap(car->ringPos + 1), e)) return false;
  if (!leads) return true;
  // The extended route turned the head round into a way another train holds.
  if (wasRunning && (*train)->halted) return false;
  const MapCell* cell = RingCell(*e);
  if (cell && !IsCellBlockedForTrain(cell, *train, e->entry, e->exit)) return true;
  SetTrainMoveState(*train, 1, 1, MOVE_BLOCKED);
  return false;
}

}  // namespace

// ---- Entering cells -------------------------------------------------------

bool EnterNextCell(TrainCar* car) {
  Train* train = nullptr;
  RingEntry e;
  if (!NextEntry(car, IsHeadCar(car), &train, &e)) return false;
  const i32 next = RingWrap(car->ringPos + 1);
  const MapCell* cell = RingCell(e);
  if (IsHeadCar(car)) {
    SetTrainMoveState(train, 0, 0, MOVE_RUNNING);
    train->territory = cell->territory;
    if (train->assembling)
      RefreshLane(train, car->ringPos);
    else
      UseSupplies(train, e);
    RefreshLane(train, next);
  } else {
    ReleasePlatform(car);
  }
  LeaveCell(car);
  car->ringPos = static_cast<i16>(next);
  if (train->lastCar == car->id) TrimBehind(train, car);
  ReadRingEntry(train, next, &e);
  TakeEntry(car, e, (e.flags & RING_LANE_MASK) >> RING_LANE_SHIFT);
  if (IsHeadCar(car)) CountCell(train, e.x, e.y);
  JoinCell(car);
  return true;
}

bool EnterTurnaround(TrainCar* car) {
  if (!EnterNextCell(car)) return false;
  Train* train = TrainOf(car);
  if (train && IsHeadCar(car) && train->cellsSinceStop == 1 && train->newLeg) {
    train->newLeg = 0;
    ResetLegCounters(train);
  }
  car->prevCellX = car->leftCellX = car->cellX;
  car->prevCellY = car->leftCellY = car->cellY;
  ReleasePlatform(car);
  return true;
}

bool AdvanceGhost(TrainCar* car) {
  Train* train = nullptr;
  RingEntry e;
  if (!NextEntry(car, true, &train, &e)) return false;
  const i32 next = RingWrap(car->ringPos + 1);
  const i32 lane = RefreshLane(train, next);
  car->ringPos = static_cast<i16>(next);
  TakeEntry(car, e, lane, true);
  return true;
}

void ReleasePlatform(TrainCar* car) {
  if (!car || !car->atPlatform) return;
  const TrainCar* front = CarInFront(car);
  if (front && front->atPlatform) return;
  if (front && car->leftCellX != -1 && (car->leftCellX != front->leftCellX || car->leftCellY != front->leftCellY))
    return;
  Train* train = TrainOf(car);
  if (!train) return;
  RingEntry here;
  if (!ReadRingEntry(train, car->ringPos, &here)) return;
  const MapCell* cell = RingCell(here);
  if (!cell || IsCellBlockedForTrain(cell, train, here.entry, here.exit)) return;
  RingEntry rear;
  if (ReadRingEntry(train, RingIndexUnderRear(train, car), &rear)) {
    const MapCell* rearCell = RingCell(rear);
    if (!rearCell || IsCellBlockedForTrain(rearCell, train, rear.entry, rear.exit)) return;
  }
  car->atPlatform = 0;
}

// ---- Moving ---------------------------------------------------------------

namespace {

// The part of a move that reaches the end of the car's entry: on through
// cells, arrivals and turns while the rest carries it beyond its entry. Kept
// out of line: most moves stay inside the entry and never need it. False
// when an arrival took the car away (the total is then the whole answer).
[[gnu::noinline]] bool MoveThroughCells(TrainCar** carAt, i64* restAt, i64* totalAt) {
  TrainCar* car = *carAt;
  const i32 carId = car->id;
  const i32 trainId = car->train;
  i64 rest = *restAt;
  i64 total = *totalAt;
  bool kept = true;
  for (i32 guard = 0; guard < MAX_CELLS_A_MOVE && car->progress + rest >= car->cellLength; ++guard) {
    Train* train = TrainAt(trainId);
    RingEntry here;
    if (!train || !ReadRingEntry(train, car->ringPos, &here)) break;
    const i64 toEnd = std::max<i64>(static_cast<i64>(car->cellLength) - car->progress, 0);
    const bool halfCell = (here.flags & RING_HALF_CELL) && !IsInOwnCell(car);
    if (!halfCell) {
      if (!EnterNextCell(car)) {
        const i32 stop = std::max(car->cellLength - 1, car->progress);
        total += stop - car->progress;
        car->progress = stop;
        rest = 0;
        break;
      }
      car->arrivalDone = 0;
      rest -= toEnd;
      total += toEnd;
      RingEntry now;
      ReadRingEntry(TrainAt(trainId), car->ringPos, &now);
      car->cellLength = EntryLength(now, car->lane, (now.flags & RING_HALF_CELL) != 0);
      car->progress = (now.flags & RING_DESTINATION) && !(now.flags & RING_HALF_CELL) ? car->cellLength / 2 : 0;
      continue;
    }
    // The middle of a half cell: arrive, or turn.
    if (IsArrivalDue(train, car)) {
      total += toEnd;
      car->progress = car->cellLength;
      rest = 0;
      ArriveAtStop(train);
      if ((car = TrainCarAt(carId)) == nullptr) {
        kept = false;
        break;
      }
      car->arrivalDone = 1;
      break;
    }
    car->arrivalDone = 0;
    if (!EnterTurnaround(car)) {
      total += toEnd;
      car->progress = car->cellLength;
      rest = 0;
      break;
    }
    rest -= toEnd;
    total += toEnd;
    RingEntry twin;
    ReadRingEntry(TrainAt(trainId), car->ringPos, &twin);
    car->cellLength = EntryLength(twin, car->lane, false);
    car->progress = car->cellLength / 2;
  }
  *carAt = car;
  *restAt = rest;
  *totalAt = total;
  return kept;
}

// The move itself: along the ring, through arrivals and turns, wheels and rods.
i32 MoveCarAlong(TrainCar* car, i32 d) {
  i64 rest = std::max(d, 0);
  i64 total = 0;
  if (car->progress + rest >= car->cellLength && !MoveThroughCells(&car, &rest, &total))
    return static_cast<i32>(total);
  car->progress = static_cast<i32>(std::min<i64>(car->progress + rest, INT32_MAX));
  total += rest;
  const i32 moved = static_cast<i32>(std::min<i64>(total, INT32_MAX));
  if (car->carType < kCarTypeCount) {
    const CarType& type = gCarTypes[car->carType];
    car->wheelDistance += moved;
    while (type.wheelStep > 0 && car->wheelDistance > type.wheelStep) {
      ++car->wheelFrame;
      car->wheelDistance -= type.wheelStep;
    }
    if (IsSteamEngineCarType(car->carType)) {
      car->rodDistance += moved;
      while (type.rodStep > 0 && car->rodDistance > type.rodStep) {
        ++car->rodFrame;
        car->rodDistance -= type.rodStep;
      }
    }
  }
  SetDrawingPoint(car);
  return moved;
}

}  // namespace

i32 MoveCar(TrainCar* car, i32 d) {
  if (!car) return 0;
  if (!car->onMap) {
    PlaceTrainCars(car, -1, -1, -1);
    return d;
  }
  if (d <= 0 || car->carType >= kCarTypeCount || !gCarTypes[car->carType].steamSmoke) return MoveCarAlong(car, d);
  const Train* train = TrainOf(car);
  if (!train || train->stepRate <= 0) return MoveCarAlong(car, d);
  // Distance smoke: the car moves a puff's spacing at a time, puffing at the
  // minute of the step it reaches each point.
  const i32 carId = car->id, trainId = train->id;
  if (car->smokeDistance <= 0) car->smokeDistance = SMOKE_SPACING;
  i32 rest = d;
  i64 total = 0;
  while (car->smokeDistance <= rest) {
    const i32 spacing = car->smokeDistance;
    const bool arrivedBefore = car->arrivalDone != 0;
    const i32 moved = MoveCarAlong(car, spacing);
    total += moved;
    Train* owner = TrainAt(trainId);
    if ((car = TrainCarAt(carId)) == nullptr || !owner) return static_cast<i32>(total);
    if (owner->stepRate > 0) owner->stepMinute += TruncateToI32(static_cast<f64>(spacing) / owner->stepRate);
    rest -= spacing;
    EmitSmoke(car, owner->stepMinute);
    if (moved < spacing || (!arrivedBefore && car->arrivalDone)) return static_cast<i32>(total);  // it stopped
  }
  car->smokeDistance -= rest;
  total += MoveCarAlong(car, rest);
  return static_cast<i32>(std::min<i64>(total, INT32_MAX));
}

namespace {

// The ring index the head may claim up to: its own, or the claimed front
// when that lies nearer the path head.
i32 ReachedIndex(const Train* train, i32 reached) {
  if (train && IsRingIndex(train, train->claimFront) &&
      IsCyclicCloser(train->claimFront, reached, train->path.head, 0, TRAIN_RING_CAPACITY))
    return train->claimFront;
  return reached;
}

// Calls run(from, to) for the ring's entries from the head back over the
// given length: at most two straight runs of the ring, walked without wrapping.
template <typename Run>
void ForEntriesBack(i32 head, i32 length, Run run) {
  const i32 count = std::min<i32>(length, TRAIN_RING_CAPACITY);
  if (count <= 0) return;
  const i32 last = RingWrap(head);
  const i32 first = RingWrap(head - (count - 1));
  if (first <= last && count < TRAIN_RING_CAPACITY) {
    run(first, last + 1);
  } else {
    run(0, last + 1);
    run(first, TRAIN_RING_CAPACITY);
  }
}

// Copies the entries from the head back over the given length, the ones
// PutBackLanes reads: the rest of the ring need not be fetched.
void SaveEntries(CellPathStep* saved, const CellPathStep* ring, i32 head, i32 length) {
  ForEntriesBack(head, length, [&](i32 from, i32 to) { memcpy(saved + from, ring + from, static_cast<size_t>(to - from) * sizeof *ring); });
}

// Puts the saved lanes back into the ring's entries from the head back over
// the given length, leaving every other bit and entry as it is.
void PutBackLanes(CellPathStep* ring, const CellPathStep* saved, i32 head, i32 length) {
  ForEntriesBack(head, length, [&](i32 from, i32 to) {
    for (i32 i = from; i < to; ++i)
      ring[i].flags = static_cast<u16>((ring[i].flags & ~RING_LANE_MASK) | (saved[i].flags & RING_LANE_MASK));
  });
}

}  // namespace

i32 TryMoveHead(TrainCar* head, i32 d, i32* ringIndex) {
  Train* train = TrainOf(head);
  if (!train) return 0;
  const i32 trainId = train->id;
  // Most moves keep the front inside its cell: nothing is tried, and the
  // head may move the whole distance. Checked builds try anyway and count a
  // differing answer.
  bool inCell = false;
  i32 inCellIndex = -1;
  {
    RingEntry here;
    const i64 reach = static_cast<i64>(std::max(d, 0)) + HalfLength(head);
    if (ReadRingEntry(train, head->ringPos, &here) && static_cast<i64>(head->cellLength) - head->progress > reach) {
      inCell = true;
      inCellIndex = ReachedIndex(train, head->ringPos);
      if (head->onMap) FitCarToEntry(head, here);
      if (!gCheckTrainsEveryStep) {
        if (ringIndex) *ringIndex = inCellIndex;
        return d;
      }
    }
  }
  const TrainCar saved = *head;
  // Lanes the ghost writes are put back, so the ring stays as it was; only
  // the ghost's steps into further entries write any.
  const CellPath savedPath = train->path;
  // The live entries are copied whole: cheaper than picking their lanes out.
  CellPathStep savedRing[TRAIN_RING_CAPACITY];
  const bool ringSaved = TrainRing(train) != nullptr;
  if (ringSaved) SaveEntries(savedRing, TrainRing(train), savedPath.head, savedPath.length);
  bool stepped = false;
  ++head->ghost;

  const i64 half = HalfLength(head);
  const i64 budget = static_cast<i64>(std::max(d, 0)) + half;
  i64 moved = 0;
  i64 result = -1;  // set when the head stops at a half cell
  for (i32 guard = 0; guard < MAX_CELLS_A_MOVE; ++guard) {
    train = TrainAt(trainId);
    RingEntry here;
    if (!train || !ReadRingEntry(train, head->ringPos, &here)) break;
    const i64 toEnd = std::max<i64>(static_cast<i64>(head->cellLength) - head->progress, 0);
    const bool halfCell = (here.flags & RING_HALF_CELL) && !IsInOwnCell(head);
    if (moved + toEnd > budget) {
      moved = budget;
      break;
    }
    if (!halfCell) {
      stepped = true;
      if (!AdvanceGhost(head)) {
        train = TrainAt(trainId);
        if (train && !train->halted) SetTrainMoveState(train, 1, 1, MOVE_NO_ROUTE);
        moved += std::max<i64>(toEnd - 1, 0);
        break;
      }
      moved += toEnd;
      RingEntry now;
      ReadRingEntry(TrainAt(trainId), head->ringPos, &now);
      head->cellLength = EntryLength(now, head->lane, (now.flags & RING_HALF_CELL) != 0);
      head->progress = (now.flags & RING_DESTINATION) && !(now.flags & RING_HALF_CELL) ? head->cellLength / 2 : 0;
      continue;
    }
    // The front stands at the middle; the centre may come up to it.
    moved += toEnd;
    if (d <= moved) {
      result = d;
      break;
    }
    if (IsArrivalDue(train, head)) {
      result = moved;
      break;
    }
    stepped = true;
    if (!AdvanceGhost(head)) {
      result = moved;
      break;
    }
    head->prevCellX = head->cellX;
    head->prevCellY = head->cellY;
    RingEntry twin;
    ReadRingEntry(TrainAt(trainId), head->ringPos, &twin);
    head->cellLength = EntryLength(twin, head->lane, false);
    head->progress = head->cellLength / 2;
  }
  if (result < 0) result = std::max<i64>(moved - half, 0);

  train = TrainAt(trainId);
  const i32 reached = ReachedIndex(train, head->ringPos);
  if (ringIndex) *ringIndex = reached;
  *head = saved;
  // A route found during the trial may have turned the head's own entry.
  RingEntry own;
  if (train && head->onMap && ReadRingEntry(train, head->ringPos, &own)) FitCarToEntry(head, own);
  if (stepped && train && ringSaved && TrainRing(train))
    PutBackLanes(TrainRing(train), savedRing, savedPath.head, savedPath.length);
  const i32 answer = static_cast<i32>(std::min<i64>(result, d));
  if (inCell && (answer != d || reached != inCellIndex)) ++gKeptAnswerMisses;
  return answer;
}

// ---- Placing --------------------------------------------------------------

void TakeCarOffMap(TrainCar* car) {
  if (!car) return;
  LeaveCell(car);
  car->onMap = 0;
  NoteCarPlaced(car);
}

namespace {

void PlaceHead(TrainCar* head, Train* train, i32 x, i32 y, i32 ringIndex) {
  if (!train->placeRequested) return;
  const i32 trainId = train->id;
  if (x == -1) {
    const TrainStop* stop = GetTrainStop(train, train->currentStop);
    if (!stop) return;
    GetStopCell(*stop, &x, &y);
    if (!(stop->flags & STOP_FLAG_WAYPOINT)) train->lastStation = stop->station;
  }
  if (!IsCellOnMap(x, y)) return;
  const TrackPiece* piece = GetCellTrackPiece(GetMapCell(x, y));
  if (!piece || piece->laidBits == 0) return;
  if (head->onMap) TakeCarOffMap(head);
  train->onMap = 1;
  head->cellX = static_cast<i16>(x);
  head->cellY = static_cast<i16>(y);
  NoteCarPlaced(head);
  head->ringPos = static_cast<i16>(ringIndex);
  const i32 oldStop = train->currentStop;
  const bool routed = EnsurePath(head);
  if ((train = TrainAt(trainId)) == nullptr) return;
  if (train->currentStop != oldStop) {
    train->currentStop = static_cast<i8>(oldStop);
    if (routed && TrainRing(train)) {
      train->path.head = -1;
      train->path.length = 0;
    }
  }
  RingEntry first;
  if (!IsRingIndex(train, head->ringPos) && ReadRingEntry(train, RingOldest(train), &first) && first.x == x &&
      first.y == y)
    head->ringPos = static_cast<i16>(RingOldest(train));  // a route found from this cell
  RingEntry e;
  const bool inRing = IsRingIndex(train, head->ringPos) && ReadRingEntry(train, head->ringPos, &e) && e.x == x &&
                      e.y == y;
  if (!inRing) {
    i32 exit = 0;
    while (exit < 8 && !(piece->laidBits & (1 << exit))) ++exit;
    e = {x, y, (exit + 4) & 7, exit & 7, 0};
    if (!train->path.allocated && !InitCellPath(&train->path, TRAIN_RING_CAPACITY)) return;
    if (!TrainRing(train)) return;
    const i32 at = ringIndex >= 0 && ringIndex < TRAIN_RING_CAPACITY ? ringIndex : 0;
    train->path.head = RingWrap(at - 1);
    train->path.length = 0;
    AppendCellPathStep(&train->path, x, y, e.entry, e.exit, 0);
    head->ringPos = static_cast<i16>(at);
  } else {
    TrainRing(train)[head->ringPos].flags &= static_cast<u16>(~RING_HALF_CELL);
  }
  const i32 lane = LaneFor(piece, e.entry);
  SetLane(train, head->ringPos, lane);
  TakeEntry(head, e, lane);
  head->cellLength = EntryLength(e, lane, false);
  head->progress = head->cellLength / 2;
  JoinCell(head);
  SetDrawingPoint(head);
  ClaimPathRange(train, head->ringPos, head->ringPos);
  head->prevCellX = head->leftCellX = static_cast<i16>(x);
  head->prevCellY = head->leftCellY = static_cast<i16>(y);
}

// A car behind the car in front, along the ring.
void PlaceBehind(TrainCar* car, Train* train) {
  const TrainCar* front = CarInFront(car);
  if (!train->onMap || !front || !front->onMap || !TrainRing(train) || train->path.length <= 0) return;
  if (!IsRingIndex(train, front->ringPos)) return;
  const i64 gap = HalfLength(front) + HalfLength(car);
  i64 centre = static_cast<i64>(front->progress) - gap;  // distance into the entry at index
  i32 index = front->ringPos;
  const i32 oldest = RingOldest(train);
  RingEntry e;
  ReadRingEntry(train, index, &e);
  i64 length = front->cellLength;
  for (i32 guard = 0; guard <= TRAIN_RING_CAPACITY && centre < 0; ++guard) {
    if (index == oldest) return;
    index = RingWrap(index - 1);
    if (!ReadRingEntry(train, index, &e)) return;
    const MapCell* cell = RingCell(e);
    if (!cell || IsTrackHeldByOtherTrain(cell, train, e.entry, e.exit)) return;
    const i32 lane = (e.flags & RING_LANE_MASK) >> RING_LANE_SHIFT;
    const bool destinationHalf = (e.flags & RING_HALF_CELL) && (e.flags & RING_DESTINATION);
    length = destinationHalf ? 0 : EntryLength(e, lane, (e.flags & RING_HALF_CELL) != 0);
    centre += length;
  }
  if (centre < 0 || length <= 0) return;
  // A half cell is all first half: its car would turn before it stood there.
  if (index != front->ringPos && (e.flags & RING_HALF_CELL)) return;
  const i32 lane = (e.flags & RING_LANE_MASK) >> RING_LANE_SHIFT;
  car->ringPos = static_cast<i16>(index);
  TakeEntry(car, e, lane);
  car->cellLength = static_cast<i32>(length);
  car->progress = static_cast<i32>(centre);
  if (index == front->ringPos) car->cellLength = front->cellLength;
  car->prevCellX = front->prevCellX;
  car->prevCellY = front->prevCellY;
  car->leftCellX = front->leftCellX;
  car->leftCellY = front->leftCellY;
  ReleasePlatform(car);
  JoinCell(car);
  SetDrawingPoint(car);
}

}  // namespace

void PlaceTrainCars(TrainCar* car, i32 x, i32 y, i32 ringIndex) {
  Train* train = TrainOf(car);
  if (!train) return;
  if (IsHeadCar(car))
    PlaceHead(car, train, x, y, ringIndex);
  else
    PlaceBehind(car, train);
}
