// Track claims: a train's occupant nodes and holder slots along its ring, its
// move state and its right of way.
#include <algorithm>
#include <type_traits>
#include <vector>

#include "engine/geometry.h"
#include "engine/language.h"
#include "screens/screen_services.h"
#include "sim/rolling_stock.h"
#include "sim/track_occupant.h"
#include "sim/train.h"
#include "sim/train_movement.h"
#include "sim/train_ring.h"
#include "world/map_cell.h"
#include "world/track_lay.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  SLOW_SETTING = 65,      // at or below it a train never pushes another
  OWN_TRACK_BONUS = 4,
};

bool IsDouble(const TrackPiece* p) { return (p->flags & TRACK_DOUBLE) != 0; }

// The train's node of the piece with the exit side (0 when none), and the one before it.
u16 FindNode(const TrackPiece* piece, i32 train, i32 exit, u16* before) {
  u16 prev = 0;
  u16 node = piece->occupants;
  for (u32 guard = 0; node != 0 && guard < 65536; ++guard) {
    const TrackOccupant* o = GetTrackOccupant(node);
    if (!o) break;
    if (o->train == train && o->exitDir == exit) {
      if (before) *before = prev;
      return node;
    }
    prev = node;
    node = o->next;
  }
  return 0;
}

// Another node of the train keeps its slot: on double track one with the same
// exit, on single track any.
bool OtherNodeKeepsSlot(const TrackPiece* piece, i32 train, i32 exit) {
  u16 node = piece->occupants;
  for (u32 guard = 0; node != 0 && guard < 65536; ++guard) {
    const TrackOccupant* o = GetTrackOccupant(node);
    if (!o) break;
    if (o->train == train && (!IsDouble(piece) || o->exitDir == exit)) return true;
    node = o->next;
  }
  return false;
}


bool SlotIsTrains(const TrackPiece* p, i32 slot, i32 train, i32 exit) {
  return p->holder[slot] == train && p->holderExit[slot] == exit;
}

// A claimed cell's holder slot when the train starts (or claims while running).
void TakeSlot(TrackPiece* piece, i32 train, const RingEntry& e, bool onClaim) {
  if (onClaim) {
    const bool second = IsDouble(piece) && (piece->holder[1] == 0 || SlotIsTrains(piece, 1, train, e.exit)) &&
                        !SlotIsTrains(piece, 0, train, e.exit);
    SetHolderSlot(piece, second ? 1 : 0, train, e.entry, e.exit);
    return;
  }
  if (piece->holder[0] == 0 || SlotIsTrains(piece, 0, train, e.exit)) {
    SetHolderSlot(piece, 0, train, e.entry, e.exit);
  } else if (IsDouble(piece) && (piece->holder[1] == 0 || SlotIsTrains(piece, 1, train, e.exit))) {
    SetHolderSlot(piece, 1, train, e.entry, e.exit);
  }
}

void ClearSlotsOf(TrackPiece* piece, i32 train) {
  for (i32 slot = 0; slot < 2; ++slot)
    if (piece->holder[slot] == train) SetHolderSlot(piece, slot, 0, 0, 0);
}

// Visits the claimed entries from rear to front; a visit that answers false
// ends the walk.
template <typename F>
void ForEachClaimed(const Train* train, F f) {
  if (!IsRingIndex(train, train->claimRear) || !IsRingIndex(train, train->claimFront)) return;
  const i32 span = RingSpan(train, train->claimRear, train->claimFront);
  if (span < 0) return;
  for (i32 k = 0; k <= span; ++k) {
    RingEntry e;
    if (!ReadRingEntry(train, RingWrap(train->claimRear + k), &e)) continue;
    if constexpr (std::is_same_v<decltype(f(e)), bool>) {
      if (!f(e)) return;
    } else {
      f(e);
    }
  }
}

bool IsIncident(const Train* t) { return t->brokenDown || t->wrecked || t->robbed; }

