// The map tools' marks of the sample set (see sample_tool_icons.h).
#include "tools/fvntool/sample_tool_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "tools/fvntool/sample_dialog_art.h"
#include "tools/fvntool/sample_painter.h"

namespace {

// Angles in the marks are radians measured from +u towards +v. As v grows downwards, a positive
// angle turns clockwise on the picture: -kPi / 2 points up, 0 right and kPi / 2 down.
constexpr float kPi = 3.14159265f;
// Marks are drawn on a grid of this many units a side, scaled to the picture.
constexpr float kGrid = 32;

// kInk is also the colour Outlined draws round a finished mark. Parts inside a mark that should
// stand apart from that line use a lighter multiple such as kInk * 2.
const ArtColour kInk = ArtHex(0x1c140c), kGrass = ArtHex(0x5c9e34), kLeaf = ArtHex(0x2f7a28), kSoil = ArtHex(0x8a5a2c),
                kSteel = ArtHex(0x9aa2aa), kIron = ArtHex(0x4a4e54), kWood = ArtHex(0xa8703a), kWater = ArtHex(0x3a7ac8),
                kRoof = ArtHex(0xb43c26), kCream = ArtHex(0xf2e6c4), kPaper = ArtHex(0xf0e8d0), kGold = ArtHex(0xe0b040),
                kEnamel = ArtHex(0xb8321e), kSky = ArtHex(0x9cc8ec), kEngine = ArtHex(0x2c7a3c), kStone = ArtHex(0xa8a090),
                kYellow = ArtHex(0xf0b818), kManila = ArtHex(0xdcb070), kSkin = ArtHex(0xe8b890), kCoat = ArtHex(0x34405a);

// An arrow head at (u, v) pointing along angle a, `size` units long.
void Head(Painter& p, float u, float v, float a, float size, const Shade& shade) {
  // The point (u, v) lies inside the head, not at its tip: the tip is 0.6 size ahead, the base 0.4
  // behind and 0.55 to either side. With size 10 at (6, 10) pointing left, the tip is at u = 0 and
  // the base at u = 10, which is where the undo arrow's shaft begins.
  const float cu = std::cos(a), cv = std::sin(a);
  p.Poly({{u + cu * size * 0.6f, v + cv * size * 0.6f},
          {u - cu * size * 0.4f - cv * size * 0.55f, v - cv * size * 0.4f + cu * size * 0.55f},
          {u - cu * size * 0.4f + cv * size * 0.55f, v - cv * size * 0.4f - cu * size * 0.55f}},
         shade);
}

// A small steam engine broadside, facing left, in the box from (u, v) `w` units wide.
void SteamEngine(Painter& p, float u, float v, float w) {
  // The engine is laid out in units of w / 26. Its frame starts one such unit left of u and the
  // front wheels reach 23 units below v, so w = 24 at v = 9 ends near 30.2, still inside the grid.
  // Later shapes cover earlier ones, so the order of the calls matters.
  const float k = w / 26;
  const auto U = [&](float x) { return u + x * k; };
  const auto V = [&](float y) { return v + y * k; };
  const auto box = [&](float x0, float y0, float x1, float y1, const Shade& s) { p.Box(U(x0), V(y0), U(x1), V(y1), s); };
  box(0, 6, 16, 14, Tube(kEngine, V(6), V(14)));  // the boiler
  box(15, 0, 25, 15, Lit(kEngine * 0.8f, U(15), V(0), U(25), V(15)));  // the cab
  box(17, 2, 23, 7, Flat(kSky));  // its window
  box(14, -1, 26, 1, Flat(kIron));  // its roof
  box(2, 0, 6, 6, Lit(kIron * 1.4f, U(2), V(0), U(6), V(6)));  // the chimney
  p.Ellipse(U(10), V(5.5f), 2.2f * k, 1.6f * k, Flat(kGold));  // the dome
  box(-1, 14, 26, 16, Flat(kIron));  // the frame
  // The wheel under the cab (19) gets the smaller radius and the higher axle. A radius does not
  // pass through U or V, so it has to be multiplied by k itself.
  for (float wx : {4.f, 11.f, 19.f}) {
    const float r = (wx > 15 ? 3.2f : 4.f) * k, cy = V(wx > 15 ? 18.2f : 19);
    p.Ellipse(U(wx), cy, r, r, Ball(kEnamel, U(wx), cy, r));
    p.Ellipse(U(wx), cy, r * 0.3f, r * 0.3f, Flat(kIron));
  }
}

// A station building on its platform, its roof in `roof`, in the square
// from (u, v) `size` units a side.
void StationBuilding(Painter& p, ArtColour roof, float u = 0, float v = 0, float size = kGrid) {
  // The layout is written for the full 32 unit grid and shrunk by k. Radii and line widths bypass
  // U and V and must carry k themselves, or a small station would get an oversized clock.
  const float k = size / kGrid;
  const auto U = [&](float x) { return u + x * k; };
  const auto V = [&](float y) { return v + y * k; };
  const auto box = [&](float x0, float y0, float x1, float y1, const Shade& s) { p.Box(U(x0), V(y0), U(x1), V(y1), s); };
  box(1, 25, 31, 30, Lit(kStone, U(1), V(25), U(31), V(30)));  // the platform
  box(5, 13, 27, 25, Lit(kCream, U(5), V(13), U(27), V(25)));
  p.Poly({{U(1), V(15)}, {U(7), V(6)}, {U(25), V(6)}, {U(31), V(15)}}, Lit(roof, U(1), V(6), U(31), V(15)));
  box(14, 17, 18, 25, Flat(ArtHex(0x4a2c18)));  // the door
  // The windows span 7.5 to 11.5 and 20.5 to 24.5, mirror images about the middle at 16.
  for (float x : {7.5f, 20.5f}) box(x, 17, x + 4, 21.5f, Lit(kSky, U(x), V(17), U(x + 4), V(21.5f)));
  p.Ellipse(U(16), V(10.5f), 2.3f * k, 2.3f * k, Flat(kCream));  // the clock
  p.Line(U(16), V(10.5f), U(16), V(9), 0.7f * k, Flat(kInk));
}

// The territory, company and tab pictures share this flag. With stakes false it returns before the
// boundary is drawn, leaving the pole and cloth alone.
void Flag(Painter& p, ArtColour cloth, bool stakes) {
  p.Line(8, 4, 8, 30, 2.2f, Tube(kWood, 7, 9));
  p.Ellipse(8, 3, 1.8f, 1.8f, Ball(kGold, 8, 3, 1.8f));
  p.Poly({{9, 5}, {18, 4}, {27, 6}, {24, 10}, {28, 15}, {18, 13}, {9, 15}}, [cloth](float u, float v) {
    // The cloth goes from 1.15 of its colour at the top (v = 4) to 0.8 at v = 15. The sine adds or
    // takes up to 0.12 along u, repeating about every 9 units.
    return cloth * (1.15f - 0.35f * ArtClamp01((v - 4) / 11) + 0.12f * std::sin(u * 0.7f));  // folds in the cloth
  });
  if (!stakes) return;
  // The boundary: stakes with a rope between them.
  p.Line(3, 24, 31, 27, 0.9f, Flat(kCream));
  // The stake tops sink by 0.1 a unit, close to the rope's own slope of 3 in 28. At x = 4 the top
  // is at 21.9 and the rope near 24.1; at x = 29 they are at 24.4 and 26.8, so the rope stays a
  // little below the tops.
  for (float x : {4.f, 17.f, 29.f}) p.Line(x, 21.5f + x * 0.1f, x, 30, 1.6f, Tube(kWood, x - 1, x + 1));
}

// A man in a top hat, head and shoulders, his coat in `coat`.
void Bust(Painter& p, ArtColour coat) {
  // Painted from back to front: the head follows the collar, and the brim, whose lower edge is at
  // 9, then covers the top of the head at 8.
  p.Poly({{4, 31}, {6, 23}, {12, 20}, {20, 20}, {26, 23}, {28, 31}}, Lit(coat, 4, 20, 28, 31));
  p.Poly({{13, 20}, {19, 20}, {16, 25}}, Flat(kPaper));  // the collar
  p.Ellipse(16, 14, 5.5f, 6, Ball(kSkin, 16, 14, 6));
  p.Box(8, 7, 24, 9, Flat(kInk * 1.5f));  // a top hat's brim and crown
  p.Box(11, 0.5f, 21, 8, Lit(kInk * 2.f, 11, 0, 21, 8));
}

// The hooked arrow of undo, pointing back (left); mirrored for redo.
void UndoArrow(Painter& p, bool redo) {
  // Redo mirrors the u coordinates about the middle of the grid. Angles are not mirrored by m, so
  // the arc and the head choose theirs by redo.
  const auto m = [redo](float u) { return redo ? kGrid - u : u; };
  // A shade is a function of grid position. Sharing one over the whole arrow keeps the light from
  // starting afresh where two strokes meet.
  const Shade enamel = Lit(kEnamel, 4, 4, 28, 28);
  p.Line(m(10), 10, m(18), 10, 4.2f, enamel);
  // The arc of radius 7 about v = 17 meets the two straight strokes at v = 10 and v = 24. Undo
  // takes the right half circle, -90 to 90 degrees, and redo the left half, 90 to 270.
  p.Arc(m(18), 17, 7, redo ? kPi / 2 : -kPi / 2, redo ? 3 * kPi / 2 : kPi / 2, 4.2f, enamel);
  p.Line(m(18), 24, m(12), 24, 4.2f, enamel);
  Head(p, m(6), 10, redo ? 0 : kPi, 10, enamel);
}

void Magnifier(Painter& p, bool plus) {
  // The handle comes first so that the rim hides its inner end: (19, 19) is about 8.5 units from
  // the lens centre, between the glass at 8 and the rim at 11.
  p.Line(19, 19, 29, 29, 4.5f, Lit(kWood * 0.7f, 19, 19, 29, 29));
  p.Ellipse(13, 13, 11, 11, Ball(kGold, 13, 13, 11));
  p.Ellipse(13, 13, 8, 8, Ball(kSky, 13, 13, 8));
  p.Box(8.5f, 12, 17.5f, 14.5f, Flat(kInk));
  if (plus) p.Box(11.75f, 8.5f, 14.25f, 17.5f, Flat(kInk));
}

void Globe(Painter& p, float cu, float cv, float r) {
  // A static field is built on the first call that gets here and reused by later ones.
  static const ArtField land(0x61b3, 64, 4, 3, 0.5f);
  p.Ellipse(cu, cv, r, r, Ball(kWater, cu, cv, r));
  p.Fill(cu - r, cv - r, cu + r, cv + r,
         [=](float u, float v) {
           // Land stops half a unit short of the edge, which leaves a thin ring of water. The
           // sample point is taken from the globe's own corner, so the same continents appear
           // wherever the globe is placed; for r = 14 the samples run from 0 to 56.
           return std::hypot(u - cu, v - cv) < r - 0.5f && land.Sample((u - cu + r) * 2.f, (v - cv + r) * 2.f) > 0.54f;
         },
         Ball(kGrass, cu, cv, r));
  // The three values are the meridians' distances from the axis as a fraction of the half width of
  // the disc.
  for (float a : {-0.5f, 0.f, 0.5f})  // meridians
    p.Fill(cu - r, cv - r, cu + r, cv + r,
           [=](float u, float v) {
             const float du = u - cu, dv = v - cv;
             if (du * du + dv * dv > r * r) return false;
             // This is half the disc's width at the row. Scaling it by a bends the line into an
             // arc through both poles: with r = 14 and a = 0.5 it lies 7 units from the axis at
             // the equator and closes to 0 at the top and bottom.
             const float width = std::sqrt(std::max(0.f, r * r - dv * dv));
             return std::fabs(du - a * width) < 0.35f;
           },
           Flat(ArtHex(0xd8e8f0) * 0.8f));
}

// Coordinates are units of the 32 unit grid, and shapes go from back to front. Marks without
// choices ignore variant. Rails and Plant call back into this function for a simpler mark. Cases
// with local variables need their own braces, because C++ does not let a switch jump past an
// initialised local to a later label.
void PaintMark(Painter& p, ToolMark mark, int variant) {
  switch (mark) {
    case ToolMark::Land:
      p.Poly({{1, 27}, {9, 15}, {13, 18}, {20, 8}, {31, 27}}, Lit(kGrass, 4, 8, 28, 27));
      p.Poly({{17.5f, 11.5f}, {20, 8}, {22.6f, 11.6f}, {20.5f, 12.8f}}, Flat(kCream));  // snow on the top
      p.Box(1, 27, 31, 31, Lit(kSoil, 1, 27, 31, 31));
      // One arrow points up and the other down. The heads overlap the shaft ends: the upward one,
      // centred at v = 3.5 with size 6, has its base at 5.9 while the shaft begins at 4.
      p.Line(5, 4, 5, 11, 2.4f, Flat(kCream)), Head(p, 5, 3.5f, -kPi / 2, 6, Flat(kCream));
      p.Line(27, 3, 27, 11, 2.4f, Flat(kCream)), Head(p, 27, 12, kPi / 2, 6, Flat(kCream));
      break;
    case ToolMark::Paint:
      p.Ellipse(10, 26, 8, 4, Lit(kGrass, 2, 22, 18, 30));
      // The handle, the steel collar and the bristles lie on one diagonal, and the later piece
      // covers the end of the one before, so their order hides the joints.
      p.Line(17, 15, 29, 3, 3.6f, Lit(kWood, 17, 3, 29, 15));
      p.Line(13.5f, 18.5f, 17.5f, 14.5f, 4.6f, Lit(kSteel, 13, 14, 18, 19));
      p.Poly({{11, 17}, {15, 21}, {9, 26}, {6, 24}}, Lit(kGrass * 0.8f, 6, 17, 15, 26));  // the bristles, wet with paint
      break;
    case ToolMark::Fill:
      p.Ellipse(21, 27, 10, 4, Lit(kGrass, 11, 23, 31, 31));
      p.Poly({{20, 12}, {24, 14}, {23, 24}, {21, 26}}, Lit(kGrass * 1.1f, 20, 12, 24, 26));  // the pour
      p.Poly({{3, 9}, {17, 3}, {23, 13}, {11, 20}}, Lit(kSteel, 3, 3, 23, 20));            // the tipped bucket
      p.Poly({{14.5f, 4.2f}, {17, 3}, {23, 13}, {20.5f, 14.4f}}, Flat(kGrass * 0.7f));      // paint inside its mouth
      // The arc runs from -171 to -54 degrees. Negative angles lie above the centre, so the handle
      // arches over the bucket.
      p.Arc(11, 10, 8, -kPi * 0.95f, -kPi * 0.3f, 1.2f, Flat(kIron));                       // the handle
      break;
    case ToolMark::Trees:
      p.Line(23, 20, 23, 29, 2.2f, Tube(kSoil, 22, 24));
      // The pointed tree is painted first and stands behind the round one, whose crown and trunk
      // overlap it.
      p.Poly({{23, 2}, {30, 15}, {26, 14}, {31, 22}, {15, 22}, {20, 14}, {16, 15}}, Lit(kLeaf * 0.8f, 15, 2, 31, 22));
      p.Box(9, 18, 13, 30, Tube(kSoil, 9, 13));
      // Three overlapping balls form the crown. Their slightly different greens (1, 0.9 and 1.08)
      // keep them apart where they meet.
      p.Ellipse(11, 12, 9.5f, 9, Ball(kGrass, 11, 12, 9.5f));
      p.Ellipse(6, 15, 5, 4.5f, Ball(kGrass * 0.9f, 6, 15, 5));
      p.Ellipse(15, 7.5f, 4.5f, 4, Ball(kGrass * 1.08f, 15, 7.5f, 4.5f));
      break;
    case ToolMark::Territory: Flag(p, kEnamel, true); break;
    case ToolMark::Company: Flag(p, kWater, false); break;
    case ToolMark::Track: {
      p.Poly({{11, 2}, {21, 2}, {31, 31}, {1, 31}}, Lit(kStone * 0.85f, 1, 2, 31, 31));  // the ballast
      // The sleepers spread out towards the viewer because the step grows with t: 0.04, 0.064,
      // 0.0904 and so on. Position, half width and thickness follow t too, so the first is about
      // 0.7 units thick and those in front approach 2.8.
      for (float t = 0.04f; t < 1.f; t += 0.02f + 0.1f * t) {
        const float v = 2 + 29 * t, half = 4 + 12 * t;
        p.Box(16 - half, v, 16 + half, v + 0.6f + 2.2f * t, Flat(kSoil * (0.8f + 0.3f * t)));
      }
      // The rails come after the sleepers and spread from 6 units apart at the top to 20 at the
      // bottom.
      p.Line(13, 2, 6, 31, 1.4f, Flat(kSteel * 1.2f));
      p.Line(19, 2, 26, 31, 1.4f, Flat(kSteel * 1.2f));
      break;
    }
    case ToolMark::Bulldozer:
      p.Box(2, 22, 25, 30, Lit(kIron, 2, 22, 25, 30));  // the tracks
      for (float x : {6.f, 13.5f, 21.f}) p.Ellipse(x, 26, 2.6f, 2.6f, Ball(kSteel, x, 26, 2.6f));
      p.Box(4, 14, 24, 22, Lit(kYellow, 4, 14, 24, 22));
      p.Box(13, 4, 23, 14, Lit(kYellow, 13, 4, 23, 14));
      p.Box(15, 6, 21, 11, Flat(kSky));  // the cab's window
      p.Box(7, 7, 9, 14, Tube(kIron, 7, 9));  // the exhaust
      // The arm has to come before the blade, which then covers its far end at (28, 15).
      p.Line(24, 19, 28, 15, 2, Flat(kIron));  // the arm
      p.Poly({{26, 11}, {31, 12}, {31, 30}, {25, 30}, {27.5f, 21}}, Lit(kSteel, 25, 11, 31, 30));  // the blade
      break;
    case ToolMark::Station:
      StationBuilding(p, kRoof);
      break;
    case ToolMark::River: {
      // Being static, the field can be used by the shade below, whose lambda captures nothing. As
      // a plain local it would have to be captured.
      static const ArtField grain(0x7e11, 64, 8, 2, 0.5f);
      // The middle line of the river swings 6 units either side of 16. The water's shape and its
      // shading both use it, so the ripples follow the bends.
      const auto centre = [](float v) { return 16 + 6 * std::sin(v * 0.22f); };
      p.Fill(1, 2, 31, 30, [](float, float) { return true; },
             [](float u, float v) { return kGrass * (0.85f + 0.3f * grain.Sample(u * 2, v * 2) - 0.15f * v / 30); });
      // The water is laid over grass that fills the whole square. Its half width grows from 3.24
      // at v = 2 to 6.6 at v = 30, so the river widens towards the viewer.
      p.Fill(1, 2, 31, 30, [&](float u, float v) { return std::fabs(u - centre(v)) < 3 + v * 0.12f; },
             [&](float u, float v) {
               // Adding part of the distance from the middle line to v tilts the ripples across
               // the stream.
               const float ripple = std::sin((v + 0.6f * (u - centre(v))) * 1.4f);
               // The last term is positive left of the middle line and negative right of it, which
               // makes the left side of the water lighter.
               return kWater * (0.9f + 0.15f * ripple + 0.2f * (centre(v) - u) / 6);
             });
      break;
    }
    case ToolMark::Undo: UndoArrow(p, false); break;
    case ToolMark::Redo: UndoArrow(p, true); break;
    case ToolMark::Scenario:
      p.Box(7, 5, 25, 27, Lit(kPaper, 7, 5, 25, 27));
      p.Ellipse(16, 5, 10, 2.4f, Tube(kManila, 2.6f, 7.4f)), p.Ellipse(16, 27, 10, 2.4f, Tube(kManila, 24.6f, 29.4f));
      // The lines at v = 9, 12 and 15 run to 22, while those at 18 and 21 stop at 17 to leave room
      // for the seal, whose left edge is at 18.2.
      for (float v = 9; v < 22; v += 3) p.Box(10, v, v > 17 ? 17 : 22, v + 0.9f, Flat(kInk * 2.f));
      p.Ellipse(21.5f, 22, 3.3f, 3.3f, Ball(kEnamel, 21.5f, 22, 3.3f));  // the seal
      break;
    case ToolMark::BuyTrain:
      // The engine is narrower here than in the Engine mark (24 against 28), which leaves the
      // upper right corner for the tag.
      SteamEngine(p, 2, 9, 24);
      // A price tag hung on the cab by its string.
      p.Line(21, 9, 24, 4, 0.8f, Flat(kEnamel));
      p.Poly({{22, 3}, {26, 0.5f}, {31.5f, 6}, {27, 10.5f}}, Lit(kPaper, 22, 0, 31, 10));
      p.Ellipse(24.3f, 3.3f, 0.9f, 0.9f, Flat(kInk));
      p.Line(26, 6, 28.5f, 3.5f, 0.9f, Flat(kEnamel)), p.Line(27, 7.5f, 29.5f, 5, 0.9f, Flat(kEnamel));
      break;
    case ToolMark::Engine: SteamEngine(p, 2, 7, 28); break;
    case ToolMark::Stocks: {
      p.Box(3, 3, 29, 29, Lit(kPaper, 3, 3, 29, 29));
      for (float v = 8; v < 28; v += 5) p.Box(4, v, 28, v + 0.5f, Flat(kSky * 0.9f));
      const float bars[4] = {8, 12, 10, 17};
      // The bars are 4 wide at steps of 5.5 and stand on v = 27, so heights 8, 12, 10 and 17 put
      // their tops at 19, 15, 17 and 10. All four are lit from v = 10, the top of the tallest, so
      // equal heights get equal light.
      for (int k = 0; k < 4; ++k) p.Box(6 + k * 5.5f, 27 - bars[k], 9.5f + k * 5.5f, 27, Lit(kLeaf, 6 + k * 5.5f, 10, 9.5f + k * 5.5f, 27));
      const float line[5][2] = {{5, 22}, {11, 17}, {16, 19}, {22, 11}, {26, 7}};
      // Five points give four segments, so the loop must stop at k = 3, where k + 1 is the last
      // row.
      for (int k = 0; k < 4; ++k) p.Line(line[k][0], line[k][1], line[k + 1][0], line[k + 1][1], 1.8f, Flat(kEnamel));
      Head(p, 26.5f, 6.3f, -0.9f, 6, Flat(kEnamel));
      break;
    }
    case ToolMark::Settings:
      p.Fill(2, 2, 30, 30,
             [](float u, float v) {
               // cos(8a) has eight peaks in a turn, which gives eight teeth reaching 13.5, with
               // gaps at 10.5 and a hole of radius 4.5. The threshold 0.1, rather than 0, makes
               // the teeth slightly narrower than the gaps.
               const float r = std::hypot(u - 16, v - 16), a = std::atan2(v - 16, u - 16);
               return r > 4.5f && r < (std::cos(a * 8) > 0.1f ? 13.5f : 10.5f);
             },
             Ball(kSteel, 16, 16, 13.5f));
      p.Arc(16, 16, 7.5f, -kPi, kPi, 1, Flat(kIron));
      break;
    case ToolMark::File:
      // The order makes the folder: its back, then the sheet, then the front, which hides the
      // sheet from v = 14 down.
      p.Poly({{3, 8}, {12, 8}, {14, 10}, {29, 10}, {29, 27}, {3, 27}}, Lit(kManila * 0.8f, 3, 8, 29, 27));
      p.Box(6, 5, 26, 18, Lit(kPaper, 6, 5, 26, 18));
      for (float v = 8; v < 16; v += 2.5f) p.Box(9, v, 23, v + 0.8f, Flat(kInk * 2.f));
      p.Poly({{2, 14}, {30, 14}, {28, 29}, {4, 29}}, Lit(kManila, 2, 14, 30, 29));
      break;
    case ToolMark::TurnClockwise:
    case ToolMark::TurnAnticlockwise: {
      const bool cw = mark == ToolMark::TurnClockwise;
      p.Poly({{16, 10}, {28, 17}, {16, 24}, {4, 17}}, Lit(kGrass, 4, 10, 28, 24));  // the map, seen as a cell
      // The two strips below the diamond are its sides, 2 units thick. The right one is darker,
      // which gives the slab its depth.
      p.Poly({{16, 24}, {28, 17}, {28, 19}, {16, 26}}, Flat(kSoil * 0.8f));
      p.Poly({{16, 24}, {4, 17}, {4, 19}, {16, 26}}, Flat(kSoil));
      const auto m = [cw](float u) { return cw ? u : kGrid - u; };
      p.Arc(16, 16, 12.5f, cw ? -kPi * 0.95f : -kPi * 0.95f, -kPi * 0.15f, 2.6f, Lit(kEnamel, 3, 3, 29, 16));
      // Mirroring left to right turns an angle a into kPi - a, so 0.45 kPi at u = 27.5 becomes
      // 0.55 kPi at u = 4.5.
      Head(p, m(27.5f), 11, cw ? kPi * 0.45f : kPi * 0.55f, 8, Flat(kEnamel));
      break;
    }
    case ToolMark::ZoomOut: Magnifier(p, false); break;
    case ToolMark::ZoomIn: Magnifier(p, true); break;
    case ToolMark::Lists:
      p.Box(5, 2, 27, 30, Lit(kPaper, 5, 2, 27, 30));
      p.Box(5, 2, 27, 7, Flat(kEnamel));
      // The rows start at v = 10, 14, 18, 22 and 26. The coloured boxes alternate, and rows 0 and
      // 3 get the shorter line so that the list looks uneven.
      for (int k = 0; k < 5; ++k) {
        const float v = 10 + k * 4;
        p.Box(8, v, 11, v + 2.4f, Flat(k % 2 ? kWater : kGrass));
        p.Box(13, v + 0.6f, k % 3 ? 24 : 21, v + 1.6f, Flat(kInk * 2.f));
      }
      break;
    case ToolMark::Overview: Globe(p, 16, 16, 14); break;
    case ToolMark::Player: Bust(p, kCoat); break;
    case ToolMark::Dab: {
      // The variant sets the size of the dab, with 1.5 as the least radius. Variant 1 would give
      // 0.94 and is raised to 1.5; variant 14 gives about 13.2.
      const float r = std::max(1.5f, variant * kGrid / 34.f);
      p.Ellipse(16, 16, r, r, Ball(kGrass, 16, 16, r));
      // Small dabs get no drop. The radius is 4.7 at variant 5 and 5.6 at variant 6, so the drop
      // starts at 6.
      if (r > 5) p.Ellipse(16 + r * 0.8f, 16 - r * 0.75f, r * 0.14f, r * 0.14f, Flat(kGrass));  // a drop thrown off
      break;
    }
    case ToolMark::StationStyle:
      if (variant == 0) {  // any style: a question mark
        // The hook ends at 72 degrees, near (17.85, 16.7), which is where the next stroke begins.
        // Changing the arc's radius or end angle means moving that stroke too.
        p.Arc(16, 11, 6, -kPi, kPi * 0.4f, 3.4f, Lit(kCream, 10, 5, 22, 17));
        p.Line(17.8f, 16.7f, 16, 20.5f, 3.4f, Flat(kCream * 0.9f));
        p.Ellipse(16, 26, 2.2f, 2.2f, Ball(kCream, 16, 26, 2.2f));
      } else {
        // The table is indexed by the variant itself. Variant 0 has gone to the question mark, so
        // entry 0 serves just negative values clamped to it, and values above 6 take the last
        // roof.
        static const ArtColour kRoofs[7] = {kRoof, kRoof, ArtHex(0x4a6c9a), ArtHex(0x3e8a3a),
                                            ArtHex(0xd8a020), ArtHex(0x8a3a8a), ArtHex(0x808890)};
        StationBuilding(p, kRoofs[std::clamp(variant, 0, 6)]);
      }
      break;
    case ToolMark::StationSize: {
      // Variants 0, 1 and 2 give sizes 16, 24 and 32, and others are clamped to these. Starting at
      // v = 31 - size puts the platforms' lower edges at 30, 29.5 and 29, so the buildings stand
      // on nearly the same ground.
      const float size = 16 + 8 * std::clamp(variant, 0, 2);
      StationBuilding(p, kRoof, 16 - size / 2, 31 - size, size);
      break;
    }
    case ToolMark::Crates:
      if (variant > 0) {
        // Every cargo of the overlay (1) or none (2): four cargo cells, each
        // framed in gold as a marked cell of the panel is, or bare and dim.
        // Four cargoes of their own colours (goods, paper, produce, coal).
        const ArtColour cargoes[4] = {kEnamel, ArtHex(0x4a6cb8), kLeaf, kSteel};
        for (int k = 0; k < 4; ++k) {
          // The remainder picks the column and the quotient the row. Cells start at 3 and 19 and
          // are 10 wide, which leaves 3 units free at both sides of the grid.
          const float u = 3 + 16.f * (k % 2), v = 3 + 16.f * (k / 2);
          if (variant == 1) {  // a gold ring round the cell, dark inside it
            p.Box(u, v, u + 10, v + 10, Lit(kGold, u, v, u + 10, v + 10));
            p.Box(u + 1.5f, v + 1.5f, u + 8.5f, v + 8.5f, Flat(kInk));
          }
          // A variant above 0 other than 1 lands here with the cargo at half brightness and no
          // ring.
          const ArtColour load = variant == 1 ? cargoes[k] : cargoes[k] * 0.5f;
          p.Box(u + 2.5f, v + 2.5f, u + 7.5f, v + 7.5f, Lit(load, u + 2.5f, v + 2.5f, u + 7.5f, v + 7.5f));
        }
        break;
      }
      // Corners are given as left, top, right, bottom. The upper crate must be last: it reaches
      // down to 16 and stands in front of the right one, whose top is at 12.
      for (const auto& b : {std::array<float, 4>{3, 16, 15, 28}, std::array<float, 4>{15, 12, 29, 28}, std::array<float, 4>{8, 4, 20, 16}}) {
        p.Box(b[0], b[1], b[2], b[3], Lit(kManila * 0.85f, b[0], b[1], b[2], b[3]));
        for (float v = b[1] + 3.5f; v < b[3]; v += 4) p.Box(b[0], v, b[2], v + 0.6f, Flat(kSoil));  // the planks
        p.Line(b[0] + 1, b[1] + 1, b[2] - 1, b[3] - 1, 1, Flat(kSoil));                                // the brace
      }
      break;
    case ToolMark::Board:
      // The posts start at v = 14, behind the board, which is painted next and reaches 17, so
      // their tops are hidden.
      p.Line(9, 14, 9, 31, 2, Tube(kIron, 8, 10)), p.Line(23, 14, 23, 31, 2, Tube(kIron, 22, 24));
      p.Box(3, 5, 29, 17, Flat(kInk * 2.f));
      p.Box(4.5f, 6.5f, 27.5f, 15.5f, Lit(kPaper, 4, 6, 28, 16));
      p.Box(8, 10, 24, 12, Flat(kInk * 2.f));  // the name
      break;
    case ToolMark::Labels:
      p.Box(1, 1, 31, 31, [](float u, float v) { return kGrass * (0.9f + 0.15f * std::sin(u * 0.5f + v * 0.3f)); });
      // The railway is laid before the labels, so the lower label covers the part that runs behind
      // it.
      p.Line(1, 24, 31, 14, 1.2f, Flat(kIron));  // a railway between two towns
      for (const auto& l : {std::array<float, 2>{3, 5}, std::array<float, 2>{13, 19}}) {
        p.Box(l[0], l[1], l[0] + 16, l[1] + 7, Lit(kPaper, l[0], l[1], l[0] + 16, l[1] + 7));
        p.Box(l[0] + 2.5f, l[1] + 3, l[0] + 13, l[1] + 4.2f, Flat(kInk * 2.f));
      }
      break;
    case ToolMark::Traffic:
      p.Box(1, 1, 31, 31, [](float u, float v) { return kGrass * (0.9f + 0.15f * std::sin(u * 0.5f + v * 0.3f)); });
      p.Line(2, 8, 30, 8, 5, Flat(kEnamel)), p.Line(2, 17, 30, 17, 3, Flat(kYellow)), p.Line(2, 25, 30, 25, 1.4f, Flat(kLeaf));
      break;
    case ToolMark::Facing: {
      p.Box(11, 11, 21, 21, Lit(kStone, 11, 11, 21, 21));  // the platform and its track
      p.Box(11, 15, 21, 17, Flat(kIron));
      for (int d = 0; d < 8; ++d) {
        // Variants 0 to 7 draw one arrow, and 8 or more draw the whole ring of eight.
        if (variant < 8 && d != variant) continue;
        // Direction 0 is up, and each step turns 45 degrees clockwise. Variant 2 gives the angle
        // 0, an arrow running right from u = 22 to u = 29. In the ring the arrows are shorter and
        // their heads smaller, to keep them apart.
        const float a = -kPi / 2 + d * kPi / 4, len = variant < 8 ? 13.f : 11.f;
        const float cu = 16 + std::cos(a) * 6, cv = 16 + std::sin(a) * 6;
        p.Line(cu, cv, 16 + std::cos(a) * len, 16 + std::sin(a) * len, 2.4f, Flat(kEnamel));
        Head(p, 16 + std::cos(a) * len, 16 + std::sin(a) * len, a, variant < 8 ? 7 : 5, Flat(kEnamel));
      }
      break;
    }
    case ToolMark::Close:
      p.Line(7, 7, 25, 25, 5, Lit(kEnamel, 7, 7, 25, 25)), p.Line(25, 7, 7, 25, 5, Lit(kEnamel, 7, 7, 25, 25));
      break;
    case ToolMark::Rails: {
      // The drawing goes Wide() units past the grid on the left and right, so that in a wide
      // picture the track runs on beyond the square.
      const float u0 = -p.Wide(), u1 = kGrid + p.Wide();
      if (variant < 2) {  // seen from above: grass, ballast, sleepers, rails
        static const ArtField tufts(0x2b9d, 64, 8, 3, 0.5f);
        p.Box(u0, -p.Tall(), u1, kGrid + p.Tall(), [](float u, float v) { return kGrass * (0.7f + 0.5f * tufts.Sample(u * 3, v * 3)); });
        // Variant 0 has two tracks, with middle lines at 9.5 and 22.5; variant 1 has a single one
        // at 16.
        const std::vector<float> lines = variant == 0 ? std::vector<float>{9.5f, 22.5f} : std::vector<float>{16};
        for (float c : lines) {
          // The box reaches left of the cell: a negative float becomes unsigned only through int.
          p.Box(u0, c - 6, u1, c + 6, [](float u, float v) { return kStone * (0.75f + 0.2f * ArtUnit(static_cast<u32>(static_cast<int>(u * 4)), static_cast<u32>(static_cast<int>(v * 4)))); });
          // Sleepers are 2 units long at steps of 4 and stick out 1.5 units past the rails, which
          // are painted over them next.
          for (float u = u0 + 1; u < u1; u += 4) p.Box(u, c - 4.5f, u + 2, c + 4.5f, Lit(kSoil, u, c - 4.5f, u + 2, c + 4.5f));
          p.Box(u0, c - 3, u1, c - 2, Flat(kSteel * 1.2f)), p.Box(u0, c + 2, u1, c + 3, Flat(kSteel * 1.2f));
        }
      } else {  // running away from the viewer; under a wire on masts
        // Track takes no notice of its variant, so the 0 has no effect. It has to be painted
        // before the masts and the wire, which stand in front of it.
        PaintMark(p, ToolMark::Track, 0);
        if (variant == 3) {
          // Two pairs of masts, the far one smaller, their spans joined by the copper wire over the track.
          for (float m : {10.f, 22.f}) p.Line(m, 1, m, 10, 1.2f, Flat(kIron));
          p.Line(9.5f, 1.5f, 22.5f, 1.5f, 0.9f, Flat(kIron));
          for (float m : {3.f, 29.f}) p.Line(m, 6, m, 31, 2.2f, Tube(kIron, m - 1, m + 1));
          p.Line(2, 7, 30, 7, 1.4f, Flat(kIron));
          p.Line(16, 1.5f, 16, 7, 1, Flat(ArtHex(0xc87838)));
        }
      }
      break;
    }
    case ToolMark::Grade: {
      // Variants 1, 2 and 3 rise 13, 20 and 27 units, and values outside are clamped. The rise
      // does not depend on the width, so the same variant looks gentler in a wider picture.
      const float rise = 6.f + 7.f * std::clamp(variant, 1, 3), base = kGrid + p.Tall() - 2;
      const float u0 = -p.Wide() + 1, u1 = kGrid + p.Wide() - 1;
      p.Poly({{u0, base}, {u1, base}, {u1, base - rise}}, Lit(kGrass, u0, base - rise, u1, base));
      p.Poly({{u0, base}, {u1, base - rise}, {u1, base - rise + 2}, {u0 + 3, base + 0.5f}}, Flat(kStone));
      p.Line(u0, base - 1, u1, base - rise - 1, 1.2f, Flat(kSteel * 1.2f));
      break;
    }
    case ToolMark::Snap:
      if (variant == 0) {  // a piece of track bending as it likes
        // The middle line of the bending track; the sleepers and both rails are measured from it.
        const auto at = [](float u) { return 16 + 7 * std::sin(u / 4.5f); };
        // The first pass lays the whole brown band and the next two lay one rail each. Drawing
        // band and rails together would let the next piece of the 9 unit band cover rail already
        // laid.
        for (int pass = 0; pass < 3; ++pass)
          for (float u = 2; u < 30; u += 0.5f) {
            // (nu, nv) is the step turned a quarter and stretched to 3 units. Offsetting along it,
            // rather than straight down, keeps the rails the same distance apart on the slopes.
            const float du = 0.5f, dv = at(u + du) - at(u), len = std::hypot(du, dv), nu = -dv / len * 3, nv = du / len * 3;
            if (pass == 0) p.Line(u, at(u), u + du, at(u + du), 9, Flat(kSoil));
            else p.Line(u + (pass == 1 ? nu : -nu), at(u) + (pass == 1 ? nv : -nv), u + du + (pass == 1 ? nu : -nu),
                        at(u + du) + (pass == 1 ? nv : -nv), 1.8f, Lit(kSteel * 1.2f, 0, 8, 32, 24));
          }
      } else {
        // Variant 1 is level and further ones turn 22.5 degrees at a time, rising to the right.
        // Variant 3 is 45 degrees, from about (5.4, 26.6) to (26.6, 5.4). (cu, cv) is half the
        // track's length and (nu, nv) the 3 unit offset of a rail.
        const float a = -(variant - 1) * kPi / 8, cu = std::cos(a) * 15, cv = std::sin(a) * 15, nu = -std::sin(a) * 3, nv = std::cos(a) * 3;
        p.Line(16 - cu, 16 - cv, 16 + cu, 16 + cv, 9, Flat(kSoil));  // the sleepers' band
        p.Line(16 - cu + nu, 16 - cv + nv, 16 + cu + nu, 16 + cv + nv, 1.8f, Flat(kSteel * 1.2f));
        p.Line(16 - cu - nu, 16 - cv - nv, 16 + cu - nu, 16 + cv - nv, 1.8f, Flat(kSteel * 1.2f));
      }
      break;
    case ToolMark::Tree: {
      static const ArtColour kLeaves[8] = {ArtHex(0x3c8a2c), ArtHex(0x1e6a3a), ArtHex(0x6aa834), ArtHex(0x2e6424),
                                           ArtHex(0x8ab848), ArtHex(0x184a24), ArtHex(0xb09a30), ArtHex(0x4a7a3c)};
      // Keeping the low three bits makes the index valid for any variant: 8 uses entry 0 again,
      // and 13 uses entry 5.
      const ArtColour leaf = kLeaves[variant & 7];
      p.Box(14.5f, 20, 17.5f, 31, Tube(kSoil, 14.5f, 17.5f));
      // Odd variants are pointed trees and even ones round, so colour and shape change together.
      if (variant % 2) p.Poly({{16, 1}, {25, 15}, {21, 14}, {28, 25}, {4, 25}, {11, 14}, {7, 15}}, Lit(leaf, 4, 1, 28, 25));
      else p.Ellipse(16, 13, 11, 11, Ball(leaf, 16, 13, 11));
      break;
    }
    case ToolMark::Plant:
      // The tree is painted first so that the plus sign lies over its crown.
      PaintMark(p, ToolMark::Tree, 0);
      p.Line(26, 3, 26, 13, 3, Flat(kCream)), p.Line(21, 8, 31, 8, 3, Flat(kCream));
      break;
    case ToolMark::Cut:
      // The dark ellipse rounds the foot of the stump. It has the same centre and half width as
      // the cut face, so the three shapes join into one cylinder.
      p.Ellipse(12, 28, 7, 2.5f, Flat(kSoil * 0.8f));
      p.Box(5, 21, 19, 28, Tube(kSoil, 5, 19));  // the stump, its cut face on top
      p.Ellipse(12, 21, 7, 2.5f, Lit(kManila, 5, 18, 19, 24));
      p.Line(29, 29, 19, 5, 2.6f, Lit(kWood, 19, 5, 29, 29));  // the axe
      p.Poly({{16, 3}, {24, 6}, {22, 12}, {15, 13}}, Lit(kSteel, 15, 3, 24, 13));
      break;
    case ToolMark::Raise:
      p.Poly({{1, 29}, {16, 12}, {31, 29}}, Lit(kGrass, 1, 12, 31, 29));
      p.Line(16, 3, 16, 9, 3, Flat(kCream)), Head(p, 16, 2.5f, -kPi / 2, 7, Flat(kCream));
      break;
    case ToolMark::Smooth:
      // The ground line is 20 - 7 cos((u - 16) / 9): 13 at the middle and about 20.7 at the left
      // edge, which makes one soft hill cut off at v = 30.
      p.Fill(1, 10, 31, 30, [](float u, float v) { return v > 20 - 7 * std::cos((u - 16) / 9.f) && v < 30; }, Lit(kGrass, 1, 12, 31, 30));
      break;
    case ToolMark::Flatten:
      p.Box(1, 20, 31, 30, Lit(kGrass, 1, 20, 31, 30));
      p.Box(3, 14, 29, 18, Lit(kManila, 3, 14, 29, 18));  // a spirit level on the ground
      p.Ellipse(16, 16, 3, 1.3f, Flat(ArtHex(0x98d860)));
      break;
    case ToolMark::Scatter: {
      static const ArtColour kPatches[3] = {kGrass, kManila, kLeaf};
      for (int k = 0; k < 11; ++k) {
        // The second argument of ArtUnit differs for u, v and r, so a patch's place and size are
        // drawn separately.
        const float u = 4 + ArtUnit(k, 1) * 24, v = 4 + ArtUnit(k, 2) * 24, r = 2.5f + ArtUnit(k, 3) * 3;
        p.Ellipse(u, v, r, r * 0.8f, Ball(kPatches[k % 3], u, v, r));
      }
      break;
    }
    case ToolMark::FillMode:
      if (variant == 0) {
        p.Box(4, 4, 28, 28, Lit(kGrass, 4, 4, 28, 28));
      } else if (variant == 1) {
        for (int k = 0; k < 4; ++k) {
          const float u = 4 + (k % 2) * 12, v = 4 + (k / 2) * 12;
          // Cells 0 and 3 lie on a diagonal, so the two colours form a chequer.
          p.Box(u, v, u + 12, v + 12, Lit(k == 0 || k == 3 ? kGrass : kManila, u, v, u + 12, v + 12));
        }
      } else {
        p.Poly({{2, 12}, {8, 20}, {24, 20}, {30, 12}, {30, 29}, {2, 29}}, Lit(kSoil, 2, 12, 30, 29));
        p.Box(8, 17, 24, 20, Lit(kWater, 8, 17, 24, 20));
        p.Line(2, 17, 30, 17, 0.8f, Flat(kCream));  // the level
      }
      break;
    // Count paints nothing, so a picture asked for it stays empty.
    case ToolMark::Count: break;
  }
}

// The pixels of a picture covered at least half.
bool Covered(const ArtImage& image, int x, int y) {
  // Callers ask about neighbours that may lie outside the picture. The range tests come first, so
  // the index is computed for real pixels and anything outside counts as uncovered.
  return x >= 0 && y >= 0 && x < image.width && y < image.height && image.cover[static_cast<size_t>(y * image.width + x)] >= 0.5f;
}

// The picture with a line of ink round what it covers.
ArtImage Outlined(const ArtImage& layer) {
  const int width = layer.width, height = layer.height;
  // Coverage is read from the untouched layer and ink goes into the copy. Testing the copy would
  // count fresh ink as covered, and the line would spread across the picture.
  ArtImage out = layer;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (Covered(layer, x, y)) continue;
      bool edge = false;
      // k walks the 3 x 3 block round the pixel and 4 is the pixel itself; k = 5 is the right
      // neighbour (1, 0). Diagonals count, so the line has no gaps at corners. Soft pixels under
      // half cover turn to ink as well when they touch the mark.
      for (int k = 0; k < 9 && !edge; ++k) edge = k != 4 && Covered(layer, x + k % 3 - 1, y + k / 3 - 1);
      if (edge) out.Put(x, y, kInk);
    }
  return out;
}

}  // namespace

