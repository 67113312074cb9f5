// Trains on the track of a small real world: placing, stepping, reversing at
// termini, claims and the right of way, checked after every step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/random.h"
#include "sim/availability.h"
#include "sim/cargo_load.h"
#include "sim/cargo_types.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/track_occupant.h"
#include "sim/train.h"
#include "sim/train_loading.h"
#include "sim/train_movement.h"
#include "sim/train_ring.h"
#include "sim/train_schedule.h"
#include "sim/train_smoke.h"
#include "sim/train_speed.h"
#include "small_world.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr i32 kEast = 2, kWest = 6, kSouth = 4;
constexpr i32 kUnit = 65536;

std::string Faults() {
  std::string text;
  for (const std::string& f : CheckTrainTrack()) text += f + "\n";
  return text;
}

class TrainMovement : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    world = BuildSmallWorld({.width = 40, .height = 24, .companies = 5, .trainsPerCompany = 0, .trackPieces = 0});
    company = world.companies[0];
    for (i32 c : world.companies) GetCompany(c)->trainRightsEverywhere = 1;
    const i32 everywhere[4] = {0, 0, 39, 23};  // track may lie up to the map's edge
    memcpy(&gGameState.TrackRect, everywhere, sizeof everywhere);
  }
  void TearDown() override {
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
  }
  // Track between neighbouring cells along a row or column, both ends joined.
  void Join(i32 x, i32 y, i32 d, i32 owner = 0, bool doubled = false) {
    AddSide(x, y, d, owner, doubled);
    AddSide(x + gDirDX[d], y + gDirDY[d], (d + 4) & 7, owner, doubled);
  }
  void AddSide(i32 x, i32 y, i32 d, i32 owner, bool doubled) {
    MapCell* cell = GetMapCell(x, y);
    AddTrackToCell(cell, 1 << d, 0, 0, owner ? owner : company, 1);
    if (doubled) SetTrackDouble(cell, 1);
  }
  void Line(i32 x0, i32 x1, i32 y, bool doubled = false) {
    for (i32 x = x0; x < x1; ++x) Join(x, y, kEast, 0, doubled);
  }
  i32 AddStation(i32 x, i32 y, i32 improvements = 0) {
    const i32 id = gStationPool->Add(nullptr);
    Station* s = GetStation(id);
    s->id = id;
    s->x = x;
    s->y = y;
    s->entranceX = x;  // the track, the node and the stop are at the entrance
    s->entranceY = y;
    s->owner = company;
    s->improvements = improvements;
    MapCell* cell = GetMapCell(x, y);
    AddCellObject(cell, CELL_OBJECT_STATION, static_cast<u32>(id));
    cell->flags |= CELL_STATION;
    return id;
  }
  // A train of the model with stops at the stations, placed at the first.
  i32 AddTrain(i32 model, const std::vector<i32>& stations, i32 owner = 0) {
    const i32 id = BuyTrain(model, 0, owner ? owner : company);
    Train* t = GetTrain(id);
    for (size_t k = 0; k < stations.size(); ++k) InsertStop(t, static_cast<i32>(k), nullptr, stations[k], 0, 0, 0);
    t->placeRequested = 1;
    return id;
  }
  // Steps every train (or only those listed) by `minutes`, checking the
  // track after each train.
  void Step(i32 minutes, std::vector<i32> ids = {}) {
    gGameState.Minute += minutes;
    if (ids.empty())
      for (i32 n = 0; Train* t = GetTrainByIndex(n); ++n) ids.push_back(static_cast<i32>(t->id));
    for (i32 id : ids) {
      if (Train* t = GetTrain(id)) StepTrain(t, minutes, 1);
      const std::string faults = Faults();
      ASSERT_EQ(faults, "") << "after stepping train " << id << " at minute " << gGameState.Minute;
    }
  }
  static TrainCar* Head(i32 train) { return GetTrainHead(GetTrain(train)); }
  static TrainCar* Car(i32 train, i32 n) { return GetTrainCar(GetTrainCarIds(GetTrain(train))[n]); }
  SmallWorld world;
  i32 company = 0;
};

TEST_F(TrainMovement, PlacedTrainStandsInTheMiddleOfItsStopWithItsTenderBehind) {
  Line(2, 12, 5);
  const i32 a = AddStation(3, 5), b = AddStation(10, 5);
  const i32 id = AddTrain(0, {a, b});
  Step(1);
  const TrainCar* head = Head(id);
  ASSERT_TRUE(head->onMap);
  EXPECT_EQ(head->cellX, 3);
  EXPECT_EQ(head->cellY, 5);
  EXPECT_EQ(head->progress, head->cellLength / 2);
  EXPECT_EQ(head->cellLength, 64 * kUnit);
  EXPECT_EQ(GetTrain(id)->currentStop, 0);
  Step(1);
  const TrainCar* tender = Car(id, 1);
  ASSERT_TRUE(tender->onMap);
  EXPECT_EQ(tender->cellX, head->cellX);
  // Model 0: engine 22 long, tender 14: centres 18 apart.
  EXPECT_EQ(head->progress - tender->progress, 18 * kUnit);
  EXPECT_TRUE(HasCellObject(GetMapCell(3, 5), CELL_OBJECT_CAR, static_cast<u32>(tender->id)));
}

// The steam engine puffs every 6.0 sub-units of track on the way, at the
// minute of the step it reaches each point; the rest of the spacing carries over.
TEST_F(TrainMovement, ADayAtFullSpeedMovesThirteenAndAHalfSubUnitsAndPuffsTwice) {
  Line(2, 30, 5);
  const i32 a = AddStation(3, 5), b = AddStation(28, 5);
  const i32 id = AddTrain(0, {a, b});
  for (i32 k = 0; k < 4; ++k) Step(1);
  Train* t = GetTrain(id);
  ASSERT_FALSE(t->halted);
  TrainCar* head = Head(id);
  TrainCar* tender = Car(id, 1);
  t->speed = 983040;
  head->smokeDistance = tender->smokeDistance = 6 * kUnit;
  const i32 cell = head->cellX, before = head->progress;
  StepTrain(t, 1440, 0);
  const i32 moved = head->cellX == cell ? head->progress - before : head->progress + head->cellLength - before;
  EXPECT_EQ(moved, 27 * kUnit / 2);
  EXPECT_EQ(head->smokeDistance, 9 * kUnit / 2);  // puffs at 6 and 12, 4.5 to the next
  // 614 sub-units a minute: each 6.0 takes 640 minutes of the step.
  EXPECT_EQ(head->lastSmokeMinute, gGameState.Minute - 1440 + 2 * 640);
  EXPECT_EQ(tender->smokeDistance, 6 * kUnit);  // a tender does not smoke
  EXPECT_EQ(Faults(), "");
}

TEST_F(TrainMovement, ShuttleReversesAtBothTerminiAndKeepsAShortTrail) {
  Line(2, 14, 5);
  const i32 a = AddStation(2, 5), b = AddStation(13, 5);
  const i32 id = AddTrain(0, {a, b});
  i32 visits[2] = {0, 0};
  i32 lastSeen = -1;
  f32 wear = 100, water = 100;
  i32 lastCell = -1, wearChecks = 0;
  for (i32 step = 0; step < 3000 && (visits[0] < 3 || visits[1] < 3); ++step) {
    Step(360);
    if (HasFatalFailure()) return;
    Train* t = GetTrain(id);
    const TrainCar* head = Head(id);
    const TrainCar* last = GetTrainCar(t->lastCar);
    if (last->onMap) {
      EXPECT_LE(RingSpan(t, RingOldest(t), last->ringPos), 8);
    }
    for (i32 s = 0; s < 2; ++s) {
      const Station* st = GetStation(s == 0 ? a : b);
      if (head->cellX == st->x && head->cellY == st->y && head->progress == head->cellLength && head->arrivalDone &&
          lastSeen != s) {
        ++visits[s];
        lastSeen = s;
      }
    }
    // A cell entered (not a station cell, which may refill) uses 0.5 of wear.
    if (head->cellX != lastCell && lastCell != -1 && head->cellX != 2 && head->cellX != 13) {
      const i32 cells = std::abs(head->cellX - lastCell);
      EXPECT_NEAR(wear - t->wearSupply, 0.5 * cells, 1e-4);
      EXPECT_NEAR(water - t->waterSupply, 1.2 * cells, 1e-4);
      EXPECT_EQ(t->gradeSupply, 100.0f);  // flat: |grade| x 140 is 0
      ++wearChecks;
    }
    lastCell = head->cellX;
    wear = t->wearSupply;
    water = t->waterSupply;
  }
  EXPECT_GE(visits[0], 3);
  EXPECT_GE(visits[1], 3);
  EXPECT_GT(wearChecks, 10);
}

