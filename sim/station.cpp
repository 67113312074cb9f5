// Stations: creation, classification of the surroundings, removal and the
// small lookups. See station.h.
#include "sim/station.h"

#include <cstring>

#include "engine/fatal_exit.h"
#include "engine/language.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/rail_network.h"
#include "sim/sim_services.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "sim/train_stops.h"
#include "world/building.h"
#include "world/catchment_link.h"
#include "world/cell_objects.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Creates and removes station records and answers lookups on them. InitStation fills a record and
// ties it to its building, city, owner and network; RemoveStation undoes those ties but leaves the
// record in the pool with its removed flag set, which the counts and the search for a new home
// test. Both call UpdateStationNetworks once the record has reached its new state, because home
// networks, user counts and city rewards are derived from it. Preview buildings skip the owner's
// counts and postings.
enum : i32 {
  FIRST_UNNAMED_TEXT = 1301,     // 1301..1304 name stations far from any city
  CITY_GROWTH_DELAY = 2419200,   // five game years in minutes
  STOP_WAYPOINT = 0x08,
  KIND_RINGS = 6,
  // Larger than every ring and threshold, so a feature that was not found fails each <= test in
  // ComputeStationKind.
  NEVER = 999,
};

// Copies text into the station's name, bounded and terminated; never a format.
void SetName(Station* station, const char* text) {
  char name[STATION_NAME_BYTES];
  CopyTextBounded(name, text, STATION_NAME_BYTES - 1);
  memcpy(station->name, name, sizeof name);
}

// A building placed as a preview (the editor flag) counts nowhere.
bool IsEditorBuilding(const Building* b) { return b && b->previewState != 0; }

// The entrance from the footprint: the last entrance cell and the last hall
// cell, row by row; a missing flag counts as row and column -1.
void FindEntrance(const Building* b, i32 x, i32 y, i32* outX, i32* outY) {
  // The hall cell is taken to lie at (x, y), and the entrance is offset from it. With the hall at
  // row 1, column 1 and the entrance at row 2, column 1, the result is (x, y + 1). When neither
  // flag is found, or there is no building, the -1 values cancel and the result is (x, y).
  i32 er = -1, ec = -1, ar = -1, ac = -1;
  if (b && b->type < kBuildingTypeCount) {
    const BuildingType& t = gBuildingTypes[b->type];
    for (i32 r = 0; r < 10; ++r)
      for (i32 c = 0; c < 10; ++c) {
        const u16 flags = t.footprint[r][c];
        if (flags & FOOT_ENTRANCE) er = r, ec = c;
        if (flags & FOOT_HALL) ar = r, ac = c;
      }
  }
  *outX = x + ec - ac;
  *outY = y + er - ar;
}

i32 CellHeightSpread(i32 x, i32 y) {
  const i32 base = x + y * gVertexWidth;
  i32 lo = 0, hi = 0;
  for (i32 c = 0; c < 4; ++c) {
    const i32 h = gHeightGrid[base + gCornerOffset[c]].height;
    // The first corner seeds both limits; starting from 0 alone would give the height above zero
    // instead of the spread.
    if (c == 0 || h < lo) lo = h;
    if (c == 0 || h > hi) hi = h;
  }
  return hi - lo;
}

void Lower(i32* minimum, i32 ring) {
  if (ring < *minimum) *minimum = ring;
}

}  // namespace