ArtImage ToolMarkPicture(ToolMark mark, int width, int height, int variant) {
  // Painted inside a pixel of margin for the outline, centred.
  ArtImage layer(width, height);
  // The shorter side less 2 pixels sets the scale. A 48 x 34 picture gets scale 1 and the grid
  // starts at (8, 1).
  const float scale = (std::min(width, height) - 2) / kGrid;
  Painter painter(&layer, (width - kGrid * scale) / 2, (height - kGrid * scale) / 2, scale);
  PaintMark(painter, mark, variant);
  return Outlined(layer);
}

ArtImage TabPicture(ToolMark mark, int width, int height) {
  ArtImage layer(width, height);
  // The height alone sets the scale, and span is the width in grid units. An 88 x 22 picture has
  // scale 0.625 and a span of 137.6 units.
  const float scale = (height - 2) / kGrid, span = (width - 2) / scale;
  // A painter whose grid square has its left edge `u` units from the picture's.
  const auto at = [&](float u) { return Painter(&layer, 1 + u * scale, 1, scale); };
  Painter whole = at(0);
  switch (mark) {
    case ToolMark::Station: {
      // The platform runs the picture's width, lamps on it either side of the building.
      whole.Box(0, 25, span, 30, Lit(kStone, 0, 25, span, 30));
      // The lamps stand 24 units from the middle, 8 clear of the building's 16 unit half width.
      for (const float u : {span / 2 - 24, span / 2 + 24}) {
        whole.Line(u, 11, u, 25, 1.4f, Tube(kIron, u - 1, u + 1));
        whole.Ellipse(u, 10, 2, 2.4f, Ball(kGold, u, 10, 2.4f));
      }
      Painter p = at(span / 2 - kGrid / 2);
      StationBuilding(p, kRoof);
      break;
    }
    case ToolMark::Engine: {
      // An engine with its coaches behind it, as many as fit.
      const int coaches = std::clamp(static_cast<int>((span - 30) / 19), 0, 3);
      // Centres the train: with three coaches it counts as 28 + 57 = 85 units, so half of that
      // goes left of the middle.
      const float u0 = span / 2 - (28 + 19 * coaches) / 2.f;
      Painter p = at(u0);
      SteamEngine(p, 2, 7, 28);
      for (int k = 0; k < coaches; ++k) {
        // Coaches are painted in the whole picture's units, so u0 is added here, while the
        // engine's painter already starts there. The engine ends at u0 + 30 and the first coach
        // begins at u0 + 32, with the coupling across the gap.
        const float l = u0 + 32 + 19 * k, r = l + 17;
        whole.Box(l - 3, 22.5f, l, 23.5f, Flat(kIron));  // the coupling
        whole.Box(l, 12, r, 24, Lit(kEnamel * 0.85f, l, 12, r, 24));
        whole.Box(l - 0.5f, 10.5f, r + 0.5f, 12.5f, Flat(kIron));  // the roof
        for (float x = l + 2; x + 3 < r; x += 5) whole.Box(x, 14.5f, x + 3, 18.5f, Lit(kSky, x, 14.5f, x + 3, 18.5f));
        for (const float x : {l + 4, r - 4}) whole.Ellipse(x, 27.5f, 3.2f, 3.2f, Ball(kIron * 1.3f, x, 27.5f, 3.2f));
      }
      break;
    }
    case ToolMark::Company: {
      // The companies' flags side by side.
      const ArtColour cloth[3] = {kEnamel, kWater, kLeaf};
      for (int k = 0; k < 3; ++k) {
        // The flag's drawing runs from about u = 6 to 28 in its square, so the square is shifted
        // by 18 rather than 16 to look centred.
        Painter p = at(span / 2 - 18 + (k - 1) * 24);
        Flag(p, cloth[k], false);
      }
      break;
    }
    case ToolMark::Player: {
      // The players: two behind, one in front.
      const ArtColour coat[3] = {ArtHex(0x5a3424), kCoat, ArtHex(0x3c5a34)};
      // The middle figure goes last. The busts are 24 units wide at the shoulders but 18 apart, so
      // they overlap by 6 and the middle one stands in front.
      for (const int k : {0, 2, 1}) {
        Painter p = at(span / 2 - 16 + (k - 1) * 18);
        Bust(p, coat[k]);
      }
      break;
    }
    default: {
      Painter p = at(span / 2 - kGrid / 2);
      PaintMark(p, mark, 0);
      break;
    }
  }
  // The outline is added once, after the whole scene is on the layer, so it follows the joint
  // silhouette and not the pieces that overlap within it.
  return Outlined(layer);
}

