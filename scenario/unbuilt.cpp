// Placeholders for scenario and editor operations that are not built yet:
// neutral values, no behaviour. Each is deleted by the change that builds the real one.
#include "scenario/editor_services.h"
#include "scenario/map_tool.h"
#include "scenario/scenario_event.h"

i32 gTrackDragActive = 0;

void TakeOffMapToolPreview(MapToolPreviewState* saved) { *saved = MapToolPreviewState{}; }
void PutBackMapToolPreview(const MapToolPreviewState*) {}
void UpdateMapToolHover(InputEvent*) {}
void HandleMapToolClick(InputEvent*) {}
void FinishTrackDrag(InputEvent*) {}
