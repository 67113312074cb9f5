// Editor services the world model calls. Declared here until the editor's
// own modules are built; each module takes its declarations over.
#pragma once

#include "fvn_types.h"
#include "scenario/events.h"        // FireEvents and the triggers, CollectEventReports
#include "scenario/height_map.h"    // PromptHeightMapImport, ApplyHeightMapImage
#include "scenario/terrain_fill.h"  // FillTerrainRegion, FillTerrainGlobal

extern i32 gEditorMode;  // non-zero while the map editor is on
// Non-zero in the editor or with the sandbox tools option (as SetEditorMode
// last set it): bonds whatever the rating, no improvement cash check, and
// the other checks the simulation names.
extern i32 gToolsEnabled;
// Raised by the editor's clearing fill: while above 0 the bulldozer ignores
// ownership and cash, and track removal keeps removals whose pictures fail.
extern i32 gFillInProgress;
// Raised by the editor's clearing fill with gFillInProgress: track removal
// leaves the station network update to it.
extern i32 gDeferNetworkUpdate;

// Sets or clears the map editor mode.
void SetEditorMode(i32 flag);
// (0, 0, -1, -1, -1, -1) resets the map tool.
void SetMapTool(i32 kind, i32 subKind, i32 a, i32 b, i32 c, i32 d);
// Shows a tool panel; 0 the default one.
void SelectToolPanel(i32 panel);
