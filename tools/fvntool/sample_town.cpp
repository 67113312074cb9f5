// The town's buildings of the sample art: houses, terraces, shops and
// offices facing their road, and the stations beside their track, by size
// (halt, station, terminal) and style (see sample_building_art.h).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/fvntool/sample_building_art.h"
#include "world/world_tables.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kCell = 64;
constexpr float kStorey = 10.5f;  // a storey's height in sub-units

using C = ArtColour;
const C kGlass = ArtHex(0x2A3644), kDoor = ArtHex(0x4A3424), kStone = ArtHex(0xA8A296), kDarkRoof = ArtHex(0x4A4E56);

float Pick(int type, int k) { return ArtUnit(static_cast<u32>(type), static_cast<u32>(k), 0x70C3); }
C PickOf(int type, int k, std::initializer_list<u32> choices) {
  const int n = static_cast<int>(choices.size());
  return ArtHex(*(choices.begin() + std::min(n - 1, static_cast<int>(Pick(type, k) * n))));
}

using Lot = BuildingLot;

Lot BuildingLotOf(const BuildingType& t) { return LotOfCells(t, FOOT_BUILDING | FOOT_PIER); }

ArtSolid Block(float x0, float x1, float y0, float y1, float z0, float z1, C colour) {
  return BuildingBlock(ArtShape::Box, x0, x1, y0, y1, z0, z1, colour);
}

void Chimney(ArtScene* s, float x, float y, float z0, float z1, C colour) {
  s->Add(Block(x - 1.8f, x + 1.8f, y - 1.8f, y + 1.8f, z0, z1, colour));
  s->Add(Block(x - 2.2f, x + 2.2f, y - 2.2f, y + 2.2f, z1 - 0.8f, z1, colour * 0.8f));
}

// A door on the south (+y) or north face of a box.
void Door(ArtScene* s, float x, float y, float height, C colour = kDoor) {
  s->Add(Block(x - 2.4f, x + 2.4f, y - 0.5f, y + 0.5f, 0, height, colour));
}

// --- Houses ---------------------------------------------------------------------

// A house on its cell, its front to the south: a body of one to three
// storeys under a pitched roof, a chimney, windows and a door; some with a
// porch, a wing or a garage.
void House(ArtScene* s, const BuildingType& t, int type) {
  const Lot lot = BuildingLotOf(t);
  const float cx = lot.Mx(), cy = lot.My();
  const char variant = t.code[4];
  const C walls = PickOf(type, 1, {0xE8E2D2, 0xC86A4A, 0xE4D090, 0xA8B4B8, 0xF0E8D8, 0xB8563C, 0xD8D0C0, 0xE8C8A0});
  const C roof = PickOf(type, 2, {0xA8402E, 0x4A4E56, 0x6A4630, 0x8A3A2A, 0x3E5A48});
  float w = 32, d = 24, storeys = 1;
  switch (variant) {
    case 'a': w = 30, d = 22; break;
    case 'b': w = 32, d = 26, storeys = 2; break;
    case 'c': w = 36, d = 24; break;
    case 'd': w = 40, d = 24, storeys = 1; break;
    case 'e': w = 30, d = 24, storeys = 2; break;
    case 'f': w = 24, d = 26, storeys = 3; break;
    case 'g': w = 30, d = 24, storeys = 1.5f; break;
    default: w = 42, d = 32, storeys = 2; break;
  }
  const float h = storeys * kStorey + 2, x0 = cx - w / 2, x1 = cx + w / 2, y0 = cy - d / 2, y1 = cy + d / 2;
  s->Add(Paned(Block(x0, x1, y0, y1, 0, h, walls), 3.5f, 4.5f, kStorey, 7, 0.45f));
  Door(s, cx + (variant == 'c' ? -8 : 4), y1, 8);
  const int ridge = w >= d ? 0 : 1;
  s->Add(PitchedRoof(x0, x1, y0, y1, h, variant == 'd' ? 7 : 11, ridge, roof));
  Chimney(s, x0 + w * 0.25f, cy - 2, h, h + 14, ArtHex(0x8A4A38));
  if (variant == 'c') {  // a porch along the front
    s->Add(Block(x0, x1, y1, y1 + 7, 0, 1, ArtHex(0x9A7A58)));
    for (float x = x0 + 2; x <= x1 - 1; x += (w - 4) / 3) s->Add(Block(x - 0.6f, x + 0.6f, y1 + 5.5f, y1 + 6.7f, 1, 9, ArtHex(0xF0ECE0)));
    s->Add(BuildingBlock(ArtShape::Wedge, x0 - 1, x1 + 1, y1, y1 + 8, 9, 11.5f, roof));
  }
  if (variant == 'e') {  // a wing to the east
    s->Add(Block(x1, x1 + 12, y0 + 4, y1, 0, kStorey + 2, walls));
    s->Add(PitchedRoof(x1, x1 + 12, y0 + 4, y1, kStorey + 2, 7, 1, roof));
  }
  if (variant == 'g') {  // a garage
    s->Add(Block(x1 + 1, x1 + 14, y0 + 6, y1, 0, 9, walls * 0.92f));
    s->Add(Block(x1 + 3, x1 + 12, y1 - 0.4f, y1 + 0.4f, 0, 7, ArtHex(0xE0E0D8)));
    s->Add(Block(x1 + 0.5f, x1 + 14.5f, y0 + 5.5f, y1 + 0.5f, 9, 10, roof));
  }
  // A garden fence along the front of the plot.
  s->Add(Block(cx - 28, cx + 28, cy + 27, cy + 27.6f, 0, 3, ArtHex(0xE8E4DC)));
}