// ---- A halted train's kept answer ------------------------------------------
//
// A train halted behind another asks every step whether a train holds one
// of its claimed cells, and the answer mostly stands for many steps: "held",
// or "not held" while the cell ahead of its claims stays taken. The answer
// read the claimed ring entries up to the held one (else all), their pieces'
// laid sides, double flag and holder slots, the holders' and the train's
// right of way. It is kept with the ring's head and length (which bound the
// claims) and stands while they are the same and neither gTrackHoldSerial
// (right of way among it) nor gCellShapeSerial (laid sides and double track)
// has moved. The rest is told: every holder slot is written here, and a slot
// that changes drops the answers of the trains with a node in its piece (a
// kept answer's train has one in every piece it walked); a release of the
// train's own claims drops its answer, and so does every ask to claim a
// range, so the writes of its claimed ring entries, which come between them,
// are seen. Asking again while it stands would read the same and halt
// nobody: a holder the last walk halted has left its slots.

struct KeptHeld {
  bool kept = false;
  bool held = false;  // the answer
  i32 head = -1, length = 0;
  u32 hold = 0, shape = 0;
};

std::vector<KeptHeld> gKeptHeld;  // by train id

void DropKeptHeld(i32 train) {
  if (train > 0 && static_cast<size_t>(train) < gKeptHeld.size()) gKeptHeld[static_cast<size_t>(train)].kept = false;
}

// The piece's holder slots changed: the answers of the trains on it go.
void DropKeptHeldOn(const TrackPiece* piece) {
  u16 node = piece->occupants;
  for (u32 guard = 0; node != 0 && guard < 65536; ++guard) {
    const TrackOccupant* o = GetTrackOccupant(node);
    if (!o) break;
    DropKeptHeld(o->train);
    node = o->next;
  }
}

bool KeptHeldStands(const Train* train) {
  if (train->id <= 0 || static_cast<size_t>(train->id) >= gKeptHeld.size()) return false;
  const KeptHeld& k = gKeptHeld[static_cast<size_t>(train->id)];
  return k.kept && k.hold == gTrackHoldSerial && k.shape == gCellShapeSerial && k.head == train->path.head &&
         k.length == train->path.length;
}

// Walks the claims as IsClaimedPathHeld answers; the answer is kept when
// every walked cell has a piece with the train's node and no slot of them
// names a halted train (a walk would halt it again).
bool WalkClaimedPath(Train* train) {
  RingEntry entries[TRAIN_RING_CAPACITY];
  i32 count = 0;
  bool held = false;
  ForEachClaimed(train, [&](const RingEntry& e) {
    const MapCell* cell = RingCell(e);
    if (count < TRAIN_RING_CAPACITY) entries[count++] = e;
    held = cell && IsTrackHeldByOtherTrain(cell, train, e.entry, e.exit);
    return !held;
  });
  KeptHeld* k = KeptEntryOf(gKeptHeld, train->id);
  if (!k) return held;
  k->kept = false;
  for (i32 j = 0; j < count; ++j) {
    const TrackPiece* piece = RingPiece(entries[j]);
    if (!piece || !FindNode(piece, train->id, entries[j].exit, nullptr)) return held;
    for (i32 slot = 0; slot < 2; ++slot) {
      const i32 holder = piece->holder[slot];
      const Train* other = holder && holder != train->id ? GetTrain(holder) : nullptr;
      if (other && other->halted) return held;
    }
  }
  *k = {true, held, train->path.head, train->path.length, gTrackHoldSerial, gCellShapeSerial};
  return held;
}

}  // namespace

u32 gKeptAnswerMisses = 0;

void SetHolderSlot(TrackPiece* piece, i32 slot, i32 train, i32 entry, i32 exit) {
  if (piece->holder[slot] == train && piece->holderEntry[slot] == entry && piece->holderExit[slot] == exit) return;
  piece->holder[slot] = static_cast<u16>(train);
  piece->holderEntry[slot] = static_cast<u8>(entry);
  piece->holderExit[slot] = static_cast<u8>(exit);
  DropKeptHeldOn(piece);
}

