#include "world_create_fakes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/fatal_exit.h"
#include "engine/file_slot.h"
#include "engine/game_main.h"
#include "engine/language.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "scenario/scenario_event.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/player.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/train.h"
#include "world/building.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/territory_borders.h"
#include "world/world_pools.h"

namespace worldfakes {

std::vector<std::string> calls;
std::vector<std::pair<std::string, std::vector<std::string>>> poolsAtRelease;

void Reset() {
  calls.clear();
  poolsAtRelease.clear();
}

std::vector<std::string> CallsStarting(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

static void Call(const std::string& name) { calls.push_back(name); }
static void Call(const std::string& name, i32 value) { calls.push_back(name + ":" + std::to_string(value)); }

// A release of a deleted record: notes which world pools still exist.
static void Release(const std::string& name, i32 id) {
  Call(name, id);
  std::vector<std::string> live;
  for (i32 i = 0; i < WORLD_SAVED_POOL_COUNT; ++i)
    if (*gWorldPoolTable[i].pool) live.push_back(gWorldPoolTable[i].kind);
  poolsAtRelease.push_back({name, live});
}

}  // namespace worldfakes

using worldfakes::Call;
using worldfakes::Release;

// Engine.
i32 gInFatalExit = 0;
i32 gSessionOpen = 0;
void IdlePump() { Call("IdlePump"); }
const char* GetText(i32 number) {
  static std::string text;
  text = number == 29 ? "A world whose name is far longer than thirty characters" : "text " + std::to_string(number);
  return text.c_str();
}
char* CopyTextBounded(char* dest, const char* source, int n) {
  if (n < 0) return dest;
  size_t length = source ? strnlen(source, static_cast<size_t>(n)) : 0;
  memcpy(dest, source ? source : "", length);
  memset(dest + length, 0, static_cast<size_t>(n) - length + 1);
  return dest;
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
void UpdateAmbientSounds(i32 a, i32 b) { Call("UpdateAmbientSounds", a * 10 + b); }

// Game screens.
int ChangeScreenMode(i32 mode, i32) {
  Call("ChangeScreenMode", mode);
  return mode == 1 ? 11 : 0;
}
void SetInfoPanelMode(i32 mode, i32, i32, i32) { Call("SetInfoPanelMode", mode); }
void CloseGameScreenWindows() { Call("CloseGameScreenWindows"); }

// Editor.
void SetMapTool(i32, i32, i32, i32, i32, i32) { Call("SetMapTool"); }

// Simulation.
i32 gStationNetworkHold = 0;
i32 gGameStarted = 0;
void SetGameDate(GameDate date) { Call("SetGameDate", date.year); }
void ResetScenarioRuleFlags() { Call("ResetScenarioRuleFlags"); }
void UpdateStationNetworks() { Call("UpdateStationNetworks"); }
void NotifyWindowsWorldChanged() { Call("NotifyWindowsWorldChanged"); }
void ClearMessageHistory() { Call("ClearMessageHistory"); }
void DeleteTrain(int id) {
  Release("DeleteTrain", id);
  gTrainPool->Remove(id);
}
void RemoveStation(Station* s) { Release("RemoveStation", s->id); }
void UnlistCompany(Company* c) { Release("UnlistCompany", c->id); }
void RemovePlayer(Player* p) { Release("RemovePlayer", p->id); }
void UnlinkWaitingLoad(Station*, i32) { Call("UnlinkWaitingLoad"); }
void DetachLoadFromStation(i32 id) { Release("DetachLoadFromStation", id); }
void ReleaseCarTypeImages(TrainCar*) { Call("ReleaseCarTypeImages"); }
void ReleaseEvent(ScenarioEvent*) { Release("ReleaseEvent", 0); }

// World parts built later.
Building* GetBuildingAtCell(i32, i32) { return nullptr; }
void DemolishBuilding(Building*, i32) { Release("DemolishBuilding", 0); }
void UnlinkLoadFromBuilding(Building*, i32) { Call("UnlinkLoadFromBuilding"); }
void RemoveCityFromMap(City*) { Release("RemoveCityFromMap", 0); }
void UpdateTerritoryBorders(i32, i32, i32, i32) { Call("UpdateTerritoryBorders"); }
