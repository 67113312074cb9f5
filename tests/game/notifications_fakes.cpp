// Recording fakes of what the notification queue and the calendar walk call:
// the message box, the screens' newspaper, year-end report, pop-ups and
// buy-train window, engine availability, the world's records and texts.
#include "notifications_fakes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/strings.h"
#include "game/notifications.h"
#include "gui/dialogs.h"
#include "gui/message_box.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "scenario/map_tool.h"
#include "screens/notice_services.h"
#include "screens/screen_services.h"
#include "sim/availability.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/station_improvements.h"
#include "sim/train.h"
#include "world/city.h"
#include "world/world_pools.h"

namespace notefakes {

Log gLog;
// Left empty, no engine is available.
std::function<i32(i32)> gEngineAvailable;
i32 gHumans = 1;
i32 gAnnouncementsOff = 0;
i32 gBoxAnswer = 102;
i32 gBought = 0;
// Oldest first: FindOldestNewsStory reports the front and ShowNewspaper removes it. AddNewsStory
// only logs, so a test fills this itself.
std::vector<i32> gStories;
Train gTrain;
Station gStation;
City gCity;
i32 gNearestCity = -1;
// Runs inside MessageBox, after the box is logged and before gBoxAnswer is read, so it can change
// state, or the answer, while the box is up.
std::function<void()> gOnBox;

namespace {
Preferences sPrefs;
}

// Gives a single-player game on the main screen, with train 7 and station 3 as the only records to
// be found and no city. gEngineModels and gLastBoughtPowerKind are not touched here, so a test
// that changes them has to put them back itself.
void Reset() {
  gLog = Log{};
  gEngineAvailable = nullptr;
  gHumans = 1;
  gAnnouncementsOff = 0;
  gBoxAnswer = 102;
  gBought = 0;
  gStories.clear();
  gTrain = Train{};
  gTrain.id = 7;
  gStation = Station{};
  gStation.id = 3;
  snprintf(gStation.name, sizeof gStation.name, "Brookside");
  gCity = City{};
  snprintf(gCity.name, sizeof gCity.name, "Ashford");
  gNearestCity = -1;
  gOnBox = nullptr;
  sPrefs = Preferences{};
  gPreferences = &sPrefs;
  gGameState = GameState{};
  gModalDepth = 0;
  gScreenUpdateLock = 0;
  gEditorMode = 0;
  gTrackDragActive = 0;
  gMousePointer = nullptr;
  gScreenMode = SCREEN_MAIN;
  gLanguage = LANGUAGE_ENGLISH;
  gLocalCompanyId = 1;
  gCheckNewEngines = 0;
  ClearNotifications();
}

}  // namespace notefakes

using namespace notefakes;

Preferences* gPreferences = nullptr;
GameState gGameState;
i32 gModalDepth = 0;
i32 gScreenUpdateLock = 0;
i32 gEditorMode = 0;
i32 gTrackDragActive = 0;
i32 gScreenMode = 0;
i32 gLanguage = 0;
i32 gLocalCompanyId = 0;
i32 gLastBoughtPowerKind = 0;
MousePointer* gMousePointer = nullptr;
// A pointer the tests set fields of; nothing of it is drawn.
MousePointer::MousePointer() {}
MousePointer::~MousePointer() {}

// Every text but 68 is T and its number, so the log shows which one was asked for: 12 gives T12.
// Eight buffers take turns, so several results can be used in one expression; each stays good
// through the next seven calls and the eighth overwrites it.
const char* GetText(i32 n) {
  static std::string texts[8];
  static int next = 0;
  std::string& t = texts[next++ % 8];
  t = n == 68 ? "Name train %1" : "T" + std::to_string(n);
  return t.c_str();
}
char* FormatNumber(char* dest, int capacity, f64 value, i32, i32, i32) {
  snprintf(dest, capacity, "%.0f", value);
  return dest;
}

