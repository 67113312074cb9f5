// Editor mode: the same in-game window serves play and the map editor.
//
// SetEditorMode sets the editor flag and derives gToolsEnabled (the editor,
// or the game state's ToolsOption that lets the editing tools be used in
// play). With the main window shown it also rearranges and reskins the tool
// buttons and the window frame, resets the map tool, refills the player list,
// sets the trading option bytes (always allowed in the editor, the setup's
// difficulty fields in play) and rebuilds the territory borders.
#pragma once

#include "fvn_types.h"

extern i32 gEditorMode;    // non-zero while the map editor is on
// Non-zero in the editor or with the sandbox tools option (as SetEditorMode
// last set it): bonds whatever the rating, no improvement cash check, and
// the other checks the simulation names.
extern i32 gToolsEnabled;

// Switches the editor on or off; before the main window exists only the two flags change.
void SetEditorMode(i32 on);
// Re-applies the mode after a game or scenario is loaded (the sandbox
// money field, the main list, SetEditorMode).
void RefreshEditorMode();
