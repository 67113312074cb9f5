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
