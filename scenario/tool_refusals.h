// Why the build tools refuse: ruling every refusal of the station, building
// and track tools gives the player its reason on the status line, under the
// tool's own refusal text.
//
// The placement test (world/building_place.h) and the route search's ends
// test (world/route_search.h) say why in codes; this module turns a code into
// the text of our own that says it, and puts the reason's line under the
// tool's line. A code without a text, or a text the language file lacks,
// shows the tool's line alone: never an empty or another reason's line.
#pragma once

#include "fvn_types.h"

enum : i32 {
  TEXT_PLACE_OFF_MAP = 4700,  // the placement reasons, in the order of the PLACE_ codes
  TEXT_PLACE_BUILDING_IN_WAY = 4702,
  TEXT_PLACE_NO_RIGHT = 4709,
  TEXT_ENTRANCE_ONLY = 4714,  // track joins a station only at its entrance
  TEXT_TRACK_IN_WATER = 4760,
  TEXT_TRACK_NO_WAY = 4761,   // the ends allow a search, and it found no way
};

// The text number of a placement refusal code (PLACE_OFF_MAP ..
// PLACE_NO_JOIN), 0 for PLACE_FITS and codes without a text.
i32 GetPlaceRefusalTextNumber(i32 refusal);
// The text number that says why no track could be laid from (startX, startY)
// to (endX, endY) for the company, after the search failed; 0 when nothing
// more can be said than the tool's own line.
i32 GetTrackRefusalTextNumber(i32 company, i32 startX, i32 startY, i32 endX, i32 endY);
// Fills out with the tool's refusal text and, on the next line, the reason's
// text; the reason is left out when it is 0, the same as the tool's, or a
// number the language file has no text for. Returns out.
const char* FormatToolRefusal(char* out, i32 capacity, i32 toolText, i32 reasonText);
