// The tool panels: each map tool's side panel below the map, loaded from a
// ".win" layout at (282, 522). SelectToolPanel shows a tool's panel (closing
// the one before), RefreshToolPanel sets its controls from the tool state,
// and HandleToolPanelButton turns its presses into tool changes.
#pragma once

#include "fvn_types.h"

class Window;
struct InputEvent;

enum : i32 {
  TOOL_PANEL_X = 282,
  TOOL_PANEL_Y = 522,
  TOOL_PANEL_COUNT = 11,       // panels 1..11 (10 is not used)
  TRACK_PANEL_CONFIGS = 12,
  TRACK_PANEL_PAIRS = 11,
  // Controls every panel may hold.
  PANEL_PICTURE = 2000,        // the panel's picture (frames by tool)
  PANEL_OPTION_INDICATOR = 2001,  // + value 0..6
  PANEL_OPTION_BUTTON = 2008,  // + value 0..6
  PANEL_CLOSE_BUTTON = 2015,
  PANEL_FACING_INDICATOR = 2030,  // + count 0..8 (station panel)
  PANEL_FACING_BUTTON = 2039,
  PANEL_CLASS_PICTURE = 2400,  // + i 0..17 (paint and fill panels)
  PANEL_CLASS_INDICATOR = 2418,
  PANEL_CLASS_BUTTON = 2436,
  PANEL_CLASS_COUNT = 18,
  BUILD_LIST = 2601,
  BUILD_PICTURE = 2600,
  BUILD_CARGO_PICTURE = 2605,
  OVERVIEW_COMPANY_LIST = 3605,
  TERRITORY_LIST = 4301,
  // SelectBuildRow's special rows.
  BUILD_ROW_RESERVE = -6,
  BUILD_ROW_ROAD = -5,
  BUILD_ROW_RIVER = -4,
};

extern i32 gToolPanel;             // the panel shown, 0 none
extern Window* gToolPanelWindow;   // its window (owned here), null without a panel
// The tree tool plants the ground cover's gCoverPaintKind (1, 2 or 4..9).

// One row of a track panel configuration: where a control pair stands (screen
// coordinates), whether it shows, and the pair's first id.
struct TrackPanelRow {
  i16 x, y, width, height;
  i8 shown;
  i16 id;
};
extern const TrackPanelRow gTrackPanelLayouts[TRACK_PANEL_CONFIGS][TRACK_PANEL_PAIRS];
// The configuration of the present rules: (second layout) x 6 + (electric
// track available) x 3 + (build level - 1).
i32 GetTrackPanelConfig();
// Whether the track panel uses its second layout ("bpaddtr2.win").
bool UsesSecondTrackLayout();

// Shows panel 1..11 (0: none); nothing when it is shown already.
void SelectToolPanel(i32 panel);
// Sets the shown panel's controls from the tool state.
void RefreshToolPanel();
// Places the track panel's pairs for the present rules; the track options
// follow what the rules allow.
void LayoutTrackPanel(Window* window);
// The option indicators: the parameter on the station panel, else the sub-type.
void RefreshOptionButtons();
// The class value of class button i (0..17) for a tool kind: the scatter mix
// on the scatter tool, else the terrain class (0..8, 12..20).
i32 GetClassButtonValue(i32 kind, i32 i);
// A message of the in-game screen while a panel is shown: 0 when the panel
// took it, 1 to pass it on.
int HandleToolPanelButton(InputEvent* msg);
// The build list's selection callback: the row's tool.
void SelectBuildRow(i32 item, i32 value);

// Who DrawBuildingCargo draws for: the build panel (the tool's building
// type), or the city or scenario settings dialogs (the kind they chose).
enum : i32 {
  BUILDING_CARGO_PANEL = 0,
  BUILDING_CARGO_CITY_SETTINGS = 1,
  BUILDING_CARGO_SCENARIO_SETTINGS = 2,
};
extern i32 gBuildingCargoMode;
extern i32 gBuildingCargoKind;  // the kind the settings dialogs chose
// Picture draw callback: the cars of the kind's inputs (left) and outputs (right).
void DrawBuildingCargo(i32 id, i32 v1, i32 v2, i32 v3, i32 left, i32 top, i32 width, i32 height, i32 v8);

// The territory panel's list: the shown territories and the row for a new one.
void FillTerritoryList();
// The territory list's selection callback: paints with that territory.
void SelectTerritoryRow(i32 item, i32 value);
// A command of the territory list: the new-territory row makes one (at most
// 31), another row edits its territory.
void HandleTerritoryListCommand(i32 value);