// The mark is laid on as a hard cut-out, with a shadow one pixel to the right and below. The
// shadow stays within the mark's own rectangle.
void LayToolMark(ArtImage* onto, const ArtImage& mark, int x, int y) {
  for (int j = 0; j < mark.height; ++j)
    for (int i = 0; i < mark.width; ++i) {
      const int tx = x + i, ty = y + j;
      if (tx < 0 || ty < 0 || tx >= onto->width || ty >= onto->height) continue;
      // A pixel covered at least half is copied. Otherwise, if its upper left neighbour belongs to
      // the mark, what lies beneath is darkened to 0.62, provided there is something there; bare
      // pixels stay bare.
      if (Covered(mark, i, j)) onto->Put(tx, ty, mark.colour[static_cast<size_t>(j * mark.width + i)]);
      else if (Covered(mark, i - 1, j - 1) && onto->Cover(tx, ty) > 0) onto->At(tx, ty) = onto->At(tx, ty) * 0.62f;
    }
}

ArtImage ToolKey(ToolMark mark, int width, int height, bool pressed) {
  ArtImage key = PaintDialogKey(width, height, pressed);
  // The engraved line round the face lies 5 pixels in; the mark fills it.
  const int in = 6, shift = pressed ? 1 : 0;
  // A key 40 wide gets a mark picture 30 wide at x = 5, which leaves 5 pixels on both sides. When
  // pressed, it moves one pixel right and down with the face.
  LayToolMark(&key, ToolMarkPicture(mark, width - 2 * in + 2, height - 2 * in + 2), in - 1 + shift, in - 1 + shift);
  return key;
}

