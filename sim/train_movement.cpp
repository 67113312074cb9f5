// The train step: departure, the route ahead, the leg counters.
#include "sim/train_movement.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_ring.h"
#include "sim/train_schedule.h"
#include "sim/train_smoke.h"
#include "sim/train_speed.h"
#include "truncate.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/scenario_settings.h"
#include "world/track_pictures.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

#ifdef NDEBUG
i32 gCheckTrainsEveryStep = 0;
#else
i32 gCheckTrainsEveryStep = 1;
#endif
// Null by default, and AfterStep tests it before calling, so nobody has to install an observer.
void (*gTrainStepObserver)(Train* train, i32 trainId) = nullptr;

namespace {

enum : i32 {
  INCIDENT_RIGHT_OF_WAY = 20,
  // Bounds the foreignCompany and foreignCells slots that CountCell fills.
  MAX_FOREIGN_COMPANIES = 4,
};

bool IsIncident(const Train* t) { return t->brokenDown || t->wrecked || t->robbed; }

// Sides run 0 to 7 round the cell, so the opposite one is four further on: side 6 gives (6 + 4) &
// 7 = 2.
i32 Opposite(i32 side) { return (side + 4) & 7; }

// Changes sides and flags in place; the entry's cell and the ring's head and length stay as they
// were.
void WriteEntry(Train* train, i32 index, i32 entry, i32 exit, u16 flags) {
  CellPathStep& step = TrainRing(train)[index];
  step.entrySide = static_cast<u8>(entry);
  step.exitSide = static_cast<u8>(exit);
  step.flags = flags;
}

// Rewrites the head entry's sides (the route leaves it another way): its
// claim moves with it, and the cars in it take the new sides. When the head
// turns round in its cell the other cars would stand ahead of it, so they
// leave the track and follow anew behind it.
void RewriteHeadEntry(Train* train, i32 index, i32 entry, i32 exit) {
  RingEntry old;
  if (!ReadRingEntry(train, index, &old)) return;
  // RingSpan gives -1 when its second index lies behind its first, so both spans being 0 or more
  // puts the entry within claimRear..claimFront.
  const bool claimed = train->claimFront >= 0 && RingSpan(train, train->claimRear, index) >= 0 &&
                       RingSpan(train, index, train->claimFront) >= 0;
  // The new way through the cell is taken like a cell ahead: while another
  // train holds it in a conflicting way the train halts and waits.
  if (claimed && !train->halted) {
    const MapCell* cell = RingCell(old);
    if (!cell || IsCellBlockedForTrain(cell, train, entry, exit)) SetTrainMoveState(train, 1, 1, MOVE_BLOCKED);
  }
  // The release needs the old sides and so comes before the entry is overwritten; the claim below
  // uses the entry as read back.
  if (claimed) ReleaseRingCell(train, old);
  // The route now goes on through this cell, so the half cell flag is dropped while the lane and
  // destination bits stay.
  WriteEntry(train, index, entry, exit, static_cast<u16>(old.flags & ~RING_HALF_CELL));
  RingEntry now;
  ReadRingEntry(train, index, &now);
  if (claimed) ClaimRingCell(train, now);
  const TrainCar* head = GetTrainHead(train);
  // A changed entry side means the train turned round. With entry 0 and exit 4, a route leaving by
  // 2 keeps entry 0 and only bends; one leaving by 0 becomes entry 4, exit 0, and counts as
  // turned.
  const bool turned = now.entry != old.entry;
  for (i32 id : GetTrainCarIds(train)) {
    TrainCar* car = TrainCarAt(id);
    if (!car->onMap) continue;
    if (turned && car != head)
      TakeCarOffMap(car);
    else if (car->ringPos == index)
      FitCarToEntry(car, now);
  }
}

// Appends a found route (in travel order, its first step the start cell) to
// the train's ring: after a half cell its twin; a head entry the route leaves
// another way is rewritten. The number of entries appended.
i32 AppendRoute(Train* train, const CellPath& found, bool emptyRing) {
  const CellPathStep* f = GetCellPathSteps(&found);
  if (!f || found.length <= 0) return 0;
  // The oldest step of the found path, which is where the route starts: head 2 with 5 steps gives
  // -2, wrapped to 30, and at(k) then walks 30, 31, 0, 1, 2.
  const i32 first = RingWrap(found.head - found.length + 1) % found.capacity;
  auto at = [&](i32 k) { return (first + k) % found.capacity; };
  // Entries already in the ring are never overwritten: with 30 held, two more fit and the rest of
  // the route is left for a later search.
  i32 room = TRAIN_RING_CAPACITY - (emptyRing ? 0 : train->path.length);
  i32 appended = 0;
  i32 k = 0;
  if (!emptyRing) {
    const i32 h = train->path.head;
    RingEntry head{};
    ReadRingEntry(train, h, &head);
    const i32 leave = f[at(0)].exitSide & 7;
    // The head entry stops halfway through its cell, so the same cell is entered again from the
    // side opposite the way out: leaving by 2 gives a twin with entry 6. The twin keeps the
    // destination mark.
    if (head.flags & RING_HALF_CELL) {
      if (room <= 0) return 0;
      AppendCellPathStep(&train->path, head.x, head.y, Opposite(leave), leave,
                         static_cast<u16>(head.flags & RING_DESTINATION));
      --room;
      ++appended;
    } else if (leave != head.exit) {
      RewriteHeadEntry(train, h, leave == head.entry ? head.exit : head.entry, leave);
    }
    // The route's first step is the cell the head entry already covers, so copying starts at the
    // second.
    k = 1;
  }
  // Stops at the end of the route or when the ring is full. The search's lane bits are masked off,
  // so new entries start with lane 0.
  for (; k < found.length && room > 0; ++k, --room, ++appended) {
    const CellPathStep& s = f[at(k)];
    AppendCellPathStep(&train->path, s.x, s.y, s.entrySide, s.exitSide, static_cast<u16>(s.flags & ~RING_LANE_MASK));
  }
  return appended;
}

}  // namespace

