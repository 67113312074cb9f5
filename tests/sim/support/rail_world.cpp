// The generated rail network of rail_world.h.
#include "rail_world.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/random.h"
#include "sim/cargo_load.h"
#include "sim/company.h"
#include "sim/game_clock.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/station.h"
#include "sim/synch.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "small_world.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Direction numbers used as bit positions: AddSide turns east into the mask 4 and west into 64.
constexpr i32 kEast = 2, kWest = 6;
constexpr i32 kSteamModels[] = {0, 1, 2, 4};  // offered in 1850
// Two lines share a row. The longest has x1 = x0 + 60, so from column 1 it ends at 61, short of
// the second line's start at 65. A spacing of 3 leaves two empty rows between lines.
constexpr i32 kHalfWidth = 64, kRowSpacing = 3, kPassingCells = 4;

void AddSide(i32 x, i32 y, i32 d, i32 owner, bool doubled) {
  MapCell* cell = GetMapCell(x, y);
  AddTrackToCell(cell, 1 << d, 0, 0, owner, 1);
  if (doubled) SetTrackDouble(cell, 1);
}

// Track from x0 to x1 along row y; double where asked (both ends of a cell).
void LayLine(i32 x0, i32 x1, i32 y, i32 owner, bool (*doubled)(i32 x, i32 x0, i32 x1)) {
  // Each step joins x to x + 1 by laying the facing sides of both cells. The loop therefore stops
  // before x1, and the two end cells get one side only.
  for (i32 x = x0; x < x1; ++x) {
    AddSide(x, y, kEast, owner, doubled(x, x0, x1));
    AddSide(x + 1, y, kWest, owner, doubled(x + 1, x0, x1));
  }
}

bool Everywhere(i32, i32, i32) { return true; }
// The third line (k = 2, no offset) runs from 1 to 35: the middle is 18, and cells 16 to 19 are
// double.
bool PassingPlace(i32 x, i32 x0, i32 x1) {
  const i32 middle = (x0 + x1) / 2;
  return x >= middle - kPassingCells / 2 && x < middle + kPassingCells / 2;
}

// A steam train of passenger cars running between the stations, from the first.
i32 AddTrain(i32 model, i32 company, i32 from, i32 to, i32 cars) {
  const i32 id = BuyTrain(model, 0, company);
  Train* t = GetTrain(id);
  if (!t) return 0;
  TrainStop stop = {};
  stop.carCount = static_cast<u8>(cars);
  // Every slot gets 127 first, then the first `cars` slots get cargo 0, so slots past carCount do
  // not read as passengers. The caller keeps cars within 1 to 6.
  memset(stop.carTypes, 127, sizeof stop.carTypes);
  memset(stop.carTypes, 0, static_cast<size_t>(cars));  // passengers
  InsertStop(t, 0, &stop, from, 0, 0, 0);
  InsertStop(t, 1, &stop, to, 0, 0, 0);
  // Set last, when both stops are in the schedule.
  t->placeRequested = 1;
  return id;
}

}  // namespace

i32 AddRailStation(i32 x, i32 y, i32 owner) {
  const i32 id = gStationPool->Add(nullptr);
  Station* s = GetStation(id);
  s->id = id;
  s->x = s->entranceX = static_cast<i16>(x);
  s->y = s->entranceY = static_cast<i16>(y);
  s->owner = owner;
  snprintf(s->name, sizeof s->name, "Station %d", id);
  MapCell* cell = GetMapCell(x, y);
  AddCellObject(cell, CELL_OBJECT_STATION, static_cast<u32>(id));
  cell->flags |= CELL_STATION;
  return id;
}

