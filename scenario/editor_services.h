// Editor services the world model calls. Declared here until the editor's
// own modules are built; each module takes its declarations over.
#pragma once

#include "fvn_types.h"

extern i32 gEditorMode;  // non-zero while the map editor is on

// Sets or clears the map editor mode.
void SetEditorMode(i32 flag);
// (0, 0, -1, -1, -1, -1) resets the map tool.
void SetMapTool(i32 kind, i32 subKind, i32 a, i32 b, i32 c, i32 d);
// Applies an imported height picture to the corner heights.
void ApplyHeightMapImage();
// Shows a tool panel; 0 the default one.
void SelectToolPanel(i32 panel);
