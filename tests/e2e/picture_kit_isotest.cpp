// The sample tools' picture kit: noise fields that tile, solids drawn where
// the map's projection puts them in every rotation and lit from one side,
// outlined, or seen square-on from the side, and pictures shrunk for the
// coarser zoom levels and quantised without ever using the transparent
// index for what they cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/colour_measure.h"
#include "tools/fvntool/sample_art.h"

namespace {

float Brightness(const ArtImage& image, int x, int y) {
  const ArtColour& c = image.colour[static_cast<size_t>(y * image.width + x)];
  return (c.r + c.g + c.b) / 3;
}
// A scene of one solid on the anchor.
ArtScene OneSolid(ArtShape shape, float halfX, float halfY, float height, ArtColour colour) {
  ArtSolid solid;
  solid.shape = shape;
  solid.halfX = halfX, solid.halfY = halfY, solid.height = height;
  solid.colour = colour;
  ArtScene scene;
  scene.Add(solid);
  return scene;
}

// The pixels a run-coded stream paints from its palette and through shade tables.
struct RunCounts {
  int literal = 0, shaded = 0;
};
RunCounts CountRuns(const std::vector<u8>& code) {
  RunCounts n;
  size_t i = 0;
  bool rowStart = true;
  while (i < code.size()) {
    if (rowStart) {  // the row header: one byte, or two with bit 7 set
      i += (code[i] & 0x80) ? 2 : 1;
      rowStart = false;
      continue;
    }
    const u8 c = code[i++];
    if (c == 0xC0) break;
    if (c == 0x00) {
      rowStart = true;
    } else if (c < 0x80) {
      n.literal += c;
      i += c;
    } else if (c < 0xA0) {
      const int count = (c & 7) ? (c & 7) : code[i++];
      n.shaded += count;
    } else if (c < 0xC0) {
      const int count = (c & 0x1F) ? (c & 0x1F) : code[i++];
      i += static_cast<size_t>(count);
    }
  }
  return n;
}

bool Covered(const ArtImage& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.width && y < image.height && image.cover[static_cast<size_t>(y * image.width + x)] > 0;
}

TEST(PictureKit, NoiseFieldsTileAndDependOnTheirSeed) {
  const ArtField a(7, 64, 4, 3, 0.5f), b(8, 64, 4, 3, 0.5f);
  int differ = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      EXPECT_EQ(a.At(x, y), a.At(x + 64, y - 64));
      EXPECT_GE(a.At(x, y), 0.f);
      EXPECT_LE(a.At(x, y), 1.f);
      differ += a.At(x, y) != b.At(x, y);
    }
  EXPECT_GT(differ, 3000);
  // Bilinear sampling meets the texels at whole coordinates and wraps.
  EXPECT_FLOAT_EQ(a.Sample(3, 5), a.At(3, 5));
  EXPECT_NEAR(a.Sample(63.5f, 0), (a.At(63, 0) + a.At(0, 0)) / 2, 1e-6);
}

// A box 20 x 20 x 30 sub-units on the anchor, drawn in each rotation.
TEST(PictureKit, ABoxStandsOnItsAnchorLitFromTheLeftInEveryRotation) {
  const ArtScene scene = OneSolid(ArtShape::Box, 10, 10, 30, {160, 160, 160});
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE("rotation " + std::to_string(r));
    int ax, ay;
    const ArtImage image = scene.Draw(r, &ax, &ay);
    int left = image.width, right = -1, top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (Covered(image, x, y)) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    // 20 sub-units either way across the screen, the front corner 10 pixels
    // below the anchor, the top 30 x 1.22 pixels above the back corner.
    EXPECT_NEAR(left - ax, -20, 1.5);
    EXPECT_NEAR(right - ax, 19, 1.5);
    EXPECT_NEAR(bottom - ay, 9, 1.5);
    EXPECT_NEAR(top - ay, -10 - 30 * 1.2247, 1.5);
    // The faces: the top brightest, the left face lit, the right one in shade.
    const float topFace = Brightness(image, ax, ay - 37), leftFace = Brightness(image, ax - 10, ay - 10),
                rightFace = Brightness(image, ax + 10, ay - 10);
    EXPECT_GT(topFace, leftFace);
    EXPECT_GT(leftFace, rightFace + 20);
  }
}

