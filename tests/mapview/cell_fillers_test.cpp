// The quad and triangle fillers: the rows and columns each walk covers on
// flat and sloped cells at several zooms, the halves' offsets, rejection and
// clipping against canary-filled targets, and the layers that lack a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <tuple>
#include <vector>

#include "mapview/terrain_rasterizer.h"
#include "raster_fixture.h"

namespace {

using raster_test::Target;

// FIRST_HALF takes corners 0, 1 and 2 and SECOND_HALF corners 0, 2 and 3, so the two triangles
// share the diagonal from corner 0 to corner 2.
enum Shape { QUAD, FIRST_HALF, SECOND_HALF };
// Each kind picks one filler in Fill: FlatColour, Textured, ShadedColour or TexturedShaded. FLAT
// and RAMP read the colour ramp, the textured kinds the bank's texture.
enum Kind { FLAT, TEXTURED, RAMP, TEXTURED_SHADED };

// Corners are relative to the position Place adds, so one cell can be drawn anywhere, even partly
// off the target.
struct Cell {
  i32 x[4], y[4];  // screen corners 0 top, 1 right, 2 bottom, 3 left
};

// A flat full-scale cell at view shift s.
Cell FlatCell(int s) { return {{64 >> s, 128 >> s, 64 >> s, 0}, {0, 32 >> s, 64 >> s, 32 >> s}}; }
// Corners 0 and 2 both lie in column 8, so the diagonal is vertical as in the flat cell, while the
// four sides all have different slopes.
const Cell kSloped = {{8, 16, 8, 0}, {0, 6, 10, 2}};

// Texel 0 (transparent) in a checker of 4 x 4 squares, the column elsewhere.
u8 HoleTexel(int c, int r) { return ((c / 4 + r / 4) & 1) ? 0 : static_cast<u8>(c + 1); }

// Rows expected: (row, first column, last column), relative to the cell's position.
using Rows = std::vector<std::tuple<int, int, int>>;

class FillerTest : public ::testing::Test {
 protected:
  // The fillers take their input from the global gRasterState, so it is cleared here to keep one
  // test's settings out of the next. The ramps hold a distinct value per shade, 0x2000 to 0x201F
  // and 0x40 to 0x5F, none equal to 0 or to a canary, so a drawn colour always counts as a change.
  void SetUp() override {
    gRasterState = RasterState{};
    set = colours.Set(1);
    for (int s = 0; s < 32; ++s) ramp16.push_back(static_cast<u16>(0x2000 | s));
    for (int s = 0; s < 32; ++s) ramp8.push_back(static_cast<u8>(0x40 + s));
    // Entry 0 has one constant texel for the coverage tests, entry 1 varies by column, and entry 2
    // has transparent squares for the decoration test.
    bank = std::make_unique<raster_test::TextureBank>(
        std::vector<ImageFrameSource>{raster_test::ConstantFrame(7),
                                      raster_test::TextureFrame(raster_test::MakeTexels(0, raster_test::ColumnTexel), 0),
                                      raster_test::TextureFrame(raster_test::MakeTexels(0, HoleTexel), 0)},
        set);
    // The clip edges are inclusive, hence the minus one: columns 0 to 159 and rows 0 to 89.
    target.Bind(0, 0, target.width - 1, target.height - 1);
  }

  // Puts the shape of the cell at (ox, oy) into gRasterState with shades and texels.
  static void Place(const Cell& c, Shape shape, i32 ox, i32 oy, const i32 shades[4] = nullptr) {
    // Only the geometry, texels, shades and half flag are set here. Shift, ramp, texture and steps
    // are left to the caller.
    RasterState& rs = gRasterState;
    static const i32 kFlatShades[4] = {16, 16, 16, 16};
    if (!shades) shades = kFlatShades;
    if (shape == QUAD) {
      for (int k = 0; k < 4; ++k) {
        rs.quad.x[k] = c.x[k] + ox;
        rs.quad.y[k] = c.y[k] + oy;
        rs.quad.u[k] = kQuadTexels[0][k][0];
        rs.quad.v[k] = kQuadTexels[0][k][1];
        rs.quad.shade[k] = shades[k];
      }
      return;
    }
    // These index the cell's corners, while texels come from a table for each half. Shades go
    // through the same index, so corners 0 and 2 get equal shades in both halves.
    static const int kFirst[3] = {0, 1, 2}, kSecond[3] = {0, 2, 3};
    const int* corner = shape == FIRST_HALF ? kFirst : kSecond;
    for (int k = 0; k < 3; ++k) {
      rs.triangle.x[k] = c.x[corner[k]] + ox;
      rs.triangle.y[k] = c.y[corner[k]] + oy;
      rs.triangle.u[k] = (shape == FIRST_HALF ? kFirstHalfTexels : kSecondHalfTexels)[0][k][0];
      rs.triangle.v[k] = (shape == FIRST_HALF ? kFirstHalfTexels : kSecondHalfTexels)[0][k][1];
      rs.triangle.shade[k] = shades[corner[k]];
    }
    // The flag must agree with the corners just stored, because the same filler functions serve
    // both halves.
    rs.secondHalf = shape == SECOND_HALF;
  }

