// Runner lines for trains and deliveries: list each delivery as it is made,
// make loads at a building, show the trains, each company's income by
// category and the trip reports in the message history, and choose whose
// eyes the run watches through (the trip reports go to the local company's
// history only); and a watch on the station middles the trains' heads reach.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "net/game_setup.h"
#include "sim/cargo_load.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/delivery_revenue.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/message_history.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_costs.h"
#include "sim/train_movement.h"
#include "sim/train_schedule.h"
#include "tools/fvntool/world_script.h"
#include "world/building.h"
#include "world/map_cell.h"
#include "world/world_pools.h"

namespace {

// Borrowed from the runner and kept after RunDeliveries returns, because ListDelivery writes to it
// later. The stream must therefore stay open until 'deliveries off' or the end of the run. It is
// set and cleared together with gDeliveryObserver.
FILE* gDeliveryOut = nullptr;
FILE* gWatchOut = nullptr;
// The vector is indexed directly by train id, grows on demand in WatchStep and is emptied by
// RunWatch.
std::vector<i32> gAtMiddle;  // per train id: the station whose middle its head stands in, 0 = none


// Zero padding keeps the fields at fixed widths, so minute 5 of hour 9 ends in T09:05 and the
// dates sort as text. The result is a std::string, so a caller's c_str() lasts until its whole
// print statement is done.
std::string DateOf(i32 minute) {
  const GameDate d = MinutesToGameDate(minute);
  char text[40];
  snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", d.year, d.month, d.day, d.hour, d.minute);
  return text;
}

// One line per delivery, with what the price depends on besides the cargo table.
void ListDelivery(const DeliveryRecord& r) {
  if (!gDeliveryOut) return;
  Company* company = GetCompany(r.company);
  const Station* to = GetStation(r.to);
  // The record supplies the facts of the delivery, while the year, difficulty, pricing, demand
  // digit, level, economy and efficiency are read from the live state at the moment of the call. A
  // missing company or station prints zeros for its fields. Nine significant digits are enough to
  // tell any two 32-bit floats apart.
  fprintf(gDeliveryOut,
          "delivery %s year=%d train=%d company=%d cargo=%d from=%d to=%d R=%d waited=%d travelled=%d demanded=%d "
          "building=%d human=%d difficulty=%d pricing=%d digit=%d level=%d economy=%d efficiency=%.9g revenue=%d\n",
          DateOf(r.minute).c_str(), gGameState.Date.year, r.train, r.company, r.cargo, r.from, r.to, r.distance,
          r.waitedDays, r.travelDays, r.demanded, r.building, company && IsCompanyHumanControlled(company) ? 1 : 0,
          gGameState.DifficultyLevel, gGameState.DemandPricingOption, to ? to->demandDigits[r.cargo] : 0,
          gGameSetup.humanRevenueLevel, gGameState.EconomicState,
          company ? static_cast<double>(company->efficiency) : 0.0, r.revenue);
}

// The three pools stand for a loaded world. Lines that walk trains, stations or companies call
// this after Expect and before they touch a pool.
bool NeedWorld(ScriptLine* line) {
  if (gTrainPool && gStationPool && gCompanyPool) return true;
  return line->Fail("no world yet (use 'new W H' or 'scenario' first)");
}

// deliveries [off]
bool RunDeliveries(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 2, nullptr)) return false;
  const bool off = line->words.size() > 1;
  if (off && line->words[1] != "off") return line->Fail("deliveries takes only 'off'");
  gDeliveryOut = off ? nullptr : out;
  gDeliveryObserver = off ? nullptr : ListDelivery;
  return true;
}

