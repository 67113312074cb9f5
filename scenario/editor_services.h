// Editor services the world model calls. Declared here until the editor's
// own modules are built; each module takes its declarations over.
#pragma once

#include "fvn_types.h"
#include "scenario/editor_mode.h"   // gEditorMode, gToolsEnabled, SetEditorMode
#include "scenario/events.h"        // FireEvents and the triggers, CollectEventReports
#include "scenario/height_map.h"    // PromptHeightMapImport, ApplyHeightMapImage
#include "scenario/map_tool.h"      // SetMapTool
#include "scenario/terrain_fill.h"  // FillTerrainRegion, FillTerrainGlobal
#include "scenario/tool_panels.h"   // SelectToolPanel

// Raised by the editor's clearing fill: while above 0 the bulldozer ignores
// ownership and cash, and track removal keeps removals whose pictures fail.
extern i32 gFillInProgress;
// Raised by the editor's clearing fill with gFillInProgress: track removal
// leaves the station network update to it.
extern i32 gDeferNetworkUpdate;