// Placed facing east, the train's first leg runs west: the head turns round in
// its cell, and its cars must still follow behind it all the way to the stop.
TEST_F(TrainMovement, ATrainThatSetsOffTheOtherWayKeepsItsCarsBehindAndArrives) {
  Line(2, 30, 5);
  const i32 a = AddStation(20, 5), b = AddStation(6, 5);
  const i32 id = AddTrain(0, {a, b});
  bool arrived = false;
  for (i32 step = 0; step < 3000 && !arrived; ++step) {
    Step(360);
    if (HasFatalFailure()) return;
    Train* t = GetTrain(id);
    const TrainCar* head = Head(id);
    for (i32 carId : GetTrainCarIds(t)) {
      const TrainCar* car = GetTrainCar(carId);
      if (car == head || !car->onMap) continue;
      ASSERT_GE(RingSpan(t, car->ringPos, head->ringPos), 0) << "car " << carId << " runs ahead of the head";
    }
    arrived = head->cellX == 6 && head->cellY == 5 && head->arrivalDone;
  }
  EXPECT_TRUE(arrived);
  EXPECT_EQ(GetTrain(id)->lastStation, b);
}

TEST_F(TrainMovement, StationImprovementsRefillSupplies) {
  Line(2, 14, 5);
  const i32 a = AddStation(2, 5), b = AddStation(13, 5, (1 << 10) | (1 << 11) | (1 << 21));
  const i32 id = AddTrain(0, {a, b});
  for (i32 step = 0; step < 2000; ++step) {
    Step(120);
    if (HasFatalFailure()) return;
    const TrainCar* head = Head(id);
    if (head->cellX == 13) break;
  }
  const Train* t = GetTrain(id);
  EXPECT_EQ(Head(id)->cellX, 13);
  EXPECT_EQ(t->wearSupply, 100.0f);
  EXPECT_EQ(t->waterSupply, 100.0f);
  EXPECT_EQ(t->gradeSupply, 100.0f);
}

TEST_F(TrainMovement, TheTrialMoveLeavesNoTrace) {
  // On single and on double track (whose lanes the trial writes ahead), at
  // every step of a run out and back, so that the ring's slots wrap round.
  for (const bool doubled : {false, true}) {
    SCOPED_TRACE(doubled ? "double track" : "single track");
    Line(2, 20, 5, doubled);
    const i32 a = AddStation(2, 5), b = AddStation(19, 5);
    const i32 id = AddTrain(0, {a, b});
    for (i32 step = 0; step < 400 && Head(id)->cellX < 8; ++step) Step(720);
    i32 trials = 0, wrapped = 0;
    for (i32 step = 0; step < 3000 && wrapped < 20; ++step) {
      Step(240, {id});
      Train* t = GetTrain(id);
      TrainCar* head = Head(id);
      if (!head->onMap || !TrainRing(t)) continue;
      auto snapshot = [&] {
        std::vector<u8> bytes(reinterpret_cast<const u8*>(head), reinterpret_cast<const u8*>(head) + sizeof *head);
        const CellPathStep* r = TrainRing(t);
        for (i32 i = 0; i < 32; ++i) {
          for (u32 v : {u32(r[i].x), u32(r[i].y), u32(r[i].entrySide), u32(r[i].exitSide), u32(r[i].flags)})
            bytes.push_back(static_cast<u8>(v)), bytes.push_back(static_cast<u8>(v >> 8));
        }
        const u8* path = reinterpret_cast<const u8*>(&t->path);
        bytes.insert(bytes.end(), path, path + sizeof t->path);
        for (u32 n = 1; n < gTrackOccupantPool->GetCapacity(); ++n) {
          const TrackOccupant* o = GetTrackOccupant(static_cast<int>(n));
          if (o) bytes.insert(bytes.end(), reinterpret_cast<const u8*>(o), reinterpret_cast<const u8*>(o) + sizeof *o);
        }
        for (u32 n = 1; n < gTrackPiecePool->GetCapacity(); ++n) {
          const TrackPiece* p = GetTrackPiece(static_cast<int>(n));
          if (p) bytes.insert(bytes.end(), reinterpret_cast<const u8*>(p), reinterpret_cast<const u8*>(p) + sizeof *p);
        }
        return bytes;
      };
      if (t->halted) continue;
      const i32 oldest = RingOldest(t);
      if (oldest > t->path.head) ++wrapped;
      // A trial within the cell ahead, and one several cells on.
      for (const i32 want : {40 * kUnit, 300 * kUnit}) {
        // Every entry holds a lane other than the one the trial works out, so
        // that a lane it writes and leaves shows; the true lanes come back after.
        u16 lanes[32];
        for (i32 i = 0; i < 32; ++i) lanes[i] = TrainRing(t)[i].flags;
        for (i32 i = 0; i < 32; ++i) {
          u16& f = TrainRing(t)[i].flags;
          const i32 lane = (f & RING_LANE_MASK) >> RING_LANE_SHIFT;
          f = static_cast<u16>((f & ~RING_LANE_MASK) | (((lane == 1 ? 2 : 1) << RING_LANE_SHIFT) & RING_LANE_MASK));
        }
        const std::vector<u8> before = snapshot();
        i32 reached = -1;
        const i32 allowed = TryMoveHead(head, want, &reached);
        const std::vector<u8> after = snapshot();
        for (i32 i = 0; i < 32; ++i) TrainRing(t)[i].flags = lanes[i];
        if (trials == 0) {
          EXPECT_EQ(allowed, want);  // a free line ahead
        }
        EXPECT_GE(allowed, 0);
        EXPECT_LE(allowed, want);
        EXPECT_TRUE(IsRingIndex(t, reached));
        ASSERT_EQ(after, before) << "step " << step << ", a trial of " << want / kUnit;
      }
      ++trials;
    }
    EXPECT_GT(trials, 50);
    EXPECT_GT(wrapped, 0) << "head at " << Head(id)->cellX << " ring head " << GetTrain(id)->path.head;
    TearDown();
    SetUp();
  }
}

TEST_F(TrainMovement, RightOfWay) {
  Line(2, 6, 5);
  const i32 a = AddStation(2, 5), b = AddStation(5, 5);
  Train* t = GetTrain(AddTrain(0, {a, b}));
  const struct {
    f32 setting;
    i32 mode;
    bool ownTrack;
    i32 priority;
  } cases[] = {
      {65, 3, true, 0}, {50, 2, true, 0}, {85, 2, true, 6}, {85, 2, false, 2},
      {85, 3, true, 7}, {66, 1, false, 1}, {85, 0, true, 4},
  };
  for (const auto& c : cases) {
    t->lastCellX = 3;
    t->lastCellY = 5;
    GetCellTrackPiece(GetMapCell(3, 5))->owner = static_cast<u8>(c.ownTrack ? company : world.companies[1]);
    t->runMode = static_cast<u8>(c.mode);
    SetSpeedSetting(t, c.setting);
    EXPECT_EQ(t->priority, c.priority) << c.setting << " " << c.mode << " " << c.ownTrack;
  }
  // During an incident the head's next cell makes it 20.
  t->brokenDown = 1;
  t->lastCellX = -1;
  CountCell(t, 4, 5);
  EXPECT_EQ(t->priority, 20);
}