// A terrace of narrow houses along the road (south), one colour each.
void Terrace(ArtScene* s, const BuildingType& t, int type) {
  const Lot lot = BuildingLotOf(t);
  const float storeys = t.code[3] == 'a' ? 2 : 3;
  const float h = storeys * kStorey + 2, y0 = lot.y0 + 14, y1 = lot.y1 - 10;
  const int houses = std::max(2, static_cast<int>(lot.W() / 18));
  const float pitch = (lot.W() - 8) / houses;
  const C roof = PickOf(type, 2, {0x4A4E56, 0x8A3A2A, 0x5A4A40});
  for (int k = 0; k < houses; ++k) {
    const float x0 = lot.x0 + 4 + k * pitch, x1 = x0 + pitch;
    const C walls = ArtHex(k % 3 == 0 ? 0xB85A40 : (k % 3 == 1 ? 0xD8C8A8 : 0xA84A38));
    s->Add(Paned(Block(x0, x1, y0, y1, 0, h, walls), 3.5f, 4.5f, kStorey, pitch / 2, 0.45f));
    Door(s, x0 + pitch * 0.3f, y1, 8);
    s->Add(Block(x0 + pitch * 0.3f - 3, x0 + pitch * 0.3f + 3, y1, y1 + 3, 0, 1.5f, kStone));  // the step
    Chimney(s, x1 - 1, (y0 + y1) / 2, h + 6, h + 13, ArtHex(0x8A4A38));
  }
  s->Add(PitchedRoof(lot.x0 + 4, lot.x1 - 4, y0, y1, h, 9, 0, roof));
}