  // P is the pixel type of the bound target, u16 or u8, and the colour ramp has to hold the same
  // type.
  template <typename P>
  static void Fill(Shape shape, Kind kind) {
    if (shape == QUAD) {
      switch (kind) {
        case FLAT: QuadFiller<P>::FlatColour(); break;
        case TEXTURED: QuadFiller<P>::Textured(); break;
        case RAMP: QuadFiller<P>::ShadedColour(); break;
        default: QuadFiller<P>::TexturedShaded(); break;
      }
    } else {
      switch (kind) {
        case FLAT: TriangleFiller<P>::FlatColour(); break;
        case TEXTURED: TriangleFiller<P>::Textured(); break;
        case RAMP: TriangleFiller<P>::ShadedColour(); break;
        default: TriangleFiller<P>::TexturedShaded(); break;
      }
    }
  }

  // Draws the shape at (ox, oy) on the 16-bit target with the layer's inputs.
  void Draw(const Cell& c, Shape shape, Kind kind, int shift = 0, i32 ox = 10, i32 oy = 5) {
    RasterState& rs = gRasterState;
    rs.shift = shift;
    rs.colourRamp = ramp16.data();
    raster_test::UseTexture(bank->Entry(0));
    // Set again for every draw, because a textured second half leaves both steps negated in the
    // state.
    rs.duDx = 32704;
    rs.dvDx = -32704;
    Place(c, shape, ox, oy);
    Fill<u16>(shape, kind);
  }

  // Compares the listed rows, and checks that no other row was touched.
  void ExpectRows(const Rows& rows, int firstRow, int lastRow, i32 ox = 10, i32 oy = 5) {
    // Listed rows must match their first and last changed columns exactly. The other rows from
    // firstRow to lastRow need only be touched, and rows outside that range must be untouched,
    // which Extent reports as (-1, -1).
    for (auto [row, first, last] : rows) {
      EXPECT_EQ(target.Extent(row + oy), std::make_pair(first + ox, last + ox)) << "row " << row;
    }
    for (int y = 0; y < target.height; ++y) {
      if (y - oy < firstRow || y - oy > lastRow) EXPECT_EQ(target.Extent(y), std::make_pair(-1, -1)) << "row " << y - oy;
      else EXPECT_GE(target.Extent(y).first, 0) << "row " << y - oy;
    }
  }

