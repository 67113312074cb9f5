/*
 * Replaces the ledger, train, text, command and picture bank services with functions that mostly
 * just record their calls. Tests run the real track laying code against them, then read the global
 * lists and counters to see what was asked for. ResetTrackLayFakes empties those records between
 * scenarios, but leaves the bank reference counts alone.
 */
#include "track_lay_fakes.h"

#include <cstring>
#include <map>

#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "engine/language.h"
#include "engine/surface.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/rolling_stock.h"
#include "sim/sim_services.h"
#include "sim/train.h"
#include "world/shared_banks.h"
#include "world/world_engine.h"
#include "world/world_tables.h"

// Starts inverted, with minimum above maximum, so it covers nothing.
ChangedArea gChangedArea = {10000, 10000, -1, -1};
void* gVertexCache[4] = {};
Viewport* gViewportList = nullptr;
MapDrawState gMapDrawState = {};
i32 gNetworksDirty = 0;
i32 gFakeRulesVersion = 9012;
i32 GetRulesVersion() { return gFakeRulesVersion; }

std::vector<LedgerEntry> gFakeLedger;
std::vector<i32> gFakeLiftedTrains;
std::vector<i32> gFakePlacedTrains;
std::vector<std::string> gFakeStatusTexts;
std::vector<std::vector<u8>> gFakePostedCommands;
i32 gFakeNetworkUpdates = 0;
i32 gFakeScheduleChecks = 0;

void ResetTrackLayFakes() {
  gFakeLedger.clear();
  gFakeLiftedTrains.clear();
  gFakePlacedTrains.clear();
  gFakeStatusTexts.clear();
  gFakePostedCommands.clear();
  gFakeNetworkUpdates = 0;
  gFakeScheduleChecks = 0;
  gNetworksDirty = 0;
  gFakeRulesVersion = 9012;
}

// Books like the ledger: the account up, cash down.
void PostLedger(Company* company, i32 account, f64 amount) {
  // Posting 500 to ACCT_TRACK leaves cash 500 lower; posting to ACCT_CASH itself would cancel out.
  gFakeLedger.push_back({company->id, account, amount});
  company->accounts[account] += amount;
  company->accounts[ACCT_CASH] -= amount;
}
// Only the id is noted: the train and the occupant lists on the track stay as they were.
void RemoveTrainFromTrack(Train* train) { gFakeLiftedTrains.push_back(static_cast<i32>(train->id)); }
void PlaceTrainOnTrack(Train* train, i32, i32, i32) { gFakePlacedTrains.push_back(static_cast<i32>(train->id)); }
void ValidateAllTrainSchedules() { ++gFakeScheduleChecks; }
void FlagAllTrainsForReroute() {}
void UpdateStationNetworks() { ++gFakeNetworkUpdates; }
int SetStatusText(const char* text, i32, i32, i32, i32) {
  gFakeStatusTexts.push_back(text);
  return 1;
}
int UpdateScreen(i32, i32) { return 0; }
const char* GetText(i32 number) {
  // Map nodes do not move, so a returned pointer stays valid while other numbers are looked up.
  static std::map<i32, std::string> texts;
  std::string& text = texts[number];
  text = "T" + std::to_string(number);
  return text.c_str();
}
char* FormatMoney(char* dest, int capacity, f64 value, i32, i32) {
  // No decimals, so a test can match the amount against std::to_string of a whole cost.
  snprintf(dest, static_cast<size_t>(capacity), "$%.0f", value);
  return dest;
}
void InitGameCommand(void* buffer, i32 type, i32 size) {
  // Clears the whole buffer first, so payload bytes the caller never sets are zero. The buffer
  // must hold at least a header.
  memset(buffer, 0, static_cast<size_t>(size));
  GameCommandHeader header = {type, size, 0};
  memcpy(buffer, &header, sizeof header);
}
void PostGameCommand(const void* command) {
  GameCommandHeader header;
  memcpy(&header, command, sizeof header);
  const u8* bytes = static_cast<const u8*>(command);
  // The header's own size decides how much is copied, so it must not exceed the real buffer.
  gFakePostedCommands.emplace_back(bytes, bytes + header.size);
}

ImageBank* gCoverBanks[kCoverKindCount][4];
CarType gCarTypes[kCarTypeCount];
const char* const gCoverStems[kCoverKindCount] = {"",        "treoak_", "trepine", "scrub__", "trepalm",
                                                  "trecact", "trebrus", "tremesq", "trerfor", "treswam",
                                                  "treprod", "trerubb", "trecoff", "city__"};
std::map<std::string, i32> gFakeBankRefs;

namespace {
// One stand-in object per bank name; the cache hands out their addresses.
std::map<std::string, char> gFakeBanks;
// Finds the name by address; an unknown object gives "?", and its release is then counted under
// that key.
std::string NameOf(const void* bank) {
  for (auto& [name, object] : gFakeBanks)
    if (&object == bank) return name;
  return "?";
}
}  // namespace

ImageBank* AcquireImageBank(const char* name) {
  ++gFakeBankRefs[name];
  // The address serves only as a handle and must not be dereferenced as an ImageBank. The same
  // name gives the same address each time.
  return reinterpret_cast<ImageBank*>(&gFakeBanks[name]);
}
void ReleaseResource(void* object) { --gFakeBankRefs[NameOf(object)]; }
ImageBank* AcquireSharedImageBank(i32 number) {
  const std::string name = "shared " + std::to_string(number);
  ++gFakeBankRefs[name];
  return reinterpret_cast<ImageBank*>(&gFakeBanks[name]);
}
// Balanced use brings the count back to 0, but the entry stays in the map.
void ReleaseSharedImageBank(i32 number) { --gFakeBankRefs["shared " + std::to_string(number)]; }