ArtImage ToolGlow(int size, int inset) {
  ArtImage glow(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int d = std::min({x, y, size - 1 - x, size - 1 - y});
      // The middle is left unpainted. This test also means an inset of 0 never reaches the
      // division below.
      if (d >= inset) continue;
      // Warm lamp light, strongest against the key, fading outwards.
      const float t = static_cast<float>(d + 1) / inset;
      glow.Put(x, y, ArtMix(ArtHex(0xc87818), ArtHex(0xfff0a0), t * t));
    }
  return glow;
}

ArtImage TabRow(int width, int height, const ToolMark* marks, int count, int front, ArtColour face) {
  static const ArtField grain(0x7ab5, 64, 2, 3, 0.55f);
  ArtImage row(width, height);
  // The max guards the division when there are no tabs; the loop then does nothing and the row
  // comes back empty. Tabs behind start `lower` pixels down, 3 for a height of 24.
  const int tabW = width / std::max(1, count), lower = std::max(2, height / 8), round = 4;
  for (int t = 0; t < count; ++t) {
    const bool inFront = t == front;
    // The last tab takes the pixels the division leaves over: 100 pixels for three tabs give 33,
    // 33 and 34.
    const int x0 = t * tabW, x1 = t == count - 1 ? width - 1 : x0 + tabW - 1, y0 = inFront ? 0 : lower;
    const ArtColour wood = inFront ? face : ArtHex(0x5a3418);
    for (int y = y0; y < height; ++y)
      for (int x = x0; x <= x1; ++x) {
        // The rounded top corners.
        const int cx = x < x0 + round ? x0 + round : x > x1 - round ? x1 - round : x, cy = y0 + round;
        // Above the corner centres' row, d is the distance to the nearest corner centre; between
        // the corners cx equals x, so it is simply the height above that row. Below it, d is 0 and
        // nothing is cut.
        const float d = y < cy ? std::hypot(static_cast<float>(x - cx), static_cast<float>(y - cy)) : 0.f;
        if (d > round + 0.5f) continue;
        // The depth from the tab's edge: 0 for ink, 1 for brass. On the top row between the
        // corners d is 4, giving 0, and one row lower d is 3, giving 1. The bottom is not counted,
        // so no edge is drawn there.
        const int in = y < cy ? static_cast<int>(round - d + 0.5f) : std::min({y - y0, x - x0, x1 - x});
        const float streak = grain.Sample(x * 0.25f, y * 2.f) - 0.5f;
        ArtColour c = wood * ((inFront ? 1.1f : 0.95f) - 0.3f * (y - y0) / height + 0.3f * streak);
        if (in == 0) c = kInk;
        else if (in == 1) c = (x - x0 < 2 || y - y0 < 2) ? ArtHex(0xe8cc80) : ArtHex(0x8a6420);  // the brass edge, lit above and left
        // The front tab is left out, so its wood runs down to the last row without a rim.
        if (!inFront && y == height - 1) c = ArtHex(0xb08a30);  // the panel's brass rim runs under the tabs behind
        row.Put(x, y, c);
      }
    // The picture is at most 22 pixels high and four times as wide, and stays clear of the rounded
    // corners by 4 pixels a side.
    const int size = std::min(height - y0 - 2, 22), w = std::min(tabW - 2 * round, size * 4);
    ArtImage mark = TabPicture(marks[t], w, size);
    // Marks on the tabs behind take on some of the wood's colour so that the front one stands out.
    // Their coverage is unchanged, so the outline keeps its shape.
    if (!inFront)
      for (ArtColour& c : mark.colour) c = ArtMix(c, wood, 0.3f);
    LayToolMark(&row, mark, x0 + (tabW - w) / 2, y0 + 1);
  }
  return row;
}