void FitCarToEntry(TrainCar* car, const RingEntry& e) {
  if (car->entryDir == e.entry && car->exitDir == e.exit) return;
  // The car faces the other way when the new entry side is the one it was about to leave by.
  const bool reversed = e.entry == car->exitDir;
  const i32 length = EntryLength(e, car->lane, false);
  // Turning round mirrors the distance along the cell so the car stays where it stands: 20000 of
  // 65536 becomes 45536.
  const i32 progress = reversed ? car->cellLength - car->progress : car->progress;
  // Taken before the sides change, because NoteCarEntered is given the kind of track the car was
  // on until now.
  const i32 kindBefore = CarTrackKind(car);
  car->entryDir = static_cast<u8>(e.entry);
  car->exitDir = static_cast<u8>(e.exit);
  NoteCarEntered(car, kindBefore);
  car->cellLength = length;
  // The new way through may be shorter, so progress is held below its length; the inner max keeps
  // the range valid for a length of 0.
  car->progress = std::clamp(progress, 0, std::max(length - 1, 0));
}

// ---- The route ------------------------------------------------------------

i32 RecomputeRoute(Train* train) {
  if (!train || train->stopCount == 0) return 0;
  // A failed search is not repeated every step: noRoute holds it off until something sets replan.
  if (train->noRoute && !train->replan) return 0;
  TrainCar* head = GetTrainHead(train);
  if (!train->path.allocated && !InitCellPath(&train->path, TRAIN_RING_CAPACITY)) return 0;
  if (!TrainRing(train)) return 0;
  const bool emptyRing = train->path.length <= 0;
  i32 sx, sy, startSide = -1;
  if (!emptyRing) {
    RingEntry h{};
    ReadRingEntry(train, train->path.head, &h);
    sx = h.x;
    sy = h.y;
    // The search continues from the ring's newest entry, entered by this side; with an empty ring
    // it starts at the head car's cell with side -1.
    startSide = h.entry;
  } else {
    if (!head) return 0;
    sx = head->cellX;
    sy = head->cellY;
  }
  const i32 model = GetTrainEngineModel(train);
  const bool electric = model >= 0 && gEngineModels[model].powerKind == POWER_ELECTRIC;
  // Each round either returns or moves on to the next stop, so stops that all lie in the start
  // cell end the loop after stopCount + 1 rounds.
  for (i32 tries = 0; tries <= train->stopCount; ++tries) {
    const TrainStop* stop = GetTrainStop(train, train->currentStop);
    if (!stop) return 0;
    i32 gx, gy;
    GetStopCell(*stop, &gx, &gy);
    if (gx == sx && gy == sy) {
      // The id is saved first because the train is looked up afresh after SetCurrentStop and may
      // be gone.
      const i32 id = train->id;
      SetCurrentStop(train, train->currentStop + 1, 0);
      train = TrainAt(id);
      if (!train || !TrainRing(train)) return 0;
      continue;
    }
    CellPath found;
    memset(&found, 0, sizeof found);
    if (!InitCellPath(&found, TRAIN_RING_CAPACITY)) return 0;
    i32 cells = 0;
    const i32 ok = FindRoute(sx, sy, gx, gy, &found, TRAIN_RING_CAPACITY, 0, 0, &cells, startSide, -1, train->company,
                             nullptr, nullptr, 0, nullptr, electric ? 1 : 0,
                             (train->flags & TRAIN_FLAG_SPECIAL_CARGO) ? 1 : 0, nullptr);
    // Both flags change together: the train is marked as without a route and the request to plan
    // again is used up, which closes the test at the top until the next request.
    if (!ok || found.length <= 0) {
      FreeCellPath(&found);
      train->noRoute = 1;
      train->replan = 0;
      return 0;
    }
    if (emptyRing) {
      train->path.head = -1;
      train->path.length = 0;
    }
    const i32 appended = AppendRoute(train, found, emptyRing);
    FreeCellPath(&found);
    if (emptyRing && head && head->onMap) {
      // The head stands in the route's first cell; the others follow anew.
      head->ringPos = static_cast<i16>(RingOldest(train));
      for (i32 id : GetTrainCarIds(train))
        if (id != head->id && TrainCarAt(id)->onMap) TakeCarOffMap(TrainCarAt(id));
    }
    // Cells already run on this leg plus those of the new route: 12 run and 30 to go make 42.
    train->expectedCells = static_cast<i16>(train->cellsSinceStop + cells);
    train->noRoute = 0;
    train->replan = 0;
    return appended > 0 ? cells : 0;
  }
  return 0;
}

