// Track geometry and laying.
//
// Geometry: where a train stands inside a track cell. A path through a cell
// is named by its entry side e and exit side x (directions as gDirDX/DY);
// (e - x) & 7 = 4 is straight, 3 or 5 a 45-degree bend. Positions are
// sub-units 0..63 (x east, y south); lane 0 is single track on the centre
// line, lanes 1 and 2 the two tracks of double track. Bends follow three
// lateral profiles (centre, outer, inner); the heading switches from the
// entry heading to the exit side once, at the profile's switch point.
#pragma once

#include "fvn_types.h"
#include "sim/game_command.h"

// Sub-units of the path through a cell: 64 straight across, 90 corner to
// corner, 80 round a bend in lane 0, 91 or 69 on the outer or inner side.
i32 GetTrackSegmentLength(i32 entry, i32 exit, i32 lane);
// The point at a distance along the path and the heading there, worked out
// from the geometry; distances below 0 or beyond the path continue along the
// entry or exit direction.
void ComputeTrackSegmentPoint(i32 entry, i32 exit, i32 distance, i32 lane, i32* outX, i32* outY, i32* outHeading);

// Every car's drawing point is asked for each step, so the points of the ways
// track takes (straight and the two bends: turn (exit - entry) & 7 = 3, 4, 5)
// are worked out once at start for each entry, lane and distance a car stands
// at, and read back. A point that does not fit the bytes stays out (kept 0),
// as does everything before the table is filled at start.
struct KeptTrackPoint {
  i8 x, y;
  u8 heading;
  u8 kept;
};
enum : i32 { KEPT_POINT_FIRST = -64, KEPT_POINT_COUNT = 192, KEPT_POINT_TURN_FIRST = 3 };
struct KeptTrackPoints {
  KeptTrackPoint at[3][8][3][KEPT_POINT_COUNT];  // turn - 3, entry, lane, distance - first
  KeptTrackPoints();
};
extern const KeptTrackPoints gKeptTrackPoints;

// ComputeTrackSegmentPoint's answer, from the kept points where they hold it.
inline void GetTrackSegmentPoint(i32 entry, i32 exit, i32 distance, i32 lane, i32* outX, i32* outY,
                                 i32* outHeading) {
  const u32 k = static_cast<u32>(static_cast<i64>(distance) - KEPT_POINT_FIRST);
  const u32 turn = static_cast<u32>(((exit - entry) & 7) - KEPT_POINT_TURN_FIRST);
  const u32 l = static_cast<u32>(lane);
  if (k < static_cast<u32>(KEPT_POINT_COUNT) && turn < 3 && l < 3) {
    const KeptTrackPoint& p = gKeptTrackPoints.at[turn][entry & 7][l][k];
    if (p.kept) {
      *outX = p.x;
      *outY = p.y;
      *outHeading = p.heading;
      return;
    }
  }
  ComputeTrackSegmentPoint(entry, exit, distance, lane, outX, outY, outHeading);
}

// Laying: LayTrack searches a route (FindRoute in build mode), bends the
// corner heights along it, writes the track pieces (laid, or the preview
// set the track tool shows while the player drags), prices the earthworks,
// books the cost and refreshes the track pictures. A preview keeps its
// height record so that ClearTrackPreview puts every height back; it
// changes no counter, cash or allowance. Player actions reach real laying
// only through CMD_LAY_TRACK, which PostLayTrack posts and the command
// executor hands to ExecuteLayTrackCommand.

struct Viewport;

enum : i32 {
  CMD_LAY_TRACK_SIZE = 26,  // the command table's size of CMD_LAY_TRACK
  LAY_TRACK_MAX_STEPS = 9999,
};
// Options byte of the command.
enum : u8 {
  LAY_OPTION_PREVIEW = 0x01,  // never set in a posted command
  LAY_OPTION_SINGLE = 0x02,
  LAY_OPTION_ELECTRIFY = 0x04,
  LAY_OPTION_BRIDGE_SHIFT = 3,  // bits 3-5: bridge type 1..4
  LAY_OPTION_BRIDGE_MASK = 0x38,
  LAY_OPTION_NO_CURVES = 0x40,
  LAY_OPTION_RESERVED = 0x80,
};

// The 14 payload bytes after the 12-byte command header.
struct FVN_PACKED LayTrackPayload {
  u8 company;
  u16 startX;
  u16 startY;
  u16 goalX;      // 0xFFFF: the neighbour of the start in the start direction
  u16 goalY;
  u16 startDir;   // i16, -1 = none
  u16 goalSide;   // i16, -1 = none
  u8 options;
};
FVN_RECORD_SIZE(LayTrackPayload, 14);
FVN_FIELD_AT(LayTrackPayload, startX, 1);
FVN_FIELD_AT(LayTrackPayload, startDir, 9);
FVN_FIELD_AT(LayTrackPayload, options, 13);

extern i32 gTrackPreviewActive;
extern i32 gTrackPreviewRect[4];  // min x, min y, max x, max y; 9999, 9999, -1, -1 when none
extern i32 gLastTrackCost;        // cost of the last LayTrack
extern i32 gTrackToolDragging;    // set by the track tool around a preview

// Lays (or previews) track from the start toward the goal; 1 when a route
// was found and laid, else 0 with nothing laid or charged. goalX -1 or a
// goal equal to the start means the neighbour in startDir (0 without one).
// Callers check the company's cash.
i32 LayTrack(i32 company, i32 startX, i32 startY, i32 goalX, i32 goalY, i32 startDir, i32 goalSide, i32 preview,
             i32 single, i32 electrify, i32 bridgeType);
// A preview runs LayTrack at once (without bends when noCurves); otherwise
// the command is posted and 1 returned.
i32 PostLayTrack(i32 company, i32 startX, i32 startY, i32 goalX, i32 goalY, i32 startDir, i32 goalSide,
                 i32 preview, i32 single, i32 electrify, i32 bridgeType, i32 noCurves);
// The checks of a CMD_LAY_TRACK: 0 for a command of the wrong size, an
// inactive company, ends off the map, directions outside -1..7, a bridge type
// outside 1..4 or the preview or reserved bit set; else 1.
i32 CheckLayTrackCommand(const void* command, i32 size);
// The world's handler of a CMD_LAY_TRACK the executor runs: a command the
// checks refuse changes nothing (0); else LayTrack's result.
i32 ExecuteLayTrackCommand(const void* command, i32 size);
// After laid track changed: the station networks are renumbered now (rules
// 9006 or older, or at most 19 stations), else marked for the month end.
void UpdateNetworksAfterTrackChange();
// Removes the preview track and its earthworks; nothing without a preview.
void ClearTrackPreview(i32 updateScreen, i32 rebuildPictures);
// The direction nearest to the sector the pointer shows in which the
// company's new track may leave cell (x, y).
i32 ChooseFreeDirection(i32 company, Viewport* view, i32 x, i32 y, i32 screenX, i32 screenY);