// Samples rings 0..5 in eight directions, notes the nearest ring of each feature, then lets the
// first matching rule choose the kind. Without a map nothing is sampled and the result is 8.
i32 ComputeStationKind(i32 x, i32 y) {
  i32 minWater = NEVER, minRough = NEVER, min1 = NEVER, min2 = NEVER, min9 = NEVER, min7 = NEVER;
  i32 minRiver = NEVER, minCover7 = NEVER, minSteep = NEVER, minHilly = NEVER;
  i32 n = 0, cover = 0, spreadSum = 0;
  for (i32 r = 0; r < KIND_RINGS && gMapCells; ++r)
    for (i32 d = 0; d < 8; ++d) {
      // At r = 0 all eight directions give the centre cell, so it weighs as 8 of the 48 samples in
      // the averages below.
      const i32 cx = x + gDirDX[d] * r, cy = y + gDirDY[d] * r;
      if (!IsCellOnMap(cx, cy)) continue;
      const MapCell& cell = *GetMapCell(cx, cy);
      ++n;
      const i32 terrain = GetCellTerrainClass(cell);
      if (terrain == TERRAIN_WATER) Lower(&minWater, r);
      if ((terrain >= 1 && terrain <= 4) || terrain == 12) Lower(&minRough, r);
      if (terrain == 1) Lower(&min1, r);
      if (terrain == 2) Lower(&min2, r);
      if (terrain == 9 || terrain == 10) Lower(&min9, r);
      if (terrain == 7) Lower(&min7, r);
      if (cell.terrain & TERRAIN_RIVER) Lower(&minRiver, r);
      if (cell.flags & CELL_VEGETATION) {
        ++cover;
        if (GetCellCoverKind(cell) == 7) Lower(&minCover7, r);
      }
      const i32 s = CellHeightSpread(cx, cy);
      // A spread of 13..25 is hilly and 26 or more steep; a flatter cell counts as neither but
      // still enters the average.
      if (s > 25) Lower(&minSteep, r);
      if (s >= 13 && s <= 25) Lower(&minHilly, r);
      spreadSum += s;
    }
  // Only cells on the map are averaged: 48 samples with a spread sum of 240 give 5.0, just enough
  // for kind 6.
  const f64 a = n ? static_cast<f64>(spreadSum) / n : 0.0;
  const f64 b = n ? static_cast<f64>(cover) / n : 0.0;
  // The order of these tests is part of the result. Terrain 1 within one ring beats water, but at
  // rings 2..4 it is looked at only after the water and steep rules have failed.
  if (min1 <= 1) return 0;
  if (minWater <= 3 && min7 <= 0) return 12;
  if (minWater <= 3 && minHilly <= 3 && a >= 5) return 6;
  if (minWater <= 3) return 5;
  if (minSteep <= 2 && a >= 15) return 2;
  if (min1 <= 4) return 0;
  // The rings end at 5, so minCover7 <= 8 means found anywhere in the sample.
  if (min2 <= 3 && minCover7 <= 8) return 7;
  // The parity of the cell picks between two kinds, so the same place gives the same answer each
  // time: (10, 7) sums to 17, odd, and gives 4.
  if (minRiver <= 3) return ((x + y) & 1) ? 4 : 9;
  if (minSteep <= 6 && a >= 11) return 3;
  if (minHilly <= 4 && b > 0.4) return 1;
  if (min9 <= 4 && a <= 10) return 11;
  if (a >= 7) return 8;
  if (minRough <= 1) return 10;
  return 8;
}

// Expects a record already in the station pool, since the closing UpdateStationNetworks walks the
// pool to number it. A null record is ignored.
void InitStation(Station* s, i32 id, i32 buildingId, i32 sizeClass, i32 x, i32 y, i32 owner) {
  if (!s) return;
  // 1. The name.
  const i32 nearest = FindNearestCity(x, y);
  if (nearest >= 1) {
    char name[STATION_NAME_BYTES] = {};
    MakeStationName(nearest, name, x, y);
    name[STATION_NAME_BYTES - 1] = 0;
    SetName(s, name);
  } else {
    const i32 counter = gGameState.StationNameCounter;
    // The four texts are used in turn: counter 5 gives 5 & 3 = 1 and so text 1302.
    SetName(s, GetText(FIRST_UNNAMED_TEXT + (counter & 3)));
    gGameState.StationNameCounter = counter + 1;
  }
  // 2..5. Identity, entrance, owner, kind.
  s->id = id;
  s->building = buildingId;
  s->sizeClass = static_cast<u8>(sizeClass);
  s->x = x;
  s->y = y;
  Building* b = GetBuilding(buildingId);
  i32 ex = 0, ey = 0;
  FindEntrance(b, x, y, &ex, &ey);
  s->entranceX = ex;
  s->entranceY = ey;
  s->owner = owner;
  s->firstLink = 0;
  s->linkCount = 0;
  s->removed = 0;
  memset(s->reserved1217, 0, sizeof s->reserved1217);
  // Judged from the entrance cell, so the entrance must be found first.
  s->kind = ComputeStationKind(ex, ey);
  s->revenueAsSource = 0;
  s->revenueAtDestination = 0;
  // 6. The owner's first station becomes its home.
  Company* company = owner > 0 ? GetCompany(owner) : nullptr;
  if (company && company->homeStation == 0) company->homeStation = id;
  // 7, 8. Demand history and the size's improvement bit.
  memset(s->received, 0, sizeof s->received);
  memset(s->demand, 0, sizeof s->demand);
  memset(s->demandDigits, 0, sizeof s->demandDigits);
  // Size class 2 gives bit value 4; a class outside 0..2 gets the bit of class 0.
  s->improvements = 1 << (sizeClass >= 0 && sizeClass <= 2 ? sizeClass : 0);
  // 9. City and territory.
  s->city = FindCityAt(x, y, 0);
  s->territory = gMapCells && IsCellOnMap(x, y) ? GetMapCell(x, y)->territory : 0;
  if (b) b->territory = static_cast<u8>(s->territory);
  // 10, 11. The owner's list and counts.
  if (company && owner == gLocalCompanyId) AddMainStationListItem(id, CountActiveStations() - 1);
  // RemoveStation makes the same test, so a preview neither raises nor lowers the owner's station
  // count.
  if (!IsEditorBuilding(b)) {
    if (company) company->stationCount += 1;
    if (s->city > 0) SetCityGrowthCheckMinute(s->city, gGameState.Minute + CITY_GROWTH_DELAY);
  }
  // 12, 13.
  s->firstWaitingLoad = 0;
  s->visited = 0;
  s->marked = 0;
  s->specialPickedUp = 0;
  s->specialDelivered = 0;
  // One is also the least CountStationUsers gives a station that takes part; the value stands if
  // renumbering is on hold.
  s->sharingCompanies = 1;
  // Must stay last: it reads the entrance, owner, building and removed flag set above, and it
  // hands out the network number, which is not set here.
  UpdateStationNetworks();
}