// produce X Y CARGO [N]
bool RunProduce(ScriptLine* line, FILE* out) {
  long x, y, cargo, count = 1;
  // The tests run left to right and stop at the first failure, so words are counted before they
  // are read, and the optional fifth is read only when present; otherwise count stays 1. The
  // coordinate bound is fixed rather than taken from the map, which leaves a cell without a
  // building to the search below.
  if (!line->Expect(4, 5, nullptr) || !NeedWorld(line) || !line->Number(1, 0, 499, &x) || !line->Number(2, 0, 499, &y) ||
      !line->Number(3, 0, STATION_CARGO_SLOTS - 1, &cargo) || (line->words.size() > 4 && !line->Number(4, 1, 1000, &count)))
    return false;
  Building* b = nullptr;
  // The loop ends at the first match through the !b test. Both edges of the rectangle belong to
  // the building: minX 10 and maxX 12 cover columns 10, 11 and 12.
  for (i32 n = 0; !b && n < gBuildingPool->GetCount(); ++n) {
    Building* c = GetBuildingByIndex(n);
    if (c && !c->removed && x >= c->minX && x <= c->maxX && y >= c->minY && y <= c->maxY) b = c;
  }
  if (!b) return line->Fail("no building on that cell");
  // The printed number is the growth of the load pool, not the N asked for, so a load that
  // ProduceLoad does not add shows up as a shortfall. Stations are notified once, after the whole
  // batch.
  const i32 before = gCargoLoadPool->GetCount();
  for (long k = 0; k < count; ++k) ProduceLoad(b, static_cast<i32>(cargo));
  NotifyCatchmentStations(b);
  fprintf(out, "produced %d of cargo %ld at building %d\n", gCargoLoadPool->GetCount() - before, cargo, b->id);
  return true;
}

// Called through gTrainStepObserver. It reports arrivals, not presence, by comparing this step's
// station with the one stored for the train. With station 7, a first step in the middle prints a
// visit, further steps there print nothing, leaving stores 0, and coming back prints again.
void WatchStep(Train* train, i32 id) {
  if (!gWatchOut || id <= 0) return;
  // Ids are used as indexes, so id 5 needs six entries. New entries start at 0, meaning not in a
  // middle.
  if (gAtMiddle.size() <= static_cast<size_t>(id)) gAtMiddle.resize(static_cast<size_t>(id) + 1, 0);
  i32 at = 0;
  const TrainCar* head = GetTrainHead(train);
  const TrainStop* stop = train ? GetTrainStop(train, train->currentStop) : nullptr;
  // A waypoint gives no station, so passing one leaves at on 0 and prints no visit.
  const Station* station = stop && !(stop->flags & STOP_FLAG_WAYPOINT) ? GetStation(stop->station) : nullptr;
  i32 sx = 0, sy = 0;
  if (stop) GetStopCell(*stop, &sx, &sy);
  // The head must be on the current stop's own cell with its progress equal to the cell's length.
  // The test for a nonzero length keeps 0 == 0 from counting as an arrival.
  if (head && head->onMap && station && head->cellX == sx && head->cellY == sy &&
      head->progress == head->cellLength && head->cellLength != 0)
    at = station->id;
  if (at != 0 && gAtMiddle[static_cast<size_t>(id)] != at)
    fprintf(gWatchOut, "visit %d train=%d station=%d x=%d y=%d\n", gGameState.Minute, id, at, head->cellX, head->cellY);
  // Stored even when at is 0; without that, a second visit to the same station would go
  // unreported.
  gAtMiddle[static_cast<size_t>(id)] = at;
  // Runs on every watched step, not just on arrivals. The check is not given the train, so a fault
  // line carries the minute but no id of its own.
  for (const std::string& fault : CheckTrainTrack()) fprintf(gWatchOut, "fault %d %s\n", gGameState.Minute, fault.c_str());
}