bool EnsurePath(TrainCar* car) {
  Train* train = car ? TrainAt(car->train) : nullptr;
  if (!train) return false;
  // Only a car in the newest entry has nothing ahead of it; for the others the next entry already
  // exists.
  if (TrainRing(train) && train->path.length > 0 && car->ringPos != train->path.head) return true;
  return RecomputeRoute(train) != 0;
}

// ---- Counters -------------------------------------------------------------

void CountCell(Train* train, i32 x, i32 y) {
  // Being told of the same cell twice in a row counts once, so traffic and leg counters do not
  // grow for a train that stays put.
  if (!train || (x == train->lastCellX && y == train->lastCellY)) return;
  train->lastCellX = static_cast<i16>(x);
  train->lastCellY = static_cast<i16>(y);
  ++train->cellsSinceStop;
  ++train->incidentCells;
  TrackPiece* piece = IsCellOnMap(x, y) ? GetCellTrackPiece(GetMapCell(x, y)) : nullptr;
  if (piece) {
    const u32 weight = static_cast<u32>(train->totalWeight);
    piece->lifetimeTraffic += weight;
    piece->trafficThisYear += weight;
    if (!(piece->flags & TRACK_TRAVELLED)) {
      piece->flags |= TRACK_TRAVELLED;
      if (gScenarioSettings.travelledTrackRule) RebuildTrackDecorations(x - 1, y - 1, x + 1, y + 1, 0);
    }
  }
  RecomputeRightOfWay(train);
  // The piece is fetched anew instead of carrying the pointer across the calls above.
  piece = IsCellOnMap(x, y) ? GetCellTrackPiece(GetMapCell(x, y)) : nullptr;
  if (piece) {
    const i32 owner = piece->owner;
    bool listed = owner == train->company;
    if (listed) {
      ++train->ownTrackCells;
    } else {
      const i32 n = std::min<i32>(i32{train->foreignCount}, MAX_FOREIGN_COMPANIES);
      for (i32 i = 0; i < n && !listed; ++i) {
        if (train->foreignCompany[i] != owner) continue;
        ++train->foreignCells[i];
        listed = true;
      }
      // Companies are listed in the order they are met. Once four are listed, cells of a fifth go
      // to ownTrackCells, so each counted cell with track lands in exactly one counter.
      if (!listed && n < MAX_FOREIGN_COMPANIES) {
        train->foreignCompany[n] = static_cast<u16>(owner);
        train->foreignCells[n] = 1;
        train->foreignCount = static_cast<u8>(n + 1);
      } else if (!listed) {
        ++train->ownTrackCells;
      }
    }
  }
  // Must follow RecomputeRightOfWay, which would otherwise replace the incident's value with the
  // ordinary one.
  if (IsIncident(train)) SetRightOfWay(train, INCIDENT_RIGHT_OF_WAY);
  ++train->cellsThisMonth;
}