// A second call does nothing, because the removed flag is set by the first. The id is kept in a
// local for the clean-up of lists, homes and schedules.
void RemoveStation(Station* s) {
  if (!s || s->removed) return;
  const i32 id = s->id;
  if (!gInFatalExit && gInfoPanelMode == PANEL_MODE_STATION && gInfoPanelObject == id) {
    // The panel lets go of the station even while locked on it.
    gGameState.InfoPanelPinned = 0;
    SetInfoPanelMode(PANEL_MODE_RESTING, -1, 0, 0);
  }
  Building* b = GetBuilding(s->building);
  if (!IsEditorBuilding(b)) {
    if (Company* owner = s->owner > 0 ? GetCompany(s->owner) : nullptr) {
      owner->stationCount -= 1;
      // A price of 200000 is posted as -200000 to both the stations account and the income line;
      // without a building the amount is zero.
      const f64 price = b ? b->purchasePrice : 0;
      PostLedger(owner, ACCT_STATIONS, -price);
      PostIncome(owner, INCOME_TRACK_AND_STATIONS, -price);
    }
    UnlinkStationCatchment(id);
    UpdateStationNetworks();
  }
  RemoveCellObjectEverywhere(CELL_OBJECT_STATION, static_cast<u32>(id));
  if (gMapCells && IsCellOnMap(s->entranceX, s->entranceY))
    GetMapCell(s->entranceX, s->entranceY)->flags &= static_cast<u8>(~CELL_STATION);
  // Set after the renumbering above, which therefore still saw this station; the one at the end
  // runs with the flag up.
  s->removed = 1;

  // Homes move to the owner's next station.
  // Pools may already be gone while a world is torn down.
  for (i32 n = 0; gCompanyPool && n < gCompanyPool->GetCount(); ++n) {
    Company* company = GetCompanyByIndex(n);
    if (!company || company->homeStation != id) continue;
    // The first remaining station in pool order is taken, not the nearest. With none left the home
    // becomes 0, and the next station built for the company takes its place in InitStation.
    i32 next = 0;
    for (i32 k = 0; gStationPool && k < gStationPool->GetCount() && !next; ++k) {
      const Station* other = GetStationByIndex(k);
      if (other && !other->removed && other->owner == company->id && other->id != id) next = other->id;
    }
    company->homeStation = next;
  }
  // Schedules lose their stops here; waypoints stay.
  for (i32 n = 0; gTrainPool && n < gTrainPool->GetCount(); ++n) {
    Train* train = GetTrainByIndex(n);
    if (!train) continue;
    const i32 trainId = train->id;
    bool removedStop = false;
    // Runs backwards so that removing stop k does not shift the stops still to be checked.
    for (i32 k = train->stopCount - 1; k >= 0; --k) {
      // Fetched again on each round, as RemoveStop changes the schedule; the entry is copied for
      // the same reason.
      const TrainStop* stops = GetTrainStops(trainId);
      if (!stops || k >= GetTrainStopCount(trainId)) continue;
      const TrainStop stop = stops[k];
      if (stop.station != id || (stop.flags & STOP_WAYPOINT)) continue;
      RemoveStop(GetTrain(trainId), k);
      removedStop = true;
    }
    if (!removedStop) continue;
    train = GetTrain(trainId);
    // Only trains that lost a stop get here. A human's train keeps its shortened schedule, while a
    // computer company's train is replanned before validation.
    if (!IsCompanyHumanControlled(GetCompany(train->company))) ReplanAiTrain(trainId);
    ValidateTrainSchedule(GetTrain(trainId));
  }
  // Has to follow the move of homes, because SetHomeNetworks reads homeStation.
  UpdateStationNetworks();
  if (!gInFatalExit && gStationNetworkHold <= 0) FillMainStationList();
}

