// The map's fixed scenery of one cell: ground cover scattered by a
// repeatable pattern, the masts of electrified track, and bridges.
#include <algorithm>

#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "mapview/draw_queue.h"
#include "mapview/map_objects.h"
#include "mapview/terrain_rasterizer.h"
#include "world/map_cell.h"
#include "world/projection.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/track_piece.h"
#include "world/world_engine.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr u32 kSeedStep = 1103515245u;
constexpr u32 kBehind = 0xFEFFFFFF;
constexpr u32 kInFront = 1;
constexpr u32 kRemapNone = 253;
constexpr i32 kPlainSlot = 16;
constexpr i32 kForeignSlot = 8;
constexpr i32 kMastBanks = 28;    // "electtw1".."electtw4"
constexpr i32 kBridgeBanks = 39;  // "bridge01".."bridge04"
constexpr i32 kArchBanks = 50;    // "arch1".."arch4"
constexpr i32 kEndBanks = 54;     // "ends1".."ends4"

// Cover kinds with their own layouts; every other kind is trees.
enum : i32 { COVER_NONE = 0, COVER_SCRUB = 3, COVER_PRODUCE = 10, COVER_RUBBER = 11, COVER_COFFEE = 12, COVER_TOWN = 13 };

// One image of the scenery passes at a full-scale point of the current cell.
struct Scenery {
  ImageBank* bank;
  i32 paletteSlot;
  u32 depthKey;
  i32 objectKind;
};

// Queues entry `entry` of the bank at full-scale point (fx, fy); an entry
// past the bank queues nothing.
void QueueScenery(const Scenery& s, i32 entry, i32 fx, i32 fy) {
  if (!s.bank || entry < 0 || entry >= s.bank->entryCount) return;
  const RasterState& rs = gRasterState;
  QueueMapDrawing(DRAW_QUEUE_IMAGE, nullptr, nullptr, 0, entry, gAnimTick, gPrevAnimTick,
                  rs.originX + (fx >> rs.shift), rs.originY + (fy >> rs.shift), s.paletteSlot, s.bank, 1,
                  gMapDrawState.cellX, gMapDrawState.cellY, s.depthKey, 0, s.objectKind, 0, kRemapNone);
}

// Ground cover darkens with the slope shading, less in some rotations.
i32 VegetationSlot(const MapCell& cell, i32 rotation) {
  static constexpr i32 kDivisor[4] = {3, 4, 6, 5};
  return std::clamp((cell.shade - 16) / kDivisor[rotation] + 16, 0, 31);
}

// The sides of the cell next to cells without vegetation, as block-mask bits.
u8 OpenNeighbourMask(const MapCell& cell, i32 x, i32 y) {
  if (!(cell.flags & CELL_VEGETATION_EDGE)) return 0;
  static constexpr struct {
    i32 dx, dy;
    u8 bit;
  } kSides[4] = {{-1, 0, 0x40}, {0, -1, 0x01}, {1, 0, 0x04}, {0, 1, 0x10}};
  u8 mask = 0;
  for (const auto& side : kSides) {
    const i32 nx = x + side.dx, ny = y + side.dy;
    if (IsCellOnMap(nx, ny) && (GetMapCell(nx, ny)->flags & CELL_NO_VEGETATION)) mask |= side.bit;
  }
  return mask;
}

// The tree variant a step of the seed gives for the cover kind; some kinds
// draw again until the variant is one they have.
i32 NextTreeVariant(i32 kind, u32* seed) {
  *seed += kSeedStep;
  switch (kind) {
    case 1: case 2: case 8: return static_cast<i32>(*seed % 8);
    case 6: case 7: return static_cast<i32>(*seed % 4);
    case 5: case 9:
      while (*seed % 8 > 5) *seed += kSeedStep;
      return static_cast<i32>(*seed % 8);
    default:
      while (*seed % 4 > 2) *seed += kSeedStep;
      return static_cast<i32>(*seed % 4);
  }
}

struct Tree {
  i32 x, y, variant;
};

bool IsBridgePiece(const MapCell* cell) {
  const TrackPiece* piece = GetCellTrackPiece(cell);
  return piece && (piece->flags & TRACK_ON_RIVER);
}

// Which directions a bridge end looks along: A from a bridge piece, B from track beside one.
constexpr u8 kBridgeEndSides[2][4][8] = {
    {{0, 0, 1, 1, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 1, 0, 0, 0, 0, 1, 1}, {1, 1, 1, 1, 0, 0, 0, 0}},
    {{1, 1, 0, 0, 0, 0, 1, 1}, {1, 1, 1, 1, 0, 0, 0, 0}, {0, 0, 1, 1, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1}},
};

// The cell offset and full-scale pixel offset of a bridge end picture.
struct EndOffset {
  i8 cx, cy;
  i16 px, py;
};

