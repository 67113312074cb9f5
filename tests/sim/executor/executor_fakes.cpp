/*
 * Gives the functions an executor calls bodies that write down the call instead of doing the work.
 * Most build one text entry through Log, or by hand where an argument is a string, and append it
 * to one shared list, so the list keeps the order of calls across modules. Answers come from
 * constants or from the settable variables below; a few queries answer without leaving an entry. A
 * test calls Reset, sets the answers it needs, runs a command and compares Joined with the
 * expected text.
 */
#include "executor_fakes.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>

#include "engine/sound.h"
#include "gui/message_box.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_value.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/stock_trading.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "world/building.h"
#include "world/world_pools.h"

namespace execfakes {

std::vector<std::string> log;
i32 newTrain = 0;
bool atStation = false;
i32 placeAnswer = 1;
i32 createdBuilding = 0;

// Restores the same values the definitions above start with, so a new answer variable has to be
// added here too or its value leaks into the next test. The buffer position inside GetText is not
// rewound.
void Reset() {
  log.clear();
  newTrain = 0;
  atStation = false;
  placeAnswer = 1;
  createdBuilding = 0;
}

// An empty log gives an empty string. Entries are not quoted, so a text argument containing blanks
// runs into its neighbours: "Suspend" followed by "Centre(Too few stations,500)" reads as one line
// of words.
std::string Joined() {
  std::string text;
  for (const std::string& entry : log) text += (text.empty() ? "" : " ") + entry;
  return text;
}

namespace {
// Taking every argument as double lets one function serve i32, u32, f32 and f64. Callers must cast
// integers themselves, because a braced list refuses the narrowing from a non-constant integer to
// double.
void Log(const char* name, std::initializer_list<double> args = {}) {
  std::string text = name;
  // With no arguments the entry is the bare name, without "()", and expected strings must match
  // that.
  if (args.size()) {
    text += "(";
    bool first = true;
    for (double a : args) {
      char number[32];
      // Ten significant digits print each 32-bit integer exactly, as 4294967295 has ten, and drop
      // trailing zeros, so 1000.0 becomes "1000". A larger amount is rounded: 12345678901 becomes
      // "1.23456789e+10".
      snprintf(number, sizeof number, "%.10g", a);
      text += (first ? "" : ",") + std::string(number);
      first = false;
    }
    text += ")";
  }
  log.push_back(text);
}
// Objects are logged by id because a pointer would differ from run to run. Null becomes -1, so a
// call made with no object still shows up in the log instead of crashing here.
i32 IdOf(const Company* c) { return c ? c->id : -1; }
i32 IdOf(const Player* p) { return p ? p->id : -1; }
i32 IdOf(const Train* t) { return t ? t->id : -1; }
// Numbers missing from this table still get a usable text from GetText. The "%1" is handed out as
// it stands; nothing here fills it in.
std::map<i32, std::string> gTexts = {{99, "Paused"}, {100, "Speed: %1"}, {352, "Too few stations"}};
}  // namespace

}  // namespace execfakes

using namespace execfakes;

