/*
 * Answers the calls of the preferences and language code from plain variables, so a test sets a
 * value and then checks what that code made of it. Calls that would redraw the screen or read the
 * CD volume append a line to one shared log, in the order they happen. Reset brings variables, log
 * and loaded records back to a known start and fills the preferences hooks, so it belongs before
 * each test.
 */
#include "texts_fakes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/cd_music.h"
#include "engine/engine_core.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/tarn/tarn.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "screens/screen_services.h"

namespace textfakes {

std::string prefsDir, installDir, cdDir;
int mhz = 200, memoryMb = 64;
int cdVolume = 0;
int hasMixer = 1;
std::vector<std::string> calls;

// Each pointer freed here is also nulled, so a second Reset frees nothing twice and
// ResetDisplaySettings allocates afresh.
void Reset() {
  prefsDir.clear();
  installDir.clear();
  cdDir.clear();
  mhz = 200;
  memoryMb = 64;
  cdVolume = 0;
  hasMixer = 1;
  calls.clear();
  FreePreferences();
  free(gGuiOptions);
  gGuiOptions = nullptr;
  free(gRasterizerSettings);
  gRasterizerSettings = nullptr;
  free(gDisplaySettings);
  gDisplaySettings = nullptr;
  UnloadLanguage();
  gLanguage = LANGUAGE_ENGLISH;
  // The records of the toolkit and the rasteriser (linked here) and the redraws (the fakes below).
  gPreferencesHooks = {&gGuiOptions, &gRasterizerSettings, &gSoftwarePointer, ResetGuiOptions,
                       ResetRasterizerSettings, RedrawControlsOfType, SetMainViewLayout, UpdateScreen};
}

}  // namespace textfakes

using namespace textfakes;

const char* tarn_prefsdir() { return prefsDir.c_str(); }
const char* tarn_installdir() { return installDir.c_str(); }
const char* tarn_cdromdir() { return cdDir.c_str(); }
int tarn_hascdromdir() { return cdDir.empty() ? 0 : 1; }
int tarn_configbool(const char*) { return 0; }

DisplaySettings* gDisplaySettings = nullptr;

// The rasteriser's counted start, linked with its settings, starts no engine here.
void EngineInit() {}
void EngineShutdown() {}

// The engine's defaults, with an installation id that only has to be non-zero here.
void ResetDisplaySettings() {
  // Outlives Reset, so the ids keep rising through the run: 1 for the first call, 2 for the
  // second.
  static u32 nextId = 1;
  // Allocated once; later calls overwrite the record in place, so pointers to it stay good.
  if (!gDisplaySettings) gDisplaySettings = static_cast<DisplaySettings*>(calloc(1, sizeof(DisplaySettings)));
  DisplaySettings d = {};
  d.valid = 1;
  d.flags = 1;
  d.windowX = d.windowY = 10;
  d.windowWidth = 1024;
  d.windowHeight = 768;
  d.screenMode = SCREEN_MODE_1024;
  d.cdVolume = -1;
  d.effectsVolume = 50;
  d.installationId = nextId++;
  *gDisplaySettings = d;
}

void GetMachineInfo(int* outMhz, int* outMb) {
  *outMhz = mhz;
  *outMb = memoryMb;
}

int HasMixerDevice() { return textfakes::hasMixer; }

int GetCdVolume() {
  calls.push_back("GetCdVolume");
  return cdVolume;
}

void RedrawControlsOfType(i32 mask, i32 left, i32 top, i32 right, i32 bottom) {
  // The longest line fits: 20 letters, five numbers of up to 12 characters with their space, and
  // the end mark make 81.
  char text[96];
  snprintf(text, sizeof text, "RedrawControlsOfType %d %d %d %d %d", mask, left, top, right, bottom);
  calls.push_back(text);
}

int UpdateScreen(i32 present, i32 markAll) {
  calls.push_back("UpdateScreen " + std::to_string(present) + " " + std::to_string(markAll));
  return 0;
}

void SetMainViewLayout(i32 layout) { calls.push_back("SetMainViewLayout " + std::to_string(layout)); }