// ---- Ring helpers ---------------------------------------------------------

TrainRingCache gTrainRingCache;

CellPathStep* LookUpTrainRing(const Train* train) {
  TrainRingCache& c = gTrainRingCache;
  c.steps = GetTrainPathSteps(train);
  c.train = train;
  c.id = train->id;
  c.serial = gCellPathStepsSerial;
  return c.steps;
}

MapCell* RingCell(const RingEntry& e) { return IsCellOnMap(e.x, e.y) ? GetMapCell(e.x, e.y) : nullptr; }

TrackPiece* RingPiece(const RingEntry& e) {
  const MapCell* cell = RingCell(e);
  return cell ? GetCellTrackPiece(cell) : nullptr;
}

i32 LaneFor(const TrackPiece* piece, i32 entry) {
  if (!piece || !IsDouble(piece)) return 0;
  switch (entry & 7) {
    case 1: case 2: case 3: case 4: return 1;
    default: return 2;
  }
}

i32 EntryLength(const RingEntry& e, i32 lane, bool halved) {
  const i32 length = GetTrackSegmentLength(e.entry, e.exit, lane) << 16;
  return halved ? length / 2 : length;
}

bool ClaimRingCell(Train* train, const RingEntry& e) {
  TrackPiece* piece = RingPiece(e);
  if (!piece || !gTrackOccupantPool) return false;
  TrackOccupant node = {static_cast<u8>(e.exit), static_cast<u16>(train->id), piece->occupants};
  const int id = gTrackOccupantPool->Add(&node);
  if (id <= 0) return false;
  piece = RingPiece(e);
  piece->occupants = static_cast<u16>(id);
  if (!train->halted) TakeSlot(piece, train->id, e, true);
  return true;
}

void ReleaseRingCell(Train* train, const RingEntry& e) {
  // The entry may be written anew before it is claimed again.
  DropKeptHeld(train->id);
  TrackPiece* piece = RingPiece(e);
  if (!piece) return;
  u16 before = 0;
  const u16 node = FindNode(piece, train->id, e.exit, &before);
  if (node == 0) return;
  const u16 next = GetTrackOccupant(node)->next;
  if (before)
    GetTrackOccupant(before)->next = next;
  else
    piece->occupants = next;
  gTrackOccupantPool->Remove(node);
  if (train->halted || OtherNodeKeepsSlot(piece, train->id, e.exit)) return;
  for (i32 slot = 0; slot < (IsDouble(piece) ? 2 : 1); ++slot) {
    if (piece->holder[slot] != train->id) continue;
    if (IsDouble(piece) && piece->holderExit[slot] != e.exit) continue;
    SetHolderSlot(piece, slot, 0, 0, 0);
  }
}

i32 RingIndexUnderRear(const Train* train, const TrainCar* car) {
  i64 distance = static_cast<i64>(car->progress) - HalfLength(car);
  i32 index = car->ringPos;
  if (distance >= 0) return index;  // the rear stands in the car's own entry
  const i32 oldest = RingOldest(train);
  for (i32 guard = 0; guard < TRAIN_RING_CAPACITY && distance < 0 && index != oldest; ++guard) {
    index = RingWrap(index - 1);
    RingEntry e;
    if (!ReadRingEntry(train, index, &e)) break;
    distance += static_cast<i64>(GetTrackSegmentLength(e.entry, e.exit, (e.flags & RING_LANE_MASK) >> 1)) << 16;
  }
  return index;
}

TrainCar* CarInFront(const TrainCar* car) { return car && car->prevCar ? TrainCarAt(car->prevCar) : nullptr; }

i32 HalfLength(const TrainCar* car) {
  return car && car->carType < kCarTypeCount ? (static_cast<i32>(gCarTypes[car->carType].length) << 16) / 2 : 0;
}

bool IsHeadCar(const TrainCar* car) {
  const Train* train = car ? TrainAt(car->train) : nullptr;
  return train && train->firstCar == car->id;
}