EndOffset GetBridgeEndOffset(i32 e, i32 rotation) {
  const i32 a = (e % 8) >> 1;
  const bool f = (e % 16) > 7;
  const bool even = rotation % 2 == 0;
  static constexpr i8 kTurnX[4] = {1, -1, -1, 1}, kTurnY[4] = {1, 1, -1, -1};
  static constexpr EndOffset kSideways[2][2][4] = {
      // A = 1 without and with the flag.
      {{{-1, 0, 64, 0}, {0, 0, 0, -32}, {0, 1, -64, 0}, {-1, 1, 0, 32}},
       {{0, -1, -64, 0}, {1, -1, 0, 32}, {1, 0, 64, 0}, {0, 0, 0, -32}}},
      // A = 3 without and with the flag.
      {{{0, 0, 0, -32}, {1, 0, -64, 0}, {1, 1, 0, 32}, {0, 1, 64, 0}},
       {{-1, -1, 0, 32}, {0, -1, 64, 0}, {0, 0, 0, -32}, {-1, 0, -64, 0}}},
  };
  switch (a) {
    case 0: return {0, kTurnY[rotation], static_cast<i16>(even ? 64 : -64), -64};
    case 2: return {kTurnX[rotation], 0, static_cast<i16>(even ? -64 : 64), -64};
    default: return kSideways[a >> 1][f ? 1 : 0][rotation];
  }
}

// The cell whose bridge end the current cell shows; false when it shows none.
bool FindBridgeEndCell(const TrackPiece& piece, i32 x, i32 y, i32 rotation, i32* u, i32* v) {
  const bool interior = x > 0 && x < gMapWidth - 1 && y > 0 && y < gMapHeight - 1;
  const bool onBridge = (piece.flags & TRACK_ON_RIVER) != 0;
  const u8* sides = kBridgeEndSides[onBridge ? 0 : 1][rotation];
  for (i32 i = 0; i < 8; ++i) {
    if (!(piece.laidBits & (1 << i)) || !sides[i]) continue;
    const i32 nx = x + gDirDX[i], ny = y + gDirDY[i];
    if (!interior && (nx < 0 || nx > gMapWidth - 2 || ny < 0 || ny > gMapHeight - 2)) continue;
    const MapCell* next = GetMapCell(nx, ny);
    if (!(next->ground & GROUND_RIVER_CROSSING)) continue;
    if (onBridge) {
      if (!IsBridgePiece(next)) return false;
    } else if (IsBridgePiece(next)) {
      *u = nx;
      *v = ny;
      return true;
    }
  }
  if (!onBridge) return false;
  *u = x;
  *v = y;
  return true;
}

}  // namespace

void DrawVegetation() {
  const MapDrawState& draw = gMapDrawState;
  if (!draw.cell) return;
  const MapCell& cell = *draw.cell;
  const i32 r = draw.rotation & 3, x = draw.cellX, y = draw.cellY;
  const i32 kind = GetCellCoverKind(cell);
  // Kind 0 has no cover; kinds past the banks draw nothing either.
  if (kind == COVER_NONE || kind >= kCoverKindCount) return;
  ProjectedQuad quad;
  if (!GetCellQuad(r, x, y, &quad)) return;
  const Scenery tree = {gCoverBanks[kind][r], VegetationSlot(cell, r), 0, OBJECT_NONE};
  const Scenery scrub = {tree.bank, tree.paletteSlot, 0, OBJECT_SCRUB};
  const u8 open = OpenNeighbourMask(cell, x, y);
  u32 seed = static_cast<u32>(GetCellTile(cell)) + static_cast<u32>(x) + kSeedStep * static_cast<u32>(y);
  i32 point = static_cast<i32>(seed % kScatterPointCount);
  const u32 high = seed % 256;
  const i32 count = GetCellCoverVariant(cell);
  auto at = [&](i32 u, i32 v, const Scenery& s, i32 entry) {
    i32 fx, fy;
    ProjectQuadPoint(&quad, u, v, &fx, &fy);
    QueueScenery(s, entry, fx, fy);
  };
  auto scatter = [&](i32 p, i32* fx, i32* fy) {
    const ScatterPoint sp = gScatterPoints[r][p];
    ProjectQuadPoint(&quad, static_cast<i32>(sp.x), static_cast<i32>(sp.y), fx, fy);
  };
  switch (kind) {
    case COVER_SCRUB: {
      if (open & gScatterBlockMask[point]) return;
      i32 fx, fy;
      scatter(point, &fx, &fy);
      QueueScenery(scrub, count, fx, fy);
      return;
    }
    case COVER_PRODUCE:
    case COVER_COFFEE: {
      const bool produce = kind == COVER_PRODUCE;
      at(30 + static_cast<i32>(seed & 3), 14 + static_cast<i32>((seed >> 2) & 3), scrub,
         produce ? 0 : static_cast<i32>(seed % 3));
      at(30 + static_cast<i32>((seed >> 4) & 3), 46 + static_cast<i32>(high >> 6), scrub,
         produce ? 0 : static_cast<i32>((seed >> 2) % 3));
      return;
    }
    case COVER_RUBBER:
      at(16 + static_cast<i32>(seed & 31), 16 + static_cast<i32>((seed >> 5) & 31), scrub, static_cast<i32>(seed % 3));
      return;
    case COVER_TOWN: {
      if ((open & gScatterBlockMask[point]) || count >= kTownGroundPointCount) return;
      const CellPoint p = gTownGroundPoints[r][count];
      at(p.x, p.y, scrub, count);
      return;
    }
    default: break;
  }
  Tree trees[COVER_VARIANT_MASK + 1];
  i32 placed = 0;
  for (i32 n = 0; n < count; ++n) {
    const i32 variant = NextTreeVariant(kind, &seed);
    if (!(open & gScatterBlockMask[point])) {
      Tree& t = trees[placed++];
      scatter(point, &t.x, &t.y);
      t.variant = variant;
    }
    point = (point + kScatterPointCount - 1) % kScatterPointCount;
  }
  // Back trees first; equal heights keep their scatter order.
  std::stable_sort(trees, trees + placed, [](const Tree& a, const Tree& b) { return a.y < b.y; });
  for (i32 i = 0; i < placed; ++i) QueueScenery(tree, trees[i].variant, trees[i].x, trees[i].y);
}

