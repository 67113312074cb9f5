// The map tools: the modes in which the pointer works on the main map view.
//
// One tool is current (gMapTool). SetMapTool switches tools: it fills the
// arguments given as -1 from the kind's remembered slot (ToolOptionMemory),
// stores the others there, leaves the old kind (its movie, preview, labels,
// overview display), sets the main window's button looks, shows the kind's
// panel, movie and pointer and enters the new kind. The kinds' slots, groups,
// panels, movies, pointers and brush radii are one table (data/tables/
// map_tools.txt) that the highlight mask reads too.
#pragma once

#include "fvn_types.h"

struct MapTool {
  i32 kind;       // 0 when no tool is active, 1..19 for a tool
  i32 subType;    // per kind: brush size index 0..4, building type, fill mode, place kind, overview view
  i32 parameter;  // per kind: terrain class, scatter mix, style, electric flag, territory index, company
  i32 count;      // per kind: track grade, station facing
  i32 extra;      // track snap mode
  i32 hoverX;     // the cell under the pointer; -1 when none
  i32 hoverY;
  i32 building;   // the building being placed (kinds 7 and 14), 0 none
};

extern MapTool gMapTool;

enum : i32 {
  MAP_TOOL_KINDS = 20,
  MAP_TOOL_TRACK = 4,
  MAP_TOOL_BUILDING = 7,
  MAP_TOOL_BULLDOZE = 8,
  MAP_TOOL_STATION = 14,
  MAP_TOOL_OVERVIEW = 17,
  MAP_TOOL_TERRITORY = 18,
  MAP_TOOL_GROUP_FIRST = 100,  // 100..103: the remembered kind of the paint, fill, land, tree group
  MAP_TOOL_GROUPS = 4,
  // Brushes (MapToolKind::brush): the rows of gBrushRadii.
  BRUSH_NONE = 0,
  BRUSH_LAND = 1,
  BRUSH_TREES = 2,
  BRUSH_BULLDOZE = 3,
  BRUSH_PAINT = 4,
  BRUSH_ONE = 5,
  BRUSH_COUNT = 6,
  // Overview views (kind 17's sub-type).
  OVERVIEW_VIEW_CARGO = 0,
  OVERVIEW_VIEW_STATIONS = 1,
  OVERVIEW_VIEW_LABELS = 2,
  OVERVIEW_VIEW_TRAFFIC = 3,
  OVERVIEW_VIEW_COMPANY = 4,
};

// One row per kind of the map tool table.
struct MapToolKind {
  i8 slot;     // its ToolOptionMemory slot
  i8 group;    // 0 paint, 1 fill, 2 land, 3 trees; -1 none
  i8 panel;    // SelectToolPanel's panel, 0 none
  i8 movie;    // PlayPanelMovie's movie, 0 none
  i8 pointer;  // pointer shape
  i8 brush;    // BRUSH_*
};
extern const MapToolKind gMapToolKinds[MAP_TOOL_KINDS];
extern const i8 gBrushRadii[BRUSH_COUNT][5];
// The brush radius of a kind at a sub-type (clamped to 0..4); 0 for kinds
// without a brush or outside 0..19.
i32 GetToolBrushRadius(i32 kind, i32 subType);

// Four remembered values per slot: sub-type, parameter, count, extra.
extern i8 gToolOptionMemory[MAP_TOOL_KINDS][4];
// The last kind of the paint, fill, land and tree groups.
extern i32 gToolGroupMemory[MAP_TOOL_GROUPS];
// Restores both memories to their starting contents.
void ResetToolMemory();

// The track tool's options (shared with the track drag).
struct TrackOptions {
  i32 electric;  // 0/1
  i32 doubleTrack;  // 0/1
  i32 grade;     // 1..3
  i32 snap;      // snap mode 0..5
};
extern TrackOptions gTrackOptions;
// A loaded world's track options: electric 0, double 1, grade 1.
void ResetTrackOptions();

// The quadrant 0..3 of the hover cell under the pointer, -1 none, and
// whether the tool cursor is drawn.
extern i32 gToolHoverSector;
extern i32 gToolCursorShown;
// A new world: no hover sector and no track drag.
void ResetToolHover();

// Switches the tool; -1 for any of the last four keeps the remembered value,
// force switches even when nothing changes. Re-entry while it runs is ignored.
void SetMapTool(i32 kind, i32 force, i32 subType, i32 parameter, i32 count, i32 extra);
// Redraws the map under the cursor square and forgets the hover cell.
void EraseToolCursor(i32 unused);
// CancelMapTool and the hover clears are declared in screens/screen_services.h.
// The undo snapshot a tool switch takes (scenario/undo.h has the rest).
void SaveUndoSnapshot();
// The track tool's label state: its cost and grade labels are shown on the map.
extern i32 gTrackInfoLabels;
// Set while the track tool's laying drag is in progress (scenario/track_drag.h):
// the calendar walk waits.
extern i32 gTrackDragActive;
// Nonzero when the scenario turns the calendar announcements off: its period-date flag.
i32 AreCalendarAnnouncementsOff();

// The build tool's station facing choice (kind 14's count): 0..7 a fixed
// facing relative to the main view, 8 automatic.
i32 GetMapToolFacingChoice();

// What the simulation takes off the map while it changes the map.
struct MapToolPreviewState {
  i32 buildingRemoved;  // the tool's preview building was deleted
  i32 trackShown;       // a track preview was shown
  i32 track[4];         // the track preview's state
  i32 laying[6];        // the track drag's state
};

// Deletes the tool's preview building and erases its track preview,
// remembering both in `saved` with the track drag's state (the drag marker,
// the no-bends flag, the previewed cost, the end cell and its sector), which
// a command's laying would otherwise change.
void TakeOffMapToolPreview(MapToolPreviewState* saved);
// Restores that state, lays the track preview again over the changed map and
// lets the tool's hover rebuild the rest at the pointer when it lies over
// the main map view.
void PutBackMapToolPreview(const MapToolPreviewState* saved);