// ---- Move state -----------------------------------------------------------

void SetTrainMoveState(Train* train, i32 halted, i32 waitingForTrack, i32 state) {
  if (!train) return;
  if (!halted && state == MOVE_RUNNING && train->savedMoveState != MOVE_RUNNING &&
      train->savedMoveState != MOVE_BLOCKED) {
    train->waitUntil = train->lastSpeedMinute + 1000;
    halted = 1;
    state = train->savedMoveState;
  }
  train->savedMoveState = 0;
  train->waitingForTrack = static_cast<u8>(waitingForTrack != 0);
  train->moveState = static_cast<u8>(state);
  const bool wasHalted = train->halted != 0;
  train->halted = static_cast<u8>(halted != 0);
  if (wasHalted == (halted != 0)) return;
  const i32 id = train->id;
  ForEachClaimed(train, [&](const RingEntry& e) {
    TrackPiece* piece = RingPiece(e);
    if (!piece) return;
    if (halted)
      ClearSlotsOf(piece, id);
    else
      TakeSlot(piece, id, e, false);
  });
}

bool IsClaimedPathHeld(Train* train) {
  if (!train || !train->onMap) return false;
  if (train->claimFront < 0 || train->claimRear < 0) return true;
  if (!KeptHeldStands(train)) return WalkClaimedPath(train);
  const bool kept = gKeptHeld[static_cast<size_t>(train->id)].held;
  if (!gCheckTrainsEveryStep) return kept;
  // Checked builds walk anyway and count a kept answer the walk denies.
  const bool held = WalkClaimedPath(train);
  if (held != kept) ++gKeptAnswerMisses;
  return held;
}

// ---- Claims ---------------------------------------------------------------

void ClaimPathRange(Train* train, i32 front, i32 rear) {
  if (!train) return;
  // Asked to claim, the train may have been placed in a new ring under the
  // same claims: its kept answer goes.
  DropKeptHeld(train->id);
  auto entry = [&](i32 index, RingEntry* e) { return ReadRingEntry(train, index, e); };
  const bool valid = IsRingIndex(train, front) && IsRingIndex(train, rear) && RingSpan(train, rear, front) >= 0;
  // The claims already run from rear to front: nothing to claim or release.
  if (valid && front == train->claimFront && rear == train->claimRear) return;
  if (!valid) {
    ForEachClaimed(train, [&](const RingEntry& e) { ReleaseRingCell(train, e); });
    train->claimFront = train->claimRear = -1;
    return;
  }
  const bool claimedValid = IsRingIndex(train, train->claimFront) && IsRingIndex(train, train->claimRear) &&
                            RingSpan(train, train->claimRear, train->claimFront) >= 0;
  if (!claimedValid) {
    train->claimFront = train->claimRear = -1;
    RingEntry e;
    if (!entry(rear, &e) || !ClaimRingCell(train, e)) return;
    train->claimFront = train->claimRear = static_cast<i16>(rear);
  }
  const i32 head = train->path.head;
  // The front.
  if (IsCyclicCloser(train->claimFront, front, head, 0, TRAIN_RING_CAPACITY)) {
    for (i32 guard = 0; guard < TRAIN_RING_CAPACITY && train->claimFront != front; ++guard) {
      if (train->claimFront == train->claimRear) break;
      RingEntry e;
      if (entry(train->claimFront, &e)) ReleaseRingCell(train, e);
      train->claimFront = static_cast<i16>(RingWrap(train->claimFront - 1));
    }
  } else {
    for (i32 guard = 0; guard < TRAIN_RING_CAPACITY && train->claimFront != front; ++guard) {
      const i32 next = RingWrap(train->claimFront + 1);
      RingEntry e;
      if (!entry(next, &e) || !ClaimRingCell(train, e)) break;
      train->claimFront = static_cast<i16>(next);
    }
  }
  // The rear.
  if (IsCyclicCloser(rear, train->claimRear, head, 0, TRAIN_RING_CAPACITY)) {
    for (i32 guard = 0; guard < TRAIN_RING_CAPACITY && train->claimRear != rear; ++guard) {
      if (train->claimRear == train->claimFront) break;
      RingEntry e;
      if (entry(train->claimRear, &e)) ReleaseRingCell(train, e);
      train->claimRear = static_cast<i16>(RingWrap(train->claimRear + 1));
    }
  } else {
    for (i32 guard = 0; guard < TRAIN_RING_CAPACITY && train->claimRear != rear; ++guard) {
      const i32 prev = RingWrap(train->claimRear - 1);
      RingEntry e;
      if (!entry(prev, &e) || !ClaimRingCell(train, e)) break;
      train->claimRear = static_cast<i16>(prev);
    }
  }
}