// The edit buffer is logged as the caller filled it and is not written, so a typed name has to
// come from gOnBox. Null text or a null buffer is logged as empty, since a std::string can't be
// built from null.
int MessageBox(const char* text, i32 style, i32, i32, char* editBuffer, i32 editMaxLength, i32, MessageBoxDrawCallback,
               MessageBoxCallback, i32, i32 timeoutMs) {
  gLog.boxes.push_back({text ? text : "", style, timeoutMs, editBuffer ? editBuffer : "", editMaxLength});
  if (gOnBox) gOnBox();
  return gBoxAnswer;
}
// Goes through MessageBox, so the question is logged in boxes and gOnBox runs. Only 103 is a no;
// the default 102 gives true.
bool AskYesNo(const char* text, i32 style, char* editBuffer, i32 editMaxLength, i32 timeoutMs) {
  return MessageBox(text, style, -1, -1, editBuffer, editMaxLength, -1, nullptr, nullptr, 0, timeoutMs) != 103;
}
// Logged in calls, not boxes, and gOnBox does not run.
int ShowMapPointMessage(const char* text, i32 x, i32 y) {
  gLog.calls.push_back("map point " + std::string(text) + " " + std::to_string(x) + "," + std::to_string(y));
  return 0;
}
void ShowYearEndReport() { gLog.calls.push_back("year-end report"); }
i32 AddNewsStory(const char* headline, const char* body, i32 seed) {
  gLog.calls.push_back(std::string("story ") + headline + " " + body + " " + std::to_string(seed));
  return 1;
}
// 0 means no story, so a test's story ids should not be 0.
i32 FindOldestNewsStory(i32) { return gStories.empty() ? 0 : gStories.front(); }
// Removes the front story whatever id is passed, so gStories must not be empty here. With 4 and 9
// waiting, showing 4 makes 9 the oldest.
void ShowNewspaper(i32 story) {
  gLog.calls.push_back("newspaper " + std::to_string(story));
  gStories.erase(gStories.begin());
}
int ShowBuildingInfo(i32, i32, i32 building, i32, const char* text, i32) {
  gLog.calls.push_back("building " + std::to_string(building) + " " + text);
  return 1;
}
int ShowCarTypeInfo(i32, i32, i32 carType, i32, const char* text) {
  gLog.calls.push_back("car type " + std::to_string(carType) + " " + text);
  return 1;
}
i32 ShowBuyTrainWindow(i32, i32 value) {
  gLog.calls.push_back("buy train " + std::to_string(value));
  return gBought;
}
void PlayPanelMovie(i32 movie) { gLog.calls.push_back("panel movie " + std::to_string(movie)); }
i32 AreCalendarAnnouncementsOff() { return gAnnouncementsOff; }
i32 CountHumanPlayers() { return gHumans; }
i32 IsEngineAvailable(i32 model, i32) { return gEngineAvailable ? gEngineAvailable(model) : 0; }
Train* GetTrain(int id) { return id == gTrain.id ? &gTrain : nullptr; }
Station* GetStation(int id) { return id == gStation.id ? &gStation : nullptr; }
// The check for a negative id matters because gNearestCity is -1 by default: without it,
// GetCity(-1) would find gCity.
City* GetCity(int id) { return id >= 0 && id == gNearestCity ? &gCity : nullptr; }
i32 FindNearestCity(i32, i32) { return gNearestCity; }

EngineModel gEngineModels[kEngineModelCount];
// Improvement types of the test: row n comes in year 1850 + n % 3; row 27 is blank (never offered).
const StationImprovementType gStationImprovementTypes[kStationImprovementTypeCount] = {
    {"", 0, 1850, 0, 1, 0},
    {"", 0, 1851, 0, 1, 0},
    {"", 0, 1852, 0, 1, 0},
    {"", 0, 1850, 0, 1, 0},
    {"", 0, 1851, 0, 1, 0},
    {"", 0, 1852, 0, 1, 0},
    {"", 0, 1850, 0, 1, 0},
    {"", 0, 1851, 0, 1, 0},
    {"", 0, 1852, 0, 1, 0},
    {"", 0, 1850, 0, 1, 0},
    {"", 0, 1851, 0, 1, 0},
    {"", 0, 1852, 0, 1, 0},
    {"", 0, 1850, 0, 1, 0},
    {"", 0, 1851, 0, 1, 0},
    {"", 0, 1852, 0, 1, 0},
    {"", 0, 1850, 0, 1, 0},
    {"", 0, 1851, 0, 1, 0},
    {"", 0, 1852, 0, 1, 0},
    {"", 0, 1850, 0, 1, 0},
    {"", 0, 1851, 0, 1, 0},
    {"", 0, 1852, 0, 1, 0},
    {"", 0, 1850, 0, 1, 0},
    {"", 0, 1851, 0, 1, 0},
    {"", 0, 1852, 0, 1, 0},
    {"", 0, 1850, 0, 1, 0},
    {"", 0, 1851, 0, 1, 0},
    {"", 0, 1852, 0, 1, 0},
    {"", 0, 1850, 0, 0, 0},
    {"", 0, 1851, 0, 1, 0},
    {"", 0, 1852, 0, 1, 0}};