// Local effects.
int PlaySound(const SoundDesc* sound, int, int volume, int, u32) {
  // The name must not be null, since it is made into a std::string. The unnamed parameters do not
  // reach the log.
  log.push_back(std::string("Sound(") + sound->name + "," + std::to_string(volume) + ")");
  return -1;
}
void SetCentreMessage(const char* text, i32, i32 ms) {
  log.push_back(std::string("Centre(") + text + "," + std::to_string(ms) + ")");
}
// The result points into one of four static buffers used in turn, so up to four texts can be held
// at once; the fifth call overwrites the first. Texts are cut to 63 characters.
const char* GetText(i32 number) {
  auto it = gTexts.find(number);
  static char buffers[4][64];
  static int next = 0;
  char* out = buffers[next++ % 4];
  // An unknown number such as 7 yields "text7". The temporary string behind that c_str() lives
  // until the end of this statement, long enough for snprintf to copy it.
  snprintf(out, 64, "%s", it != gTexts.end() ? it->second.c_str() : ("text" + std::to_string(number)).c_str());
  return out;
}
int MessageBox(const char* text, i32 style, i32, i32, char*, i32, i32, MessageBoxDrawCallback, MessageBoxCallback, i32,
               i32) {
  // Returns at once with 0 and calls neither callback, so code that runs from a callback is not
  // reached through this function.
  log.push_back(std::string("Box(") + text + "," + std::to_string(style) + ")");
  return 0;
}
void ShowGameSpeed() { Log("ShowGameSpeed"); }
void SavePreferences() { Log("SavePreferences"); }
void ShowStatusMoney() { Log("ShowStatusMoney"); }
int UpdateScreen(i32 present, i32 markAll) {
  Log("UpdateScreen", {static_cast<double>(present), static_cast<double>(markAll)});
  return 0;
}
void RedrawControlsOfType(i32 mask, i32 x0, i32 y0, i32 x1, i32 y1) {
  Log("Redraw", {static_cast<double>(mask), static_cast<double>(x0), static_cast<double>(y0),
                 static_cast<double>(x1), static_cast<double>(y1)});
}
void SuspendToolPreview() { Log("Suspend"); }
void ResumeToolPreview() { Log("Resume"); }
void UpdateAmbientSounds(i32, i32) { Log("Ambient"); }
void SelectMainListStation(i32 id) { Log("SelectStation", {static_cast<double>(id)}); }
void SelectMainListTrain(i32 id) { Log("SelectTrain", {static_cast<double>(id)}); }
void SetMainListMode(i32 mode, i32) { Log("ListMode", {static_cast<double>(mode)}); }
int ChangeScreenMode(i32 mode, i32) {
  Log("Screen", {static_cast<double>(mode)});
  return 0;
}
void SetDetailTrain(i32, i32 id, i32 force) { Log("DetailTrain", {static_cast<double>(id), static_cast<double>(force)}); }
void BuildTrainDetailWindow() { Log("BuildTrainDetail"); }
void FillTrainStopList(i32, i32) { Log("FillStopList"); }
void RefreshStopListRows() { Log("RefreshStopRows"); }
void SpreadConsistToStops(Train* t) { Log("Spread", {static_cast<double>(IdOf(t))}); }
void UpdateHighlightMask(i32 clear) { Log("Highlight", {static_cast<double>(clear)}); }
int SendGuiMessage(i32 type, i32 id, intptr_t, intptr_t) {
  Log("Gui", {static_cast<double>(type), static_cast<double>(id)});
  return 0;
}
void SetRandomSeed(u32 seed) { Log("Seed", {static_cast<double>(seed)}); }

