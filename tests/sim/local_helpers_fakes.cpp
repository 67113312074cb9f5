// Recording fakes for the message history and local helpers tests.
#include "local_helpers_fakes.h"

#include <cstring>

#include "byte_order.h"
#include "display_settings.h"
#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "game/notifications.h"
#include "gui/window_manager.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/message_history.h"
#include "world/building.h"
#include "world/track_pictures.h"
#include "world/world_pools.h"

namespace helperfakes {

// Stands in for the engine, screen, session and map tool functions that the tested helpers call,
// by defining functions of the same names. A fake writes its call as text into a shared list or
// answers from a variable the test has set, so a test arranges the variables, calls the helper and
// compares the list. All of this is global state, and Reset has to run before each test to clear
// what the last one left.
std::vector<std::string> calls;
std::vector<Notification> notifications;
std::vector<i32> cashRings;
u32 ticks = 0;
i32 sessionPlayers = 1;
std::vector<std::vector<u8>> sessionRecords;
i32 localSessionPlayer = 0;
std::vector<std::string> sessionProfiles;
MapToolPreviewState nextPreview = {};
std::vector<MapToolPreviewState> putBack;
std::map<i32, std::vector<i32>> catchment;

namespace {

u32 FakeTicks() { return ticks; }
// Time moves only through a delay or when a test sets ticks, so timing does not depend on the
// machine.
void FakeDelay(u32 ms) { ticks += ms; }
int FakePoll(SDL_Event*) { return 0; }
u8 FakeAppState() { return 0; }
const PlatformOps kFakeOps = {FakeTicks, FakeDelay, FakePoll, FakeAppState, nullptr};

// Joins the numbers with commas and no spaces, so 1, 0, 1 becomes "1,0,1". Tests compare this text
// exactly.
std::string Args(std::initializer_list<i32> args) {
  std::string s;
  for (i32 a : args) s += (s.empty() ? "" : ",") + std::to_string(a);
  return s;
}
void Log(const char* name, std::initializer_list<i32> args = {}) { calls.push_back(std::string(name) + "(" + Args(args) + ")"); }

}  // namespace

void Reset() {
  calls.clear();
  notifications.clear();
  cashRings.clear();
  ticks = 100000;
  sessionPlayers = 1;
  sessionRecords.clear();
  localSessionPlayer = 0;
  sessionProfiles.clear();
  nextPreview = {};
  putBack.clear();
  catchment.clear();
  SetPlatform(&kFakeOps);
  // A test that ended with the lock raised would otherwise change the lock value logged in the
  // next one.
  gScreenUpdateLock = 0;
}

std::vector<std::string> CallsStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  // Searching backwards from position 0 can match only at the start of the text, which makes rfind
  // a prefix test.
  for (const std::string& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

}  // namespace helperfakes

using namespace helperfakes;

Preferences* gPreferences = nullptr;
i32 gAllEnginesOffered = 0;  // the chat code's flag (sim/synch.cpp)
DisplaySettings* gDisplaySettings = nullptr;
i32 gScreenUpdateLock = 0;
TripReport gPanelTripReport = {};
CompanyMessage gPanelMessage = {};

// A null text is recorded as an empty one, since a std::string must not be built from a null
// pointer.
void QueueNotification(const char* text, i32 type, i32 a, i32 b, i32 c, i32 d) {
  notifications.push_back({text ? text : "", type, a, b, c, d});
}
void SetInfoPanelMode(i32 mode, i32 object, i32 a, i32 b) { Log("SetInfoPanelMode", {mode, object, a, b}); }
// Goes to a list of its own and not into calls, so an exact comparison of calls does not see it.
void PlayCashSound(i32 n) { cashRings.push_back(n); }
void ShowStatusMoney() { Log("ShowStatusMoney"); }
void FillMainStationList() { Log("FillMainStationList"); }
void FillMainTrainList() { Log("FillMainTrainList"); }
int UpdateScreen(i32 present, i32 markAll) {
  // The lock is logged as a third value although it is no argument, so a test can tell whether the
  // update ran with the lock raised.
  Log("UpdateScreen", {present, markAll, gScreenUpdateLock});
  return 0;
}
void SetMapTool(i32 kind, i32 subKind, i32 a, i32 b, i32 c, i32 d) { Log("SetMapTool", {kind, subKind, a, b, c, d}); }
void TakeOffMapToolPreview(MapToolPreviewState* saved) {
  Log("TakeOffMapToolPreview", {gScreenUpdateLock});
  *saved = nextPreview;
}
// Stores a copy, so the test can inspect the state after the caller's own has changed or gone.
void PutBackMapToolPreview(const MapToolPreviewState* saved) {
  Log("PutBackMapToolPreview");
  putBack.push_back(*saved);
}
void RetintTrackForLocalCompany() { Log("RetintTrackForLocalCompany"); }
// Returns addresses of distinct bytes as handles that are not null and must not be dereferenced as
// an ImageBank. They repeat after 64 calls, and the counter runs on across Reset.
ImageBank* AcquireImageBank(const char* name) {
  calls.push_back(std::string("AcquireImageBank(") + name + ")");
  static u8 tokens[64];
  static i32 next = 0;
  return reinterpret_cast<ImageBank*>(&tokens[next++ % 64]);
}
// Logs whether there was an object and not its address, which keeps the text the same from run to
// run.
void ReleaseResource(void* object) { Log("ReleaseResource", {object ? 1 : 0}); }
i32 GetSessionPlayerCount() { return sessionPlayers; }
// Counts from 1: index 1 gives the first record, while 0 or an index past the last gives null.
const void* GetSessionPlayer(i32 index) {
  if (index < 1 || index > static_cast<i32>(sessionRecords.size())) return nullptr;
  return sessionRecords[index - 1].data();
}
i32 GetLocalSessionPlayerId() { return localSessionPlayer; }
// Returns an index from 0, unlike the functions around it that take one from 1. The id is read
// from the first four bytes of a record.
i32 GetSessionPlayerIndex(i32 playerId) {
  for (size_t i = 0; i < sessionRecords.size(); ++i)
    if (LoadLeI32(sessionRecords[i].data()) == playerId) return static_cast<i32>(i);
  return -1;
}
// The pointer leads into the stored string and holds until sessionProfiles is changed.
const char* GetSessionPlayerProfile(i32 index) {
  if (index < 1 || index > static_cast<i32>(sessionProfiles.size())) return nullptr;
  return sessionProfiles[index - 1].c_str();
}
Station* GetCatchmentStation(Building* building, i32 n, i32* outDistance) {
  // Uses find, as the index operator would add an empty entry for an unknown building.
  auto it = catchment.find(building->id);
  if (it == catchment.end() || n < 0 || n >= static_cast<i32>(it->second.size())) return nullptr;
  if (outDistance) *outDistance = 1;
  return GetStation(it->second[n]);
}
