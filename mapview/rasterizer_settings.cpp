#include <cstdlib>

#include "engine/engine_core.h"
#include "mapview/viewport.h"

RasterizerSettings* gRasterizerSettings = nullptr;

void ResetRasterizerSettings() {
  ResetDisplaySettings();
  if (!gRasterizerSettings) {
    gRasterizerSettings = static_cast<RasterizerSettings*>(calloc(1, sizeof(RasterizerSettings)));
    if (!gRasterizerSettings) abort();
  }
  gRasterizerSettings->valid = 1;
}