void DrawTrackMasts() {
  const MapDrawState& draw = gMapDrawState;
  if (!draw.cell) return;
  const TrackPiece* piece = GetCellTrackPiece(draw.cell);
  if (!piece || !(piece->flags & TRACK_CATENARY)) return;
  const i32 r = draw.rotation & 3;
  ProjectedQuad quad;
  if (!GetCellQuad(r, draw.cellX, draw.cellY, &quad)) return;
  i32 fx, fy;
  ProjectQuadPoint(&quad, 31, 31, &fx, &fy);
  const i32 m = piece->catenaryAxis;
  ImageBank* bank = gSharedBanks[kMastBanks + r];
  const bool twin = (piece->laidBits && (piece->flags & TRACK_DOUBLE)) ||
                    (piece->previewBits && (piece->flags & TRACK_PREVIEW_DOUBLE));
  if (twin) {
    QueueScenery({bank, kPlainSlot, kBehind, OBJECT_MAST}, 2 * m + 5, fx, fy);
    QueueScenery({bank, kPlainSlot, kInFront, OBJECT_MAST}, 2 * m + 4, fx, fy);
    return;
  }
  // A single mast stands behind or in front of the rails by where it leans in the view.
  static constexpr bool kFront[4][4] = {
      {false, false, false, true}, {true, true, false, false}, {true, true, true, true}, {true, true, false, true}};
  if (m > 3) return;
  QueueScenery({bank, kPlainSlot, kFront[r][m] ? kInFront : kBehind, OBJECT_MAST}, m, fx, fy);
}

void DrawBridge() {
  const MapDrawState& draw = gMapDrawState;
  if (!draw.cell) return;
  const MapCell& cell = *draw.cell;
  const TrackPiece* piece = GetCellTrackPiece(&cell);
  if (!piece) return;
  const i32 r = draw.rotation & 3, x = draw.cellX, y = draw.cellY;
  const bool foreign = piece->owner != gLocalCompanyId ||
                       ((piece->flags & TRACK_TRAVELLED) && gScenarioSettings.travelledTrackRule);
  const i32 slot = (cell.ground & GROUND_TRACK) && foreign ? kForeignSlot : kPlainSlot;

  if (cell.cover & COVER_BRIDGE) {
    i32 fx, fy;
    ProjectBridgePoint(63, 63, &fx, &fy, 0);
    const i32 banks = (piece->bridgeFlags & BRIDGE_END) ? kEndBanks : kArchBanks;
    QueueScenery({gSharedBanks[banks + r], slot, kBehind, OBJECT_BARRIER}, piece->bridgeFlags >> BRIDGE_DIR_SHIFT, fx,
                 fy);
  }
  if (!(cell.ground & GROUND_RIVER_CROSSING)) return;
  i32 u, v;
  if (!FindBridgeEndCell(*piece, x, y, r, &u, &v)) return;
  const i32 e = piece->crossingPicture;
  const EndOffset off = GetBridgeEndOffset(e, r);
  ProjectedQuad quad;
  // An end whose anchor cell lies off the map is not drawn.
  if (!GetCellQuad(r, u + off.cx, v + off.cy, &quad)) return;
  i32 fx, fy;
  ProjectQuadPoint(&quad, 63, 63, &fx, &fy);
  fx += off.px;
  fy += off.py;
  ImageBank* bank = gSharedBanks[kBridgeBanks + r];
  QueueScenery({bank, slot, kBehind, OBJECT_BARRIER}, e, fx, fy);
  QueueScenery({bank, slot, kInFront, OBJECT_BARRIER}, e + 1, fx, fy);
}