// An office block: storeys of windows under a flat roof with a parapet, its
// entrance toward the road.
void Offices(ArtScene* s, const BuildingType& t, int type) {
  const Lot lot = BuildingLotOf(t);
  const int cells = static_cast<int>(std::lround(lot.W() / kCell));
  const float storeys = 3 + cells + (t.code[4] == 'b' || t.code[4] == 'c' ? 1 : 0);
  const float h = storeys * kStorey + 3, x0 = lot.x0 + 6, x1 = lot.x1 - 6, y0 = lot.y0 + 8, y1 = lot.y1 - 8;
  const C walls = PickOf(type, 1, {0xC8C0B0, 0xB06848, 0x9AA4AC, 0xD8D0BC});
  s->Add(Paned(Block(x0, x1, y0, y1, 0, h, walls), 3, 5.5f, kStorey, 6, 0.6f));
  s->Add(Block(x0 - 0.6f, x1 + 0.6f, y0 - 0.6f, y1 + 0.6f, h, h + 2.5f, walls * 0.85f));  // the parapet
  s->Add(Block(x0 + 2, x1 - 2, y0 + 2, y1 - 2, h, h + 1.2f, ArtHex(0x6A6A6C)));
  s->Add(Block(x0 + (x1 - x0) * 0.6f, x0 + (x1 - x0) * 0.6f + 9, y0 + 6, y0 + 14, h, h + 7, ArtHex(0x8A8A88)));  // the lift house
  const float door = (x0 + x1) / 2;
  Door(s, door, y1, 9, kGlass);
  s->Add(Block(door - 7, door + 7, y1, y1 + 6, 9.5f, 11, ArtHex(0x3A3A3C)));  // the canopy over the door
  if (cells >= 2) s->Add(Block(door - 12, door + 12, y1 + 0.2f, y1 + 0.8f, h - 6, h - 1, ArtHex(0x2E4A8A)));  // its name board
}

// Shops: shop windows and striped awnings on the ground floor toward the
// road, a storey above, signs on the roof's edge.
void Shops(ArtScene* s, const BuildingType& t, int type) {
  const Lot lot = BuildingLotOf(t);
  const int cells = std::max(1, static_cast<int>(std::lround(lot.W() / kCell)));
  const float storeys = t.code[4] == 'a' ? 1 : 2;
  const float h = storeys * kStorey + 3, y0 = lot.y0 + 12, y1 = lot.y1 - 12;
  static const u32 kAwning[] = {0xC83A2E, 0x2E6A3A, 0x2E4A8A, 0xE0A030, 0x8A3A7A};
  const int shops = cells * 2;
  const float pitch = (lot.W() - 8) / shops;
  for (int k = 0; k < shops; ++k) {
    const float x0 = lot.x0 + 4 + k * pitch, x1 = x0 + pitch - 0.5f;
    const C walls = PickOf(type * 7 + k, 1, {0xE0D8C4, 0xC8A880, 0xB86A50, 0xD8D0C8});
    s->Add(Paned(Block(x0, x1, y0, y1, 0, h, walls), kStorey + 4, 4.5f, kStorey, pitch / 2, 0.4f));
    s->Add(Block(x0 + 2, x1 - 2, y1 - 0.2f, y1 + 0.5f, 1.5f, 8.5f, kGlass));  // the shop window
    // A wedge turned so that it is high at the wall and low toward the road,
    // striped across.
    ArtSolid awning = BuildingBlock(ArtShape::Wedge, x0 + 0.5f, x1 - 0.5f, y1, y1 + 7, 7.5f, 10.5f, ArtHex(kAwning[(type + k) % 5]));
    awning.turn = kPi / 2;
    awning.halfX = 3.5f, awning.halfY = (x1 - x0) / 2 - 0.5f;
    awning.top = 0.2f;
    s->Add(awning);
    s->Add(Block(x0 + 2, x1 - 2, y1 - 0.5f, y1 + 0.3f, h - 1, h + 4, ArtHex(kAwning[(type + k + 2) % 5])));  // the sign
  }
  s->Add(Block(lot.x0 + 4, lot.x1 - 4, y0 + 1, y1 - 1, h, h + 1, ArtHex(0x5A5A5C)));
}

// --- Stations -------------------------------------------------------------------

// A station style's colours. Styles of one family (all but the modern
// style's flat roofs) share their shapes, so that a drawing of one can be
// coloured as any other (see StationFamily).
struct StationStyle {
  C walls, trim, roof, timber;
  bool flat;
};

