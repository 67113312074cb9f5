/*
 * Stands in for the engine, screens, simulation, network and editor when world creation and
 * teardown are tested. Most fakes just append their name, and often one argument, to a shared call
 * list that the tests compare in order. Fakes for releasing records also note which world pools
 * still exist, which is how the teardown order is checked. A few do real work on the pools and
 * globals, because the code under test reads the outcome back: creating, selecting and removing
 * players, deleting trains and switching the editor mode. Reset clears the records and knobs, but
 * not the plain globals defined here, which the tests set back themselves.
 */
#include "world_create_fakes.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/cd_music.h"
#include "engine/engine_state.h"
#include "engine/fatal_exit.h"
#include "engine/file_slot.h"
#include "engine/language.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "world/world_engine.h"
#include "net/game_setup.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "scenario/scenario_event.h"
#include "screens/screen_services.h"
#include "sim/command_batch.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/player.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/cargo_load.h"
#include "sim/train.h"
#include "world/building.h"
#include "world/city.h"
#include "world/saved_game.h"
#include "world/territory.h"
#include "world/map_cell.h"
#include "world/territory_borders.h"
#include "world/world_pools.h"

namespace worldfakes {

std::vector<std::string> calls;
std::vector<std::pair<std::string, std::vector<std::string>>> poolsAtRelease;
i32 ownSessionIndex = 0;
std::vector<i32> sessionPlayerIds;
std::vector<std::string> sessionPlayerNames;

void Reset() {
  calls.clear();
  poolsAtRelease.clear();
  ownSessionIndex = 0;
  sessionPlayerIds.clear();
  sessionPlayerNames.clear();
}

// Matches by prefix, so "ChangeScreenMode" finds the calls with any mode, and a longer text with
// arguments narrows the choice. A name that begins another name would match both.
std::vector<std::string> CallsStarting(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

static void Call(const std::string& name) { calls.push_back(name); }
// The value is joined with a colon, so Call("DeleteTrain", 3) is stored as "DeleteTrain:3".
static void Call(const std::string& name, i32 value) { calls.push_back(name + ":" + std::to_string(value)); }

// A release of a deleted record: notes which world pools still exist.
static void Release(const std::string& name, i32 id) {
  Call(name, id);
  std::vector<std::string> live;
  // A pool counts as live while its table pointer isn't null, even if it holds no records.
  for (i32 i = 0; i < WORLD_SAVED_POOL_COUNT; ++i)
    if (*gWorldPoolTable[i].pool) live.push_back(gWorldPoolTable[i].kind);
  // The name is kept without the id, so the tests can map it to a pool kind.
  poolsAtRelease.push_back({name, live});
}

}  // namespace worldfakes

using worldfakes::Call;
using worldfakes::Release;

// Engine.
i32 gInFatalExit = 0;
i32 gSessionOpen = 0;
// The game's set-up, as the tests give it.
GameSetup gGameSetup = {};
EngineHook gIdleHook = nullptr;
const char* GetText(i32 number) {
  static std::map<i32, std::string> texts;  // stable, as the language table's texts are
  std::string& text = texts[number];
  // Text 29 is made too long for the world's name field to exercise the cut. The others carry
  // their number, so a test can see which text was asked for: 1539 gives "text 1539".
  text = number == 29 ? "A world whose name is far longer than thirty characters" : "text " + std::to_string(number);
  return text.c_str();
}
void ReleaseResource(void*) { Call("ReleaseResource"); }
int ReadFileSlot(int, void*, int) { return 0; }
int WriteFileSlot(int, const void*, int) { return 0; }

// Window toolkit.
i32 gScreenUpdateLock = 0;
Viewport* gFakeMainView = nullptr;  // the main view the blend turns overlays for
Viewport* GetMainMapViewState() { return gFakeMainView; }

// Map display.
void* gVertexCache[4] = {};
void* gCellGradientCache[4] = {};
void InvalidateMapCells(i32 x0, i32 y0, i32 x1, i32 y1) {
  Call("InvalidateMapCells:" + std::to_string(x0) + "," + std::to_string(y0) + "," + std::to_string(x1) + "," +
       std::to_string(y1));
}
void AddRotationDirtyCells(i32 x0, i32 y0, i32 x1, i32 y1, i32 r) {
  Call("AddRotationDirtyCells:" + std::to_string(x0) + "," + std::to_string(y0) + "," + std::to_string(x1) + "," +
       std::to_string(y1) + "," + std::to_string(r));
}
void AddShadeDirtyCells(i32, i32, i32, i32) { Call("AddShadeDirtyCells"); }
void RequestViewportRedraw() { Call("RequestViewportRedraw"); }
void SetViewportRotation(Viewport*, i32 rotation) { Call("SetViewportRotation", rotation); }
void SetViewportOrigin(Viewport*, i32, i32) { Call("SetViewportOrigin"); }
// The comma operator sets both outputs to 0 and then returns 1.
i32 ProjectCellPoint(Viewport*, i32, i32, i32, i32, i32* x, i32* y) { return *x = *y = 0, 1; }
// Both arguments are packed into one number: 1 and 2 are recorded as 12.
void UpdateAmbientSounds(i32 a, i32 b) { Call("UpdateAmbientSounds", a * 10 + b); }

// Game screens.
int ChangeScreenMode(i32 mode, i32) {
  Call("ChangeScreenMode", mode);
  // 11 is an arbitrary mark that CreateWorld's caller can recognise; other modes give 0.
  return mode == 1 ? 11 : 0;
}
void SetInfoPanelMode(i32 mode, i32, i32, i32) { Call("SetInfoPanelMode", mode); }
void CloseGameScreenWindows() { Call("CloseGameScreenWindows"); }

// The route search's allowance flag, which a new world clears.
i32 gTrackAllowanceExceeded = 0;
i32 gTrackPreviewActive = 0;
// The first corner lies beyond the second, so the rectangle holds no cell. A new world must return
// to these values.
i32 gTrackPreviewRect[4] = {9999, 9999, -1, -1};

// Editor.
void SetMapTool(i32, i32, i32, i32, i32, i32) { Call("SetMapTool"); }

// Simulation.
i32 gStationNetworkHold = 0;
i32 gGameStarted = 0;
i32 gViewBookmarksValid = 0;  // the main screen's bookmarks, cleared by DestroyWorld
void SetGameDate(GameDate date) { Call("SetGameDate", date.year); }
void ResetScenarioRuleFlags() { Call("ResetScenarioRuleFlags"); }
void ClearCheatCodeFlags() { Call("ClearCheatCodeFlags"); }
void ResetToolHover() {}
void UpdateStationNetworks() { Call("UpdateStationNetworks"); }
void NotifyWindowsWorldChanged() { Call("NotifyWindowsWorldChanged"); }
void ClearMessageHistory() { Call("ClearMessageHistory"); }
// The release is recorded before the record goes, and this fake takes the train out of its pool
// itself, unlike those for stations and companies.
void DeleteTrain(int id) {
  Release("DeleteTrain", id);
  gTrainPool->Remove(id);
}
void RemoveStation(Station* s) { Release("RemoveStation", s->id); }
void UnlistCompany(Company* c) { Release("UnlistCompany", c->id); }
// The player leaves the active list, but the record stays in the pool, so a test can still read
// what set-up did to a removed player.
void RemovePlayer(Player* p) {
  Release("RemovePlayer", p->id);
  p->active = 0;
  RemoveActivePlayer(p->id);
}
int CreatePlayer(i32 portrait, const char* name, const char*, i32 personality) {
  Call(std::string("CreatePlayer:") + std::to_string(portrait) + "," + name + "," + std::to_string(personality));
  int id = gPlayerPool->Add(nullptr);
  Player* p = GetPlayer(id);
  // The wipe has to come before the id and active fields are written. It also leaves human at 0,
  // so a 1 found there later was set by the code under test.
  memset(p, 0, sizeof *p);
  p->id = id;
  p->active = 1;
  AddActivePlayer(id);
  return id;
}
void SelectLocalPlayer(i32 id) {
  Call("SelectLocalPlayer", id);
  gLocalPlayerId = id;
}
int FoundCompany(i32 player, i32, const char*, f64 capital) {
  // The capital is recorded as a whole number, which keeps decimals out of the text:
  // "FoundCompany:1,500000" for player 1.
  Call("FoundCompany:" + std::to_string(player) + "," + std::to_string(static_cast<i64>(capital)));
  return 0;
}
void InitCompanyTerritoryRights(Company*) { Call("InitCompanyTerritoryRights"); }
const char* GetSessionPlayerProfile(i32 index) {
  Call("GetSessionPlayerProfile", index);
  // Indices start at 1, so index 1 reads element 0. Anything outside the list gives null, which is
  // also what happens when no session names were set.
  if (index < 1 || index > static_cast<i32>(worldfakes::sessionPlayerNames.size())) return nullptr;
  return worldfakes::sessionPlayerNames[index - 1].data();
}
void SetGrantedMinute(i32 minute) { Call("SetGrantedMinute", minute); }
void RunWeeklyProduction() { Call("RunWeeklyProduction"); }
void EmptyCompanyHook() {}  // does nothing in the game either
i32 gScenarioPrepared = 0;
i32 gHostGrantMinute = 0;
i32 gGrantsEnabled = 0;
void UnlinkWaitingLoad(Station*, i32) { Call("UnlinkWaitingLoad"); }
void DetachLoadFromStation(i32 id) { Release("DetachLoadFromStation", id); }
void ReleaseCarTypeImages(TrainCar*) { Call("ReleaseCarTypeImages"); }
void ReleaseEvent(ScenarioEvent*) { Release("ReleaseEvent", 0); }

// Multiplayer.
i32 GetOwnSessionIndex() { return worldfakes::ownSessionIndex; }
// Follows the same 1-based rule and returns a pointer into the knob's vector, which is valid until
// that vector changes.
const void* GetSessionPlayer(i32 index) {
  if (index < 1 || index > static_cast<i32>(worldfakes::sessionPlayerIds.size())) return nullptr;
  return &worldfakes::sessionPlayerIds[index - 1];
}

// Editor.
i32 gEditorMode = 0;
void SetEditorMode(i32 flag) {
  Call("SetEditorMode", flag);
  gEditorMode = flag;
}
void ApplyHeightMapImage() { Call("ApplyHeightMapImage"); }
void SelectToolPanel(i32 panel) { Call("SelectToolPanel", panel); }

// Engine and toolkit.
void PauseCdMusic() { Call("PauseCdMusic"); }
void ResumeCdMusic() { Call("ResumeCdMusic"); }
void StartCdMusic(int kind) { Call("StartCdMusic", kind); }
int UpdateScreen(i32, i32) {
  Call("UpdateScreen");
  // Like the 11 above, a recognisable value: InitNewGameWorld is expected to return it.
  return 5;
}

// Game screens.
void SetMainListMode(i32 mode, i32) { Call("SetMainListMode", mode); }
void FillMainStationList() { Call("FillMainStationList"); }
void FillMainTrainList() { Call("FillMainTrainList"); }
void FillMainCompanyList() { Call("FillMainCompanyList"); }
void FillMainPlayerList() { Call("FillMainPlayerList"); }

// World parts built later.
void AnnouncePausedGame() { Call("AnnouncePausedGame"); }
void RecomputeCityAreas() { Call("RecomputeCityAreas"); }
void CountTerritoryCells() { Call("CountTerritoryCells"); }
void UpdateCities(i32 flag) { Call("UpdateCities", flag); }
Building* GetBuildingAtCell(i32, i32) { return nullptr; }
// No id is at hand here, so 0 is recorded; the tests go by the name and the live pools.
void DemolishBuilding(Building*, i32) { Release("DemolishBuilding", 0); }
void UnlinkLoadFromBuilding(Building*, i32) { Call("UnlinkLoadFromBuilding"); }
void RemoveCityFromMap(City*) { Release("RemoveCityFromMap", 0); }
void UpdateTerritoryBorders(i32, i32, i32, i32) { Call("UpdateTerritoryBorders"); }