void BrassFrame(ArtImage* image, int edge) {
  const int w = image->width, h = image->height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int d = std::min({x, y, w - 1 - x, h - 1 - y});
      if (d >= edge) continue;
      // The frame is mitred at the upper right and lower left corners. In a 10 x 10 image, pixel
      // (7, 1) is on the lit side, while (8, 1), on the diagonal, falls to the shaded one.
      const bool upperLeft = (y <= d && x < w - 1 - y) || (x <= d && y < h - 1 - x);
      ArtColour c = upperLeft ? ArtHex(0xe8cc80) : ArtHex(0x8a6420);
      // The innermost ring swaps light and dark. With edge 3 the rings are ink, brass and reversed
      // brass; with edge 1 the ink test wins.
      if (d == 0 || d == edge - 1) c = d == 0 ? kInk : (upperLeft ? ArtHex(0x7a5a18) : ArtHex(0xd8b048));  // sunk on the inside
      image->Put(x, y, c);
    }
}

ArtImage PanelBacking(int width, int height) {
  static const ArtField mottle(0x3c71, 64, 3, 4, 0.55f);
  ArtImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float u = (x + 0.5f) / width - 0.5f, v = (y + 0.5f) / height - 0.5f;
      const float nap = ArtUnit(static_cast<u32>(x), static_cast<u32>(y), 0x4a) - 0.5f;
      // The first part darkens the cloth away from the centre, to about 0.55 in the corners before
      // the noise is added; the rest is broad mottling and fine grain by pixel.
      const float k = 1.f - 0.9f * (u * u + v * v) + 0.3f * (mottle.Sample(x * 0.6f, y * 0.6f) - 0.5f) + 0.08f * nap;
      image.Put(x, y, ArtHex(0x223060) * k);
    }
  // The frame must follow the loop, which writes the whole image and would otherwise paint over
  // it.
  BrassFrame(&image, 3);
  return image;
}

