// The current map tool of the editor and the build tools.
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
// The track tool's label state: its cost and grade labels are shown on the map.
extern i32 gTrackInfoLabels;
// Set while the track tool's laying drag is in progress: the calendar walk waits.
extern i32 gTrackDragActive;
// Nonzero when the scenario turns the calendar announcements off.
i32 AreCalendarAnnouncementsOff();

// The build tool's station facing choice: 0..7 a fixed facing relative to the
// main view, 8 automatic.
i32 GetMapToolFacingChoice();

// What the simulation takes off the map while it changes the map.
struct MapToolPreviewState {
  i32 buildingRemoved;  // the tool's preview building was deleted
  i32 trackShown;       // a track preview was shown
  i32 track[4];         // the track preview's state
  i32 laying[6];        // the six track-laying parameters
};

// Deletes the tool's preview building and erases its track preview,
// remembering both in `saved`, and saves the six track-laying parameters
// there before setting them to 0, 0, 0, 1, the tool's grade, 2000.
void TakeOffMapToolPreview(MapToolPreviewState* saved);
// Restores the parameters, puts back what `saved` remembers and rebuilds the
// preview at the pointer (a pointer move through the toolkit and, when the
// main map view took it, the tool's hover handling).
void PutBackMapToolPreview(const MapToolPreviewState* saved);