void UpdateClaims(Train* train) {
  if (!train) return;
  const TrainCar* head = GetTrainHead(train);
  // Every step of a moving train comes here: the ring is looked up once and
  // its indexes checked against it.
  const CellPathStep* ring = TrainRing(train);
  if (!train->onMap || !head || !head->onMap || !ring || !IsHeldRingIndex(train, head->ringPos)) {
    ClaimPathRange(train, -1, -1);
    return;
  }
  i32 front = head->ringPos;
  // The front stops at the middle of a half cell: its twin is claimed when the head turns.
  const bool unturned = (ring[front].flags & RING_HALF_CELL) &&
                        !(head->prevCellX == head->cellX && head->prevCellY == head->cellY);
  if (!unturned && head->progress + HalfLength(head) > head->cellLength && head->ringPos != train->path.head)
    front = RingWrap(front + 1);
  // The rear is under the last car on the ring that does not stand at a
  // platform behind another car.
  auto counts = [&](const TrainCar* car) {
    return car->onMap && IsHeldRingIndex(train, car->ringPos) && !(car->atPlatform && CarInFront(car));
  };
  const TrainCar* last = nullptr;
  if (const KeptCars* kept = StepCars(train)) {
    for (i32 k = kept->count - 1; k >= 0 && !last; --k) {
      const TrainCar* car = TrainCarAt(kept->ids[k]);
      if (counts(car)) last = car;
    }
  } else {
    for (const TrainCar* car : TrainCars(train))
      if (counts(car)) last = car;
  }
  i32 rear = last ? RingIndexUnderRear(train, last) : front;
  if (RingSpan(train, rear, front) < 0) rear = front;
  // Both ends are ring entries, the rear not ahead of the front: claims that
  // already run between them are left as they are.
  if (front == train->claimFront && rear == train->claimRear) return;
  ClaimPathRange(train, front, rear);
}

// ---- Right of way and the player's orders ---------------------------------

void RecomputeRightOfWay(Train* train) {
  if (!train) return;
  if (train->speedSetting <= static_cast<f32>(SLOW_SETTING)) {
    SetRightOfWay(train, 0);
    return;
  }
  i32 p = train->runMode;
  if (IsCellOnMap(train->lastCellX, train->lastCellY)) {
    const TrackPiece* piece = GetCellTrackPiece(GetMapCell(train->lastCellX, train->lastCellY));
    if (piece && piece->owner == train->company) p += OWN_TRACK_BONUS;
  }
  SetRightOfWay(train, p);
}

void SetRightOfWay(Train* train, i32 priority) {
  if (train->priority != static_cast<u8>(priority)) ++gTrackHoldSerial;
  train->priority = static_cast<u8>(priority);
}

void SetTrainRunMode(Train* train, i32 mode) {
  if (!train || IsIncident(train)) return;
  train->runMode = static_cast<u8>(mode & 3);
  RecomputeRightOfWay(train);
  if (train->company == gLocalCompanyId) ShowMainListTrainRunMode(train->id, train->runMode);
}

void SetSpeedSetting(Train* train, f32 percent) {
  if (!train) return;
  train->speedSetting = percent;
  RecomputeRightOfWay(train);
}
