// Why the build tools refuse: see scenario/tool_refusals.h.
#include "scenario/tool_refusals.h"

#include <cstring>

#include "engine/language.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "world/building_place.h"
#include "world/route_search.h"

namespace {

enum : i32 {
  kTextNoJoin = 2267,
  kTextNoJoinHere = 2268,
  kTextAllowance = 3320,
};

// The placement reasons' texts, one per code from PLACE_OFF_MAP on.
constexpr i32 kPlaceReasonTexts[] = {4700, 4701, 4702, 4703, 4704, 4705, 4706,
                                     4707, 4708, 4709, 4710, 4711, 4712, 4713};
static_assert(sizeof kPlaceReasonTexts / sizeof kPlaceReasonTexts[0] == PLACE_REFUSAL_COUNT - PLACE_OFF_MAP,
              "a placement refusal code without its text");

// A cell of a station's building other than its entrance, where track never joins.
bool BesideEntrance(i32 x, i32 y) {
  const Station* station = GetStationOfBuildingAt(x, y);
  return station && (station->entranceX != x || station->entranceY != y);
}

// A language text of fewer than two characters counts as none.
bool HasText(i32 reasonText) { return strlen(GetText(reasonText)) >= 2; }

}  // namespace

i32 GetPlaceRefusalTextNumber(i32 refusal) {
  if (refusal < PLACE_OFF_MAP || refusal >= PLACE_REFUSAL_COUNT) return 0;
  return kPlaceReasonTexts[refusal - PLACE_OFF_MAP];
}

i32 GetTrackRefusalTextNumber(i32 company, i32 startX, i32 startY, i32 endX, i32 endY) {
  if (BesideEntrance(startX, startY) || BesideEntrance(endX, endY)) return TEXT_ENTRANCE_ONLY;
  switch (GetRouteEndsRefusal(company, startX, startY, endX, endY)) {
    case ROUTE_END_OFF_MAP:
      return TEXT_PLACE_OFF_MAP;
    case ROUTE_END_BUILDING:
      return TEXT_PLACE_BUILDING_IN_WAY;
    case ROUTE_END_WATER:
      return TEXT_TRACK_IN_WATER;
    case ROUTE_END_NO_RIGHT:
      return TEXT_PLACE_NO_RIGHT;
    case ROUTE_END_NO_JOIN:
      return gGameState.RuleFlags[RULE_JOIN_TRACK] ? kTextNoJoinHere : kTextNoJoin;
    default:
      break;
  }
  // The ends allow a search, and it found no way: the allowance when the
  // search said so, else what the route rules let track pass.
  if (gTrackAllowanceExceeded) return kTextAllowance;
  return TEXT_TRACK_NO_WAY;
}

const char* FormatToolRefusal(char* out, i32 capacity, i32 toolText, i32 reasonText) {
  if (reasonText != 0 && reasonText != toolText && HasText(reasonText))
    return FormatText(out, capacity, "%1\n%2", GetText(toolText), GetText(reasonText));
  return FormatText(out, capacity, "%1", GetText(toolText));
}