// The box of a picture's covered pixels: left, top, right, bottom.
struct Bounds {
  int left, top, right, bottom;
};
Bounds CoveredBounds(const ArtImage& image) {
  Bounds b = {image.width, image.height, -1, -1};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (Covered(image, x, y)) b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
  return b;
}
int CoveredInRow(const ArtImage& image, int y) {
  int n = 0;
  for (int x = 0; x < image.width; ++x) n += Covered(image, x, y);
  return n;
}

// Seen from the side, a scene shows its profile at one pixel a sub-unit: a
// box stands on its base as a tall rectangle (its top just in sight), its
// front face lit and its top lighter still; a wheel lying across the scene
// is a round disc; a solid further along x stands further left.
TEST(PictureKit, FromTheSideABoxIsUprightAWheelRoundAndXRunsLeft) {
  int ax, ay;
  const ArtImage box = OneSolid(ArtShape::Box, 10, 10, 30, {160, 160, 160}).DrawSide(&ax, &ay);
  const Bounds b = CoveredBounds(box);
  EXPECT_NEAR(b.right - b.left + 1, 20, 1.5);
  EXPECT_NEAR(b.bottom - b.top + 1, 33, 2.5);  // 30 high and a little of its top
  EXPECT_NEAR(b.bottom, ay, 2.5);
  EXPECT_GT(Brightness(box, ax, b.top + 1), Brightness(box, ax, ay - 15));
  EXPECT_GT(Brightness(box, ax, ay - 15), 120);

  ArtSolid wheel = ArtBlock(ArtShape::Cylinder, 0, 0, 0, 10, 1, 20, {120, 120, 120});
  wheel.axis = 1;  // its axle across the scene
  ArtScene wheelScene;
  wheelScene.Add(wheel);
  const ArtImage disc = wheelScene.DrawSide(&ax, &ay);
  const Bounds d = CoveredBounds(disc);
  const int across = d.right - d.left + 1, high = d.bottom - d.top + 1;
  EXPECT_NEAR(across, high, 2);
  int covered = 0;
  for (int y = d.top; y <= d.bottom; ++y) covered += CoveredInRow(disc, y);
  EXPECT_NEAR(covered / static_cast<double>(across * high), 3.14159 / 4, 0.08);

  ArtScene ahead;
  ahead.Add(ArtBlock(ArtShape::Box, 40, 0, 0, 5, 5, 10, {160, 160, 160}));
  const ArtImage aheadImage = ahead.DrawSide(&ax, &ay);
  EXPECT_LT(CoveredBounds(aheadImage).right, ax - 30);
}

// A dome is a sphere's upper half standing on its base: its widest row at
// the foot, as high as the solid, where the whole sphere is widest at its middle.
TEST(PictureKit, ADomeStandsOnItsWidestRow) {
  for (const bool dome : {false, true}) {
    ArtSolid solid = ArtBlock(ArtShape::Sphere, 0, 0, 0, 12, 12, dome ? 12.f : 24.f, {180, 180, 180});
    solid.dome = dome;
    ArtScene scene;
    scene.Add(solid);
    int ax, ay;
    const ArtImage image = scene.DrawSide(&ax, &ay);
    const Bounds b = CoveredBounds(image);
    int widest = 0;
    for (int y = b.top; y <= b.bottom; ++y) widest = std::max(widest, CoveredInRow(image, y));
    const int foot = CoveredInRow(image, b.bottom - 3), middle = CoveredInRow(image, (b.top + b.bottom) / 2);
    SCOPED_TRACE(dome ? "dome" : "sphere");
    EXPECT_NEAR(widest, 24, 2);
    EXPECT_LE(CoveredInRow(image, b.top + 3), widest - 6);
    if (dome) {
      EXPECT_GE(foot, widest - 1);
      EXPECT_NEAR(b.bottom - b.top + 1, 16, 3);  // 12 high, with its base's near rim in sight
    } else {
      EXPECT_GE(middle, widest - 1);
      EXPECT_LE(foot, widest - 4);
    }
  }
}

