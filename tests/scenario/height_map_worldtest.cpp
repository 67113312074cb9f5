// The height-map import on a small real world: the new map's prompts and
// their refusals, pictures written by the game's PCX writer and by
// ImageMagick, the resampling's single-precision sum, and damaged pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/language.h"
#include "engine/pcx.h"
#include "gui/message_box.h"
#include "scenario/editor_services.h"
#include "scenario/height_map.h"
#include "small_world.h"
#include "support/sample_texts.h"
#include "support/temp_dir.h"
#include "truncate.h"
#include "world/map_cell.h"
#include "world/world_create.h"
#include "world/world_tables.h"

namespace {
std::vector<std::string> gShown;  // "style:text", and "[what the field held]" for an edit box
std::vector<std::string> gTyped;  // what the player types into each edit box in turn
bool gCancel = false;             // the second button ends every question
}  // namespace

// The message boxes of this test: they record what they show and take the typed answers.
int MessageBox(const char* text, i32 style, i32, i32, char*, i32, i32, MessageBoxDrawCallback, MessageBoxCallback, i32,
               i32) {
  gShown.push_back(std::to_string(style) + ":" + text);
  return MB_BUTTON_SINGLE;
}
bool AskYesNo(const char* text, i32 style, char* editBuffer, i32 editMaxLength, i32) {
  gShown.push_back(std::to_string(style) + ":" + text + " [" + editBuffer + "]");
  if (!gTyped.empty()) {
    snprintf(editBuffer, static_cast<size_t>(editMaxLength) + 1, "%s", gTyped.front().c_str());
    gTyped.erase(gTyped.begin());
  }
  return !gCancel;
}

