// The train movement's view of a train's path ring (shared by the claim, step
// and car code; not for other modules). Ring indexes are valid only between
// the oldest entry and the head; every helper refuses others.
#pragma once

#include "fvn_types.h"
#include "sim/train.h"
#include "world/route_search.h"
#include "world/world_pools.h"

struct MapCell;
struct TrackPiece;

struct RingEntry {
  i32 x, y, entry, exit;
  u16 flags;
};

inline i32 RingWrap(i32 i) { return ((i % 32) + 32) % 32; }
// The arrays of a train's ring holding entries, else null.
CellPathArrays* TrainRing(const Train* train);
// True when the index is one of the ring's entries.
bool IsRingIndex(const Train* train, i32 index);
// The oldest entry's index (-1 when empty).
i32 RingOldest(const Train* train);
// Entries from a to b walking forward (0 when a == b); -1 when b is not ahead of a within the ring.
i32 RingSpan(const Train* train, i32 a, i32 b);
bool ReadRingEntry(const Train* train, i32 index, RingEntry* out);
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