  // Declared before the bank, whose entries point at a palette set obtained from here, so it is
  // destroyed after the bank.
  raster_test::MapColours colours;
  PaletteSet* set = nullptr;
  std::unique_ptr<raster_test::TextureBank> bank;
  std::vector<u16> ramp16;
  std::vector<u8> ramp8;
  // The canary 0xFFFF marks pixels nobody wrote; Extent and Changed depend on the target being
  // refilled with it before each case.
  Target<u16> target{160, 90, 0xFFFF};
};

// Rows 0 and 64 hold only the diamond's tips and stay empty, so 1 to 63 are the rows drawn.
TEST_F(FillerTest, FlatDiamondAtFullScale) {
  struct Case {
    Shape shape;
    Kind kind;
    Rows rows;
  };
  // The quad's right edge is left out above corner 1 and drawn from corner 1 down: the edge is at
  // column 126 in both row 31 and row 33, but the last columns are 125 and 126. Textured halves
  // leave it out throughout. They meet without overlap, the second ending at column 63 and the
  // first starting at 64.
  const Case cases[] = {
      {QUAD, FLAT, {{1, 62, 65}, {31, 2, 125}, {32, 0, 128}, {33, 2, 126}, {63, 62, 66}}},
      {QUAD, TEXTURED_SHADED, {{1, 62, 65}, {32, 0, 128}, {33, 2, 126}}},
      {FIRST_HALF, TEXTURED, {{1, 64, 65}, {32, 64, 127}, {33, 64, 125}, {63, 64, 65}}},
      {SECOND_HALF, TEXTURED, {{1, 62, 63}, {32, 0, 63}, {33, 2, 63}, {63, 62, 63}}},
      {FIRST_HALF, RAMP, {{1, 64, 65}, {32, 64, 127}, {33, 64, 125}}},
      // A colour-filled second half starts one pixel left of its left edge.
      {SECOND_HALF, FLAT, {{1, 61, 64}, {32, -1, 64}, {33, 1, 64}, {63, 61, 64}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << c.shape << " kind " << c.kind);
    target.Fill(target.canary);
    Draw(FlatCell(0), c.shape, c.kind);
    ExpectRows(c.rows, 1, 63);
  }
  // Both textured halves together.
  target.Fill(target.canary);
  // The union has no gap on the diagonal, yet it is one column narrower than the quad from row 32
  // down: 0 to 127 against 0 to 128.
  Draw(FlatCell(0), FIRST_HALF, TEXTURED);
  Draw(FlatCell(0), SECOND_HALF, TEXTURED);
  ExpectRows({{1, 62, 65}, {32, 0, 127}, {33, 2, 125}}, 1, 63);
}

// Zoom here is the shift: 2 gives a 32 x 16 cell and 5 a 4 x 2 cell. The edge rules of the
// full-scale diamond must survive the scaling.
TEST_F(FillerTest, FlatDiamondAtZoomsFiveAndTwo) {
  struct Case {
    int shift;
    std::vector<Shape> shapes;
    Kind kind;
    Rows rows;
    int lastRow;
  };
  const Case cases[] = {
      {2, {QUAD}, FLAT, {{1, 14, 17}, {7, 2, 29}, {8, 0, 32}, {9, 2, 30}, {15, 14, 18}}, 15},
      {2, {FIRST_HALF, SECOND_HALF}, TEXTURED, {{1, 14, 17}, {7, 2, 29}, {8, 0, 31}, {9, 2, 29}, {15, 14, 17}}, 15},
      // At zoom 2 the cell is 4 x 2: one row, its left and right corners' row.
      {5, {QUAD}, FLAT, {{1, 0, 4}}, 1},
      {5, {FIRST_HALF, SECOND_HALF}, TEXTURED_SHADED, {{1, 0, 3}}, 1},
      {5, {SECOND_HALF}, RAMP, {{1, -1, 2}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shift " << c.shift << " kind " << c.kind);
    target.Fill(target.canary);
    // All shapes of a case go onto the same target without a refill, so the expected rows describe
    // their union.
    for (Shape shape : c.shapes) Draw(FlatCell(c.shift), shape, c.kind, c.shift);
    ExpectRows(c.rows, 1, c.lastRow);
  }
}

TEST_F(FillerTest, SlopedCellWorkedByHand) {
  // Corners (8, 0), (16, 6), (8, 10), (0, 2): the right edge steps 8/6 of a
  // pixel a row, so its columns are 9, 10, 11, 13, 14 before corner 1.
  struct Case {
    std::vector<Shape> shapes;
    Kind kind;
    Rows rows;
  };
  // The left edge moves 4 columns a row to corner 3 and then back 1 a row: 4, 0, 1, 2 up to 7 in
  // row 9. Below corner 1 the right edge steps 2 a row, so rows 7 to 9 end at 14, 12, 10 in the
  // quad and at 13, 11, 9 in the textured half.
  const Case cases[] = {
      {{QUAD},
       FLAT,
       {{1, 4, 9}, {2, 0, 10}, {3, 1, 11}, {4, 2, 13}, {5, 3, 14}, {6, 4, 16}, {7, 5, 14}, {8, 6, 12}, {9, 7, 10}}},
      {{FIRST_HALF},
       TEXTURED,
       {{1, 8, 9}, {2, 8, 10}, {3, 8, 11}, {4, 8, 13}, {5, 8, 14}, {6, 8, 15}, {7, 8, 13}, {8, 8, 11}, {9, 8, 9}}},
      {{SECOND_HALF}, TEXTURED, {{1, 4, 7}, {2, 0, 7}, {3, 1, 7}, {6, 4, 7}, {9, 7, 7}}},
      {{SECOND_HALF}, FLAT, {{1, 3, 8}, {2, -1, 8}, {3, 0, 8}, {9, 6, 8}}},
      {{FIRST_HALF, SECOND_HALF},
       TEXTURED_SHADED,
       {{1, 4, 9}, {2, 0, 10}, {3, 1, 11}, {4, 2, 13}, {5, 3, 14}, {6, 4, 15}, {7, 5, 13}, {8, 6, 11}, {9, 7, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    target.Fill(target.canary);
    for (Shape shape : c.shapes) Draw(kSloped, shape, c.kind);
    ExpectRows(c.rows, 1, 9);
  }
}

TEST_F(FillerTest, TopEdgeLevelWithTheLeftCornerAndZeroDiagonals) {
  // y0 = y3: row y0 runs from x3 to x0 - 1.
  target.Fill(target.canary);
  Draw({{8, 16, 8, 0}, {0, 6, 10, 0}}, QUAD, FLAT);
  // With the offset of (10, 5), columns 0 to 7 of row 0 become 10 to 17 of row 5. With a pointed
  // top that row would be empty.
  EXPECT_EQ(target.Extent(5), std::make_pair(10, 17));
  // A triangle whose diagonal has no length draws nothing.
  for (Kind kind : {FLAT, TEXTURED, RAMP, TEXTURED_SHADED}) {
    target.Fill(target.canary);
    // Corners 0 and 2 coincide at (8, 4), so both halves have lost the side they share, although
    // corners 1 and 3 still lie apart.
    Draw({{8, 16, 8, 0}, {4, 10, 4, 9}}, FIRST_HALF, kind);
    Draw({{8, 16, 8, 0}, {4, 10, 4, 9}}, SECOND_HALF, kind);
    EXPECT_EQ(target.Changed(), 0) << kind;
  }
}

// The negated steps stay in gRasterState after the call. Code that draws another textured layer
// must set them again, as Draw does.
TEST_F(FillerTest, TexturedSecondHalvesNegateTheirSteps) {
  for (Shape shape : {FIRST_HALF, SECOND_HALF, QUAD}) {
    Draw(FlatCell(0), shape, TEXTURED);
    EXPECT_EQ(gRasterState.duDx, shape == SECOND_HALF ? -32704 : 32704);
    EXPECT_EQ(gRasterState.dvDx, shape == SECOND_HALF ? 32704 : -32704);
  }
  // The colour layers have no texels to step through, so even a second half leaves the steps
  // alone.
  Draw(FlatCell(0), SECOND_HALF, RAMP);
  EXPECT_EQ(gRasterState.duDx, 32704);
}

TEST_F(FillerTest, LayersWithoutTheirTablesDrawNothing) {
  RasterState& rs = gRasterState;
  struct Case {
    const char* what;
    // The number goes straight to colours.Set.
    int paletteSet;  // 1 full, 2 only 8 shade rows
    i32 shade;
    Kind kind;
    bool drawn;
  };
  // The shaded layer needs the full table even when its own shades would fit in eight rows. The
  // plain textured layer needs only the slot of its shade, so slot 5 draws and slot 20 does not.
  const Case cases[] = {
      {"full set", 1, 20, TEXTURED_SHADED, true},
      {"eight rows, shaded", 2, 5, TEXTURED_SHADED, false},
      {"eight rows, slot 5", 2, 5, TEXTURED, true},
      {"eight rows, slot 20", 2, 20, TEXTURED, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaletteSet* chosen = colours.Set(c.paletteSet);
    // Every entry is switched, so the full set has to be put back after the loop before the later
    // checks can show their own cause.
    for (int e = 0; e < bank->bank->entryCount; ++e) bank->bank->entries[e].paletteSet = chosen;
    target.Fill(target.canary);
    rs.shift = 0;
    raster_test::UseTexture(bank->Entry(0));
    // Corner 1 is one step brighter, so shade 5 gives 5, 6, 5, 5: unequal, but all below 8.
    const i32 shades[4] = {c.shade, c.shade + 1, c.shade, c.shade};
    Place(FlatCell(0), QUAD, 10, 5, shades);
    Fill<u16>(QUAD, c.kind);
    EXPECT_EQ(target.Changed() > 0, c.drawn);
  }
  // Texture fields that do not match the frame, and a missing colour ramp.
  for (int e = 0; e < bank->bank->entryCount; ++e) bank->bank->entries[e].paletteSet = set;
  target.Fill(target.canary);
  raster_test::UseTexture(bank->Entry(0));
  // UseTexture fills in matching fields first; changing the level alone makes them disagree with
  // the frame.
  rs.texLevel = 1;
  Place(FlatCell(0), QUAD, 10, 5);
  Fill<u16>(QUAD, TEXTURED);
  rs.colourRamp = nullptr;
  Fill<u16>(QUAD, RAMP);
  Fill<u16>(QUAD, FLAT);
  // One check covers all three fills, since the target is not refilled between them and any pixel
  // drawn would remain.
  EXPECT_EQ(target.Changed(), 0);
}

// No filler writes outside the clip rectangle: every zoom, clip rectangles
// cutting each side and corner, and view edges on the cell's corners.
TEST_F(FillerTest, NothingOutsideTheClipRectangleChanges) {
  const i32 shades[4] = {3, 20, 31, 0};
  int drawnCases = 0;
  for (bool eightBit : {false, true}) {
    colours.SetDepth(eightBit);
    Target<u8> target8{160, 90, 0xFF};
    for (int shift = 0; shift <= 5; ++shift) {
      for (const Cell& base : {FlatCell(shift), kSloped}) {
        const i32 ox = 20, oy = 10;
        // Corner 3 is the leftmost and corner 1 the rightmost in both cells. The lowest may be
        // corner 1 or 2, hence the maximum.
        const i32 left = base.x[3] + ox, right = base.x[1] + ox, top = base.y[0] + oy,
                  bottom = std::max(base.y[1], base.y[2]) + oy;
        const i32 midX = (left + right) / 2, midY = (top + bottom) / 2;
        struct Clip {
          i32 l, t, r, b, whole;
        };
        // Clips starting exactly at the cell's left corner matter: a colour-filled second half
        // starts one pixel left of its edge, at column 19 for a cell at 20, and that pixel must be
        // cut.
        const Clip clips[] = {
            {midX, 0, 159, 89, 0},     {0, 0, midX, 89, 0},        {0, midY, 159, 89, 0},
            {0, 0, 159, midY, 0},      {midX, midY, 159, 89, 0},   {0, 0, midX, midY, 0},
            {midX, 0, 159, midY, 0},   {0, midY, midX, 89, 0},     {left, top, right, bottom, 0},
            {left, top, right, bottom, 1}, {left + 1, top + 1, right - 1, bottom - 1, 0},
            {left, 0, 159, 89, 1},
        };
        for (const Clip& clip : clips) {
          for (Shape shape : {QUAD, FIRST_HALF, SECOND_HALF}) {
            for (Kind kind : {FLAT, TEXTURED, RAMP, TEXTURED_SHADED}) {
              for (i32 empty : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "8-bit " << eightBit << " shift " << shift << " clip " << clip.l
                                                << "," << clip.t << "," << clip.r << "," << clip.b << " whole "
                                                << clip.whole << " shape " << shape << " kind " << kind);
                RasterState& rs = gRasterState;
                rs.shift = shift;
                raster_test::UseTexture(bank->Entry(1));
                rs.duDx = 32704;
                rs.dvDx = -32704;
                rs.writeOnlyEmpty = empty;
                // The cell is not marked as crossing the view, so the bound rectangle alone has to
                // stop the writes.
                rs.clipCell = 0;
                Place(base, shape, ox, oy, shades);
                auto draw = [&](auto& canvas, const auto& ramp, auto canary) {
                  using P = typename std::decay_t<decltype(ramp)>::value_type;
                  // When only empty pixels may be written the background must be 0, or nothing
                  // would be drawn and the case would prove nothing.
                  canvas.canary = empty ? 0 : canary;
                  canvas.Fill(canvas.canary);
                  canvas.Bind(clip.l, clip.t, clip.r, clip.b, clip.whole);
                  rs.colourRamp = ramp.data();
                  Fill<P>(shape, kind);
                  return std::make_pair(canvas.Changed(), canvas.CanaryOutside(clip.l, clip.t, clip.r, clip.b));
                };
                auto [changed, outside] = eightBit ? draw(target8, ramp8, u8{0xFF}) : draw(target, ramp16, u16{0xFFFF});
                // An assertion rather than an expectation, so the first stray write ends the test
                // instead of repeating through thousands of cases.
                ASSERT_TRUE(outside);
                drawnCases += changed > 0;
              }
            }
          }
        }
      }
    }
  }
  // Depths, shifts, cells, clips, shapes, kinds and empty modes multiply to 6912. More than 3456
  // must change a pixel, or the clip check could pass by drawing nothing.
  const int cases = 2 * 6 * 2 * 12 * 3 * 4 * 2;
  EXPECT_GT(drawnCases, cases / 2);
}

// The walks that draw two layers, or both halves, at once against the same
// layers drawn in turn: every pixel equal, on a background with empty and
// filled pixels, across cell shapes, clip rectangles, shades and depths.
TEST_F(FillerTest, OneWalkLayersMatchTheLayersDrawnInTurn) {
  struct Placed {
    Cell cell;
    i32 ox, oy;
  };
  const Cell malformed = {{30, 10, 40, 20}, {12, 0, 4, 30}};  // corners out of diamond order
  // These include cells crossing the left edge (x from -6) and the right and bottom edges (110 +
  // 64 and 60 + 32 on a 160 x 90 target), and a last one whose corners 0 and 2 coincide.
  const Placed placed[] = {
      {FlatCell(0), 10, 5}, {FlatCell(2), 30, 20},  {FlatCell(5), 70, 40}, {kSloped, 40, 30},
      {kSloped, -6, 60},    {FlatCell(1), 110, 60}, {malformed, 60, 20},   {{{5, 9, 5, 1}, {0, 2, 0, 2}}, 80, 8},
  };
  struct Clip {
    i32 l, t, r, b, whole;
  };
  const Clip clips[] = {{0, 0, 159, 89, 1}, {0, 0, 159, 89, 0}, {4, 9, 130, 70, 0}, {45, 0, 159, 33, 0}};
  const i32 even[4] = {16, 16, 16, 16}, slope[4] = {3, 20, 9, 31}, other[4] = {10, 0, 31, 5};
  int drawn = 0, compared = 0;
  for (bool eightBit : {false, true}) {
    colours.SetDepth(eightBit);
    Target<u8> target8{160, 90, 0xFF};
    for (const Placed& p : placed) {
      for (const Clip& clip : clips) {
        // The shift varies apart from the cell's size, so both ways of drawing must also agree
        // where the two do not match.
        for (int shift : {0, 3}) {
          // Draws with the layers in turn and then in one walk, from the same background.
          auto compare = [&](auto& canvas, const auto& ramp, auto draw) {
            using P = typename std::decay_t<decltype(ramp)>::value_type;
            canvas.Bind(clip.l, clip.t, clip.r, clip.b, clip.whole);
            for (int y = 0; y < canvas.height; ++y) {
              // A pixel is empty where x and y leave the same remainder by 3: columns 0, 3, 6 in
              // row 0 and 1, 4, 7 in row 1. In 8 bits the cast wraps, so a few others become 0
              // too.
              for (int x = 0; x < canvas.width; ++x) canvas.At(x, y) = (x + 2 * y) % 3 ? static_cast<P>(x * 7 + y) : 0;
            }
            const std::vector<P> background = canvas.pixels;
            // As the renderer marks a cell that crosses the view's edge.
            const auto [left, right] = std::minmax_element(p.cell.x, p.cell.x + 4);
            const auto [top, bottom] = std::minmax_element(p.cell.y, p.cell.y + 4);
            // Judged against the whole canvas, not the clip rectangle. The extra pixel on the left
            // allows for colour-filled second halves, which start one column early.
            gRasterState.clipCell = *left + p.ox - 1 < 0 || *right + p.ox >= canvas.width || *top + p.oy < 0 ||
                                    *bottom + p.oy >= canvas.height;
            gRasterState.shift = shift;
            gRasterState.colourRamp = ramp.data();
            // P{} only carries the pixel type into the generic lambda; its value is not used.
            draw(P{}, true);
            const std::vector<P> inTurn = canvas.pixels;
            // Both passes must start from identical pixels, since writing only to empty pixels
            // makes the result depend on the background.
            canvas.pixels = background;
            draw(P{}, false);
            ++compared;
            drawn += inTurn != background;
            return canvas.pixels == inTurn;
          };
          auto check = [&](auto draw) {
            return eightBit ? compare(target8, ramp8, draw) : compare(target, ramp16, draw);
          };
          for (const i32* shades : {even, slope}) {
            SCOPED_TRACE(testing::Message() << "8-bit " << eightBit << " cell at " << p.ox << "," << p.oy << " clip "
                                            << clip.l << "," << clip.t << " shift " << shift << " shade " << shades[1]);
            // Both halves filled with colour: in one colour, shaded, and
            // one half in one colour with the other shaded.
            const i32 one[4] = {shades[0], shades[0], shades[0], shades[0]};
            // Corners 0, 1 and 2 share a shade, so the first half is one colour while the second
            // may vary. From slope this gives 20, 20, 20, 31.
            const i32 oneHalf[4] = {shades[1], shades[1], shades[1], shades[3]};
            for (const i32* cellShades : {one, shades, oneHalf}) {
              EXPECT_TRUE(check([&](auto pixel, bool inTurn) {
                using P = decltype(pixel);
                gRasterState.writeOnlyEmpty = 0;
                if (!inTurn) {
                  i32 x[4], y[4];
                  for (int k = 0; k < 4; ++k) x[k] = p.cell.x[k] + p.ox, y[k] = p.cell.y[k] + p.oy;
                  // The single walk takes screen corners as arguments instead of the triangle that
                  // Place stores, so the offset is added here.
                  TriangleFiller<P>::ColourCell(x, y, cellShades);
                  return;
                }
                // The order counts: a colour-filled second half also covers the diagonal's column,
                // where the first half starts, so its pixels end on top there.
                for (Shape half : {FIRST_HALF, SECOND_HALF}) {
                  Place(p.cell, half, p.ox, p.oy, cellShades);
                  const i32* s = gRasterState.triangle.shade;
                  // Equal corner shades choose the one-colour filler: 20, 20, 20 is flat, 20, 20,
                  // 31 is shaded.
                  s[1] == s[0] && s[2] == s[0] ? TriangleFiller<P>::FlatColour() : TriangleFiller<P>::ShadedColour();
                }
              }));
            }
            // A decoration with holes over the colour fill, on either half.
            for (Shape half : {FIRST_HALF, SECOND_HALF}) {
              for (const i32* base : {even, other}) {
                for (i32 empty : {0, 1}) {
                  EXPECT_TRUE(check([&](auto pixel, bool inTurn) {
                    using P = decltype(pixel);
                    RasterState& rs = gRasterState;
                    raster_test::UseTexture(bank->Entry(2));
                    // All of these are set on every call, because the pass in turn changes the
                    // empty and clamp flags and a textured second half negates the steps.
                    rs.duDx = 30000;
                    rs.dvDx = -21000;
                    rs.writeOnlyEmpty = empty;
                    rs.clampLayer = 1;
                    Place(p.cell, half, p.ox, p.oy, shades);
                    // Pointers are compared, not shades: even is the one array whose four shades
                    // are equal.
                    const bool decorationOne = shades == even, baseOne = base == even;
                    // Picks the half's own corners: from other, the first half gets 10, 0, 31 and
                    // the second 10, 31, 5.
                    const i32 baseShade[3] = {base[0], base[half == FIRST_HALF ? 1 : 2],
                                              base[half == FIRST_HALF ? 2 : 3]};
                    if (!inTurn) {
                      // The decoration's shades come from the placed triangle, the colour's from
                      // the argument.
                      TriangleFiller<P>::DecorationOverColour(baseShade, decorationOne, baseOne);
                      return;
                    }
                    decorationOne ? TriangleFiller<P>::Textured() : TriangleFiller<P>::TexturedShaded();
                    // The colour goes in after the decoration but only into pixels still empty, so
                    // it shows through the holes. A hole over a filled background pixel keeps that
                    // pixel, and the single walk must do the same.
                    rs.writeOnlyEmpty = 1;
                    rs.clampLayer = 0;
                    // Only the shades are replaced; the corners stay as placed, so both layers
                    // cover the same triangle.
                    for (int k = 0; k < 3; ++k) rs.triangle.shade[k] = baseShade[k];
                    baseOne ? TriangleFiller<P>::FlatColour() : TriangleFiller<P>::ShadedColour();
                  }));
                }
              }
            }
          }
        }
      }
    }
  }
  // Two blank results would also be equal, so more than half of the comparisons must have changed
  // the background.
  EXPECT_GT(drawn, compared / 2);
}

}  // namespace