TEST_F(TrainMovement, AHolderHaltsOnlyForAMuchStrongerMover) {
  Line(2, 6, 5);
  const i32 a = AddStation(2, 5), b = AddStation(5, 5);
  Train* mover = GetTrain(AddTrain(0, {a, b}));
  Train* holder = GetTrain(AddTrain(0, {b, a}));
  TrackPiece* piece = GetCellTrackPiece(GetMapCell(3, 5));
  const struct {
    i32 mover, holder;
    bool halts;
  } cases[] = {{1, 0, false}, {2, 0, true}, {2, 1, true}, {2, 2, false}, {6, 5, true}, {6, 6, false}, {20, 7, true}};
  for (const auto& c : cases) {
    holder->halted = 0;
    holder->moveState = 0;
    piece->holder[0] = static_cast<u16>(holder->id);
    piece->holderEntry[0] = kEast;
    piece->holderExit[0] = kWest;
    mover->priority = static_cast<u8>(c.mover);
    holder->priority = static_cast<u8>(c.holder);
    const bool blocked = IsCellBlockedForTrain(GetMapCell(3, 5), mover, kWest, kEast);
    EXPECT_EQ(blocked, !c.halts) << c.mover << " against " << c.holder;
    EXPECT_EQ(holder->halted != 0, c.halts) << c.mover << " against " << c.holder;
    if (c.halts) {
      EXPECT_EQ(holder->moveState, 1);
    }
  }
}

TEST_F(TrainMovement, TwoTrainsMeetingOnSingleTrack) {
  Line(2, 24, 5);
  const i32 a = AddStation(2, 5), b = AddStation(23, 5);
  const i32 strong = AddTrain(0, {a, b});
  const i32 weak = AddTrain(0, {b, a});
  SetTrainRunMode(GetTrain(strong), 3);
  bool weakWaited = false, strongWaited = false, passed = false;
  for (i32 step = 0; step < 3000 && !passed; ++step) {
    Step(60);
    if (HasFatalFailure()) return;
    const Train* s = GetTrain(strong);
    const Train* w = GetTrain(weak);
    weakWaited = weakWaited || (w->halted && w->moveState == 1);
    strongWaited = strongWaited || (s->halted && s->moveState == 1);
    passed = Head(strong)->cellX > Head(weak)->cellX + 1 && Head(weak)->cellX < 20 && Head(strong)->cellX > 4;
  }
  EXPECT_TRUE(passed);
  EXPECT_TRUE(weakWaited);
  EXPECT_FALSE(strongWaited);
}

TEST_F(TrainMovement, StopsAllInTheTrainsOwnCellNeedNoRoute) {
  Line(2, 8, 5);
  const i32 a = AddStation(3, 5);
  AddStation(7, 5);
  const i32 id = AddTrain(0, {a, a, a});
  for (i32 k = 0; k < 20; ++k) Step(120);
  const Train* t = GetTrain(id);
  EXPECT_EQ(t->noRoute, 0);
  EXPECT_EQ(Head(id)->cellX, 3);
  EXPECT_EQ(t->path.length, 1);
}

TEST_F(TrainMovement, AFifthForeignCompanyCountsAsOwnTrack) {
  Line(2, 10, 5);
  const i32 a = AddStation(2, 5), b = AddStation(9, 5);
  Train* t = GetTrain(AddTrain(0, {a, b}));
  ResetLegCounters(t);
  for (i32 k = 0; k < 5; ++k)
    GetCellTrackPiece(GetMapCell(3 + k, 5))->owner = static_cast<u8>(k < 4 ? world.companies[1 + k] : 99);
  GetCellTrackPiece(GetMapCell(8, 5))->owner = static_cast<u8>(world.companies[2]);
  for (i32 x = 3; x <= 8; ++x) CountCell(t, x, 5);
  CountCell(t, 8, 5);  // the same cell again counts nothing
  EXPECT_EQ(t->foreignCount, 4);
  EXPECT_EQ(t->ownTrackCells, 1);
  EXPECT_EQ(t->foreignCells[1], 2);
  EXPECT_EQ(t->cellsSinceStop, 6);
}

TEST_F(TrainMovement, BrakingForACurveIsEightTimesFaster) {
  // An L of track: the train stands on the bend.
  Line(2, 6, 5);
  Join(6, 5, kWest);
  Join(6, 5, kSouth);
  for (i32 y = 6; y < 10; ++y) Join(6, y, kSouth);
  const i32 a = AddStation(2, 5), b = AddStation(6, 9);
  const i32 id = AddTrain(0, {a, b});
  Step(1);
  Train* t = GetTrain(id);
  TrainCar* head = Head(id);
  bool slowed = false;
  const i32 straight = ComputeTrainTopSpeed(t, &slowed);
  EXPECT_FALSE(slowed);
  head->entryDir = kWest;
  head->exitDir = kSouth;
  NoteCarPlaced(head);
  const i32 curve = ComputeTrainTopSpeed(t, &slowed);
  EXPECT_TRUE(slowed);
  EXPECT_LT(curve, straight);
  t->halted = 0;
  // From twice the target, a fifth of the braking time closes a fifth of the
  // gap; on the curve that time is an eighth: 675 minutes against 5400.
  for (bool onCurve : {false, true}) {
    head->exitDir = onCurve ? kSouth : kEast;
    NoteCarPlaced(head);
    const i32 target = ComputeTrainTopSpeed(t, nullptr);
    t->speed = 2 * target;
    t->lastSpeedMinute = 1000;
    UpdateTrainSpeed(t, 1000 + (onCurve ? 675 : 5400));
    EXPECT_EQ(2 * target - t->speed, static_cast<i32>(target * 0.2)) << onCurve;
  }
}

