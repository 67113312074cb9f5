/*
 * Draws single pictures onto a canvas filled with kUnpainted, so that whatever differs afterwards
 * is what the picture paints. DrawnSurface gives the whole canvas and DrawnPixels filters it,
 * while PaintedLuminances draws at a control's size and measures one box of it, a list that
 * MedianOf can reduce to one value. Pixels are read in the screen format in force, so a test sets
 * that format before it draws. ParsePackLayout needs the pack that SetUp opens.
 */
#include "support/sample_pack.h"

#include <algorithm>

#include "engine/image_draw.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "gui/layout_file.h"
#include "support/test_fonts.h"

void SamplePackTest::SetUp() { ASSERT_EQ(OpenDataPackFile(Path("data/fvn.pk2").c_str()), 1); }

void SamplePackTest::TearDown() { CloseDataPacks(); }

std::string SamplePackTest::Path(const std::string& relative) {
  return std::string(FVN_BINARY_DIR) + "/sample/" + relative;
}

std::vector<u16> DrawnSurface(ImageEntry* entry, ImageBox* box) {
  GetImageBounds(box, entry, 0);
  if (box->width <= 0 || box->height <= 0) return {};
  TestCanvas canvas(box->width, box->height);
  // The negated origin moves the bounds onto the canvas: with x -3 and width 10 the entry is drawn
  // at 3, and its columns -3..6 land on 0..9.
  canvas.Clear(kUnpainted);
  DrawImage(entry, &canvas.s, -box->x, -box->y, 1, 0, 0, box->width - 1, box->height - 1, 16, 0,
            LAYER_BASE | LAYER_TOP, 0xFFFF);
  const u16* p = static_cast<const u16*>(canvas.s.pixels);
  return std::vector<u16>(p, p + box->width * box->height);
}

std::vector<u16> DrawnPixels(ImageEntry* entry) {
  ImageBox box;
  std::vector<u16> painted = DrawnSurface(entry, &box);
  painted.erase(std::remove(painted.begin(), painted.end(), kUnpainted), painted.end());
  return painted;
}

std::vector<double> PaintedLuminances(ImageEntry* entry, int width, int height, int left, int top, int boxWidth,
                                      int boxHeight) {
  std::vector<double> ground;
  if (!entry || width <= 0 || height <= 0) return ground;
  TestCanvas canvas(width, height);
  canvas.Clear(kUnpainted);
  DrawImage(entry, &canvas.s, 0, 0, 1, 0, 0, width - 1, height - 1, 16, 0, LAYER_BASE | LAYER_TOP, 0xFFFF);
  const u16* p = static_cast<const u16*>(canvas.s.pixels);
  // The box is clipped to the picture, so left -2 with boxWidth 5 reads columns 0..2.
  for (int y = std::max(0, top); y < std::min(height, top + boxHeight); ++y)
    for (int x = std::max(0, left); x < std::min(width, left + boxWidth); ++x) {
      if (p[y * width + x] == kUnpainted) continue;
      double luminance = 0;
      PixelHsv(p[y * width + x], &luminance);
      ground.push_back(luminance);
    }
  return ground;
}

double MedianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

Hsv PixelHsv(u16 pixel, double* luminance) {
  int r, g, b;
  PixelToRgb(pixel, &r, &g, &b);
  if (luminance) *luminance = Luminance(r, g, b);
  return ToHsv(r, g, b);
}

u16 ShownAtDepth(int depth, u16 pixel565) {
  // Green drops its lowest bit to become a 5-bit component like the other two: 0x07E0 gives 31.
  return depth == 8 ? RgbToPixel(pixel565 >> 11, (pixel565 >> 6) & 31, pixel565 & 31) : pixel565;
}

bool ParsePackLayout(const char* name, LayoutFile* layout, std::string* fault) {
  const u32 hash = PackItemHash(name);
  std::vector<u8> bytes(GetPackItemSize(hash));
  SeekPackHash(hash);
  ReadPack(bytes.data(), static_cast<i32>(bytes.size()));
  return ParseLayout(bytes.data(), bytes.size(), layout, fault);
}