void ResetLegCounters(Train* train) {
  if (!train) return;
  train->cellsSinceStop = 0;
  train->ownTrackCells = 0;
  // The foreignCells slots need no clearing: with the count at 0 they are unused, and CountCell
  // starts a new slot at 1.
  train->foreignCount = 0;
  // Makes CountCell accept the cell the head already stands in, so a train on the map begins its
  // leg with cellsSinceStop at 1.
  train->lastCellX = -1;
  const TrainCar* head = GetTrainHead(train);
  if (train->onMap && head && head->onMap) CountCell(train, head->cellX, head->cellY);
}

// ---- On and off the track -------------------------------------------------

void RemoveTrainFromTrack(Train* train) {
  if (!train) return;
  for (i32 id : GetTrainCarIds(train)) TakeCarOffMap(TrainCarAt(id));
  ClaimPathRange(train, -1, -1);
  // With onMap at 0 and at least one stop, the next StepTrain rebuilds the consist and places the
  // head again.
  train->onMap = 0;
}

void PlaceTrainOnTrack(Train* train, i32 x, i32 y, i32 ringIndex) {
  if (TrainCar* head = GetTrainHead(train)) PlaceTrainCars(head, x, y, ringIndex);
}

Station* StationAtHead(const Train* train) {
  const TrainCar* head = GetTrainHead(train);
  if (!train || !train->onMap || !head || !head->onMap) return nullptr;
  return FindStationAtCell(head->cellX, head->cellY);
}

// ---- Departure and the step -----------------------------------------------

bool TryDepart(Train* train) {
  if (!train) return false;
  if ((train->moveState == MOVE_NO_ROUTE && train->noRoute) || train->runMode == 0 || train->stopCount == 0)
    return false;
  bool blocked = IsClaimedPathHeld(train);
  // A train waiting for track also needs the entry just past its claims to be free, unless its
  // claims already reach the newest entry.
  if (!blocked && train->waitingForTrack && train->claimFront != train->path.head) {
    RingEntry next;
    const MapCell* cell = nullptr;
    if (ReadRingEntry(train, RingWrap(train->claimFront + 1), &next) && (cell = RingCell(next)))
      blocked = IsCellBlockedForTrain(cell, train, next.entry, next.exit);
  }
  if (blocked) {
    train->moveState = MOVE_BLOCKED;
    return false;
  }
  SetTrainMoveState(train, 0, 0, MOVE_RUNNING);
  // SetTrainMoveState may restore a kept state instead of running, and then the train has not
  // departed.
  if (train->moveState != MOVE_RUNNING) return false;
  // Tries one whole 16.16 unit (65536). The distance is ignored; what counts is whether the train
  // is halted afterwards.
  if (TrainCar* head = GetTrainHead(train)) TryMoveHead(head, 1 << 16, nullptr);
  return !train->halted;
}

namespace {

void StepTrainOnce(Train* train, i32 minutes, i32 updateSpeed);

// ---- The step's kept car ids ------------------------------------------------

bool SameCars(const KeptCars& a, const KeptCars& b) {
  // Compares only the first count ids, as the slots beyond them are never set.
  return a.count == b.count && a.steam == b.steam &&
         std::equal(a.ids, a.ids + a.count, b.ids);
}

}  // namespace

// Indexed directly by train id, so slot 0 stays unused. Growing the list can move its entries,
// which ends pointers handed out earlier.
std::vector<KeptCars> gKeptCars;

const KeptCars* KeepStepCars(const Train* train) {
  KeptCars* entry = KeptEntryOf(gKeptCars, train->id);
  if (!entry) return nullptr;
  KeptCars& kept = *entry;
  const bool stands = KeptCarsStand(kept, train);
  if (stands && !gCheckTrainsEveryStep) return &kept;
  KeptCars walked;
  const TrainCarIds ids = GetTrainCarIds(train);
  // Too many cars for the fixed array: the entry is marked as not kept so no older list is
  // answered, and callers walk the chain themselves.
  if (ids.size() > KEPT_CARS) {
    kept.kept = false;
    return nullptr;
  }
  for (i32 carId : ids) {
    // The bit is set before count advances, so bit k matches ids[k]: engines first and third in
    // the train give binary 101.
    if (IsSteamEngineCarType(TrainCarAt(carId)->carType)) walked.steam |= 1u << walked.count;
    walked.ids[walked.count++] = carId;
  }
  // Checked builds walk anyway and count a kept list the walk denies.
  if (stands && !SameCars(kept, walked)) ++gKeptAnswerMisses;
  walked.kept = true;
  walked.serial = gTrainCarChainSerial;
  walked.firstCar = train->firstCar;
  kept = walked;
  return &kept;
}