// A car on a river crossing or a laid bridge span slows the whole train: the
// slowest kind among its cars (type 1 before a span before the others) counts.
TEST_F(TrainMovement, CrossingsAndBridgeSpansUnderAnyCarSlowTheTrain) {
  Line(2, 20, 5);
  const i32 a = AddStation(3, 5), b = AddStation(18, 5);
  const i32 id = AddTrain(0, {a, b});
  auto last = [&] {
    const TrainCar* car = Head(id);
    while (car->nextCar) car = GetTrainCar(car->nextCar);
    return car;
  };
  // Out on the line, with the last car in a cell of its own behind the head.
  for (i32 step = 0; step < 3000 && (!last()->onMap || last()->cellX == Head(id)->cellX || Head(id)->cellX < 8);
       ++step) {
    Step(60);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(last()->onMap);
  ASSERT_NE(last()->cellX, Head(id)->cellX);
  Train* t = GetTrain(id);
  bool slowed = true;
  const i32 plain = ComputeTrainTopSpeed(t, &slowed);
  ASSERT_FALSE(slowed);
  struct Case {
    const char* name;
    i32 headType, lastType;  // river crossing type under the car, -1 none
    bool headSpan, lastSpan;  // bridge cover over the car's cell
    u8 spanFlags;            // of the span's piece
    f64 factor;
  };
  const Case cases[] = {
      {"a crossing of type 1 under the last car", -1, 1, false, false, 0, 0.45},
      {"a crossing of type 3 under the head", 3, -1, false, false, 0, 0.7},
      {"crossings of types 2 and 4 do not slow", 2, 4, false, false, 0, 1.0},
      {"a laid span under the head", -1, -1, true, false, BRIDGE_LAID_SPAN, 0.7},
      {"a span not yet laid does not slow", -1, -1, false, true, 0, 1.0},
      {"type 1 counts before a span", -1, 1, true, false, BRIDGE_LAID_SPAN, 0.45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dress = [](const TrainCar* car, i32 type, bool span, u8 flags) {
      MapCell* cell = GetMapCell(car->cellX, car->cellY);
      TrackPiece* piece = GetCellTrackPiece(cell);
      ASSERT_NE(piece, nullptr);
      cell->ground = type >= 0 ? (cell->ground | GROUND_RIVER_CROSSING) : (cell->ground & ~GROUND_RIVER_CROSSING);
      cell->cover = span ? (cell->cover | COVER_BRIDGE) : (cell->cover & ~COVER_BRIDGE);
      piece->bridgeType = static_cast<u8>(type >= 0 ? type : 0);
      piece->bridgeFlags = span ? flags : 0;
      ++gCellShapeSerial;
    };
    dress(Head(id), c.headType, c.headSpan, c.spanFlags);
    dress(last(), c.lastType, c.lastSpan, c.spanFlags);
    const i32 speed = ComputeTrainTopSpeed(t, &slowed);
    EXPECT_EQ(speed, c.factor == 1.0 ? plain : static_cast<i32>(plain * c.factor));
    EXPECT_EQ(slowed, c.factor != 1.0);
    dress(Head(id), -1, false, 0);
    dress(last(), -1, false, 0);
  }
  EXPECT_EQ(ComputeTrainTopSpeed(t, nullptr), plain);
}

// Trains placed together at a station of double track, the first two leaving
// the other way: the head of each turns round in its cell, which takes a new
// way through it. While the first still stands in the cell on that way, the
// second must wait for it as it would to enter any cell, and the third,
// leaving the way it faces, still finds a holder slot free.
TEST_F(TrainMovement, AHeadTurningRoundInItsCellWaitsWhileAnotherHoldsThatWay) {
  Line(2, 20, 5, true);
  const i32 west = AddStation(3, 5), middle = AddStation(10, 5), east = AddStation(18, 5);
  const i32 first = AddTrain(0, {middle, west}), second = AddTrain(0, {middle, west});
  const i32 third = AddTrain(0, {middle, east});
  for (i32 step = 0; step < 3000 && Head(first)->exitDir != kWest; ++step) {
    Step(60);
    if (HasFatalFailure()) return;
  }
  ASSERT_EQ(Head(first)->exitDir, kWest);
  // The first stands in the cell, holding the way west, while the others start.
  for (i32 step = 0; step < 3000 && Head(third)->cellX == 10; ++step) {
    Step(60, {second, third});
    if (HasFatalFailure()) return;
  }
  ASSERT_EQ(Head(third)->cellX, 11);
  const Train* t = GetTrain(second);
  EXPECT_TRUE(t->halted && t->moveState == MOVE_BLOCKED && t->waitingForTrack);
  EXPECT_EQ(Head(second)->cellX, 10);
  EXPECT_EQ(Head(first)->cellX, 10);
  // Then all run on and reach their stations.
  i32 arrived = 0;
  for (i32 step = 0; step < 5000 && arrived != 7; ++step) {
    Step(60);
    if (HasFatalFailure()) return;
    const i32 ids[3] = {first, second, third};
    for (i32 k = 0; k < 3; ++k)
      if (GetTrain(ids[k])->lastStation == (k < 2 ? west : east)) arrived |= 1 << k;
  }
  EXPECT_EQ(arrived, 7);
}

// A network with double track, a junction, a loop and termini: random
// schedules, random speeds; the checker after every step.
TEST_F(TrainMovement, RandomRunsKeepTheChecksGreen) {
  // Main line y = 5 from 4 to 34, double from 10 to 26; two branches leave
  // it by 45-degree bends to termini in the south, the first double track.
  Line(4, 10, 5);
  Line(10, 26, 5, true);
  Line(26, 34, 5);
  Join(14, 5, 3, 0, true);
  Join(15, 6, 3, 0, true);
  for (i32 y = 7; y < 14; ++y) Join(16, y, kSouth, 0, true);
  Join(26, 5, 5);
  Join(25, 6, 5);
  for (i32 y = 7; y < 14; ++y) Join(24, y, kSouth);
  std::vector<i32> stations = {AddStation(4, 5), AddStation(34, 5), AddStation(16, 13), AddStation(24, 13),
                               AddStation(20, 5), AddStation(8, 5)};
  SetRandomSeed(1234);
  const i32 trains = 20;
  for (i32 k = 0; k < trains; ++k) {
    std::vector<i32> stops;
    const i32 n = 2 + RandomRange(0, 2);
    for (i32 s = 0; s < n; ++s) stops.push_back(stations[static_cast<size_t>(RandomRange(0, 5))]);
    if (stops[0] == stops[1]) stops[1] = stations[(static_cast<size_t>(k) + 1) % stations.size()];
    const i32 id = AddTrain(RandomRange(0, 2) == 0 ? 0 : 2, stops, world.companies[static_cast<size_t>(k % 3)]);
    SetTrainRunMode(GetTrain(id), 1 + RandomRange(0, 2));
    SetSpeedSetting(GetTrain(id), static_cast<f32>(50 + RandomRange(0, 50)));
  }
  i32 moved = 0;
  for (i32 step = 0; step < 1500; ++step) {
    Step(200 + RandomRange(0, 1240));
    if (HasFatalFailure()) return;
  }
  for (i32 n = 0; Train* t = GetTrainByIndex(n); ++n) moved += t->cellsThisMonth > 0;
  EXPECT_EQ(moved, trains);
}

TEST_F(TrainMovement, ANewEngineStandsWhereTheOldStoodAndTheTrainGoesOn) {
  Line(2, 20, 5);
  const i32 a = AddStation(2, 5), b = AddStation(19, 5);
  const i32 id = AddTrain(0, {a, b});
  for (i32 step = 0; step < 400 && Head(id)->cellX < 8; ++step) Step(720);
  const TrainCar* head = Head(id);
  const i32 x = head->cellX, ring = head->ringPos;
  ReplaceTrainEngine(GetTrain(id), 1, 1);
  ASSERT_EQ(Faults(), "");
  head = Head(id);
  EXPECT_TRUE(head->onMap);
  EXPECT_EQ(head->cellX, x);
  EXPECT_EQ(head->ringPos, ring);
  EXPECT_EQ(GetTrainEngineModel(GetTrain(id)), 1);
  for (i32 step = 0; step < 100; ++step) Step(720);
  EXPECT_NE(Head(id)->cellX, x);
}

}  // namespace

namespace {

// A train standing at its stop with its wait over, waiting for loads by the
// stop's wait rule: half its cargo cars (rounded up) or all of them must be
// loaded before it sets off. Dining cars and cabooses are not waited for.
TEST_F(TrainMovement, AWaitRuleHoldsTheTrainUntilEnoughCargoCarsAreLoaded) {
  constexpr i32 kCoal = 5;
  i32 dining = 0;  // the car list makes cargo cars only: the dining car is added to the train
  for (i32 type = 1; type < kCarTypeCount && !dining; ++type)
    if (gCarTypes[type].cargo == CARGO_DINING) dining = type;
  ASSERT_GT(dining, 0);
  const struct {
    const char* name;
    i32 rule;
    std::vector<i32> cargos;   // behind the engine's own cars: the stop's car list, then a dining car
    std::vector<bool> loaded;  // of each of those
    bool departs;
  } cases[] = {
      {"half of three: one is not enough", 1, {kCoal, kCoal, kCoal}, {true, false, false}, false},
      {"half of three: two are", 1, {kCoal, kCoal, kCoal}, {false, true, true}, true},
      {"all of two: one is not enough", 2, {kCoal, kCoal}, {true, false}, false},
      {"all of two, the dining car not waited for", 2, {kCoal, kCoal, CARGO_DINING}, {true, true, false}, true},
      {"all of two with a dining car: one is not enough", 2, {kCoal, kCoal, CARGO_DINING}, {false, true, false}, false},
      {"half of two with a dining car: one is enough", 1, {kCoal, kCoal, CARGO_DINING}, {true, false, false}, true},
      {"no rule", 0, {kCoal, kCoal}, {false, false}, true},
  };
  Line(2, 12, 5);
  const i32 a = AddStation(3, 5), b = AddStation(10, 5);
  for (const auto& c : cases) {
    const i32 id = AddTrain(0, {a, b});
    const size_t own = GetTrainCarIds(GetTrain(id)).size();
    TrainStop* stop = GetTrainStop(GetTrain(id), 0);
    stop->carCount = 0;
    for (i32 cargo : c.cargos)
      if (cargo != CARGO_DINING) stop->carTypes[stop->carCount++] = static_cast<u8>(cargo);
    for (i32 n = 0; n < 4 && !(Head(id) && Head(id)->onMap); ++n) Step(1, {id});
    ASSERT_TRUE(Head(id) && Head(id)->onMap) << c.name;
    Train* t = GetTrain(id);
    if (c.cargos.back() == CARGO_DINING) {
      ASSERT_GT(AddTrainCar(t, dining, -1, -1, -1), 0) << c.name;
    }
    const TrainCarIds ids = GetTrainCarIds(t);
    const std::vector<i32> cars(ids.begin(), ids.end());
    ASSERT_EQ(cars.size(), own + c.cargos.size()) << c.name;
    for (size_t k = 0; k < c.cargos.size(); ++k) {
      TrainCar* car = GetTrainCar(cars[own + k]);
      ASSERT_EQ(gCarTypes[car->carType].cargo, c.cargos[k]) << c.name;
      CargoLoad load{};
      load.cargo = static_cast<i8>(c.cargos[k]);
      car->load = c.loaded[k] ? gCargoLoadPool->Add(&load) : 0;
    }
    stop = GetTrainStop(t, 0);
    stop->flags = static_cast<u8>((stop->flags & ~(3 << STOP_WAIT_RULE_SHIFT)) | c.rule << STOP_WAIT_RULE_SHIFT);
    t->currentStop = 0;
    t->halted = 1;
    t->moveState = MOVE_WAITING_CARGO;
    const i32 now = gGameState.Minute + 10;
    t->waitUntil = now - 10;
    t->lastSpeedMinute = now - 5;
    UpdateTrainSpeed(t, now);
    t = GetTrain(id);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(!t->halted, c.departs) << c.name;
    EXPECT_EQ(t->moveState == MOVE_WAITING_CARGO, !c.departs) << c.name;
    DeleteTrain(id);
  }
}

// A train that takes a load and sets off in one update runs toward the
// target of the train as it stood before the stop work, lighter than it
// leaves: worked out at once (checked) and only once the loading begins.
TEST_F(TrainMovement, ATrainThatLoadsAndDepartsInOneUpdateRunsTowardItsTargetBeforeLoading) {
  constexpr i32 kCoal = 5;
  Line(2, 12, 5);
  const i32 a = AddStation(3, 5), b = AddStation(10, 5);
  const i32 checks = gCheckTrainsEveryStep;
  for (const bool checked : {false, true}) {
    SCOPED_TRACE(checked ? "worked out at once and checked" : "worked out when the loading begins");
    const i32 id = AddTrain(0, {a, b});
    TrainStop* stop = GetTrainStop(GetTrain(id), 0);
    stop->carCount = 1;
    stop->carTypes[0] = kCoal;
    for (i32 n = 0; n < 4 && !(Head(id) && Head(id)->onMap); ++n) Step(1, {id});
    ASSERT_TRUE(Head(id) && Head(id)->onMap);
    Train* t = GetTrain(id);
    TrainCar* coal = GetTrainCar(t->lastCar);
    ASSERT_EQ(gCarTypes[coal->carType].cargo, kCoal);
    coal->load = 0;
    RecomputeTrainWeight(t);
    CargoLoad load{};
    load.cargo = kCoal;
    AddWaitingLoad(GetStation(a), gCargoLoadPool->Add(&load));
    GetStation(a)->waiting[kCoal] = 1;  // the station has no buildings that would count it
    stop = GetTrainStop(t, 0);
    stop->flags = static_cast<u8>(stop->flags & ~(3 << STOP_WAIT_RULE_SHIFT));
    t->currentStop = 0;
    t->halted = 1;
    t->moveState = MOVE_WAITING_CARGO;
    t->speed = 0;
    const i32 now = gGameState.Minute + 20000;
    t->waitUntil = now - 10000;  // still over after a load's 2880 minutes
    t->lastSpeedMinute = now - 5000;
    const i32 before = ComputeTrainTopSpeed(t, nullptr);
    gCheckTrainsEveryStep = checked ? 1 : 0;
    gKeptAnswerMisses = 0;
    UpdateTrainSpeed(t, now);
    t = GetTrain(id);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(GetTrainCar(t->lastCar)->load, 0) << "no load was taken";
    ASSERT_FALSE(t->halted) << "the train did not set off";
    EXPECT_NE(ComputeTrainTopSpeed(t, nullptr), before) << "the load did not move the target";
    // Model 0 with neutral modifiers: T = 50 days x 1440 - a quarter; the
    // time counts from the end of the loading.
    const f64 elapsed = now - (now - 10000 + 2880);
    EXPECT_EQ(t->speed, static_cast<i32>(elapsed / 54000 * before)) << "misses " << gKeptAnswerMisses;
    EXPECT_EQ(gKeptAnswerMisses, 0u);
    gCheckTrainsEveryStep = checks;
    gKeptAnswerMisses = 0;
    DeleteTrain(id);
  }
}

// A train waiting at its stop for all its cargo cars to be loaded keeps
// what its last loading walk found while nothing it read has changed: after
// each change (cargo waiting at the station, a car's load taken, delivered
// or left, a car joining or leaving, cargo no longer modelled) its next
// update loads, weighs and counts the wait as a fresh walk does.
TEST_F(TrainMovement, AWaitingTrainsKeptLoadingFollowsEveryChangeItRead) {
  constexpr i32 kCoal = 5;
  Line(2, 12, 5);
  const i32 a = AddStation(3, 5), b = AddStation(10, 5);
  const i32 coalCar = FindCarTypeForCargo(kCoal);
  ASSERT_GT(coalCar, 0);
  struct Cars {
    i32 loaded, empty;
  };
  const struct {
    const char* change;
    void (*apply)(Train* t, const Cars& cars, i32 station, i32 coalCar);
    bool takes;    // the empty car takes a load
    bool departs;  // every cargo car is loaded, the loading's time over too
  } cases[] = {
      {"nothing", [](Train*, const Cars&, i32, i32) {}, false, false},
      {"coal waits at the station",
       [](Train*, const Cars&, i32 station, i32) {
         CargoLoad load{};
         load.cargo = kCoal;
         AddWaitingLoad(GetStation(station), gCargoLoadPool->Add(&load));
         GetStation(station)->waiting[kCoal] = 1;  // no buildings count it here
       },
       true, true},
      {"the loaded car's load is deleted",
       [](Train*, const Cars& cars, i32, i32) { DeleteCargoLoad(GetTrainCar(cars.loaded)->load); }, false, false},
      {"the loaded car delivers its load",
       [](Train*, const Cars& cars, i32 station, i32) {
         i32 revenue = 0, counted = 0, building = 0;
         DeliverCarLoad(GetTrainCar(cars.loaded), GetStation(station), &revenue, &counted, &building, 0);
       },
       false, false},
      {"the loaded car leaves its load at the station",
       [](Train*, const Cars& cars, i32 station, i32) {
         LeaveCarLoadAtStation(GetTrainCar(cars.loaded), GetStation(station));
       },
       false, false},
      {"the empty car leaves the train", [](Train* t, const Cars& cars, i32, i32) { RemoveTrainCar(t, cars.empty); },
       false, true},
      {"an empty coal car joins",
       [](Train* t, const Cars&, i32, i32 type) { ASSERT_GT(AddTrainCar(t, type, -1, -1, -1), 0); }, false, false},
      {"cargo is no longer modelled", [](Train*, const Cars&, i32, i32) { gScenarioSettings.byte34558 = 1; }, false,
       false},
  };
  const i32 checks = gCheckTrainsEveryStep;
  for (const auto& c : cases) {
    const i32 id = AddTrain(0, {a, b});
    TrainStop* stop = GetTrainStop(GetTrain(id), 0);
    stop->carCount = 2;
    stop->carTypes[0] = stop->carTypes[1] = kCoal;
    for (i32 n = 0; n < 4 && !(Head(id) && Head(id)->onMap); ++n) Step(1, {id});
    ASSERT_TRUE(Head(id) && Head(id)->onMap) << c.change;
    Train* t = GetTrain(id);
    const Cars cars{GetTrainCar(t->lastCar)->prevCar, t->lastCar};
    ASSERT_EQ(gCarTypes[GetTrainCar(cars.loaded)->carType].cargo, kCoal) << c.change;
    ASSERT_EQ(gCarTypes[GetTrainCar(cars.empty)->carType].cargo, kCoal) << c.change;
    CargoLoad load{};
    load.cargo = kCoal;
    load.car = static_cast<u16>(cars.loaded);
    GetTrainCar(cars.loaded)->load = static_cast<u16>(gCargoLoadPool->Add(&load));
    GetTrainCar(cars.empty)->load = 0;
    stop = GetTrainStop(t, 0);
    stop->flags = static_cast<u8>((stop->flags & ~(3 << STOP_WAIT_RULE_SHIFT)) | 2 << STOP_WAIT_RULE_SHIFT);
    t->currentStop = 0;
    t->halted = 1;
    t->moveState = MOVE_WAITING_CARGO;
    i32 now = gGameState.Minute + 20000;
    t->waitUntil = now - 10000;
    // Walked (and kept) once, then the kept walk is used once.
    gKeptAnswerMisses = 0;
    for (const i32 checked : {1, 0}) {
      gCheckTrainsEveryStep = checked;
      t->lastSpeedMinute = now - 5;
      UpdateTrainSpeed(t, now++);
      ASSERT_TRUE(t->halted && t->moveState == MOVE_WAITING_CARGO) << c.change;
    }
    const i32 emptyWeight = t->totalWeight;
    c.apply(t, cars, a, coalCar);
    t->lastSpeedMinute = now - 5;
    UpdateTrainSpeed(t, now++);
    t = GetTrain(id);
    ASSERT_NE(t, nullptr) << c.change;
    const TrainCar* empty = GetTrainCar(cars.empty);
    EXPECT_EQ(empty && empty->load != 0, c.takes) << c.change;
    EXPECT_EQ(!t->halted, c.departs) << c.change;
    const i32 total = t->totalWeight, cargo = t->cargoWeight;
    RecomputeTrainWeight(t);
    EXPECT_EQ(total, t->totalWeight) << c.change;
    EXPECT_EQ(cargo, t->cargoWeight) << c.change;
    if (std::string(c.change) != "nothing") {
      EXPECT_NE(total, emptyWeight) << c.change;
    }
    EXPECT_EQ(gKeptAnswerMisses, 0u) << c.change;
    gScenarioSettings.byte34558 = 0;
    gCheckTrainsEveryStep = checks;
    DeleteTrain(id);
  }
  gKeptAnswerMisses = 0;
}

}  // namespace

// A running train of the id holds the piece, running west along the line.
static void TakeWestward(TrackPiece* piece, i32 train) { SetHolderSlot(piece, 0, train, kEast, kWest); }

i32 gCutLength = 0;  // the ring's length before a test cut it

// The waiting train's claimed front entry moves one cell east (back with -1)
// between a release and a claim, as a rewritten head entry is.
static void ShiftFrontEntry(i32 id, i32 by) {
  Train* t = GetTrain(id);
  RingEntry e;
  ASSERT_TRUE(ReadRingEntry(t, t->claimFront, &e));
  ReleaseRingCell(t, e);
  TrainRing(t)[t->claimFront].x = static_cast<u16>(e.x + by);
  ASSERT_TRUE(ReadRingEntry(t, t->claimFront, &e));
  ASSERT_TRUE(ClaimRingCell(t, e));
}

// A halted train's answer whether a train holds its claimed cells is kept
// between steps, "held" behind a stronger holder of its front cell as well
// as "not held": after each change of what the answer read, the answer given
// is a fresh walk's, and a weaker train taking a claimed cell is still made
// to halt.
TEST_F(TrainMovement, AKeptHeldAnswerFollowsEveryChangeItRead) {
  Line(2, 14, 5);
  const i32 a = AddStation(7, 5), b = AddStation(12, 5);
  const i32 waiting = AddTrain(0, {a, b});
  // On its way, the head two cells past the station and the tender behind.
  for (i32 step = 0; step < 3000 && !(Head(waiting)->onMap && Head(waiting)->cellX >= 9); ++step) {
    Step(20, {waiting});
    if (HasFatalFailure()) return;
  }
  // Holders named by their slots only: they stand nowhere.
  const i32 strong = AddTrain(0, {b, a}), weak = AddTrain(0, {b, a});
  Train* t = GetTrain(waiting);
  ASSERT_TRUE(t->onMap);
  SetTrainMoveState(t, 1, 1, MOVE_BLOCKED);
  ASSERT_GE(RingSpan(t, t->claimRear, t->claimFront), 1);
  RingEntry rearEntry{}, frontEntry{};
  ASSERT_TRUE(ReadRingEntry(t, t->claimRear, &rearEntry));
  ASSERT_TRUE(ReadRingEntry(t, t->claimFront, &frontEntry));
  MapCell* frontCell = RingCell(frontEntry);
  TrackPiece* rear = RingPiece(rearEntry);
  TrackPiece* front = RingPiece(frontEntry);
  auto hold = [](TrackPiece* piece, i32 slot, i32 train, const RingEntry& e) {
    SetHolderSlot(piece, slot, train, e.entry, e.exit);
  };
  auto run = [](i32 id, i32 priority) {
    Train* r = GetTrain(id);
    r->halted = 0;
    r->moveState = MOVE_RUNNING;
    SetRightOfWay(r, priority);
  };
  const i32 checks = gCheckTrainsEveryStep;
  using Apply = void (*)(const i32 ids[3], TrackPiece* rear, TrackPiece* front, MapCell* frontCell);
  const struct {
    const char* change;
    Apply apply;
    bool held;
    bool weakHalts;
    bool heldBefore = true;
    Apply undo = nullptr;
    bool westward = false;  // the holder of the front cell leaves it the other way
  } cases[] = {
      {"nothing", [](const i32*, TrackPiece*, TrackPiece*, MapCell*) {}, true, false},
      {"the holder leaves", [](const i32*, TrackPiece*, TrackPiece* f, MapCell*) { SetHolderSlot(f, 0, 0, 0, 0); },
       false, false},
      {"the holder's right of way drops",
       [](const i32* ids, TrackPiece*, TrackPiece*, MapCell*) { SetRightOfWay(GetTrain(ids[1]), 3); }, false, false},
      {"the waiting train's right of way rises",
       [](const i32* ids, TrackPiece*, TrackPiece*, MapCell*) { SetRightOfWay(GetTrain(ids[0]), 20); }, false, false},
      {"the holder leaves the other way",
       [](const i32*, TrackPiece*, TrackPiece* f, MapCell*) {
         SetHolderSlot(f, 0, f->holder[0], f->holderEntry[0], f->holderEntry[0]);
       },
       true, false},
      {"a weaker train takes the rear cell",
       [](const i32* ids, TrackPiece* r, TrackPiece*, MapCell*) { SetHolderSlot(r, 0, ids[2], 2, 6); }, true, true},
      {"the front cell turns double, the holder on the other lane",
       [](const i32*, TrackPiece*, TrackPiece* f, MapCell* cell) {
         SetTrackDouble(cell, 1);
         SetHolderSlot(f, 1, f->holder[0], f->holderEntry[0], f->holderExit[0]);
         SetHolderSlot(f, 0, 0, 0, 0);
       },
       true, false},
      {"the front cell turns double under a holder going the other way",
       [](const i32*, TrackPiece*, TrackPiece*, MapCell* cell) { SetTrackDouble(cell, 1); }, false, false, true,
       nullptr, true},
      {"the claimed front entry is written anew with the next cell, held by none",
       [](const i32* ids, TrackPiece*, TrackPiece*, MapCell*) { ShiftFrontEntry(ids[0], 1); }, false, false, true,
       [](const i32* ids, TrackPiece*, TrackPiece*, MapCell*) { ShiftFrontEntry(ids[0], -1); }},
      {"the ring is written anew under claims asked for again as they were",
       [](const i32* ids, TrackPiece*, TrackPiece*, MapCell*) {
         Train* w = GetTrain(ids[0]);
         ++TrainRing(w)[w->claimFront].x;
         ClaimPathRange(w, w->claimFront, w->claimRear);
       },
       false, false, true,
       [](const i32* ids, TrackPiece*, TrackPiece*, MapCell*) {
         Train* w = GetTrain(ids[0]);
         --TrainRing(w)[w->claimFront].x;
         ClaimPathRange(w, w->claimFront, w->claimRear);
       }},
      {"the ring is cut to start at the claimed front, leaving the claims outside it",
       [](const i32* ids, TrackPiece*, TrackPiece*, MapCell*) {
         Train* w = GetTrain(ids[0]);
         gCutLength = w->path.length;
         w->path.length = RingSpan(w, w->claimFront, w->path.head) + 1;
       },
       false, false, true,
       [](const i32* ids, TrackPiece*, TrackPiece*, MapCell*) {
         GetTrain(ids[0])->path.length = gCutLength;
       }},
      {"the waiting train starts and halts again, a weaker train in the rear cell meanwhile",
       [](const i32* ids, TrackPiece* r, TrackPiece*, MapCell*) {
         Train* w = GetTrain(ids[0]);
         SetTrainMoveState(w, 0, 0, MOVE_RUNNING);
         SetTrainMoveState(w, 1, 1, MOVE_BLOCKED);
         SetHolderSlot(r, 0, ids[2], 2, 6);
       },
       true, true},
      {"nothing, with nothing held", [](const i32*, TrackPiece*, TrackPiece*, MapCell*) {}, false, false, false},
      {"a stronger train takes the front cell",
       [](const i32* ids, TrackPiece*, TrackPiece* f, MapCell*) { TakeWestward(f, ids[1]); }, true, false, false},
      {"a stronger train takes the rear cell",
       [](const i32* ids, TrackPiece* r, TrackPiece*, MapCell*) { TakeWestward(r, ids[1]); }, true, false, false},
      {"a weaker train takes the front cell",
       [](const i32* ids, TrackPiece*, TrackPiece* f, MapCell*) { TakeWestward(f, ids[2]); }, false, true, false},
      {"the waiting train's right of way falls to none, a weaker train in the rear cell",
       [](const i32* ids, TrackPiece* r, TrackPiece*, MapCell*) {
         TakeWestward(r, ids[2]);
         SetRightOfWay(GetTrain(ids[0]), 0);
       },
       true, false, false},
      {"the holder is deleted", [](const i32* ids, TrackPiece*, TrackPiece*, MapCell*) { DeleteTrain(ids[1]); },
       false, false},
      {"the front cell loses its track",
       [](const i32*, TrackPiece*, TrackPiece*, MapCell* cell) { SetCellTrack(cell, 0, 0, 0); }, true, false},
  };
  i32 ids[3] = {waiting, strong, weak};
  for (const auto& c : cases) {
    // The waiting train halted behind a stronger holder of its front cell,
    // or with nothing held; the first answer is walked and kept.
    gCheckTrainsEveryStep = 0;
    gKeptAnswerMisses = 0;
    if (!GetTrain(ids[1])) ids[1] = AddTrain(0, {b, a});
    run(ids[1], 7);
    hold(front, 0, ids[1], frontEntry);
    if (c.westward) TakeWestward(front, ids[1]);
    if (!c.heldBefore) SetHolderSlot(front, 0, 0, 0, 0);
    run(weak, 2);
    SetHolderSlot(rear, 0, 0, 0, 0);
    SetRightOfWay(t, 6);
    if (!t->halted) SetTrainMoveState(t, 1, 1, MOVE_BLOCKED);
    ASSERT_EQ(IsClaimedPathHeld(t), c.heldBefore) << c.change;
    ASSERT_EQ(IsClaimedPathHeld(t), c.heldBefore) << c.change;
    c.apply(ids, rear, front, frontCell);
    if (HasFatalFailure()) return;
    const bool given = IsClaimedPathHeld(t);
    EXPECT_EQ(given, c.held) << c.change;
    EXPECT_EQ(GetTrain(weak)->halted != 0, c.weakHalts) << c.change;
    gCheckTrainsEveryStep = 1;
    EXPECT_EQ(IsClaimedPathHeld(t), given) << c.change;
    EXPECT_EQ(gKeptAnswerMisses, 0u) << c.change;
    if (c.undo) c.undo(ids, rear, front, frontCell);
    if (HasFatalFailure()) return;
    if (GetCellTrackPiece(frontCell) != front) break;  // the last case took the piece
    // Single track again; a kept answer is asked to stand on nothing else.
    SetHolderSlot(front, 1, 0, 0, 0);
    if (front->flags & TRACK_DOUBLE) {
      front->flags &= static_cast<u8>(~TRACK_DOUBLE);
      ++gCellShapeSerial;
    }
  }
  gCheckTrainsEveryStep = checks;
  gKeptAnswerMisses = 0;
}

// The step keeps each train's car ids between steps: after every change of
// a chain (a car joins or leaves, the engine is replaced, a train is sold
// and another bought under its id) the kept ids are those a walk finds, and
// the trains go on moving with their time smoke. The kept list is asked as
// unchecked builds ask it (without a walk beside it) and as checked ones do.
TEST_F(TrainMovement, TheStepsKeptCarIdsFollowEveryChangeOfAChain) {
  Line(2, 30, 5, true);
  const i32 a = AddStation(3, 5), b = AddStation(28, 5);
  i32 cargoType = 0;
  while (cargoType < kCarTypeCount && gCarTypes[cargoType].carClass != CAR_CARGO) ++cargoType;
  ASSERT_LT(cargoType, kCarTypeCount);
  i32 ids[2] = {AddTrain(0, {a, b}), AddTrain(2, {b, a})};
  const struct {
    const char* change;
    void (*apply)(i32 ids[2], i32 cargoType);
  } cases[] = {
      {"a car joins", [](i32 ids[2], i32 type) { AddTrainCar(GetTrain(ids[0]), type, -1, -1, -1); }},
      {"another joins the other train", [](i32 ids[2], i32 type) { AddTrainCar(GetTrain(ids[1]), type, -1, -1, -1); }},
      {"the last car leaves", [](i32 ids[2], i32) { RemoveTrainCar(GetTrain(ids[0]), GetTrain(ids[0])->lastCar); }},
      {"the engine is replaced", [](i32 ids[2], i32) { ReplaceTrainEngine(GetTrain(ids[0]), 2, 1); }},
      {"the engine is replaced back", [](i32 ids[2], i32) { ReplaceTrainEngine(GetTrain(ids[0]), 0, 1); }},
      {"a train is sold and another bought",
       [](i32 ids[2], i32) {
         const i32 stops[2] = {GetTrainStop(GetTrain(ids[1]), 0)->station, GetTrainStop(GetTrain(ids[1]), 1)->station};
         RemoveTrain(ids[1]);
         ids[1] = BuyTrain(0, 0, GetTrain(ids[0])->company);
         Train* t = GetTrain(ids[1]);
         for (i32 k = 0; k < 2; ++k) InsertStop(t, k, nullptr, stops[k], 0, 0, 0);
         t->placeRequested = 1;
       }},
  };
  const i32 checks = gCheckTrainsEveryStep;
  // The answer of an unchecked build against a walk of the chain.
  auto keptAsWalked = [](i32 id) -> std::string {
    gCheckTrainsEveryStep = 0;
    const KeptCars* kept = StepCars(GetTrain(id));
    gCheckTrainsEveryStep = 1;
    if (!kept) return "no kept list";
    std::vector<i32> walked;
    u32 steam = 0;
    for (i32 car : GetTrainCarIds(GetTrain(id))) {
      if (IsSteamEngineCarType(GetTrainCar(car)->carType)) steam |= 1u << walked.size();
      walked.push_back(car);
    }
    if (std::vector<i32>(kept->ids, kept->ids + kept->count) != walked) return "other ids";
    return kept->steam == steam ? "" : "other steam engines";
  };
  gCheckTrainsEveryStep = 1;  // every kept list is walked again and compared
  gKeptAnswerMisses = 0;
  i32 cellsEntered = 0;
  auto run = [&] {
    for (i32 step = 0; step < 40 && !HasFatalFailure(); ++step) {
      const i32 before = GetTrain(ids[0])->cellsSinceStop + GetTrain(ids[1])->cellsSinceStop;
      Step(240);
      const i32 after = GetTrain(ids[0])->cellsSinceStop + GetTrain(ids[1])->cellsSinceStop;
      cellsEntered += after > before;
    }
  };
  for (const auto& c : cases) {
    run();
    ASSERT_FALSE(HasFatalFailure()) << "before: " << c.change;
    for (i32 id : ids) ASSERT_EQ(keptAsWalked(id), "") << "before: " << c.change;
    c.apply(ids, cargoType);
    for (i32 id : ids) EXPECT_EQ(keptAsWalked(id), "") << c.change;
    run();
    ASSERT_FALSE(HasFatalFailure()) << "after: " << c.change;
    EXPECT_EQ(gKeptAnswerMisses, 0u) << c.change;
  }
  EXPECT_GT(cellsEntered, 10);
  gCheckTrainsEveryStep = checks;
}

// Moves the west (corners 0 and 3) or the east side (1 and 2) of a car's cell.
static void MoveCellSide(const TrainCar* car, bool east, i32 by) {
  for (i32 corner : {east ? 1 : 0, east ? 2 : 3}) {
    const i32 vertex = car->cellX + car->cellY * gVertexWidth + gCornerOffset[corner];
    SetVertexHeight(vertex, gHeightGrid[vertex].height + by, false);
  }
}

static const TrainCar* LastCar(i32 train) { return GetTrainCar(*GetTrainCarIds(GetTrain(train)).rbegin()); }

// A running train keeps what the cells under its cars say of its speed while
// they stand on the same cells. After every change of a height, a crossing or
// a span under it, of its cells or of its chain, the kept target is the one a
// fresh walk gives, and each change does move the target.
TEST_F(TrainMovement, TheKeptTargetSpeedFollowsEveryChangeUnderTheTrain) {
  Line(2, 30, 5);
  const i32 a = AddStation(3, 5), b = AddStation(28, 5);
  i32 cargoType = 0;
  while (cargoType < kCarTypeCount && gCarTypes[cargoType].carClass != CAR_CARGO) ++cargoType;
  ASSERT_LT(cargoType, kCarTypeCount);
  const i32 id = AddTrain(0, {a, b});
  auto last = [&] { return LastCar(id); };
  // Out on the line, with the last car in a cell of its own behind the head.
  for (i32 step = 0; step < 3000 && (!last()->onMap || last()->cellX == Head(id)->cellX || Head(id)->cellX < 8);
       ++step) {
    Step(60);
    ASSERT_FALSE(HasFatalFailure());
  }
  ASSERT_TRUE(last()->onMap);
  ASSERT_NE(last()->cellX, Head(id)->cellX);
  const struct {
    const char* change;
    void (*apply)(i32 id, i32 cargoType);
  } cases[] = {
      {"the ground rises ahead of the head", [](i32 id, i32) { MoveCellSide(Head(id), true, 12); }},
      {"the ground falls behind the second car",
       [](i32 id, i32) { MoveCellSide(GetTrainCar(Head(id)->nextCar), false, -30); }},
      {"a river crossing is laid under the last car",
       [](i32 id, i32) {
         gTrackToolBridgeType = 1;
         AddTrackToCell(GetMapCell(LastCar(id)->cellX, LastCar(id)->cellY), 1 << kEast, 2, 0, 0, 0);
       }},
      {"the train runs on until its last car enters another cell",
       [](i32 id, i32) {
         const i32 from = LastCar(id)->cellX;
         for (i32 step = 0; step < 200 && LastCar(id)->cellX == from; ++step) {
           gGameState.Minute += 30;
           StepTrain(GetTrain(id), 30, 1);
         }
       }},
      {"a car joins", [](i32 id, i32 type) { AddTrainCar(GetTrain(id), type, -1, -1, -1); }},
      {"the heights under the head are put back",
       [](i32 id, i32) {
         for (i32 corner = 0; corner < 4; ++corner) SetCornerHeight(Head(id)->cellX, Head(id)->cellY, corner, 0, false);
       }},
  };
  const i32 checks = gCheckTrainsEveryStep;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    Train* t = GetTrain(id);
    t->halted = 0;
    gCheckTrainsEveryStep = 0;  // the answer is kept from here on
    bool slowedBefore = false, slowedKept = false, slowedFresh = false;
    const i32 before = ComputeTrainTopSpeed(t, &slowedBefore);
    ASSERT_EQ(ComputeTrainTopSpeed(t, nullptr), before);
    c.apply(id, cargoType);
    t = GetTrain(id);
    ASSERT_NE(t, nullptr);
    const i32 kept = ComputeTrainTopSpeed(t, &slowedKept);
    gCheckTrainsEveryStep = 1;
    gKeptAnswerMisses = 0;
    const i32 fresh = ComputeTrainTopSpeed(t, &slowedFresh);
    EXPECT_EQ(gKeptAnswerMisses, 0u);
    EXPECT_EQ(kept, fresh);
    EXPECT_EQ(slowedKept, slowedFresh);
    EXPECT_TRUE(fresh != before || slowedFresh != slowedBefore) << "the change did not move the target " << before;
  }
  // Behind the first two cars only the track kind under a car counts: the
  // joined third car runs onto and off a crossing ahead, the kept target
  // checked against a fresh one at every step.
  gCheckTrainsEveryStep = 1;
  gKeptAnswerMisses = 0;
  ASSERT_EQ(GetTrainCarIds(GetTrain(id)).size(), 3u);
  for (i32 x = 0; x <= gMapWidth; ++x)
    for (i32 y : {5, 6}) SetVertexHeight(x + y * gVertexWidth, 0, false);
  const i32 crossingX = Head(id)->cellX + 2;
  gTrackToolBridgeType = 1;
  AddTrackToCell(GetMapCell(crossingX, 5), 1 << kEast, 2, 0, 0, 0);
  GetTrain(id)->halted = 0;
  bool onIt = false, past = false;
  for (i32 step = 0; step < 2000 && !past && !HasFatalFailure(); ++step) {
    Step(60, {id});
    const TrainCar* third = last();
    onIt |= third->onMap && third->cellX == crossingX && Car(id, 0)->cellX != crossingX && Car(id, 1)->cellX != crossingX;
    past = third->cellX > crossingX;
  }
  EXPECT_TRUE(onIt) << "the third car never stood alone on the crossing";
  EXPECT_TRUE(past);
  EXPECT_EQ(gKeptAnswerMisses, 0u);
  gCheckTrainsEveryStep = checks;
  gKeptAnswerMisses = 0;
}
