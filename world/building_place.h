// Building placement: conversions between a type's centre and anchor cells,
// the station entrance helpers, and the placement test that every builder
// (tools, computer opponents, city growth, the command executor) runs before
// CreateBuilding. Footprint cell (dx, dy) lies at (anchor x - dx, anchor y - dy).
#pragma once

#include "fvn_types.h"

struct Building;

// Anchor from centre and back (integer halves of the type's width and depth).
i32 GetBuildingTypeAnchorX(i32 type, i32 centreX);
i32 GetBuildingTypeAnchorY(i32 type, i32 centreY);
// The same with the building's type.
i32 GetBuildingAnchorX(const Building* building, i32 centreX);
i32 GetBuildingAnchorY(const Building* building, i32 centreY);
i32 GetBuildingCentreX(const Building* building, i32 anchorX);
i32 GetBuildingCentreY(const Building* building, i32 anchorY);

// True when every building, pier and field cell of the type centred there lies on the map.
bool IsFootprintOnMap(i32 centreX, i32 centreY, i32 type);
// The entrance cell of station type sizeClass x 8 + orientation anchored, or centred, there.
void GetStationEntranceFromAnchor(i32 orientation, i32 sizeClass, i32 anchorX, i32 anchorY, i32* outX, i32* outY);
void GetStationEntranceCell(i32 orientation, i32 sizeClass, i32 centreX, i32 centreY, i32* outX, i32* outY);

// Why a building type does not fit where it is asked for (PLACE_FITS when it does).
enum : i32 {
  PLACE_FITS = 0,
  PLACE_OFF_MAP,          // a cell of the footprint, or of the station's stub, lies off the map
  PLACE_NEEDS_ROAD,       // a road cell of the footprint has no road
  PLACE_BUILDING_IN_WAY,  // another building stands on the footprint
  PLACE_RESERVED,         // a cell is reserved
  PLACE_RIVER,            // a river runs through the footprint
  PLACE_ROAD,             // a road runs under the building's part
  PLACE_WATER,            // a land cell of the footprint lies in water
  PLACE_NEEDS_WATER,      // a water cell of the footprint lies on land
  PLACE_TRACK_IN_WAY,     // track (or for other buildings a bridge or crossing) is on the footprint
  PLACE_NO_RIGHT,         // the company may not lay track in the entrance's territory
  PLACE_ENTRANCE_TRACK,   // track at the entrance runs across the station's way
  PLACE_OTHER_STATION,    // the entrance is another station's
  PLACE_NO_STUB,          // the station's track stub cannot be laid (slope, water, obstacle)
  PLACE_NO_JOIN,          // the stub would join track the company may not join
  PLACE_REFUSAL_COUNT
};
// The first reason, in the order of CanPlaceBuilding's tests, why the type
// does not fit centred there; PLACE_FITS when it does (same arguments).
i32 GetPlaceRefusal(i32 centreX, i32 centreY, i32 type, i32 company, i32 allowReserved, const Building* existing,
                    i32 checkStationTrack, i32* outFreeStub, i32* outNeedsTrack, i32 requireRoads);
// 1 when the type fits centred there. existing: a building being replaced
// (null none); checkStationTrack: test the station's track stub too, giving
// outNeedsTrack (a stub must be laid) and outFreeStub (no track touches it);
// both outputs may be null. requireRoads: road cells of the footprint need a road.
i32 CanPlaceBuilding(i32 centreX, i32 centreY, i32 type, i32 company, i32 allowReserved, const Building* existing,
                     i32 checkStationTrack, i32* outFreeStub, i32* outNeedsTrack, i32 requireRoads);
// 1 when a station of the class and orientation fits with its entrance on
// (x, y), where the track runs along direction d.
i32 CanPlaceStationOnTrack(i32 x, i32 y, i32 sizeClass, i32 company, i32 orientation, i32 d);
// A type of the kind (kinds above 48 count as houses); varied picks one of
// the kind's rows with a RandomRange draw for the kinds that have several.
i32 PickBuildingTypeOfKind(i32 kind, i32 varied);
