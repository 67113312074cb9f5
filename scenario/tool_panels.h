// The tool panels: each map tool's side panel below the map, loaded from a
// ".win" layout at (282, 522). SelectToolPanel shows a tool's panel (closing
// the one before), RefreshToolPanel sets its controls from the tool state,
// and HandleToolPanelButton turns its presses into tool changes.
#pragma once

#include "fvn_types.h"

class Window;

enum : i32 {
  TOOL_PANEL_X = 282,
  TOOL_PANEL_Y = 522,
};

extern i32 gToolPanel;             // the panel shown, 0 none
extern Window* gToolPanelWindow;   // its window (owned here), null without a panel

// Shows panel 1..11 (0: none); nothing when it is shown already.
void SelectToolPanel(i32 panel);
// Sets the shown panel's controls from the tool state.
void RefreshToolPanel();
// The territory panel's list: the shown territories and the row for a new one.
void FillTerritoryList();
