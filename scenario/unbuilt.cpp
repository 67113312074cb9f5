// Placeholders for scenario and editor operations that are not built yet:
// neutral values, no behaviour. Each is deleted by the change that builds the real one.
#include "scenario/editor_services.h"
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
void TakeOffMapToolPreview(MapToolPreviewState* saved) { *saved = MapToolPreviewState{}; }
void PutBackMapToolPreview(const MapToolPreviewState*) {}
i32 GetMapToolFacingChoice() { return 8; }
