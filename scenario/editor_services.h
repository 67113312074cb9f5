// Editor services the world model calls. Declared here until the editor's
// own modules are built; each module takes its declarations over.
#pragma once

#include "fvn_types.h"
#include "scenario/editor_mode.h"     // gEditorMode, gToolsEnabled, SetEditorMode
#include "scenario/height_map.h"    // PromptHeightMapImport, ApplyHeightMapImage
#include "scenario/terrain_fill.h"  // FillTerrainRegion, FillTerrainGlobal

// Raised by the editor's clearing fill: while above 0 the bulldozer ignores
// ownership and cash, and track removal keeps removals whose pictures fail.
extern i32 gFillInProgress;
// Raised by the editor's clearing fill with gFillInProgress: track removal
// leaves the station network update to it.
extern i32 gDeferNetworkUpdate;

// The moments at which scenario events fire (EventTrigger).
enum : i32 {
  TRIGGER_NEW_YEAR = 0,
  TRIGGER_YEAR_END = 1,
  TRIGGER_MONTH_END_LAST = 2,   // last at a month end
  TRIGGER_MONTH_END_START = 3,  // at the start of the month end
  TRIGGER_NETWORKS = 4,         // with the rail networks at the month end
  TRIGGER_AI_FOUNDED = 5,       // a computer player founded a company
};
// Runs the scenario events of one trigger.
void FireEvents(i32 trigger);
// Runs the scenario's reporting events, gathering their texts into the
// buffer (capacity bytes): cut at the capacity, always terminated.
void CollectEventReports(char* buffer, i32 capacity);

#include "scenario/map_tool.h"      // SetMapTool
#include "scenario/tool_panels.h"   // SelectToolPanel
