/*
 * Rebuilds the track pictures of a rectangle of map cells, for either the laid or the preview
 * track. RebuildTrackDecorations passes over the rectangle twice, for single and then double
 * track. In each cell it removes the old pictures of that kind, adds corner pieces for neighbours'
 * diagonals, updates the piece's bridge, crossing and catenary fields, and adds the piece's own
 * picture. Bridge state must be settled first, because the catenary and main picture steps test
 * COVER_BRIDGE. Tint and AddPicture serve the picture steps, and the area they changed is redrawn
 * once at the end.
 */
#include "world/track_pictures.h"

#include <algorithm>

#include "engine/preferences.h"
#include "gui/window_manager.h"
#include "sim/sim_services.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/scenario_settings.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

// 0 means no highlight. Any other value turns owner tinting on whatever the preference says,
// raising this owner's track by 16 and lowering all other track by 16.
i32 gTrackHighlightOwner = 0;

namespace {

constexpr i32 kMapViewControlType = 16;

// Image number by shape (row) and rotation (column); -1 marks a rotation the shape does not have,
// which callers must test before drawing.
const i8 kPictures[21][4] = {
    {0, 21, 39, 52},  {1, 22, -1, -1},  {2, 23, 40, 53},  {3, 24, 41, 54},  {4, 25, 42, 55},  {5, 26, 43, 56},
    {6, -1, -1, -1},  {7, 27, -1, -1},  {8, 28, -1, -1},  {9, 29, 44, 57},  {10, 30, -1, -1}, {11, 31, 45, 58},
    {12, 32, 46, 59}, {13, -1, -1, -1}, {14, 33, 47, 60}, {15, 34, 48, 61}, {16, 35, -1, -1}, {17, 36, 49, 62},
    {18, -1, -1, -1}, {19, 37, 50, 63}, {20, 38, 51, 64},
};

// Corner mask 1..15 -> shape x 4 + rotation.
const i8 kCornerShapes[16] = {-1,          14 * 4 + 0, 14 * 4 + 3, 15 * 4 + 0, 14 * 4 + 2, 16 * 4 + 0,
                              15 * 4 + 3, 17 * 4 + 0, 14 * 4 + 1, 15 * 4 + 1, 16 * 4 + 1, 17 * 4 + 1,
                              15 * 4 + 2, 17 * 4 + 2, 17 * 4 + 3, 18 * 4 + 0};

// The eight neighbour cases of the corner pieces: direction of the neighbour
// and the track bit of it that cuts this cell's corner (case / 2).
const u8 kCornerCases[8][2] = {{0, 3}, {2, 7}, {2, 5}, {4, 1}, {4, 7}, {6, 3}, {6, 1}, {0, 5}};

struct ChangedArea {
  // Starts inverted, so the first Add sets all four bounds and Empty can tell an untouched area by
  // x1 < x0.
  i32 x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  void Add(i32 x, i32 y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  bool Empty() const { return x1 < x0; }
};

// What tints a picture: its owner (when noted) and its state.
struct TintSource {
  // Stays false while owner tinting is off, so that Tint leaves the owner out altogether.
  bool ownerNoted = false;
  i32 owner = 0;
  bool travelled = false;
  bool closedStation = false;
};

bool IsOwnerTintingOn() { return gTrackHighlightOwner != 0 || (gPreferences && gPreferences->option84 != 0); }

// Sums the offsets onto a base of 0 for laid and 6 for preview track. For example, laid track of
// another company without a highlight, travelled while that rule is on, gets 0 - 8 - 8 = -16.
i32 Tint(i32 set, const TintSource& source, bool withState) {
  i32 tint = set == 0 ? 0 : 6;
  if (source.ownerNoted) {
    if (gTrackHighlightOwner != 0)
      tint += source.owner == gTrackHighlightOwner ? 16 : -16;
    else if (source.owner != 0 && source.owner != gLocalCompanyId)
      tint -= 8;
  }
  if (withState) {
    if (source.travelled && gScenarioSettings.travelledTrackRule) tint -= 8;
    if (source.closedStation && IsStationClosingRuleOn()) tint -= 8;
  }
  return tint;
}

i32 SetBits(const TrackPiece* piece, i32 set) { return set == 0 ? piece->laidBits : piece->previewBits; }
bool SetDouble(const TrackPiece* piece, i32 set) {
  return (piece->flags & (set == 0 ? TRACK_DOUBLE : TRACK_PREVIEW_DOUBLE)) != 0;
}

// The owner a tint notes for a piece: an ownerless laid piece counts as -1.
i32 NotedOwner(const TrackPiece* piece, i32 set) { return (set == 0 && piece->owner == 0) ? -1 : piece->owner; }

void AddPicture(i32 x, i32 y, i32 kind, i32 image, i32 tint, ChangedArea* changed) {
  CellDecoration templ{};
  const i32 group = (kind == TRACK_DECORATION_LAID_DOUBLE || kind == TRACK_DECORATION_PREVIEW_DOUBLE) ? 5 : 4;
  // Kind takes the low three bits, the group the next three and the image the rest, so a kind of 8
  // or more would run into the group. Image 21 in group 4 gives 1344 + 32 + kind.
  templ.picture = static_cast<u16>(kind | (group << 3) | (image << 6));
  templ.rotation = 0;
  templ.tint = static_cast<i8>(std::clamp(tint, -128, 127));
  AddCellDecoration(x, y, templ);
  changed->Add(x, y);
}

// Laid and preview spans both count, whichever set is being rebuilt.
bool HasBridgeFlag(const TrackPiece* piece) {
  return piece && (piece->bridgeFlags & (BRIDGE_PREVIEW_SPAN | BRIDGE_LAID_SPAN));
}

// The river cell a diagonal crossing piece relates to: itself when it lies
// on the river, else the first neighbour (of two) that is a crossing piece.
i32 RelatedRiverMask(i32 x, i32 y, const TrackPiece* piece, i32 d1, i32 d2) {
  if (piece->flags & TRACK_ON_RIVER) return GetRiverMask(x, y);
  for (i32 d : {d1, d2}) {
    const i32 nx = x + gDirDX[d];
    const i32 ny = y + gDirDY[d];
    // The second direction is taken without the crossing test, as the fallback; if it lies off the
    // map the mask is 0.
    if (d == d2 || (IsCellOnMap(nx, ny) && (GetMapCell(nx, ny)->ground & GROUND_RIVER_CROSSING)))
      return IsCellOnMap(nx, ny) ? GetRiverMask(nx, ny) : 0;
  }
  return 0;
}

}  // namespace

i32 GetTrackPicture(i32 shape, i32 rotation) {
  if (shape < 0 || shape > 20 || rotation < 0 || rotation > 3) return -1;
  return kPictures[shape][rotation];
}

i32 GetTrackCornerShape(i32 mask) { return (mask < 1 || mask > 15) ? -1 : kCornerShapes[mask]; }

namespace {

// Whether the cell or one of its eight neighbours names a track piece: only
// such cells get pictures (a whole-map rebuild passes over the others fast).
bool IsTrackNearby(i32 x, i32 y) {
  // The bounds are clamped to the map because the cells are read straight from the row-major
  // array.
  for (i32 ny = std::max(y - 1, 0); ny <= std::min(y + 1, gMapHeight - 1); ++ny) {
    const MapCell* row = gMapCells + static_cast<size_t>(ny) * static_cast<size_t>(gMapWidth);
    for (i32 nx = std::max(x - 1, 0); nx <= std::min(x + 1, gMapWidth - 1); ++nx)
      if (row[nx].trackPiece) return true;
  }
  return false;
}

}  // namespace

void RetintTrackForLocalCompany() {
  // The size test keeps an empty map from passing -1 as a corner. Only the laid set is rebuilt.
  if (gPreferences && gPreferences->option84 && gMapWidth > 0 && gMapHeight > 0)
    RebuildTrackDecorations(0, 0, gMapWidth - 1, gMapHeight - 1, 0);
}

// Returns 0 when some track bits had no picture, although the rest of the rectangle is still done;
// 1 otherwise, also without a map or when clipping leaves nothing.
i32 RebuildTrackDecorations(i32 x1, i32 y1, i32 x2, i32 y2, i32 set) {
  ++gCellShapeSerial;
  if (!gMapCells || !ClipRectToMap(x1, y1, x2, y2)) return 1;
  // Reduced to 0 or 1 because the crossing test below compares it with 1.
  set = set ? 1 : 0;
  i32 result = 1;
  ChangedArea changed;
  const bool ownerTinting = IsOwnerTintingOn();
  const i32 firstKind = set == 0 ? TRACK_DECORATION_LAID_SINGLE : TRACK_DECORATION_PREVIEW_SINGLE;
  // Relies on the double kind directly following the single kind in both sets.
  for (i32 kind = firstKind; kind <= firstKind + 1; ++kind) {
    const bool kindDouble = kind == firstKind + 1;
    for (i32 y = y1; y <= y2; ++y) {
      for (i32 x = x1; x <= x2; ++x) {
        MapCell* cell = GetMapCell(x, y);
        // Cleared in both passes and set again below only while the piece still has a span, so a
        // removed bridge leaves no mark.
        cell->cover &= static_cast<u8>(~COVER_BRIDGE);
        // A cell that only loses pictures counts as changed too, otherwise the old track would
        // stay on screen.
        if (RemoveCellDecorations(x, y, kind, false)) changed.Add(x, y);
        if (!IsTrackNearby(x, y)) continue;

        // Corner pieces.
        i32 mask = 0;
        bool plain = false;
        TintSource corner;
        for (i32 c = 0; c < 8; ++c) {
          const i32 nx = x + gDirDX[kCornerCases[c][0]];
          const i32 ny = y + gDirDY[kCornerCases[c][0]];
          if (!IsCellOnMap(nx, ny)) continue;
          const MapCell* neighbour = GetMapCell(nx, ny);
          const TrackPiece* other = GetCellTrackPiece(neighbour);
          if (!other || !(SetBits(other, set) & (1 << kCornerCases[c][1])) || SetDouble(other, set) != kindDouble)
            continue;
          // Two cases share each corner: 0 and 1 set bit 1, 6 and 7 set bit 8. Either neighbour is
          // enough, and both together still give one corner.
          mask |= 1 << (c / 2);
          if (ownerTinting) {
            corner.ownerNoted = true;
            // With several matching neighbours the last one's owner decides the tint, while the
            // travelled and closed station marks stick once any of them has set them.
            corner.owner = NotedOwner(other, set);
          }
          // One neighbour that is neither crossing nor bridge is enough to draw the whole mask; if
          // all of them are, no corner piece is drawn.
          if (!(neighbour->ground & GROUND_RIVER_CROSSING) && !(neighbour->cover & COVER_BRIDGE)) plain = true;
          if (other->flags & TRACK_TRAVELLED) corner.travelled = true;
          if ((neighbour->flags & CELL_STATION) && IsClosedStationCell(nx, ny)) corner.closedStation = true;
        }
        bool skipBridgeAndCrossing = false;
        if (mask != 0 && plain) {
          const i32 shape = GetTrackCornerShape(mask);
          const i32 image = shape < 0 ? -1 : GetTrackPicture(shape / 4, shape % 4);
          if (image < 0) {
            result = 0;
            skipBridgeAndCrossing = true;
          } else {
            AddPicture(x, y, kind, image, Tint(set, corner, true), &changed);
          }
        }

        TrackPiece* piece = GetCellTrackPiece(cell);
        // Corner pieces also belong on cells without track, so this test has to come after them.
        if (!piece) continue;
        const i32 bits = SetBits(piece, set);

        if (!skipBridgeAndCrossing) {
          if (HasBridgeFlag(piece)) {
            cell->cover |= COVER_BRIDGE;
            const i32 all = piece->laidBits | piece->previewBits;
            i32 found = 0;
            i32 last = 0;
            for (i32 d = 0; d < 8; ++d) {
              if (!(all & (1 << d))) continue;
              const i32 nx = x + gDirDX[d];
              const i32 ny = y + gDirDY[d];
              if (!IsCellOnMap(nx, ny) || !HasBridgeFlag(GetCellTrackPiece(GetMapCell(nx, ny)))) continue;
              ++found;
              last = d;
            }
            // The old end mark and three-bit direction are cleared first, since the new ones are
            // merged in with OR.
            u8 flags = piece->bridgeFlags & static_cast<u8>(~(BRIDGE_END | (7 << BRIDGE_DIR_SHIFT)));
            // With one spanning neighbour this is an end, and the direction points away from it:
            // neighbour at 2 stores 6. Otherwise only the axis is kept: neighbours at 1 and 5
            // store 5 & 3 = 1, and none stores 0.
            if (found == 1)
              flags |= static_cast<u8>(BRIDGE_END | (((last + 4) & 7) << BRIDGE_DIR_SHIFT));
            else
              flags |= static_cast<u8>((last & 3) << BRIDGE_DIR_SHIFT);
            piece->bridgeFlags = flags;
          } else if ((cell->ground & GROUND_RIVER_CROSSING) &&
                     ((piece->flags & TRACK_PREVIEW_CROSSING) != 0) == (set == 1)) {
            // Directions 0/4 and 2/6 have one code each; each diagonal has two, chosen by the mask
            // of the related river cell.
            i32 code;
            if (bits & 0x11) {
              code = 0;
            } else if (bits & 0x22) {
              code = (RelatedRiverMask(x, y, piece, 1, 5) & 0x50) ? 5 : 1;
            } else if (bits & 0x44) {
              code = 2;
            } else {
              code = (RelatedRiverMask(x, y, piece, 3, 7) & 0x14) ? 7 : 3;
            }
            // Each bridge type has 32 numbers, 16 for single and 16 for double track, two per
            // code. Type 2 with code 5 on double track gives 64 + 10 - 32 + 16 = 58.
            i32 picture = piece->bridgeType * 32 + code * 2 - 32;
            if (piece->flags & (TRACK_DOUBLE | TRACK_PREVIEW_DOUBLE)) picture += 16;
            piece->crossingPicture = static_cast<u8>(picture);
          }
        }

        // Catenary.
        if ((cell->ground & GROUND_RIVER_CROSSING) || (cell->cover & COVER_BRIDGE)) {
          piece->flags &= static_cast<u8>(~TRACK_CATENARY);
        } else if ((piece->flags & TRACK_ELECTRIC) || (gTrackToolElectrify && (cell->flags & CELL_PREVIEW_TRACK))) {
          const i32 all = piece->laidBits | piece->previewBits;
          auto perpendicularClear = [all](i32 d) { return !(all & (1 << ((d + 2) & 7))) && !(all & (1 << ((d + 6) & 7))); };
          // First choice is track running straight through with nothing at right angles. Both ends
          // of the line match and the later one wins, but axis & 3 folds them together: 0 and 4
          // both store 0.
          i32 axis = -1;
          for (i32 d = 0; d < 8; ++d)
            if ((all & (1 << d)) && (all & (1 << ((d + 4) & 7))) && perpendicularClear(d)) axis = d;
          // Without such a line the highest direction set is tried alone. A bend with directions 0
          // and 3 takes 3, as 5 and 1 are free.
          if (axis < 0) {
            i32 lastSet = -1;
            for (i32 d = 0; d < 8; ++d)
              if (all & (1 << d)) lastSet = d;
            if (lastSet >= 0 && perpendicularClear(lastSet)) axis = lastSet;
          }
          if (axis >= 0) {
            piece->flags |= TRACK_CATENARY;
            piece->catenaryAxis = static_cast<u8>(axis & 3);
          } else {
            piece->flags &= static_cast<u8>(~TRACK_CATENARY);
          }
        }

        // Main picture.
        if (!(cell->cover & COVER_BRIDGE) && bits != 0 && !(cell->ground & GROUND_RIVER_CROSSING) &&
            SetDouble(piece, set) == kindDouble) {
          // The junction shape is packed like the corner shapes, shape times 4 plus rotation. A
          // piece is single or double within a set, so it gets this picture in just one of the two
          // passes.
          const i32 shape = GetJunctionShape(bits, false);
          const i32 image = shape < 0 ? -1 : GetTrackPicture(shape / 4, shape % 4);
          if (image < 0) {
            result = 0;
          } else {
            TintSource own;
            if (ownerTinting) {
              own.ownerNoted = true;
              own.owner = NotedOwner(piece, set);
            }
            own.travelled = (piece->flags & TRACK_TRAVELLED) != 0;
            own.closedStation = (cell->flags & CELL_STATION) && IsClosedStationCell(x, y);
            AddPicture(x, y, kind, image, Tint(set, own, true), &changed);
          }
        }

        // Ballast corners of double track.
        if (kind == TRACK_DECORATION_LAID_DOUBLE && bits != 0 && mask != 0) {
          // The tint follows this cell's own piece, not the neighbours that cut the corner, and
          // leaves out the travelled and closed station state.
          TintSource own;
          if (ownerTinting) {
            own.ownerNoted = true;
            own.owner = NotedOwner(piece, set);
          }
          for (i32 c = 0; c < 4; ++c)
            if (mask & (1 << c)) AddPicture(x, y, kind, TRACK_BALLAST_FIRST_IMAGE + c, Tint(set, own, false), &changed);
        }
      }
    }
  }
  // Flags are refreshed one cell beyond the rectangle, and the widened rectangle is clipped again
  // because it may reach over the map's edge.
  i32 rx0 = x1 - 1, ry0 = y1 - 1, rx1 = x2 + 1, ry1 = y2 + 1;
  if (ClipRectToMap(rx0, ry0, rx1, ry1)) RefreshCellFlags(rx0, ry0, rx1, ry1);
  if (!changed.Empty())
    RedrawControlsOfType(kMapViewControlType, changed.x0 - 1, changed.y0 - 1, changed.x1 + 1, changed.y1 + 1);
  return result;
}
