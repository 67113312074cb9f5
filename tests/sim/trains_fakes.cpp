// Recording fakes for the train and schedule tests: the ledger, cost
// modifiers, the movement and image operations, the company's stations, the
// session's rules version, the screens and the message box.
#include <cstring>
#include <string>
#include <vector>

#include "engine/language.h"
#include "engine/surface.h"
#include "gui/message_box.h"
#include "gui/window_manager.h"
#include "net/session.h"
#include "screens/screen_services.h"
#include "sim/cargo_load.h"
#include "sim/company.h"
#include "sim/cost_modifier.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/train.h"
#include "trains_fakes.h"
#include "world/route_search.h"
#include "world/world_pools.h"

namespace trainfakes {

// One list is shared by the recorders, so the order of calls to different functions can be
// compared as well as their arguments.
std::vector<std::string> calls;
std::map<i32, f32> modifiers;
i32 rulesVersion = 9012;
std::map<i32, std::vector<i32>> companyStations;

void Reset() {
  calls.clear();
  modifiers.clear();
  // The same value as the initial one above; the two must agree, or the first test to run would
  // see other rules than the later ones.
  rulesVersion = 9012;
  companyStations.clear();
}

// This matches the start of the entry, not a whole name: "NoteTrainStop" would collect the
// Inserted, Removed and Rule entries together. The order of the calls is kept.
std::vector<std::string> CallsStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

}  // namespace trainfakes

using trainfakes::calls;

namespace {
// Joins the values with commas and no spaces, so {1, 4, 16000} becomes "1,4,16000" and an empty
// list gives "Name()" in the log. Tests compare these strings exactly.
std::string Args(std::initializer_list<i64> args) {
  std::string s;
  for (i64 a : args) s += (s.empty() ? "" : ",") + std::to_string(a);
  return s;
}
void Log(const char* name, std::initializer_list<i64> args = {}) { calls.push_back(std::string(name) + "(" + Args(args) + ")"); }
i32 CompanyId(const Company* c) { return c ? c->id : 0; }
}  // namespace

i32 gScreenUpdateLock = 0;
ChangedArea gChangedArea;  // the geometry helpers reset it
i32 gScreenMode = 0;

// Ledger and prices.
void PostLedger(Company* c, i32 account, f64 amount) { Log("Ledger", {CompanyId(c), account, static_cast<i64>(amount)}); }
// The amount is cut to a whole number, which keeps decimals out of the expected strings. Its sign
// is kept: writing off 16000 shows as -16000.
void PostAssetWriteOff(Company* c, i32 account, f64 amount, i32 category) {
  Log("WriteOff", {CompanyId(c), account, static_cast<i64>(amount), category});
}
// The last three arguments are ignored, so a modifier set by a test holds for each company and
// year alike.
f32 GetCostModifier(i32 index, i32, i32, i32) {
  auto found = trainfakes::modifiers.find(index);
  return found == trainfakes::modifiers.end() ? 1.0f : found->second;
}
// Counts from 1: with the list {w3, w2}, n = 1 gives w3, and n = 0 or 3 gives 0. A company without
// a list gets an empty one here and so also 0.
i32 GetNthCompanyStation(const Company* company, i32 n) {
  if (!company) return 0;
  const auto& list = trainfakes::companyStations[static_cast<i32>(company->id)];
  return n >= 1 && n <= static_cast<i32>(list.size()) ? list[static_cast<size_t>(n - 1)] : 0;
}
// The load is deleted after logging, so a test finds it gone from the pool and must use the log to
// tell handing back from plain deletion.
void ReturnLoadToSource(Station* station, i32 load) {
  Log("ReturnLoadToSource", {station->id, load});
  DeleteCargoLoad(load);
}

// Movement, power, images and statistics.
void ClaimPathRange(Train* t, i32 front, i32 rear) { Log("ClaimPathRange", {t->id, front, rear}); }
void PlaceTrainCars(TrainCar* car, i32 x, i32 y, i32 ringPos) { Log("PlaceTrainCars", {car->id, x, y, ringPos}); }
void CheckElectricPower(Train* t) { Log("CheckElectricPower", {t->id}); }
void ResetLegCounters(Train* t) { Log("ResetLegCounters", {t->id}); }
// This one also writes the train, because tests read the resulting states. It clears
// savedMoveState, so a caller that wants to keep the old state has to store it after this call.
void SetTrainMoveState(Train* t, i32 halted, i32 waiting, i32 state) {
  Log("SetTrainMoveState", {t->id, halted, waiting, state});
  t->halted = static_cast<u8>(halted);
  t->waitingForTrack = static_cast<u8>(waiting);
  t->moveState = static_cast<u8>(state);
  t->savedMoveState = 0;
}
// Clears the map flag on each car of the chain but touches no map cells.
void RemoveTrainFromTrack(Train* t) {
  Log("RemoveTrainFromTrack", {t->id});
  for (i32 id : GetTrainCarIds(t)) GetTrainCar(id)->onMap = 0;
}
void AcquireCarTypeImages(TrainCar* car) { Log("AcquireCarTypeImages", {car->carType}); }
// What the route search asks of companies and stations.
i32 gAiTurnDepth = 0;
i32 IsCompanyHumanControlled(const Company*) { return 1; }
i32 IsStationClosingRuleOn() { return 0; }
i32 IsClosedStationCell(i32, i32) { return 0; }
i32 GetRulesVersion() { return trainfakes::rulesVersion; }

// Screens and the toolkit.
void AddMainListTrainRow(i32 train, i32 row) { Log("AddMainListTrainRow", {train, row}); }
// Leaves no entry, so tests that compare the whole log are not affected by redraws.
void RedrawMainTrainList() {}
void ForgetTrainOnScreens(i32 train) { Log("ForgetTrainOnScreens", {train}); }
void RefreshTrainListScreen(i32, i32) { Log("RefreshTrainListScreen"); }
void FillMainTrainList() { Log("FillMainTrainList"); }
void NoteTrainStopInserted(i32 train) { Log("NoteTrainStopInserted", {train}); }
void NoteTrainStopRemoved(i32 train, i32 index) { Log("NoteTrainStopRemoved", {train, index}); }
void NoteTrainStopRule(i32 train, i32 index, i32 which, i32 rule) { Log("NoteTrainStopRule", {train, index, which, rule}); }
void NoteTrainScheduleChanged(i32) {}
void NoteTrainConsistSpread(i32 train) { Log("NoteTrainConsistSpread", {train}); }
int UpdateScreen(i32, i32) { return 0; }
bool IsWindowManagerRunning() { return true; }
// Answers 0 at once without waiting for input; the text and style are all that is logged.
int MessageBox(const char* text, i32 style, i32, i32, char*, i32, i32, MessageBoxDrawCallback, MessageBoxCallback, i32, i32) {
  calls.push_back(std::string("MessageBox(") + text + "," + std::to_string(style) + ")");
  return 0;
}
const char* GetText(i32 number) {
  // Static, because the caller gets a pointer into it. The pointer holds until the next GetText
  // call, which replaces the contents.
  static std::string text;
  // Text 200 carries the %1 that the default train name fills with its number, giving for example
  // "Train 2".
  text = number == 200 ? "Train %1" : "text " + std::to_string(number);
  return text.c_str();
}