// trains
bool RunTrains(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 1, nullptr) || !NeedWorld(line)) return false;
  for (i32 n = 0; Train* t = GetTrainByIndex(n); ++n) {
    fprintf(out, "train %d company=%d stop=%d state=%d halted=%d speed=%d onMap=%d lastStation=%d revenue=%d lifetime=%d stops=",
            t->id, t->company, t->currentStop, t->moveState, t->halted, t->speed, t->onMap, t->lastStation,
            t->statsThisYear[0], t->statsLifetime[0]);
    for (i32 i = 0; i < t->stopCount; ++i) {
      const TrainStop* stop = GetTrainStop(t, i);
      i32 x = 0, y = 0;
      GetStopCell(*stop, &x, &y);
      // Commas separate both the stops and the coordinates: station 3 at (10,12) followed by a
      // waypoint at (15,12) prints 3@10,12,0@15,12.
      fprintf(out, "%s%d@%d,%d", i ? "," : "", (stop->flags & STOP_FLAG_WAYPOINT) ? 0 : stop->station, x, y);
    }
    // Per stop: wait rule/load rule:the cars taken on ("-" none).
    fprintf(out, " model=%d setting=%d place=%d stopRules=", GetTrainEngineModel(t), static_cast<i32>(t->speedSetting),
            t->placeRequested);
    for (i32 i = 0; i < t->stopCount; ++i) {
      const TrainStop* stop = GetTrainStop(t, i);
      // The shift binds tighter than the mask, so these are bits 6-7 and bits 4-5. Flags 0x90
      // print 2/1.
      fprintf(out, "%s%d/%d:", i ? "," : "", stop->flags >> 6 & 3, stop->flags >> 4 & 3);
      if (stop->carCount == 0) fprintf(out, "-");
      // The second bound keeps the read inside the car list whatever carCount says.
      for (i32 k = 0; k < stop->carCount && k < TRAIN_MAX_CARGO_CARS; ++k) fprintf(out, "%s%d", k ? "+" : "", stop->carTypes[k]);
    }
    fprintf(out, " cars");
    for (i32 id : GetTrainCarIds(t)) {
      const TrainCar* car = GetTrainCar(id);
      const CargoLoad* load = GetCargoLoad(car->load);
      fprintf(out, " %d", car->carType);
      // Nothing is added for a car without a load, so +0 means cargo number 0, not empty.
      if (load) fprintf(out, "+%d", load->cargo);
    }
    const TrainCar* head = GetTrainHead(t);
    if (head && head->onMap) {
      // Progress is fixed point with 16 fraction bits: 98304 prints as 1.5000.
      fprintf(out, " head=%d,%d ring=%d progress=%.4f", head->cellX, head->cellY, head->ringPos,
              head->progress / 65536.0);
      // The first car's cell and its point in the cell (0..64 each way; 32,32 the middle), where the
      // info panel's small view centres the main view.
      if (const TrainCar* first = GetTrainCar(t->firstCar))
        fprintf(out, " first=%d,%d sub=%d,%d platform=%d", first->cellX, first->cellY, first->subX, first->subY,
                first->atPlatform);
      fprintf(out, "\n");
    } else
      fprintf(out, " off the map\n");
  }
  return true;
}

// stations
bool RunStations(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 1, nullptr) || !NeedWorld(line)) return false;
  for (i32 n = 0; Station* s = GetStationByIndex(n); ++n) {
    fprintf(out, "station %d owner=%d at %d %d entrance %d %d links=%d visited=%d sent=%d received=%d", s->id, s->owner,
            s->x, s->y, s->entranceX, s->entranceY, s->linkCount, s->visited, s->loadsSent, s->loadsReceived);
    // One byte longer than the stored name and zero-filled, so a name that uses its full width
    // still ends in a terminator.
    char name[STATION_NAME_BYTES + 1] = "";
    memcpy(name, s->name, STATION_NAME_BYTES);
    fprintf(out, " removed=%d improvements=0x%x name=\"%s\"", s->removed, static_cast<u32>(s->improvements), name);
    for (i32 c = 0; c < STATION_CARGO_SLOTS; ++c)
      if (s->waiting[c] || s->demandFlags[c]) fprintf(out, " cargo%d:waiting=%d,demand=%d", c, s->waiting[c], s->demandFlags[c]);
    fprintf(out, "\n");
  }
  return true;
}