// A long box along the map's x axis turns with the view: down to the right
// in rotation 0, up to the right in rotation 1.
TEST(PictureKit, TheViewRotationTurnsWhatIsDrawn) {
  const ArtScene scene = OneSolid(ArtShape::Box, 30, 3, 4, {200, 120, 80});
  const double want[4] = {1, -1, 1, -1};  // the sign of the slope of its pixels
  for (int r = 0; r < 4; ++r) {
    int ax, ay;
    const ArtImage image = scene.Draw(r, &ax, &ay);
    double n = 0, sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (Covered(image, x, y)) n += 1, sx += x, sy += y, sxy += x * y, sxx += x * x;
    const double slope = (sxy - sx * sy / n) / (sxx - sx * sx / n);
    EXPECT_GT(slope * want[r], 0.3) << "rotation " << r;
  }
}

// Every shape draws, outlined: its edge darker than its inside.
TEST(PictureKit, EveryShapeDrawsWithADarkerOutline) {
  for (ArtShape shape : {ArtShape::Box, ArtShape::Wedge, ArtShape::Prism, ArtShape::Cylinder, ArtShape::Cone, ArtShape::Sphere}) {
    const ArtScene scene = OneSolid(shape, 12, 12, 20, {180, 180, 180});
    int ax, ay;
    const ArtImage image = scene.Draw(0, &ax, &ay);
    double edge = 0, inside = 0;
    int edges = 0, insides = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        if (!Covered(image, x, y)) continue;
        const bool rim = !Covered(image, x - 1, y) || !Covered(image, x + 1, y) || !Covered(image, x, y - 1) || !Covered(image, x, y + 1);
        (rim ? edge : inside) += Brightness(image, x, y);
        ++(rim ? edges : insides);
      }
    ASSERT_GT(insides, 100) << static_cast<int>(shape);
    EXPECT_LT(edge / edges, 0.7 * inside / insides) << static_cast<int>(shape);
  }
}