RailNetwork BuildRailNetwork(const RailNetworkPlan& plan) {
  RailNetwork network;
  network.plan = plan;
  // Lines hold three trains (double track) or two (every third, single track).
  i32 lines = 0;
  // Three lines hold 3 + 3 + 2 = 8 trains, so the default 200 trains need 75 lines. No trains
  // means no lines and no stations, so a bare network still needs plan.trains set, with withTrains
  // false.
  for (i32 trains = 0; trains < plan.trains; ++lines) trains += lines % 3 == 2 ? 2 : 3;
  network.lines = lines;
  network.width = std::max(plan.mapWidth, 2 * kHalfWidth + 2 + plan.originX);
  // Rows are rounded up for an odd last line: 75 lines take 38 rows, giving a height of 4 + 3 * 38
  // = 118.
  network.height = std::max(plan.mapHeight, 4 + kRowSpacing * ((lines + 1) / 2) + plan.originY);
  const i32 cars = std::clamp(plan.carsPerTrain, 1, 6);
  DeriveWorldTables();
  BuildSmallWorld({.width = network.width, .height = network.height, .players = plan.companies,
                   .companies = plan.companies, .trainsPerCompany = 0, .trackPieces = 0});
  if (plan.shapeWorld) plan.shapeWorld();
  GameDate date = gGameState.Date;  // a new world's first day
  date.year = 1850;
  SetGameDate(date);
  gGameState.RobberyLevel = static_cast<i16>(plan.robberyLevel);
  // The corners are inclusive: a map of 130 by 118 gives 0, 0, 129, 117.
  const i32 everywhere[4] = {0, 0, network.width - 1, network.height - 1};
  memcpy(&gGameState.TrackRect, everywhere, sizeof everywhere);
  std::vector<i32> companies;
  for (i32 n = 0; Company* c = GetCompanyByIndex(n); ++n) {
    c->trainRightsEverywhere = 1;
    companies.push_back(static_cast<i32>(c->id));
  }
  i32 trains = 0;
  for (i32 k = 0; k < lines; ++k) {
    // Owners go round the companies in turn, so a plan with lines needs at least one company.
    const i32 owner = companies[static_cast<size_t>(k) % companies.size()];
    // 7 and 41 share no factor, so the lengths take every value from 20 to 60 once before
    // repeating: 20, 27, 34 and so on, with k = 6 giving 21.
    const i32 length = 20 + (k * 7) % 41;
    const i32 x0 = plan.originX + 1 + (k % 2) * kHalfWidth, x1 = x0 + length;
    const i32 y = plan.originY + 2 + kRowSpacing * (k / 2);
    const bool single = k % 3 == 2;
    LayLine(x0, x1, y, owner, single ? PassingPlace : Everywhere);
    // Each station sits one cell in from the end, which leaves a cell of track behind it.
    const i32 a = AddRailStation(x0 + 1, y, owner), b = AddRailStation(x1 - 1, y, owner);
    network.stations.push_back(a);
    network.stations.push_back(b);
    // The last line may get fewer trains than it can hold: with 4 trains, the second line gets
    // one.
    for (i32 n = 0; n < (single ? 2 : 3) && trains < plan.trains && plan.withTrains; ++n, ++trains) {
      const i32 model = kSteamModels[(k + n) % 4];
      // Odd trains start from the far station, so a single line has one train from each end and
      // they meet at the passing place.
      const i32 id = n % 2 == 0 ? AddTrain(model, owner, a, b, cars) : AddTrain(model, owner, b, a, cars);
      // A train that could not be bought still counts towards the plan, so network.trains can be
      // shorter than plan.trains.
      if (id > 0) network.trains.push_back(id);
    }
  }
  AddWaitingPassengers(network);
  return network;
}

void AddWaitingPassengers(const RailNetwork& network) {
  for (i32 station : network.stations) {
    for (i32 n = 0; n < network.plan.loadsPerStation; ++n) {
      CargoLoad load = {};
      load.cargo = 0;
      load.sourceStation = static_cast<u16>(station);
      load.created = gGameState.Minute;
      const int id = gCargoLoadPool->Add(&load);
      if (id > 0) AddWaitingLoad(GetStation(station), id);
    }
  }
}

void RunRailNetworkDays(const RailNetwork& network, i32 days, std::vector<std::string>* trace, i32 frameMinutes) {
  // A frame of 0 minutes would never finish the day's loop below.
  frameMinutes = std::clamp(frameMinutes, 1, static_cast<i32>(MINUTES_PER_DAY));
  for (i32 day = 0; day < days; ++day) {
    // Tested before the day runs. A run started right after BuildRailNetwork begins on the 1st, so
    // its stations get a second portion: 8 loads each by default. Recorded hashes depend on this.
    if (gGameState.Date.day == 1) AddWaitingPassengers(network);
    // The day's last frame is cut to fit, so each day starts on a frame boundary: frames of 1000
    // minutes run as 1000 and 440.
    for (i32 minutes = 0; minutes < MINUTES_PER_DAY; minutes += frameMinutes)
      AdvanceGameClock(static_cast<u32>(std::min<i32>(frameMinutes, MINUTES_PER_DAY - minutes)));
    if (trace) trace->push_back(RailNetworkStateLine());
  }
}

std::string RailNetworkStateLine() {
  u8 sums[SYNCH_SUMS_BYTES];
  ComputeSynchSums(sums);
  std::string line;
  char part[96];
  for (u8 b : sums) {
    snprintf(part, sizeof part, "%02x", b);
    line += part;
  }
  snprintf(part, sizeof part, " seed %08x", GetRandomSeed());
  line += part;
  for (i32 n = 0; Train* t = GetTrainByIndex(n); ++n) {
    // A train without a head car is written at cell -1,-1, so its place in the line is kept.
    const TrainCar* head = GetTrainHead(t);
    snprintf(part, sizeof part, " %d:%d,%d,%d,%d%d%d", t->id, head ? head->cellX : -1, head ? head->cellY : -1,
             t->speed, t->brokenDown, t->wrecked, t->robbed);
    line += part;
  }
  return line;
}

std::string RailNetworkStateHash() {
  // The hash covers the text of the line, so a change to the format alters it as much as a change
  // in the game does, and the recorded hashes no longer match.
  u64 hash = 14695981039346656037ull;
  for (const char c : RailNetworkStateLine()) hash = (hash ^ static_cast<u8>(c)) * 1099511628211ull;
  char hex[17];
  snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

std::string RecordedRailNetworkHash(i32 trains, i32 minutes) {
  // A file that cannot be opened ends the loop at once and gives the same empty answer as a pair
  // that was not recorded. Reading also stops at the first row that does not parse.
  std::ifstream in(std::string(FVN_SOURCE_DIR) + "/bench/train_network_bench.snap");
  i32 t = 0, m = 0;
  std::string hash;
  while (in >> t >> m >> hash)
    if (t == trains && m == minutes) return hash;
  return {};
}
