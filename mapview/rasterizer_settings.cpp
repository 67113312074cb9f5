// The terrain rasteriser's settings record, carried in the preferences file, and
// the module's counted start and stop.
#include <cstdlib>

#include "engine/engine_core.h"
#include "mapview/viewport.h"

RasterizerSettings* gRasterizerSettings = nullptr;

namespace {
i32 gRasterizerStarts = 0;
}  // namespace

void ResetRasterizerSettings() {
  ResetDisplaySettings();
  if (!gRasterizerSettings) {
    gRasterizerSettings = static_cast<RasterizerSettings*>(calloc(1, sizeof(RasterizerSettings)));
    if (!gRasterizerSettings) abort();
  }
  gRasterizerSettings->valid = 1;
}

void InitTerrainRasterizer() {
  if (gRasterizerStarts++ > 0) return;
  if (!gRasterizerSettings) ResetRasterizerSettings();
  EngineInit();
  gExitHook = ShutdownTerrainRasterizer;
}

void ShutdownTerrainRasterizer() {
  if (gRasterizerStarts <= 0) return;
  if (--gRasterizerStarts > 0) return;
  free(gRasterizerSettings);
  gRasterizerSettings = nullptr;
  EngineShutdown();
}