namespace {

i32 VertexAt(i32 j, i32 i) { return gHeightGrid[j + i * gVertexWidth].height; }

// A picture of planes bytes from a function of (plane, x, y); a one-plane
// picture gets a grey palette (entry i is i, i, i) unless one is given.
PcxImage Picture(i32 width, i32 height, i32 planes, const std::function<u8(i32, i32, i32)>& pixel,
                 const std::vector<u8>& palette = {}) {
  PcxImage p;
  p.width = width;
  p.height = height;
  p.planeCount = planes;
  p.planes.resize(static_cast<size_t>(width) * height * planes);
  for (i32 k = 0; k < planes; ++k)
    for (i32 y = 0; y < height; ++y)
      for (i32 x = 0; x < width; ++x) p.planes[(static_cast<size_t>(k) * height + y) * width + x] = pixel(k, x, y);
  if (planes == 1) {
    p.palette = palette;
    if (p.palette.empty())
      for (i32 i = 0; i < 256; ++i) p.palette.insert(p.palette.end(), 3, static_cast<u8>(i));
  }
  return p;
}

std::string Bytes(const std::vector<u8>& v) { return std::string(v.begin(), v.end()); }

// The height the conversion's steps give vertex (j, i): sx and sy and the running
// sum in single precision (Sum = f32), or the sum kept in double (Sum = f64).
template <typename Sum>
i32 RuleHeight(const PcxImage& p, i32 w, i32 h, f64 scale, i32 j, i32 i) {
  const f32 sx = static_cast<f32>(static_cast<f64>(p.width) / (w + 1));
  const f32 sy = static_cast<f32>(static_cast<f64>(p.height) / (h + 1));
  f64 x = j * static_cast<f64>(sx), y = i * static_cast<f64>(sy);
  if (x > p.width - 1) x = p.width - 1;
  if (y > p.height - 1) y = p.height - 1;
  const i32 gx = static_cast<i32>(x), gy = static_cast<i32>(y);
  f64 wx = 1 - (x - gx), wy = 1 - (y - gy);
  if (wx > 0.99) wx = 1;
  if (wy > 0.99) wy = 1;
  Sum sum = 0;
  for (i32 k = 0; k < p.planeCount; ++k) {
    auto v = [&](i32 px, i32 py) -> f64 {
      const u8 b = p.Plane(k)[px + py * p.width];
      if (p.planeCount > 1) return b;
      return (p.palette[3 * b] + p.palette[3 * b + 1] + p.palette[3 * b + 2]) / 3.0;
    };
    sum = static_cast<Sum>(sum + v(gx, gy) * wx * wy);
    if (wy < 1) sum = static_cast<Sum>(sum + v(gx, gy + 1) * wx * (1 - wy));
    if (wx < 1) sum = static_cast<Sum>(sum + v(gx + 1, gy) * (1 - wx) * wy);
    if (wx < 1 && wy < 1) sum = static_cast<Sum>(sum + v(gx + 1, gy + 1) * (1 - wx) * (1 - wy));
  }
  const i32 height = TruncateToI32((sum - 1.0) * scale / p.planeCount);
  return height < HEIGHT_MIN ? HEIGHT_MIN : height > HEIGHT_MAX ? HEIGHT_MAX : height;
}

class HeightMap : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    BuildSmallWorld({.width = 8, .height = 8, .players = 0, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    LoadSampleTexts();
    gShown.clear();
    gTyped.clear();
    gCancel = false;
  }
  void TearDown() override {
    DropHeightMapImport();
    DestroySmallWorld();
    UnloadSampleTexts();
    gEditorMode = 0;
  }
  std::string Write(const std::string& name, const std::string& bytes) { return files.WriteFile(name, bytes); }
  // The editor's new map of W x H cells as the setup screen makes it: the
  // prompts answered with the path and the scale, the result passed on.
  i32 NewMap(i32 width, i32 height, const std::string& path, const std::string& scale = "100") {
    gTyped = {path, scale};
    const i32 import = PromptHeightMapImport();
    gEditorMode = 1;  // as the new map's editor mode sets it
    CreateNewMap(width, height, import);
    EXPECT_FALSE(IsHeightMapImportHeld());
    return import;
  }
  // The new map's import of the file is refused with the text and the path in
  // a one-button box, and the map is flat.
  void ExpectRefused(const std::string& path, i32 text) {
    gShown.clear();
    EXPECT_EQ(NewMap(30, 20, path), 0);
    char refusal[512];
    FormatText(refusal, sizeof refusal, GetText(text), path.c_str());
    ASSERT_EQ(gShown.size(), 2u);
    EXPECT_EQ(gShown[1], std::string("1:") + refusal);
    ExpectFlat();
  }
  void ExpectFlat() {
    for (i32 v = 0; v < gVertexWidth * gVertexHeight; ++v) ASSERT_EQ(gHeightGrid[v].height, 0) << "vertex " << v;
  }
  TempDir files;
};

TEST_F(HeightMap, TheNewMapAsksForTheFileThenTheScale) {
  const std::string path = Write("grey.pcx", Bytes(EncodePcxPicture(Picture(8, 8, 1, [](i32, i32, i32) { return 9; }), 8)));
  EXPECT_EQ(NewMap(7, 7, path, "100"), 1);
  ASSERT_EQ(gShown.size(), 2u);
  std::string prompt;
  for (i32 n = 248; n <= 251; ++n) prompt += GetText(n);
  EXPECT_EQ(gShown[0], "2:" + prompt + " [EXAMPLE.PCX]");
  char scale[512];
  FormatText(scale, sizeof scale, GetText(252), path.c_str());
  EXPECT_EQ(gShown[1], std::string("1:") + scale + " [100]");
  for (i32 i = 0; i <= 7; ++i)
    for (i32 j = 0; j <= 7; ++j) ASSERT_EQ(VertexAt(j, i), 8);
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) ASSERT_EQ(GetCellTerrainClass(*GetMapCell(x, y)), 6);
}