TEST(PictureKit, ShrinkingAveragesAndQuantisingKeepsCoverClearOfIndexZero) {
  ArtImage image(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      if (x < 4) image.Put(x, y, x % 2 ? ArtColour{200, 0, 0} : ArtColour{0, 0, 200});
  const ArtImage half = ArtShrink(image);
  ASSERT_EQ(half.width, 3);
  ASSERT_EQ(half.height, 2);
  EXPECT_FLOAT_EQ(half.colour[0].r, 100);
  EXPECT_FLOAT_EQ(half.colour[0].b, 100);
  EXPECT_FLOAT_EQ(half.cover[0], 1);
  EXPECT_FLOAT_EQ(half.cover[3], 0.5f);  // half of its block lies past the last row
  EXPECT_FLOAT_EQ(half.cover[2], 0);     // the fifth column was never painted
  // A palette whose only colours near black are index 0 and a reserved one:
  // a covered black pixel takes the nearest allowed colour, never 0.
  u8 rgb[768] = {};
  for (int i = 1; i < 256; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = static_cast<u8>(i);
  const ArtPalette palette(rgb, {1, 2});
  ArtImage dark(2, 1);
  dark.Put(0, 0, {0, 0, 0});
  const std::vector<u8> indices = ArtQuantise(dark, palette);
  EXPECT_EQ(indices[0], 3);
  EXPECT_EQ(indices[1], 0);  // not covered
  EXPECT_EQ(palette.Nearest({100, 100, 100}), 101);  // 100 rounds to the 6-bit level 101.2
}

// A sprite keeps its anchor at every zoom level: each level's frame is about
// half the one before (a thin tip may fade away), standing on the anchor and
// centred on it.
TEST(PictureKit, ASpriteHasAFrameForEveryZoomLevelAroundItsAnchor) {
  const ArtScene scene = OneSolid(ArtShape::Cone, 9, 9, 40, {60, 120, 50});
  int ax, ay;
  const ArtImage image = scene.Draw(0, &ax, &ay);
  u8 rgb[768];
  for (int i = 0; i < 768; ++i) rgb[i] = static_cast<u8>(i / 3);
  const ArtPalette palette(rgb, {});
  const ImageEntrySource entry = ArtSpriteEntry(image, ax, ay, palette, 1);
  ASSERT_EQ(entry.sequences.size(), 6u);
  const ImageFrameSource& full = entry.sequences[0].frames[0];
  for (int z = 0; z < 6; ++z) {
    SCOPED_TRACE("level " + std::to_string(z));
    EXPECT_EQ(entry.sequenceIndex[z][0], z);
    const ImageFrameSource& frame = entry.sequences[static_cast<size_t>(z)].frames[0];
    EXPECT_EQ(frame.zoom, z);
    if (z <= 3) {  // at the coarsest levels the tip is gone
      EXPECT_NEAR(frame.height, full.height / std::pow(2.0, z), 1 + full.height / std::pow(2.0, z) / 4);
    }
    // Its foot (the cone's front rim, 4.5 pixels below the anchor at full scale) and its middle.
    EXPECT_NEAR(frame.yOffset + frame.height, 5 / std::pow(2.0, z), 1.0);
    EXPECT_NEAR(frame.xOffset + frame.width / 2.0, 0, 1.0);
  }
  EXPECT_LT(full.yOffset, -45);
}

// A scene cut by map regions: each part holds the pixels of what lies in its
// region, on a canvas of its own around the same anchor, and the parts
// together are the whole drawing.
TEST(PictureKit, ADrawingCutByRegionsKeepsEachPixelInOnePart) {
  ArtScene scene;
  for (float x : {-20.f, 20.f}) {
    ArtSolid s;
    s.x = x, s.halfX = 8, s.halfY = 8, s.height = 12;
    s.colour = {150, 150, 150};
    scene.Add(s);
  }
  int ax, ay;
  const ArtImage whole = scene.Draw(0, &ax, &ay);
  const std::vector<ArtPicture> parts = scene.DrawRegions(0, 2, [](float x, float) { return x < 0 ? 0 : 1; });
  ASSERT_EQ(parts.size(), 2u);
  // A pixel of the whole drawing in part p's canvas.
  auto in = [&](int p, int x, int y) {
    const ArtPicture& part = parts[static_cast<size_t>(p)];
    return Covered(part.image, x - ax + part.anchorX, y - ay + part.anchorY);
  };
  int counts[2] = {0, 0};
  for (int y = 0; y < whole.height; ++y)
    for (int x = 0; x < whole.width; ++x) {
      const bool in0 = in(0, x, y), in1 = in(1, x, y);
      EXPECT_EQ(in0 || in1, Covered(whole, x, y));
      EXPECT_FALSE(in0 && in1);
      counts[0] += in0, counts[1] += in1;
      // West of the anchor on the map is up and left on the screen in rotation 0.
      if (in0) {
        EXPECT_LT(x - ax, 8);
      }
      if (in1) {
        EXPECT_GT(x - ax, -8);
      }
    }
  EXPECT_GT(counts[0], 200);
  EXPECT_GT(counts[1], 200);
  // Each part's canvas holds its own pixels only, a pixel of margin kept.
  EXPECT_LT(parts[0].image.width, whole.width * 3 / 4);
}

// A drawing coloured again: the same pixels, in the other scene's colours,
// lit and outlined alike.
TEST(PictureKit, ADrawingIsColouredAgainInAnotherScenesColours) {
  ArtScene red, blue;
  for (ArtScene* scene : {&red, &blue}) {
    ArtSolid s;
    s.halfX = 10, s.halfY = 10, s.height = 14;
    s.colour = scene == &red ? ArtColour{200, 40, 40} : ArtColour{40, 40, 200};
    s.stripe = 4, s.stripeShare = 0.25f, s.stripeColour = scene == &red ? ArtColour{100, 20, 20} : ArtColour{20, 20, 100};
    scene->Add(s);
  }
  const ArtSight sight = red.See(1);
  const ArtPicture again = sight.Recoloured(blue);
  const ArtPicture drawn = blue.Picture(1);
  ASSERT_EQ(again.image.width, drawn.image.width);
  ASSERT_EQ(again.image.height, drawn.image.height);
  for (size_t i = 0; i < drawn.image.cover.size(); ++i) {
    ASSERT_EQ(again.image.cover[i], drawn.image.cover[i]);
    EXPECT_NEAR(again.image.colour[i].b, drawn.image.colour[i].b, 0.01) << i;
    EXPECT_NEAR(again.image.colour[i].r, drawn.image.colour[i].r, 0.01) << i;
  }
}

// A tall box casts its shadow away from the light (to the right on the
// screen, a little down), longer for a taller box; the entry's second
// layer holds it as shade runs around the picture, never over it.
TEST(PictureKit, ASolidCastsItsShadowOnTheGroundAwayFromTheLight) {
  u8 rgb[768];
  for (int i = 0; i < 768; ++i) rgb[i] = static_cast<u8>(i / 3);
  const ArtPalette palette(rgb, {});
  int reach[2] = {0, 0};
  for (int tall = 0; tall < 2; ++tall) {
    const ArtScene scene = OneSolid(ArtShape::Box, 10, 10, tall ? 40.f : 20.f, {160, 160, 160});
    for (int r = 0; r < 4; ++r) {
      const ArtPicture shadow = scene.Shadow(r);
      int right = -1000, lowest = -1000;
      for (int y = 0; y < shadow.image.height; ++y)
        for (int x = 0; x < shadow.image.width; ++x)
          if (Covered(shadow.image, x, y)) right = std::max(right, x - shadow.anchorX), lowest = std::max(lowest, y - shadow.anchorY);
      // The box's own right corner is 20 pixels right of the anchor.
      EXPECT_GT(right, 30) << "rotation " << r;
      EXPECT_LT(lowest, 16) << "rotation " << r;  // the ground under the box reaches 10 below the anchor
      if (r == 0) reach[tall] = right;
    }
    ArtSprite sprite;
    sprite.frames.push_back(scene.Picture(0));
    sprite.shadow = scene.Shadow(0);
    const ImageEntrySource entry = ArtSpriteEntry(sprite, palette, 1);
    EXPECT_EQ(entry.flags, LAYER_BASE | LAYER_TOP);
    const ImageFrameSource& body = entry.sequences[static_cast<size_t>(entry.sequenceIndex[0][0])].frames[0];
    const ImageFrameSource& dark = entry.sequences[static_cast<size_t>(entry.sequenceIndex[0][1])].frames[0];
    EXPECT_NE(entry.sequenceIndex[0][0], entry.sequenceIndex[0][1]);
    EXPECT_GT(dark.xOffset + dark.width, body.xOffset + body.width + 5);
    const RunCounts counts = CountRuns(dark.data);
    EXPECT_GT(counts.shaded, 200);
    EXPECT_EQ(counts.literal, 0);
  }
  EXPECT_GT(reach[1], reach[0] + 15);
}

// An animated sprite: frame 0 whole, the later frames only where they differ
// from it, every zoom level with the same animation table.
TEST(PictureKit, LaterFramesOfASpriteHoldOnlyWhatChanges) {
  u8 rgb[768];
  for (int i = 0; i < 768; ++i) rgb[i] = static_cast<u8>(i / 3);
  const ArtPalette palette(rgb, {});
  ArtSprite sprite;
  for (int f = 0; f < 3; ++f) {
    ArtScene scene;
    ArtSolid body;
    body.halfX = 30, body.halfY = 6, body.height = 14;
    body.colour = {90, 90, 90};
    scene.Add(body);
    ArtSolid lamp;
    lamp.x = -10 + 10.f * f, lamp.y = 7, lamp.z = 4, lamp.halfX = lamp.halfY = 2, lamp.height = 4;
    lamp.colour = {250, 250, 250};
    scene.Add(lamp);
    sprite.frames.push_back(scene.Picture(0));
  }
  sprite.ticks = {0, 1, 2, 1};
  const ImageEntrySource entry = ArtSpriteEntry(sprite, palette, 1);
  for (int z = 0; z < 3; ++z) {
    const ImageSequenceSource& sequence = entry.sequences[static_cast<size_t>(entry.sequenceIndex[z][0])];
    ASSERT_EQ(sequence.frames.size(), 3u);
    EXPECT_EQ(sequence.ticks, sprite.ticks);
    const ImageFrameSource& first = sequence.frames[0];
    for (int f = 1; f < 3; ++f) {
      const ImageFrameSource& later = sequence.frames[static_cast<size_t>(f)];
      EXPECT_LT(later.width * later.height, first.width * first.height / 4) << "level " << z << " frame " << f;
      EXPECT_GE(later.xOffset, first.xOffset);
    }
  }
}

}  // namespace
