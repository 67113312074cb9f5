// Track pieces: the rails on one map cell.
//
// Every cell with rails names one TrackPiece of gTrackPiecePool by its
// trackPiece id. A piece holds two independent sets of direction bits (bit d:
// the track leaves through side d, directions as gDirDX/DY): the laid track,
// and the preview track the track tool draws while the player drags a route.
// The add, set and remove operations keep the cell's track bits and the
// company, company-territory, territory and world counters in step, one
// piece at a time; only owned pieces are counted, and only when the caller
// asks (previews and reversible edits pass count 0). A piece is freed when
// both of its sets are empty.
//
// The holding test decides whether a train may enter a piece that other
// trains hold (lane 0, and lane 1 on double track); a train of higher
// priority stops the holder instead of waiting.
//
// The record is saved raw with the pool, so its layout is a file format.
#pragma once

#include "engine/record_pool.h"
#include "fvn_types.h"
#include "world/map_cell.h"

struct Train;
extern RecordPool* gTrackPiecePool;

// Flags at byte 35.
enum : u8 {
  TRACK_DOUBLE = 0x01,
  TRACK_PREVIEW_DOUBLE = 0x02,
  TRACK_DIAGONAL_PREVIEW_HINT = 0x04,
  TRACK_CATENARY = 0x08,        // catenaryAxis is valid
  TRACK_ELECTRIC = 0x10,
  TRACK_PREVIEW_CROSSING = 0x20,  // bridgeType belongs to the preview set
  TRACK_ON_RIVER = 0x40,          // the crossing lies on the river cell itself
  TRACK_TRAVELLED = 0x80,
};
// Bridge flags at byte 5.
enum : u8 {
  BRIDGE_PREVIEW_SPAN = 0x04,
  BRIDGE_LAID_SPAN = 0x08,
  BRIDGE_END = 0x10,
  BRIDGE_DIR_SHIFT = 5,  // bits 5-7: end: direction towards the span; middle: axis
};

struct FVN_PACKED TrackPiece {
  u8 laidBits;
  u8 previewBits;
  u8 owner;             // company id, 0 = none (preview-only pieces)
  u16 occupants;        // first TrackOccupant, 0 = none
  u8 bridgeFlags;       // BRIDGE_ bits
  u8 zero6;
  u16 holder[2];        // holding train per lane, 0 = none (lane 1 only on double track)
  u8 holderEntry[2];    // entry side of the holder per lane
  u8 holderExit[2];     // exit side of the holder per lane
  u8 catenaryAxis;      // 0..3
  u8 crossingPicture;   // picture of a river-crossing piece
  u8 bridgeType;        // river crossing: 0 ordinary track, 1..4 bridge types
  i8 grade;             // |slope| x 1000, at most 120
  u16 previewCost;      // / 8
  u16 bookValue;        // / 8
  u32 lifetimeTraffic;  // loads of the trains that entered since it was laid
  u32 trafficThisYear;
  u32 trafficLastYear;
  u8 flags;             // TRACK_ bits
};
FVN_RECORD_SIZE(TrackPiece, 36);
FVN_FIELD_AT(TrackPiece, previewBits, 1);
FVN_FIELD_AT(TrackPiece, owner, 2);
FVN_FIELD_AT(TrackPiece, occupants, 3);
FVN_FIELD_AT(TrackPiece, bridgeFlags, 5);
FVN_FIELD_AT(TrackPiece, holder, 7);
FVN_FIELD_AT(TrackPiece, holderEntry, 11);
FVN_FIELD_AT(TrackPiece, holderExit, 13);
FVN_FIELD_AT(TrackPiece, catenaryAxis, 15);
FVN_FIELD_AT(TrackPiece, crossingPicture, 16);
FVN_FIELD_AT(TrackPiece, bridgeType, 17);
FVN_FIELD_AT(TrackPiece, grade, 18);
FVN_FIELD_AT(TrackPiece, previewCost, 19);
FVN_FIELD_AT(TrackPiece, bookValue, 21);
FVN_FIELD_AT(TrackPiece, lifetimeTraffic, 23);
FVN_FIELD_AT(TrackPiece, trafficThisYear, 27);
FVN_FIELD_AT(TrackPiece, trafficLastYear, 31);
FVN_FIELD_AT(TrackPiece, flags, 35);

// The track tool's settings that adding track reads (set by the track layer).
extern i32 gTrackToolBridgeType;  // 1..4
extern i32 gTrackToolSingle;      // 1 single track, 0 double
extern i32 gTrackToolElectrify;   // lay electrified track
// Book value of the track removed since the caller last cleared it.
extern i32 gRemovedTrackValue;

// The piece of the cell, or null.
inline TrackPiece* GetCellTrackPiece(const MapCell* cell) {
  return cell->trackPiece && gTrackPiecePool ? static_cast<TrackPiece*>(gTrackPiecePool->Get(cell->trackPiece))
                                             : nullptr;
}

// Adds laid bits, creating the piece when the cell has none. crossingCode is
// the route search's code (0 plain track), bridge non-zero marks a bridge
// span, owner the company; count keeps the counters. A full piece pool leaves
// the cell and every counter unchanged.
void AddTrackToCell(MapCell* cell, i32 bits, i32 crossingCode, i32 bridge, i32 owner, i32 count);
// The same for the preview set; the id of a new piece (0 when the cell had one or the pool is full).
i32 AddPreviewTrackToCell(MapCell* cell, i32 bits, i32 crossingCode, i32 bridge);
// Replaces the laid bits; bits 0 removes the laid track (adding its book value to gRemovedTrackValue).
void SetCellTrack(MapCell* cell, i32 bits, i32 owner, i32 count);
// Adds preview bits; bits 0 removes the preview track.
void SetCellPreviewTrack(MapCell* cell, i32 bits);
// Makes the laid track double (every caller passes on = 1); not on a bridge
// span or a type-1 river crossing.
void SetTrackDouble(MapCell* cell, i32 on);

// True when the cell has a piece with trains standing on it.
bool IsTrackOccupied(const MapCell* cell);
// True when the train may not enter the cell from fromSide towards toSide.
bool IsCellBlockedForTrain(const MapCell* cell, Train* train, i32 fromSide, i32 toSide);
// The holding test: true when another train holds the piece in the way and
// outranks the mover; a conflicting holder of lower priority is stopped
// (SetTrainMoveState (holder, 1, 1, 1)) and does not block. No piece blocks.
bool IsTrackHeldByOtherTrain(const MapCell* cell, Train* train, i32 fromSide, i32 toSide);
// Moves whenever a cell gets or loses its piece, the map or the pools are
// replaced, a train is made or deleted, or any train's right of way changes:
// a halted train's kept answer to the holding test stands only while it has
// not moved (nor gCellShapeSerial; the holder slots tell their changes).
extern u32 gTrackHoldSerial;
// True when the cell shows track to an industry placement: a river crossing,
// a bridge span or a laid-track picture.
bool HasCellObstacle(const MapCell* cell);
// Clearing weight of the ground cover: 0 for kind 0, 1 for kinds 3, 6 and
// 10..15, else the cover amount 0..31.
i32 GetCellClearingWeight(const MapCell* cell);

// True when (a, b) and (c, d), points on a circle of n positions, cross:
// exactly one of c and d lies strictly between a and b.
bool DoChordsCross(i32 a, i32 b, i32 c, i32 d);

// Clears both yearly traffic counters of every track piece in use (a new
// game date); the lifetime counter stays.
void ClearTrackYearTraffic();

// Track geometry (GetTrackSegmentLength, GetTrackSegmentPoint) and laying
// (LayTrack) are declared in world/track_lay.h.