TEST_F(HeightMap, TheScaleIsReadAsANumberAndClamped) {
  // A black picture: every height is trunc(-1 x scale).
  const std::string path = Write("black.pcx", Bytes(EncodePcxPicture(Picture(6, 6, 1, [](i32, i32, i32) { return 0; }), 6)));
  const struct {
    const char* entry;
    i32 height;
  } cases[] = {{"2000", -20}, {"99999", -20}, {"250", -2}, {" 250", -2}, {"250x", -2}, {"150", -1},
               {"99", 0},     {"abc", 0},     {"", 0},     {"-5", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(NewMap(5, 5, path, c.entry), 1);
    for (i32 v = 0; v < gVertexWidth * gVertexHeight; ++v) ASSERT_EQ(gHeightGrid[v].height, c.height) << c.entry;
  }
}

TEST_F(HeightMap, ACancelledPromptLeavesTheNewMapFlat) {
  gCancel = true;
  EXPECT_EQ(NewMap(10, 10, Write("any.pcx", "x")), 0);
  EXPECT_EQ(gShown.size(), 1u);
  ExpectFlat();
}

// The conversion's own cases: a grey picture one pixel per vertex, black at 2000
// percent, three planes, and an odd width read in rows of an even length.
TEST_F(HeightMap, AGreyPictureGivesEachVertexItsPixelLessOne) {
  auto pixel = [](i32, i32 x, i32 y) { return static_cast<u8>(x * 7 + y * 13 + (x * y) % 11); };
  NewMap(255, 255, Write("grey.pcx", Bytes(EncodePcxPicture(Picture(256, 256, 1, pixel), 256))));
  for (i32 i = 0; i <= 255; ++i)
    for (i32 j = 0; j <= 255; ++j) ASSERT_EQ(VertexAt(j, i), pixel(0, j, i) - 1) << j << "," << i;
}

TEST_F(HeightMap, ABlackPictureAt2000PercentLiesAtMinusTwenty) {
  NewMap(30, 20, Write("black.pcx", Bytes(EncodePcxPicture(Picture(41, 17, 1, [](i32, i32, i32) { return 0; }), 42))), "2000");
  for (i32 v = 0; v < gVertexWidth * gVertexHeight; ++v) ASSERT_EQ(gHeightGrid[v].height, -20) << "vertex " << v;
}

TEST_F(HeightMap, ThreePlanesSumTheirChannels) {
  auto channel = [](i32 k, i32 x, i32 y) { return static_cast<u8>(k == 0 ? x : k == 1 ? y : (x + y) / 3); };
  NewMap(255, 255, Write("rgb.pcx", Bytes(EncodePcxPicture(Picture(256, 256, 3, channel), 256))), "150");
  for (i32 i = 0; i <= 255; ++i)
    for (i32 j = 0; j <= 255; ++j) {
      const i32 sum = channel(0, j, i) + channel(1, j, i) + channel(2, j, i);
      ASSERT_EQ(VertexAt(j, i), static_cast<i32>((sum - 1) * 1.5 / 3)) << j << "," << i;
    }
}

TEST_F(HeightMap, AnOddWidthIsReadInRowsOfItsBytesPerLine) {
  // 101 pixels of 100 in rows of 102 bytes: the padding byte is no pixel.
  const std::vector<u8> file = EncodePcxPicture(Picture(101, 50, 1, [](i32, i32, i32) { return 100; }), 102);
  ASSERT_EQ(file[66] | file[67] << 8, 102);
  NewMap(100, 49, Write("odd.pcx", Bytes(file)));
  for (i32 v = 0; v < gVertexWidth * gVertexHeight; ++v) ASSERT_EQ(gHeightGrid[v].height, 99) << "vertex " << v;
}

// One grey picture of 61 x 41 (black pixels among it) on a 60 x 40 map, one
// pixel per vertex: written by ImageMagick in three planes (rows of 61
// bytes) and in one plane with a palette, and by the game in three planes
// with rows of 62 bytes.
TEST_F(HeightMap, GreyPicturesFromImageMagickAndTheGameGiveTheSameHeights) {
  auto grey = [](i32, i32 x, i32 y) { return static_cast<u8>(x == 30 || y == 20 ? 0 : (x * 4 + y * 3) % 256); };
  std::string pgm = "P5\n61 41\n255\n";
  for (i32 y = 0; y < 41; ++y)
    for (i32 x = 0; x < 61; ++x) pgm.push_back(static_cast<char>(grey(0, x, y)));
  const std::string source = Write("grey.pgm", pgm), planes = files.Join("im3.pcx"), palette = files.Join("im1.pcx");
  ASSERT_EQ(system(("convert '" + source + "' '" + planes + "'").c_str()), 0);
  ASSERT_EQ(system(("convert '" + source + "' +dither -type PaletteMatte '" + palette + "'").c_str()), 0);
  const std::string ours = Write("game3.pcx", Bytes(EncodePcxPicture(Picture(61, 41, 3, grey), 62)));
  struct Source {
    std::string path;
    i32 planes, bytesPerLine;
  } sources[] = {{planes, 3, 61}, {ours, 3, 62}, {palette, 1, 61}};
  std::vector<std::vector<i32>> heights;
  for (const Source& s : sources) {
    const std::string bytes = TempDir::ReadFile(s.path);
    ASSERT_GT(bytes.size(), 128u) << s.path;
    ASSERT_EQ(bytes[65], s.planes) << s.path;
    ASSERT_EQ(static_cast<u8>(bytes[66]) | static_cast<u8>(bytes[67]) << 8, s.bytesPerLine) << s.path;
    ASSERT_EQ(NewMap(60, 40, s.path), 1) << s.path;
    heights.emplace_back();
    for (i32 v = 0; v < gVertexWidth * gVertexHeight; ++v) heights.back().push_back(gHeightGrid[v].height);
  }
  for (i32 i = 0; i <= 40; ++i)
    for (i32 j = 0; j <= 60; ++j) {
      const i32 p = grey(0, j, i), v = j + i * 61;
      ASSERT_EQ(heights[0][v], p ? p - 1 : 0) << j << "," << i;
      ASSERT_EQ(heights[1][v], heights[0][v]) << j << "," << i;
      ASSERT_EQ(heights[2][v], p - 1) << j << "," << i;
    }
}

// A picture resampled onto a map of another size: every vertex as the conversion's
// single-precision steps give it, and some vertex where a double sum would
// give another height.
TEST_F(HeightMap, TheResampledSumIsRoundedToSinglePrecisionAfterEachTerm) {
  std::mt19937 random(122);
  const PcxImage picture = Picture(300, 287, 3, [&](i32, i32, i32) { return static_cast<u8>(random() % 21); });
  NewMap(251, 233, Write("noise.pcx", Bytes(EncodePcxPicture(picture, 300))), "2000");
  i32 differing = 0, first = -1;
  for (i32 i = 0; i <= 233; ++i)
    for (i32 j = 0; j <= 251; ++j) {
      const i32 single = RuleHeight<f32>(picture, 251, 233, 20.0, j, i);
      ASSERT_EQ(VertexAt(j, i), single) << j << "," << i;
      if (RuleHeight<f64>(picture, 251, 233, 20.0, j, i) != single && differing++ == 0) first = j + i * 1000;
    }
  EXPECT_GT(differing, 0) << "no vertex tells a single-precision sum from a double one";
  RecordProperty("first_differing_vertex", std::to_string(first % 1000) + "," + std::to_string(first / 1000));
}

TEST_F(HeightMap, DamagedPicturesAreRefusedWithTheirPathAndTheMapStaysFlat) {
  const std::vector<u8> one = EncodePcxPicture(Picture(20, 10, 1, [](i32, i32 x, i32 y) { return static_cast<u8>(x * y); }), 20);
  const std::vector<u8> three = EncodePcxPicture(Picture(21, 10, 3, [](i32 k, i32 x, i32) { return static_cast<u8>(k + x); }), 22);
  auto cut = [](const std::vector<u8>& v, size_t n) { return std::vector<u8>(v.begin(), v.begin() + static_cast<long>(n)); };
  auto with = [](std::vector<u8> v, size_t at, std::vector<u8> bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) v[at + i] = bytes[i];
    return v;
  };
  const size_t marker = one.size() - 769;
  ASSERT_EQ(one[marker], 12);
  const struct {
    const char* name;
    std::vector<u8> bytes;
  } cases[] = {
      {"empty", {}},
      {"cut in the header", cut(one, 60)},
      {"cut in the data", cut(one, 128 + (marker - 128) / 2)},
      {"cut before the palette", cut(one, marker)},
      {"cut in the palette", cut(one, one.size() - 100)},
      {"three planes cut", cut(three, three.size() - 3)},
      {"planes 0", with(one, 65, {0})},
      {"planes 9", with(three, 65, {9})},
      {"side 5000", with(three, 8, {0x87, 0x13})},
      {"height 5000", with(three, 10, {0x87, 0x13})},
      {"4 bits per pixel", with(three, 3, {4})},
      {"marker missing", with(one, marker, {0})},
      {"bytes per line below the width", with(three, 66, {20, 0})},
      {"right of left", with(three, 4, {30, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(Write("damaged.pcx", Bytes(c.bytes)), 4540);
  }
  // The undamaged pictures are read.
  EXPECT_EQ(ReadHeightMapPicture(Write("one.pcx", Bytes(one)).c_str()), 0);
  EXPECT_EQ(ReadHeightMapPicture(Write("three.pcx", Bytes(three)).c_str()), 0);
}

TEST_F(HeightMap, AFileThatCannotBeOpenedGivesTextSeven) {
  ExpectRefused(files.Join("missing.pcx"), 7);
  ExpectRefused(files.path(), 7);  // a folder
}

}  // namespace