StationStyle StyleOf(int style) {
  switch (style) {
    case 1: return {ArtHex(0xECE8DC), ArtHex(0x2E5A3A), ArtHex(0x3E6A4A), ArtHex(0xECE8DC), false};  // colonial clapboard
    case 2: return {ArtHex(0xC8C8C4), ArtHex(0x3A4A5A), ArtHex(0x8A8C8E), ArtHex(0xC8C8C4), true};   // modern concrete and glass
    case 3: return {ArtHex(0xE4D8B0), ArtHex(0x5A3A24), ArtHex(0x6A3A24), ArtHex(0x5A3A24), false};  // timbered
    case 4: return {ArtHex(0xC8B48A), ArtHex(0xE8E0C8), ArtHex(0x5E9A84), ArtHex(0xC8B48A), false};  // stone, copper roofs
    case 5: return {ArtHex(0x8A6A44), ArtHex(0xD8C8A0), ArtHex(0x5A4A3A), ArtHex(0x7A5A38), false};  // wooden depot
    default: return {ArtHex(0xA4503A), ArtHex(0xE0D8C8), ArtHex(0x4A5058), ArtHex(0xA4503A), false};  // red brick
  }
}

const int kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// A station building in its own frame: x along the row of hall cells, y
// toward the track (its front), centred on (0, 0).
void StationHouse(ArtScene* s, float length, float depth, float storeys, const StationStyle& st, bool clock) {
  const float h = storeys * kStorey + 3, x0 = -length / 2, x1 = length / 2, y0 = -depth / 2, y1 = depth / 2;
  ArtSolid body = Paned(Block(x0, x1, y0, y1, 0, h, st.walls), 3.5f, 5, kStorey, 6, st.flat ? 0.7f : 0.45f);
  body.stripe = 5, body.stripeShare = 0.15f, body.stripeColour = st.timber;
  s->Add(body);
  s->Add(Block(x0 - 0.4f, x1 + 0.4f, y0 - 0.4f, y1 + 0.4f, h - 1.5f, h, st.trim));  // the cornice
  Door(s, 0, y1, 9);
  Door(s, 0, y0, 9);
  if (!st.flat) {
    s->Add(PitchedRoof(x0, x1, y0, y1, h, std::min(depth * 0.45f, 13.f), 0, st.roof));
    s->Add(Block(x0 + 4, x0 + 7.5f, -1.5f, 1.5f, h, h + 12, ArtHex(0x8A4A38)));  // a chimney
  } else {
    s->Add(Block(x0 + 1, x1 - 1, y0 + 1, y1 - 1, h, h + 1, st.roof));
  }
  if (clock) {
    // A tower with a clock face toward the track.
    const float th = h + 22;
    s->Add(Block(-5, 5, -5, 5, 0, th, st.walls));
    s->Add(ArtBlock(ArtShape::Cylinder, 0, 5.2f, th - 9, 3.2f, 0.4f, 6.4f, ArtHex(0xF4F0E0)));
    s->Add(ArtBlock(ArtShape::Cylinder, 0, -5.2f, th - 9, 3.2f, 0.4f, 6.4f, ArtHex(0xF4F0E0)));
    s->Add(Block(-5.6f, 5.6f, -5.6f, 5.6f, th, th + 1.2f, st.trim));
    if (st.flat) s->Add(Block(-1, 1, -1, 1, th + 1.2f, th + 8, ArtHex(0x4A4A4C)));  // a mast
    else s->Add(ArtBlock(ArtShape::Cone, 0, 0, th + 1.2f, 6, 6, 10, st.roof));
  }
}