// income
bool RunIncome(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 1, nullptr) || !NeedWorld(line)) return false;
  for (i32 n = 0; Company* c = GetCompanyByIndex(n); ++n) {
    // An inactive company is skipped without ending the list; only a null record ends it.
    if (!c->active) continue;
    fprintf(out, "income %d", c->id);
    for (i32 k = 0; k < INCOME_CATEGORY_COUNT; ++k) fprintf(out, " %d=%.2f", k, GetLifetimeIncome(c, k));
    fprintf(out, "\n");
  }
  return true;
}

// local PLAYER
bool RunLocal(ScriptLine* line, FILE* out) {
  long player;
  if (!line->Expect(2, 2, nullptr) || !NeedWorld(line) || !line->Number(1, 0, 255, &player)) return false;
  // Player 0 passes without a record, since it stands for nobody; the company below then falls
  // back to 0 if no player is found.
  if (player && !GetPlayer(static_cast<i32>(player))) return line->Fail("no such player");
  // Set directly: the selection's screen work (lists, the logo's pictures)
  // has nothing to show headless.
  gLocalPlayerId = static_cast<i32>(player);
  const Player* p = GetPlayer(gLocalPlayerId);
  gLocalCompanyId = p ? p->chairedCompany : 0;
  fprintf(out, "local player %d company %d\n", gLocalPlayerId, gLocalCompanyId);
  return true;
}

// history
bool RunHistory(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 1, nullptr)) return false;
  for (i32 n = 0; n < gHistoryCount; ++n) {
    i32 kind = 0, size = 0;
    const void* data = GetHistoryMessage(n, &kind, &size);
    // The size must match exactly, because the copy below reads a whole TripReport from the
    // message.
    if (kind != HISTORY_TRIP_REPORT || size != static_cast<i32>(sizeof(TripReport))) continue;
    TripReport r;
    memcpy(&r, data, sizeof r);
    char to[sizeof r.destinationName + 1] = {}, from[sizeof r.previousName + 1] = {};
    memcpy(to, r.destinationName, sizeof r.destinationName);
    memcpy(from, r.previousName, sizeof r.previousName);
    // n is the position in the whole history, so the printed numbers skip over messages of other
    // kinds.
    fprintf(out, "report %d train=%d to=%s from=%s revenue=%d lines=%d speed=%d\n", n, r.trainId, to, from, r.revenue,
            r.lineCount, r.averageSpeed);
  }
  return true;
}

bool RunWatch(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 2, nullptr) || !NeedWorld(line)) return false;
  if (line->words.size() == 2 && line->words[1] != "off") return line->Fail("watch takes nothing or 'off'");
  const bool on = line->words.size() == 1;
  gWatchOut = on ? out : nullptr;
  gTrainStepObserver = on ? WatchStep : nullptr;
  // Cleared on every watch line, so a train already standing in a middle is reported again at its
  // next step.
  gAtMiddle.clear();
  return true;
}

}  // namespace

WORLD_SCRIPT_LINE(deliveries, "deliveries [off]      list every delivery from now on (date, train, cargo, stations, R, days, demand, revenue)",
                  RunDeliveries);
WORLD_SCRIPT_LINE(produce, "produce X Y CARGO [N]   make N loads of the cargo at the building on the cell", RunProduce);
WORLD_SCRIPT_LINE(trains, "trains                each train's stop, state, speed, revenue, stops, cars (type+load cargo) and head", RunTrains);
WORLD_SCRIPT_LINE(watch, "watch [off]           report each train head's arrival in the middle of its station", RunWatch);
WORLD_SCRIPT_LINE(stations, "stations              each station's owner, cells, counts, removed flag, improvement word, name, waiting loads and demand by cargo", RunStations);
// The range in this help text is typed by hand, while RunIncome loops to INCOME_CATEGORY_COUNT;
// change them together.
WORLD_SCRIPT_LINE(income, "income                each company's lifetime income by category 0..12", RunIncome);
WORLD_SCRIPT_LINE(local, "local PLAYER          watch through the player's eyes (0 nobody): his company is the local one", RunLocal);
WORLD_SCRIPT_LINE(history, "history               the trip reports in the message history, newest first", RunHistory);
