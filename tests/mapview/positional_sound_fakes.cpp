/*
 * Stands in for the map, the object pools, the main view and the mixer, so sound decisions can be
 * checked without a real world or audio. Tests fill the vectors and set the listener; the lookup
 * and pick functions then answer from that state. Sound functions append to one shared log, so a
 * test can check which calls were made, with what values and in what order.
 */
#include "positional_sound_fakes.h"

#include "engine/sound.h"
#include "gui/window_manager.h"
#include "screens/screen_services.h"
#include "sim/rolling_stock.h"
#include "sim/train_costs.h"
#include "world/projection.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace soundfakes {

std::vector<Call> calls;
std::vector<MapCell> cells;
std::vector<Building> buildings;
std::vector<Train> trains;
std::vector<TrainCar> heads;
Viewport view;
bool haveView = true;
i32 listenerX = 0, listenerY = 0;
bool listenerOnMap = true;
int nextVoice = 1;
i32 engineModel = 0;

// The listener's coordinates, terrain classes, screen state and channel voices are left alone, so
// a test that calls this midway must restore those itself.
void Reset(i32 width, i32 height) {
  calls.clear();
  buildings.clear();
  trains.clear();
  heads.clear();
  cells.assign(static_cast<size_t>(width) * height, MapCell{});
  gMapWidth = width;
  gMapHeight = height;
  // Resizing the vector can move its storage, so the map pointer has to be taken after the assign.
  gMapCells = cells.data();
  view = Viewport{};
  view.zoom = 7;
  view.width = 640;
  view.height = 480;
  haveView = true;
  listenerOnMap = true;
  nextVoice = 1;
  engineModel = 0;
}

std::vector<Call> Only(const std::string& what) {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.what == what) out.push_back(c);
  return out;
}

}  // namespace soundfakes

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace soundfakes;

// The world's records and the map.
i32 gMapWidth = 0, gMapHeight = 0;
MapCell* gMapCells = nullptr;
i32 gTileTerrainClass[TILE_NUMBER_LIMIT] = {};
// Kinds 5, 11 (farm), 16 (ranch) and 47 (airport) loop a sound.
const BuildingKind gBuildingKinds[kBuildingKindCount] = {
    {0}, {0}, {0}, {0}, {0}, {40}, {0}, {0}, {0}, {0}, {0}, {40}, {0}, {0}, {0}, {0}, {40}, {0},
    {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0},
    {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {40}, {0}, {0}, {0}, {0}, {0}};
EngineModel gEngineModels[kEngineModelCount] = {};
Building* GetBuildingByIndex(int n) { return n >= 0 && n < static_cast<int>(buildings.size()) ? &buildings[n] : nullptr; }
Train* GetTrainByIndex(int n) { return n >= 0 && n < static_cast<int>(trains.size()) ? &trains[n] : nullptr; }
// The head is matched by position, so the train must be an element of the trains vector; one
// without a matching head yields null.
TrainCar* GetTrainHead(const Train* train) {
  const size_t i = static_cast<size_t>(train - trains.data());
  return i < heads.size() ? &heads[i] : nullptr;
}
i32 GetTrainEngineModel(const Train*) { return engineModel; }

// The screens and the main view.
i32 gScreenMode = 1;
i32 gInfoPanelMode = 0;
i32 gInfoPanelObject = 0;
u32 gAmbientSoundDeadline = 0;
Viewport* GetMainMapViewState() { return haveView ? &view : nullptr; }
void GetViewCentre(const Viewport* v, i32* wc, i32* hc) {
  *wc = v->width >> 1;
  *hc = v->height >> 1;
}
bool PickCellAtScreenExact(Viewport*, i32, i32, i32* x, i32* y) {
  *x = listenerOnMap ? listenerX : -1;
  *y = listenerOnMap ? listenerY : -1;
  return listenerOnMap;
}
// Unlike the exact pick, this still reports the coordinates when the listener is off the map.
bool PickCellAtScreenFlat(Viewport*, i32, i32, i32* x, i32* y) {
  *x = listenerX;
  *y = listenerY;
  return listenerOnMap;
}

// The mixer.
i32 gQuietCount = 0;
int PlaySound(const SoundDesc*, int, int volumePercent, int, u32) {
  const int id = nextVoice;
  // A nextVoice of -1 is never advanced, so refusal lasts until a test changes it; refused calls
  // are logged too.
  if (nextVoice > 0) ++nextVoice;
  calls.push_back({"play", id, volumePercent, 0});
  return id;
}
void SetVoiceVolume(int voiceId, int volumePercent) { calls.push_back({"volume", voiceId, volumePercent, 0}); }
void StopVoice(int voiceId) { calls.push_back({"stop", voiceId, 0, 0}); }

// The buildings' and trains' own sound calls.
void PlayBuildingSound(Building* building, i32 volumePercent) {
  building->soundVoice = 1;
  calls.push_back({"building", building->id, volumePercent, 0});
}
void StopBuildingSound(Building* building) { calls.push_back({"unbuilding", building->id, 0, 0}); }
void UpdateTrainSound(Train* train, i32 volume, i32 rate) { calls.push_back({"train", train->id, volume, rate}); }
void StopTrainSound(Train* train) { calls.push_back({"untrain", train->id, 0, 0}); }