void ResetStationYearCounters(Station* s) { ResetStationCounters(s); }

// Clears the revenue and load counters only; demand history, waiting loads and the visited mark
// stay.
void ResetStationCounters(Station* s) {
  if (!s) return;
  s->revenueAsSource = 0;
  s->revenueAtDestination = 0;
  s->loadsProduced = 0;
  s->loadsSent = 0;
  s->loadsReceived = 0;
}

Station* GetStationOfBuildingAt(i32 x, i32 y) {
  const Building* b = GetBuildingAtCell(x, y);
  // Goes through the building on the cell, whereas FindStationAtCell searches the cell's own
  // object list. Station id 0 means the building has none.
  return b && b->kind == 0 && b->station ? GetStation(b->station) : nullptr;
}

Station* FindStationAtCell(i32 x, i32 y) {
  if (!gMapCells || !IsCellOnMap(x, y)) return nullptr;
  const CellObjectNode* node = FindCellObject(GetMapCell(x, y), CELL_OBJECT_STATION);
  if (!node) return nullptr;
  const u32 object = node->object;
  return GetStation(static_cast<int>(object));
}

// Counts n from 0 along the station's linked list: n = 2 follows nextOfStation twice from
// firstLink. Past the end it returns null and leaves outDistance untouched.
Building* GetCatchmentBuilding(const Station* s, i32 n, i32* outDistance) {
  if (!s || n < 0) return nullptr;
  u32 id = static_cast<u32>(s->firstLink);
  // Bounded by the pool: a damaged list never loops.
  const i32 bound = gCatchmentLinkPool ? static_cast<i32>(gCatchmentLinkPool->GetCapacity()) : 0;
  for (i32 i = 0; i < n && id != 0; ++i) {
    const CatchmentLink* link = GetCatchmentLink(static_cast<int>(id));
    if (!link || i > bound) return nullptr;
    id = link->nextOfStation;
  }
  const CatchmentLink* link = id ? GetCatchmentLink(static_cast<int>(id)) : nullptr;
  if (!link) return nullptr;
  if (outDistance) *outDistance = link->distance;
  return GetBuilding(link->building);
}

i32 CountActiveStations() {
  i32 count = 0;
  for (i32 n = 0; gStationPool && n < gStationPool->GetCount(); ++n) {
    const Station* s = GetStationByIndex(n);
    if (s && !s->removed) ++count;
  }
  return count;
}

i32 CountVisitedStations() {
  i32 count = 0;
  for (i32 n = 0; gStationPool && n < gStationPool->GetCount(); ++n) {
    const Station* s = GetStationByIndex(n);
    if (s && !s->removed && s->visited) ++count;
  }
  return count;
}

bool CanCompanyUseStation(const Station* s, i32 companyId) {
  if (!s) return false;
  if (s->owner == companyId) return true;
  const Company* company = GetCompany(companyId);
  // Both numbers date from the last UpdateStationNetworks, so the answer is only as fresh as that
  // call.
  return company && s->network == company->homeNetwork;
}

i32 IsStationClosingRuleOn() { return gScenarioSettings.specialDeliveryRule != 0 ? 1 : 0; }

// Nothing in the game closes a station, so no cell belongs to a closed one.
i32 IsClosedStationCell(i32, i32) { return 0; }

// Returns 1 when the name was set and 0 when refused. A length of 0 is accepted and leaves the
// name empty.
i32 RenameStation(i32 stationId, const char* name, i32 length) {
  Station* s = stationId > 0 ? GetStation(stationId) : nullptr;
  if (!s || !name || length < 0) return 0;
  // The payload need not be terminated: only its first `length` bytes count.
  char copy[STATION_NAME_BYTES] = {};
  // At most STATION_NAME_BYTES - 1 bytes are copied into a zeroed buffer, so the terminator is
  // always there.
  memcpy(copy, name, strnlen(name, static_cast<size_t>(length < STATION_NAME_BYTES - 1 ? length : STATION_NAME_BYTES - 1)));
  SetName(s, copy);
  return 1;
}