// What the commands hand to other modules: the session, the bulldozer, the
// ledger, shares and stock, chairmen and managers.
void RemoveSessionPlayer(i32 id) { Log("DropPlayer", {static_cast<double>(id)}); }
// Writes a cost of 1000 and a reason of 0 whatever is asked, even for an estimate, so both
// pointers must be valid. The map is left alone.
bool BulldozeArea(i32 company, i32 x, i32 y, i32 radius, i32 estimate, i32* cost, i32* reason, i32 message, i32 keep) {
  Log("Bulldoze", {static_cast<double>(company), static_cast<double>(x), static_cast<double>(y),
                   static_cast<double>(radius), static_cast<double>(estimate), static_cast<double>(message),
                   static_cast<double>(keep)});
  *cost = 1000;
  *reason = 0;
  return true;
}
void PostLedger(Company* c, i32 account, f64 amount) {
  Log("Ledger", {static_cast<double>(IdOf(c)), static_cast<double>(account), amount});
}
void AddPlayerCash(Player* p, i32 amount) { Log("PlayerCash", {static_cast<double>(IdOf(p)), static_cast<double>(amount)}); }
// The two sizes differ, so a share count derived from the lot tells which direction was asked for.
// The query itself is not logged.
i32 GetShareLotSize(Player*, i32, i32 buying) { return buying ? 5000 : 2000; }
void BuyShares(Player* p, i32 i, i32 n, i32 margin, i32 forced) {
  Log("Buy", {static_cast<double>(IdOf(p)), static_cast<double>(i), static_cast<double>(n), static_cast<double>(margin),
              static_cast<double>(forced)});
}
void SellShares(Player* p, i32 i, i32 n, i32 shortSale) {
  Log("Sell", {static_cast<double>(IdOf(p)), static_cast<double>(i), static_cast<double>(n),
               static_cast<double>(shortSale)});
}
i32 CanHireOfferedManager(const Company*, i32) { return 1; }
i32 MeetsCommandConditions(const u8*) { return 1; }
i32 CanSellShares(Player* p, i32 i, i32 allowShort, i32 limit, i32 n) {
  Log("CanSell", {static_cast<double>(IdOf(p)), static_cast<double>(i), static_cast<double>(allowShort),
                  static_cast<double>(limit), static_cast<double>(n)});
  return 1;
}
// Does a real search and returns the position in the company list, not the id. Null or a company
// not found gives -1.
i32 GetCompanyIndex(const Company* company) {
  if (!company) return -1;
  // The walk ends at the first null from GetCompanyByIndex, which is also what stops it when
  // nothing matches.
  for (int n = 0; Company* c = GetCompanyByIndex(n); ++n)
    if (c == company) return n;
  return -1;
}
void ResignChairman(Company* c, i32 player) { Log("Resign", {static_cast<double>(IdOf(c)), static_cast<double>(player)}); }
void InstallChairman(Company* c, i32 player) { Log("Install", {static_cast<double>(IdOf(c)), static_cast<double>(player)}); }
i32 HireManager(Company* c, i32 row, i32 fee) {
  Log("Hire", {static_cast<double>(IdOf(c)), static_cast<double>(row), static_cast<double>(fee)});
  return 1;
}
i32 IssueStock(Company* c, i32 n, i32 founding, i32 price) {
  Log("IssueStock", {static_cast<double>(IdOf(c)), static_cast<double>(n), static_cast<double>(founding),
                     static_cast<double>(price)});
  return 1;
}
i32 BuyBackStock(Company* c, i32 n) {
  Log("BuyBack", {static_cast<double>(IdOf(c)), static_cast<double>(n)});
  return 1;
}
// The f32 is widened before printing, so 0.25 logs as "0.25" but 0.1 logs as "0.1000000015".
// Values exact in binary keep expected strings simple.
void SetDividend(Company* c, f32 value) { Log("Dividend", {static_cast<double>(IdOf(c)), static_cast<double>(value)}); }
void DeclareBankruptcy(Company* c) { Log("Bankruptcy", {static_cast<double>(IdOf(c))}); }
i32 IssueBond(Company* c, i32 amount, i32 years, i32 fee) {
  Log("IssueBond", {static_cast<double>(IdOf(c)), static_cast<double>(amount), static_cast<double>(years),
                    static_cast<double>(fee)});
  return 1;
}
void RepayBond(Company* c, i32 n, i32 fee) {
  Log("RepayBond", {static_cast<double>(IdOf(c)), static_cast<double>(n), static_cast<double>(fee)});
}
// This handler and the similar ones below take the raw command and do not read it, so their
// entries prove which handler was chosen, not what the fields held.
void ExecuteBuyTerritoryRights(const u8*) { Log("TerritoryRights"); }
void AskMergerVote(const u8*) { Log("MergerOffer"); }
void RecordMergerVote(const u8*) { Log("MergerVote"); }
void AskChairmanshipVote(const u8*) { Log("ChairmanBid"); }
void RecordChairmanshipVote(const u8*) { Log("ChairmanVote"); }
void ExecuteFoundCompanyCommand(const void*) { Log("FoundCompany"); }
void ExecuteCompanyIdentityCommand(const void*) { Log("CompanyIdentity"); }
void TransferBuilding(Company* c, i32 building, i32 buy) {
  Log("TradeBuilding", {static_cast<double>(IdOf(c)), static_cast<double>(building), static_cast<double>(buy)});
}
void BuyStationImprovements(i32 station, i32 bits) {
  Log("Improvements", {static_cast<double>(station), static_cast<double>(bits)});
}
i32 ExecuteLayTrackCommand(const void*, i32 size) {
  Log("LayTrack", {static_cast<double>(size)});
  return 1;
}
// Unlike BulldozeArea, this leaves its output pointers unwritten, so a caller sees whatever it
// stored there beforehand. Setting placeAnswer to 0 makes the check refuse.
i32 CanPlaceBuilding(i32 x, i32 y, i32 type, i32 company, i32, const Building*, i32, i32*, i32*, i32) {
  Log("CanPlace", {static_cast<double>(x), static_cast<double>(y), static_cast<double>(type),
                   static_cast<double>(company)});
  return placeAnswer;
}
// No building is made. If the calling code looks up the returned id, the test must first create
// that building and put its id in createdBuilding.
int CreateBuilding(i32 x, i32 y, i32 type, i32 preview, i32 owner, i32 city, i32 style) {
  Log("Create", {static_cast<double>(x), static_cast<double>(y), static_cast<double>(type),
                 static_cast<double>(preview), static_cast<double>(owner), static_cast<double>(city),
                 static_cast<double>(style)});
  return createdBuilding;
}
// Repeated purchases return the same newTrain until the test changes it, and no train is added to
// the world.
i32 BuyTrain(i32 model, i32 reserved, i32 company) {
  Log("BuyTrain", {static_cast<double>(model), static_cast<double>(reserved), static_cast<double>(company)});
  return newTrain;
}
void AssignStartingSchedule(Train* t, i32 from) { Log("StartSchedule", {static_cast<double>(IdOf(t)), static_cast<double>(from)}); }
void SetCurrentStop(Train* t, i32 n, i32 validate) {
  Log("SetCurrentStop", {static_cast<double>(IdOf(t)), static_cast<double>(n), static_cast<double>(validate)});
}
void SetStopWaitRule(Train* t, i32 i, i32 rule) {
  Log("WaitRule", {static_cast<double>(IdOf(t)), static_cast<double>(i), static_cast<double>(rule)});
}
void SetStopLoadRule(Train* t, i32 i, i32 rule) {
  Log("LoadRule", {static_cast<double>(IdOf(t)), static_cast<double>(i), static_cast<double>(rule)});
}
// Reports success, yet the train's schedule stays as it was, so later code sees the old stops. The
// TrainStop argument is not part of the entry.
i32 InsertStop(Train* t, i32 index, const TrainStop*, i32 station, i32 waypoint, i32 x, i32 y) {
  Log("InsertStop", {static_cast<double>(IdOf(t)), static_cast<double>(index), static_cast<double>(station),
                     static_cast<double>(waypoint), static_cast<double>(x), static_cast<double>(y)});
  return 1;
}
void RemoveStop(Train* t, i32 i) { Log("RemoveStop", {static_cast<double>(IdOf(t)), static_cast<double>(i)}); }
// The train still exists afterwards; only the request is recorded.
void DeleteTrain(int id) { Log("DeleteTrain", {static_cast<double>(id)}); }
void ReplaceTrainEngine(Train* t, i32 model, i32 free) {
  Log("ReplaceEngine", {static_cast<double>(IdOf(t)), static_cast<double>(model), static_cast<double>(free)});
}
void SetTrainRunMode(Train* t, i32 mode) { Log("RunMode", {static_cast<double>(IdOf(t)), static_cast<double>(mode)}); }
void SetSpeedSetting(Train* t, f32 percent) {
  Log("SpeedSetting", {static_cast<double>(IdOf(t)), static_cast<double>(percent)});
}
// Gives one answer for whichever train is asked about and leaves no entry.
bool IsTrainAtStation(const Train*) { return atStation; }
void ArriveAtStop(Train* t) { Log("Arrive", {static_cast<double>(IdOf(t))}); }
