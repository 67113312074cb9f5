// Recording fakes for the stop-work tests. See stop_work_fakes.h.
#include "stop_work_fakes.h"

#include <cstdio>
#include <string>

#include "engine/sound.h"
#include "screens/screen_services.h"

#include "engine/sound_table.h"
#include "mapview/positional_sound.h"
#include "sim/availability.h"
#include "sim/cargo_load.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/delivery_revenue.h"
#include "sim/rolling_stock.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_costs.h"
#include "sim/train_movement.h"
#include "trains_fakes.h"
#include "world/world_pools.h"

namespace stopfakes {

// Replaces the pricing, bookkeeping, station, sound and formatting calls that stop work makes.
// Tests set prices, stationAtHead and volume beforehand; the fakes answer from them and either
// write a line to the call log or keep the data in reports and income. Loads and stations are
// still real pool records, so the waiting lists really change. Reset has to run between tests
// because all this state is global.
std::map<i32, Price> prices;
i32 stationAtHead = 0;
i32 volume = 0;
std::vector<TripReport> reports;
std::vector<Income> income;

// The call log belongs to trainfakes and is not emptied here.
void Reset() {
  prices.clear();
  stationAtHead = 0;
  volume = 0;
  gInfoPanelMode = gInfoPanelObject = 0;
  reports.clear();
  income.clear();
}

}  // namespace stopfakes

namespace {
// Sharing one log with the train fakes lets a test check the order of calls across both sets.
void Log(const std::string& s) { trainfakes::calls.push_back(s); }
std::string N(i64 v) { return std::to_string(v); }
}  // namespace

// The delivery price: from the table; a delivery deletes the load.
void ComputeDeliveryRevenue(Station* station, i32 load, i32* revenue, i32* decayed, i32* building, i32 priceOnly) {
  // A load without a price gets a default entry, because the map's operator inserts one.
  const stopfakes::Price p = stopfakes::prices[load];
  *revenue = p.revenue;
  *decayed = 1;
  *building = p.building;
  Log("ComputeDeliveryRevenue(" + N(station ? station->id : 0) + "," + N(load) + "," + N(priceOnly) + ")");
  // Asking for the price alone keeps the load; after a delivery its id must not be used again.
  if (!priceOnly) DeleteCargoLoad(load);
}

// Income goes to its own list, not to the call log, and a null company is stored as id 0.
void PostIncome(Company* company, i32 category, f64 amount) {
  stopfakes::income.push_back({company ? company->id : 0, category, amount});
}
// Unlike PostIncome, this needs a company that is not null. The last argument is left out of the
// log.
void RecordCompanyDelivery(Company* company, i32 loads, i32 loadDistance, i32 speed, i32 from, i32 to, const u8*) {
  Log("RecordCompanyDelivery(" + N(company->id) + "," + N(loads) + "," + N(loadDistance) + "," + N(speed) + "," +
      N(from) + "," + N(to) + ")");
}
void PostTripReport(const TripReport* report) { stopfakes::reports.push_back(*report); }

// Loads at stations: a pick-up takes the first waiting load of the cargo.
i32 PickUpOldestLoad(Station* station, i32 cargo, i32 car) {
  // prev takes the current id before id moves on, so the load can be unlinked from the middle of
  // the list.
  for (u16 id = station->firstWaitingLoad, prev = 0; id; prev = id, id = GetCargoLoad(id)->nextAtStation) {
    CargoLoad* load = GetCargoLoad(id);
    if (load->cargo != cargo) continue;
    if (prev) {
      GetCargoLoad(prev)->nextAtStation = load->nextAtStation;
    } else {
      // With no load before it, the match was the head, and the station must point to the one
      // after it.
      station->firstWaitingLoad = load->nextAtStation;
    }
    load->waitingStation = 0;
    load->car = static_cast<u16>(car);
    // The source is set only once: a load dropped at a second station and picked up there keeps
    // its first.
    if (!load->sourceStation) load->sourceStation = static_cast<u16>(station->id);
    --station->waiting[cargo];
    Log("PickUpOldestLoad(" + N(station->id) + "," + N(cargo) + "," + N(car) + ")");
    return id;
  }
  // 0 means that no load of this cargo is waiting.
  return 0;
}
void AddWaitingLoad(Station* station, i32 load) {
  Log("AddWaitingLoad(" + N(station->id) + "," + N(load) + ")");
  CargoLoad* l = GetCargoLoad(load);
  l->waitingStation = static_cast<u16>(station->id);
  // New loads go to the head, so of two loads of the same cargo PickUpOldestLoad takes the one
  // added last.
  l->nextAtStation = station->firstWaitingLoad;
  l->car = 0;
  station->firstWaitingLoad = static_cast<u16>(load);
}
void DetachLoadFromStation(i32) {}

// The first car type of the cargo.
i32 FindCarTypeForCargo(i32 cargo) {
  // The lowest matching index wins, and 0 is also the answer when no type matches.
  for (i32 t = 0; t < kCarTypeCount; ++t)
    if (gCarTypes[t].carClass == CAR_CARGO && gCarTypes[t].cargo == cargo) return t;
  return 0;
}

// Movement, the opponents, sounds.
i32 gCheckTrainsEveryStep = 1;  // loading walks every time, as checked builds do
u32 gKeptAnswerMisses = 0;
void UpdateClaims(Train* train) { Log("UpdateClaims(" + N(train->id) + ")"); }
Station* StationAtHead(const Train*) { return GetStation(stopfakes::stationAtHead); }
void AdjustAiStopCargo(Train* train) { Log("AdjustAiStopCargo(" + N(train->id) + ")"); }
i32 GetPositionalVolume(i32, i32) { return stopfakes::volume; }
int PlaySound(const SoundDesc* sound, int loop, int volume, int rate, u32) {
  Log(std::string("PlaySound(") + sound->name + "," + N(loop) + "," + N(volume) + "," + N(rate) + ")");
  // The fixed voice number makes later calls easy to recognise, as in StopVoice(7).
  return 7;
}
void StopVoice(int voice) { Log("StopVoice(" + N(voice) + ")"); }
void SetVoiceVolume(int voice, int volume) { Log("SetVoiceVolume(" + N(voice) + "," + N(volume) + ")"); }
void SetVoiceRate(int voice, int rate) { Log("SetVoiceRate(" + N(voice) + "," + N(rate) + ")"); }

// What the descriptions ask of the info panel, the engine speeds, the
// breakdowns and the number formats.
i32 gInfoPanelMode = 0;
i32 gInfoPanelObject = 0;
i32 GetEngineDisplaySpeed(i32, i32, i32) { return 30; }
// The chance depends on the distance alone: 250 cells give 0.25.
f64 BreakdownChance(const Train*, i32 cells, i32) { return cells / 1000.0; }
char* FormatMoney(char* dest, int capacity, f64 value, i32, i32) {
  snprintf(dest, static_cast<size_t>(capacity), "$%.0f", value);
  return dest;
}
char* FormatNumber(char* dest, int capacity, f64 value, i32, i32, i32) {
  // The value is written as a percentage whatever the format arguments say: 0.25 becomes 25.0%.
  snprintf(dest, static_cast<size_t>(capacity), "%.1f%%", value * 100);
  return dest;
}
