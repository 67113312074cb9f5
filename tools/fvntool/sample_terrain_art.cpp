// What the sample's terrain classes show, the flat colours of the ground
// pictures and the small glyphs of the placeholder pictures: pure data and
// functions that the generators and the tests share (see sample_terrain.h).
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/fvntool/sample_terrain.h"

namespace {

// 3 x 5 shapes, a row a byte (bit 2 the left column).
constexpr u8 kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
                               {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
constexpr u8 kLetters[26][5] = {
    {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
    {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2}, {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7},
    {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2}, {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5},
    {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2}, {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5},
    {5, 5, 2, 2, 2}, {7, 1, 2, 4, 7}};
constexpr u8 kUnderscore[5] = {0, 0, 0, 0, 7};
constexpr u8 kBlank[5] = {0, 0, 0, 0, 0};

}  // namespace

const SampleTerrainLook kSampleTerrainLooks[19] = {
    {"shore", FAMILY_SAND},         {"desert sand", FAMILY_SAND}, {"prairie", FAMILY_SAND},
    {"grass", FAMILY_GREEN},        {"meadow", FAMILY_GREEN},     {"forest floor", FAMILY_GREEN},
    {"wet meadow", FAMILY_GREEN},   {"swamp", FAMILY_GREEN},      {"snow", FAMILY_SNOW},
    {"wheat field", FAMILY_GREEN},  {"crop field", FAMILY_GREEN}, {"young crops", FAMILY_GREEN},
    {"rock", FAMILY_ROCK},          {"red desert", FAMILY_SAND},  {"dry scrub land", FAMILY_SAND},
    {"gravel hills", FAMILY_ROCK},  {"jungle floor", FAMILY_GREEN}, {"paving", FAMILY_ROCK},
    {"water", FAMILY_WATER},
};

u8 CubeIndex(int r, int g, int b) { return static_cast<u8>(r << 5 | g << 2 | b); }

const u8* SampleGlyph(char c) {
  if (c >= '0' && c <= '9') return kDigits[c - '0'];
  if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  return c == '_' ? kUnderscore : kBlank;
}

void DrawSampleText(std::vector<u8>& pixels, int width, int x0, int y0, int scale, const std::string& text, u8 ink) {
  const int height = static_cast<int>(pixels.size()) / width;
  for (char c : text) {
    const u8* glyph = SampleGlyph(c);
    for (int y = 0; y < 5 * scale; ++y)
      for (int x = 0; x < 3 * scale; ++x) {
        const int px = x0 + x, py = y0 + y;
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        if (glyph[y / scale] & (4 >> (x / scale))) pixels[static_cast<size_t>(py * width + px)] = ink;
      }
    x0 += 4 * scale;
  }
}

u16 SampleFlatColour(const u8 mean[3], int shade) {
  // The map palette set's ramp: shade s scales by (33 - s) / 17, 16 plain.
  u16 colour = 0;
  for (int k = 0; k < 3; ++k) {
    const double v = std::min(255.0, mean[k] * (33 - shade) / 17.0);
    const long c5 = std::lround(v * 31.0 / 255.0);
    colour = static_cast<u16>(colour << 5 | (c5 > 31 ? 31 : c5));
  }
  return colour;
}
