// The train movement's view of a train's path ring (shared by the claim, step
// and car code; not for other modules). Ring indexes are valid only between
// the oldest entry and the head; every helper refuses others.
#pragma once

#include <vector>

#include "fvn_types.h"
#include "sim/train.h"
#include "sim/train_movement.h"
#include "world/route_search.h"
#include "world/world_pools.h"

struct MapCell;
struct TrackPiece;

struct RingEntry {
  i32 x, y, entry, exit;
  u16 flags;
};

// The ring's entries: i mod their number (a power of two), also for negative i.
static_assert((TRAIN_RING_CAPACITY & (TRAIN_RING_CAPACITY - 1)) == 0);
inline i32 RingWrap(i32 i) { return i & (TRAIN_RING_CAPACITY - 1); }
// The step reads one train's ring many times over: its steps are kept
// until another train is asked for or any path's steps change.
struct TrainRingCache {
  const Train* train = nullptr;
  i32 id = 0;
  u32 serial = 0;
  CellPathStep* steps = nullptr;
};
extern TrainRingCache gTrainRingCache;
CellPathStep* LookUpTrainRing(const Train* train);

// The steps of a train's ring holding entries, else null.
inline CellPathStep* TrainRing(const Train* train) {
  if (!train || !train->path.allocated || train->path.capacity != TRAIN_RING_CAPACITY) return nullptr;
  const TrainRingCache& c = gTrainRingCache;
  if (train != c.train || train->id != c.id || gCellPathStepsSerial != c.serial) return LookUpTrainRing(train);
  return c.steps;
}
// IsRingIndex for a train whose ring is known to be held.
inline bool IsHeldRingIndex(const Train* train, i32 index) {
  if (index < 0 || index >= TRAIN_RING_CAPACITY) return false;
  const i32 length = train->path.length;
  if (length <= 0 || length > TRAIN_RING_CAPACITY || train->path.head < 0) return false;
  return RingWrap(index - RingWrap(train->path.head - length + 1)) < length;
}
// True when the index is one of the ring's entries.
inline bool IsRingIndex(const Train* train, i32 index) {
  return index >= 0 && index < TRAIN_RING_CAPACITY && TrainRing(train) && IsHeldRingIndex(train, index);
}
// The oldest entry's index (-1 when empty).
inline i32 RingOldest(const Train* train) {
  if (!TrainRing(train) || train->path.length <= 0) return -1;
  return RingWrap(train->path.head - train->path.length + 1);
}
// Entries from a to b walking forward (0 when a == b); -1 when b is not ahead of a within the ring.
inline i32 RingSpan(const Train* train, i32 a, i32 b) {
  if (!TrainRing(train) || !IsHeldRingIndex(train, a) || !IsHeldRingIndex(train, b)) return -1;
  const i32 oldest = RingWrap(train->path.head - train->path.length + 1);
  const i32 pa = RingWrap(a - oldest), pb = RingWrap(b - oldest);
  return pb >= pa ? pb - pa : -1;
}
inline bool ReadRingEntry(const Train* train, i32 index, RingEntry* out) {
  const CellPathStep* ring = TrainRing(train);
  if (!ring || !IsHeldRingIndex(train, index)) return false;
  const CellPathStep& s = ring[index];
  *out = {s.x, s.y, s.entrySide & 7, s.exitSide & 7, s.flags};
  return true;
}
// The cell and piece of an entry (null when off the map or without a piece).
MapCell* RingCell(const RingEntry& e);
TrackPiece* RingPiece(const RingEntry& e);
// The lane of double track for a train entering from side e; 0 on single track.
i32 LaneFor(const TrackPiece* piece, i32 entry);
// The track length (16.16) of a car's entry, halved for a half cell entered from another cell.
i32 EntryLength(const RingEntry& e, i32 lane, bool halved);
// Claims or releases one ring entry for the train; false when it cannot be claimed.
bool ClaimRingCell(Train* train, const RingEntry& e);
void ReleaseRingCell(Train* train, const RingEntry& e);
// The car in a ring entry whose sides were rewritten takes the new sides
// (turned round in place when the entry now runs the other way).
void FitCarToEntry(TrainCar* car, const RingEntry& e);
// The ring index under the car's rear end (half its length behind its
// centre), walking back at most to the oldest entry.
i32 RingIndexUnderRear(const Train* train, const TrainCar* car);
// Car helpers.
TrainCar* CarInFront(const TrainCar* car);
i32 HalfLength(const TrainCar* car);  // 16.16
bool IsHeadCar(const TrainCar* car);

// The train's cars from the head, each read along its link as the walk
// comes to it (bounded as GetTrainCarIds is): for walks that leave the chain
// alone, with no ids to copy.
class TrainCarWalk {
 public:
  class Iterator {
   public:
    Iterator(TrainCar* car, u32 left) : car_(car), left_(left) {}
    TrainCar* operator*() const { return car_; }
    Iterator& operator++() {
      car_ = --left_ > 0 ? TrainCarAt(car_->nextCar) : nullptr;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return car_ != other.car_; }

   private:
    TrainCar* car_;
    u32 left_;
  };
  explicit TrainCarWalk(const Train* train)
      : first_(train && gTrainCarPool ? TrainCarAt(train->firstCar) : nullptr),
        limit_(gTrainCarPool ? gTrainCarPool->GetCapacity() : 0) {}
  Iterator begin() const { return Iterator(limit_ > 0 ? first_ : nullptr, limit_); }
  Iterator end() const { return Iterator(nullptr, 0); }

 private:
  TrainCar* first_;
  u32 limit_;
};
inline TrainCarWalk TrainCars(const Train* train) { return TrainCarWalk(train); }

// The step walks a train's cars several times (moving them, the claims'
// rear, time smoke, which only steam engines make outside trouble), and the
// chain seldom changes: its ids, and which of them are steam engines, are
// kept per train while gTrainCarChainSerial stands.
enum : i32 { KEPT_CARS = 16 };
struct KeptCars {
  bool kept = false;
  u32 serial = 0;
  i32 firstCar = 0;
  i32 count = 0;
  u32 steam = 0;  // bit k: the k-th car is a steam engine
  i32 ids[KEPT_CARS];
};
// The kept lists by train id; only StepCars and KeepStepCars touch them.
extern std::vector<KeptCars> gKeptCars;
// A kept list stands while no chain changed and the train's first car is the same.
inline bool KeptCarsStand(const KeptCars& kept, const Train* train) {
  return kept.kept && kept.serial == gTrainCarChainSerial && kept.firstCar == train->firstCar;
}
// StepCars when no kept list serves (and always in checked builds): walks
// the chain, keeps what it found and answers with it.
const KeptCars* KeepStepCars(const Train* train);
// The train's car ids as GetTrainCarIds walks them, from the head; null for
// a chain too long to keep. Valid until a chain changes. Asked several times
// every step: a list that stands is answered here, without a call.
inline const KeptCars* StepCars(const Train* train) {
  const i32 id = train->id;
  if (!gCheckTrainsEveryStep && id > 0 && static_cast<size_t>(id) < gKeptCars.size()) {
    const KeptCars& kept = gKeptCars[static_cast<size_t>(id)];
    if (KeptCarsStand(kept, train)) return &kept;
  }
  return KeepStepCars(train);
}
