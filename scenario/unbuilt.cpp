// Placeholders for scenario and editor operations that are not built yet:
// neutral values, no behaviour. Each is deleted by the change that builds the real one.
#include "scenario/editor_services.h"
#include "scenario/event_text.h"
#include "scenario/map_tool.h"
#include "scenario/scenario_event.h"

MapTool gMapTool = {0, 0, 0, 0, 0, -1, -1, 0};
i32 gTrackDragActive = 0;
i32 gTrackInfoLabels = 0;
i32 AreCalendarAnnouncementsOff() { return 0; }

i32 gEditorMode = 0;
i32 gToolsEnabled = 0;

void SetEditorMode(i32) {}
void SetMapTool(i32, i32, i32, i32, i32, i32) {}
void SelectToolPanel(i32) {}
int CompileEventCondition(ScenarioEvent*, const char*) { return 0; }
void FireEvents(i32) {}
void CollectEventReports(char* buffer, i32 capacity) {
  if (buffer && capacity > 0) buffer[0] = '\0';
}
const char* EffectSlotName(i32) { return ""; }
char* FormatEffectValue(char* dest, i32 capacity, i32, i32) {
  if (capacity > 0) dest[0] = '\0';
  return dest;
}
void TakeOffMapToolPreview(MapToolPreviewState* saved) { *saved = MapToolPreviewState{}; }
void PutBackMapToolPreview(const MapToolPreviewState*) {}
i32 GetMapToolFacingChoice() { return 8; }