ArtImage WoodPlate(int width, int height, ArtColour wood) {
  static const ArtField grain(0x5e3d, 64, 2, 3, 0.55f);
  ArtImage plate(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int d = std::min({x, y, width - 1 - x, height - 1 - y});
      // The same mitre as in BrassFrame, so plates and frames are lit from one side.
      const bool upperLeft = (y <= d && x < width - 1 - y) || (x <= d && y < height - 1 - x);
      // Sampling slowly along x and quickly along y stretches the noise into grain that runs
      // across the plate.
      const float streak = grain.Sample(x * 0.3f, y * 2.f) - 0.5f;
      ArtColour c = wood * (1.f + 0.2f * streak - 0.15f * y / height);
      if (d == 0) c = kInk;
      else if (d == 1) c = upperLeft ? ArtHex(0xc89858) : ArtHex(0x3c200c);  // the bevel, lit above and left
      plate.Put(x, y, c);
    }
  return plate;
}

ArtImage PanelKey(ToolMark mark, int width, int height, int variant) {
  ArtImage key = WoodPlate(width, height);
  // Two pixels are the plate's ink line and bevel, so the mark and its outline stay inside them.
  const int in = 2;
  LayToolMark(&key, ToolMarkPicture(mark, width - 2 * in, height - 2 * in, variant), in, in);
  return key;
}