// A platform along the track on the hall side, with a canopy on posts, and
// lamps and a bench; in the platform's frame (x along the track, y away from
// it, from the track's middle).
void Platform(ArtScene* s, float length, float canopyLength, float far, const StationStyle& st) {
  const float near = 11;
  s->Add(Block(-length / 2, length / 2, near, far, 0, 3, ArtHex(0xB4AEA2)));
  s->Add(Block(-length / 2, length / 2, near, near + 1.2f, 3, 3.3f, ArtHex(0xE8E0B0)));  // the edge line
  const float roofZ = 19;
  const int posts = std::max(2, static_cast<int>(canopyLength / 16) + 1);
  for (int k = 0; k < posts; ++k) {
    const float x = -canopyLength / 2 + 2 + (canopyLength - 4) * k / (posts - 1);
    s->Add(ArtBlock(ArtShape::Cylinder, x, 26, 3, 0.7f, 0.7f, roofZ - 3, st.trim));
  }
  ArtSolid canopy = BuildingBlock(ArtShape::Wedge, -canopyLength / 2, canopyLength / 2, near + 1, 31, roofZ, roofZ + 3, st.roof);
  canopy.turn = kPi / 2;
  canopy.halfX = (31 - near - 1) / 2, canopy.halfY = canopyLength / 2;
  canopy.top = 0.3f;
  canopy.stripe = 3, canopy.stripeShare = 0.2f, canopy.stripeColour = st.roof * 0.8f;
  s->Add(canopy);
  for (float x : {-length / 2 + 3, length / 2 - 3}) {
    s->Add(ArtBlock(ArtShape::Cylinder, x, near + 4, 3, 0.4f, 0.4f, 12, ArtHex(0x2A2A2C)));
    s->Add(ArtBlock(ArtShape::Sphere, x, near + 4, 14.5f, 1, 1, 2, ArtHex(0xF4EEC0)));
  }
  s->Add(Block(-4, 4, 25.5f, 27, 3, 5.5f, ArtHex(0x6A4A30)));  // a bench
  s->Add(Block(-6, 6, near + 6, near + 6.6f, 9, 13, ArtHex(0x2E4A8A)));   // the name board
  for (float x : {-5.5f, 5.5f}) s->Add(Block(x - 0.3f, x + 0.3f, near + 6.1f, near + 6.5f, 3, 9, ArtHex(0x2A2A2C)));
}

}  // namespace

int StationFamily(int style) { return StyleOf(style).flat ? 1 : 0; }