namespace {

// The checks after a step; faults are written once, when they first appear.
void AfterStep(i32 id) {
  if (gTrainStepObserver) gTrainStepObserver(TrainAt(id), id);
  if (!gCheckTrainsEveryStep) return;
  static bool reported = false;
  const std::vector<std::string> faults = CheckTrainTrack();
  if (faults.empty() || reported) return;
  reported = true;
  for (const std::string& fault : faults) fprintf(stderr, "train check after train %d: %s\n", id, fault.c_str());
}

}  // namespace

void StepTrain(Train* train, i32 minutes, i32 updateSpeed) {
  if (!train) return;
  // Read before the step, which may delete the train; AfterStep then works from the id alone.
  const i32 id = train->id;
  StepTrainOnce(train, minutes, updateSpeed);
  AfterStep(id);
}

namespace {

void StepTrainOnce(Train* train, i32 minutes, i32 updateSpeed) {
  const i32 id = train->id;
  const i32 now = gGameState.Minute;
  if (train->wrecked && train->incidentEnd <= now) {
    RemoveTrain(id);
    return;
  }
  // A train off the map spends this step being rebuilt and placed at its current stop; it moves
  // from the next step on.
  if (!train->onMap) {
    if (train->stopCount >= 1) {
      RebuildConsist(train);
      if ((train = TrainAt(id)) == nullptr) return;
      if (TrainCar* head = GetTrainHead(train)) PlaceTrainCars(head, -1, -1, -1);
      CheckElectricPower(train);
    }
  } else {
    if (updateSpeed) UpdateTrainSpeed(train, now);
    if ((train = TrainAt(id)) == nullptr) return;
    bool move = true;
    if (train->halted) {
      // A halted train still serving a wait does not try to start. One that does start moves in
      // this same step.
      move = train->waitUntil == 0 && TryDepart(train);
    } else if (train->runMode == 0) {
      SetTrainMoveState(train, 1, 0, MOVE_STOPPED);
      move = false;
    }
    // Requiring minutes above 0 also protects the division for stepRate below.
    TrainCar* head = move && minutes > 0 ? GetTrainHead(train) : nullptr;
    if (head) {
      const f32 distance = static_cast<f32>(static_cast<f64>(train->speed) / 1600 * minutes);
      // Fractions are dropped twice: speed 4000 over 3 minutes is 7.5, so d is 7 and stepRate 7 /
      // 3 becomes 2.
      const i32 d = TruncateToI32(distance);
      train->stepRate = TruncateToI32(static_cast<f64>(d) / minutes);
      train->stepMinute = now - minutes;
      i32 carDistance = TryMoveHead(head, d, nullptr);
      bool first = true;
      auto move = [&](i32 carId) {
        const i32 moved = MoveCar(TrainCarAt(carId), carDistance);
        // The head goes first and what it really moved sets the distance for the cars behind, so
        // they do not run up on a head that fell short of the trial.
        if (first && moved != carDistance) carDistance = moved;
        first = false;
      };
      // A copy: moving may change the chain and the kept ids with it.
      if (const KeptCars* kept = StepCars(train)) {
        i32 ids[KEPT_CARS];
        const i32 count = kept->count;
        std::copy(kept->ids, kept->ids + count, ids);
        for (i32 k = 0; k < count; ++k) move(ids[k]);
      } else {
        for (i32 carId : GetTrainCarIds(train)) move(carId);
      }
      if ((train = TrainAt(id)) == nullptr) return;
      // Comes after the cars have moved, since the rear of the claims follows from where the last
      // car now stands.
      UpdateClaims(train);
      if (train->speed > 0 && !train->halted) CheckTrainIncidents(train);
      if ((train = TrainAt(id)) == nullptr) return;
    }
  }
  // Time smoke comes from a train in trouble or from steam engines.
  const bool trouble = train->brokenDown || train->wrecked;
  // Asked for again because the moves and incidents above may have changed the chain. In trouble
  // every car on the map smokes, so the steam list is not used.
  const KeptCars* kept = trouble ? nullptr : StepCars(train);
  if (kept) {
    // Clears the lowest set bit each round: binary 101 visits car 0, then car 2.
    for (u32 steam = kept->steam; steam != 0; steam &= steam - 1) {
      TrainCar* car = TrainCarAt(kept->ids[std::countr_zero(steam)]);
      if (car->onMap) EmitTimedSmokeOf(train, car);
    }
  } else {
    for (TrainCar* car : TrainCars(train))
      if (car->onMap && (trouble || IsSteamEngineCarType(car->carType))) EmitTimedSmokeOf(train, car);
  }
  // stepMinute holds the step's starting minute only while the step runs.
  train->stepMinute = 0;
  if (gValidateAllTrainsRequests) ValidateAllTrainSchedules();
}

}  // namespace