BuildingArt StationScene(int type, int style) {
  const BuildingType& t = kBuildingTypesSource[type];
  const StationStyle st = StyleOf(style);
  BuildingArt art;
  int ex = 0, ey = 0, hx = 0, hy = 0;
  for (int dy = 0; dy < 10; ++dy)
    for (int dx = 0; dx < 10; ++dx) {
      const u16 f = FootprintCell(t.footprint, dx, dy);
      if (f & FOOT_ENTRANCE) ex = dx, ey = dy;
      if (f & FOOT_HALL) hx = dx, hy = dy;
    }
  // The track runs through the entrance between sides a and c.
  const int o = t.stationOrientation, c = (o + 2) & 7;
  const float ux = static_cast<float>(kDirX[c]), uy = static_cast<float>(kDirY[c]);
  const float step = std::hypot(ux, uy) * kCell;
  const float turn = std::atan2(uy, ux);
  const float ex0 = -ex * kCell, ey0 = -ey * kCell, hx0 = -hx * kCell, hy0 = -hy * kCell;
  // The hall's side of the track: the platform's y points to it.
  const float side = ((hx0 - ex0) * -uy + (hy0 - ey0) * ux) >= 0 ? 1.f : -1.f;
  const int size = t.stationSizeClass;
  const float platform = step * (size == 0 ? 1.6f : (size == 1 ? 2.4f : 2.75f));
  // A track across the cells (odd orientations) runs farther from the hall:
  // the platform is wider, to reach the building.
  const bool diagonal = (o & 1) != 0;
  ArtScene platformScene;
  Platform(&platformScene, platform, platform * (size == 0 ? 0.55f : 0.8f), diagonal ? 44 : 30, st);
  // Turned half round when the hall lies on the other side of the track.
  art.scene.Merge(platformScene.Placed({ex0, ey0, side < 0 ? turn + kPi : turn}));
  // The building on the hall cells, its front toward the track; the row of
  // hall cells runs along x or y.
  const Lot lot = LotOfCells(t, FOOT_BUILDING);
  const bool alongX = lot.W() >= lot.D();
  // Which way the front faces: toward the entrance's row; a building stands
  // at the front of its cell, by its platform.
  float frontTurn, fx = 0, fy = 0;
  if (alongX) frontTurn = (ey0 > lot.My()) ? 0 : kPi, fy = (ey0 > lot.My()) ? 1.f : -1.f;
  else frontTurn = (ex0 > lot.Mx()) ? -kPi / 2 : kPi / 2, fx = (ex0 > lot.Mx()) ? 1.f : -1.f;
  // Beside a track across the cells a building turns to face it, and steps
  // toward it into its cell's corner.
  const float toTrackTurn = (side < 0 ? turn + kPi : turn) + kPi;
  const float nx = side * -uy / std::hypot(ux, uy), ny = side * ux / std::hypot(ux, uy);  // from the track to the hall
  auto put = [&](float length, float depth, float storeys, bool clock, float x, float y) {
    ArtScene house;
    StationHouse(&house, diagonal ? std::min(length, 44.f) : length, depth, storeys, st, clock);
    if (diagonal) {
      const float forward = kCell / 2 * 1.4142f - depth / 2 - 6;
      art.scene.Merge(house.Placed({x - nx * forward, y - ny * forward, toTrackTurn}));
    } else {
      const float forward = kCell / 2 - depth / 2 - 3;
      art.scene.Merge(house.Placed({x + fx * forward, y + fy * forward, frontTurn}));
    }
  };
  if (size == 0) {
    put(38, 26, 1, false, hx0, hy0);
  } else if (size == 1) {
    put(44, 30, 2, false, hx0, hy0);
    put(50, 26, 1, false, alongX ? (lot.Mx() * 2 - hx0) : hx0, alongX ? hy0 : (lot.My() * 2 - hy0));
  } else {
    put(58, 44, 3, true, hx0, hy0);
    // Wings of two storeys along the other three cells.
    for (int dy = 0; dy < 10; ++dy)
      for (int dx = 0; dx < 10; ++dx) {
        const u16 f = FootprintCell(t.footprint, dx, dy);
        if ((f & FOOT_BUILDING) && !(f & FOOT_HALL)) put(62, 34, 2, false, -dx * kCell, -dy * kCell);
      }
  }
  return art;
}

ArtScene StationFrontScene(int size, int style) {
  const StationStyle st = StyleOf(style);
  ArtScene s;
  auto put = [&](float length, float depth, float storeys, bool clock, float x) {
    ArtScene house;
    StationHouse(&house, length, depth, storeys, st, clock);
    s.Merge(house.Placed({x, -depth / 2, 0}));
  };
  float length = 0;
  if (size == 0) {
    put(38, 26, 1, false, 0), length = 44;
  } else if (size == 1) {
    put(44, 30, 2, false, -22), put(48, 26, 1, false, 26), length = 100;
  } else {
    put(58, 44, 3, true, 0), put(48, 34, 2, false, -53), put(48, 34, 2, false, 53), length = 154;
  }
  // The platform before the front, its track 31 in front of it.
  ArtScene platform;
  Platform(&platform, length + 10, length * 0.7f, 30, st);
  s.Merge(platform.Placed({0, 31, kPi}));
  return s;
}

BuildingArt TownScene(int type) {
  const BuildingType& t = kBuildingTypesSource[type];
  BuildingArt art;
  switch (t.kind) {
    case 39: Terrace(&art.scene, t, type); break;
    case 40: Offices(&art.scene, t, type); break;
    case 41: Shops(&art.scene, t, type); break;
    default: House(&art.scene, t, type); break;
  }
  return art;
}
