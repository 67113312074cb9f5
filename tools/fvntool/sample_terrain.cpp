// Terrain art of the sample data set: texture banks (raw 8-bit squares, one
// entry per picture, each showing its picture number) and the flat colour
// tables "FLATC16.DAT" and "FLATC8<n>.DAT" derived from the ground pictures.
#include <cmath>

#include "engine/image_encode.h"
#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_terrain.h"

namespace {

constexpr int kMapPaletteSet = 1;  // "PALT0001.PAL": map pictures, shade 0 brightest

bool BankRow(const SampleRow& row, long* count, long* size, std::string* error) {
  if (!CheckSampleArgCount(row, 2, 2, "COUNT SIZE", error)) return false;
  return ParseSampleNumber(row.args[0], 1, 4096, "COUNT", count, error) &&
         ParseSampleNumber(row.args[1], 16, 256, "SIZE", size, error);
}

}  // namespace

// texturebank COUNT SIZE: COUNT entries, each one raw SIZE x SIZE frame at
// zoom level 0 showing its entry number, in the map palette set.
bool MakeTextureBank(SampleContext&, const SampleRow& row, std::string* bytes, std::string* error) {
  long count, size;
  if (!BankRow(row, &count, &size, error)) return false;
  std::vector<ImageEntrySource> entries;
  for (int e = 0; e < count; ++e) {
    const std::vector<u8> pixels = SampleTexture(e, static_cast<int>(size));
    ImageEntrySource entry;
    entry.flags = LAYER_BASE | LAYER_TOP;
    entry.paletteNumber = kMapPaletteSet;
    entry.sequences.push_back({{}, {MakeRawFrame(pixels.data(), static_cast<int>(size), static_cast<int>(size), 0, 0, false)}});
    entries.push_back(entry);
  }
  std::vector<u8> encoded;
  if (!EncodeImageBank(entries, &encoded, error)) return false;
  bytes->assign(encoded.begin(), encoded.end());
  return true;
}

// spritebank COUNT WIDTH HEIGHT: COUNT entries, each a raw WIDTH x HEIGHT
// block of one colour of its own standing on its anchor (the anchor is the
// middle of the bottom edge), in the map palette set.
bool MakeSpriteBank(SampleContext&, const SampleRow& row, std::string* bytes, std::string* error) {
  long count, width, height;
  if (!CheckSampleArgCount(row, 3, 3, "COUNT WIDTH HEIGHT", error) ||
      !ParseSampleNumber(row.args[0], 1, 253, "COUNT", &count, error) ||
      !ParseSampleNumber(row.args[1], 1, 256, "WIDTH", &width, error) ||
      !ParseSampleNumber(row.args[2], 1, 256, "HEIGHT", &height, error)) {
    return false;
  }
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  std::vector<ImageEntrySource> entries;
  for (int e = 0; e < count; ++e) {
    const std::vector<u8> pixels(static_cast<size_t>(w * h), SampleSpriteColour(e));
    ImageEntrySource entry;
    entry.flags = LAYER_BASE | LAYER_TOP;
    entry.paletteNumber = kMapPaletteSet;
    entry.sequences.push_back({{}, {MakeRawFrame(pixels.data(), w, h, -w / 2, -h, true)}});
    entries.push_back(entry);
  }
  std::vector<u8> encoded;
  if (!EncodeImageBank(entries, &encoded, error)) return false;
  bytes->assign(encoded.begin(), encoded.end());
  return true;
}

// flatcolours 16|8 SOURCE: 236 pictures x 32 shades after a 4-byte header.
// Pictures 0..224 are their ground picture's mean colour at shade 16, lighter
// at lower shades and darker at higher ones; 225..235 are one grey. At 8 bits
// each colour becomes its nearest palette index.
bool MakeFlatColours(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  if (!CheckSampleArgCount(row, 2, 2, "16|8 SOURCE", error)) return false;
  if (row.args[0] != "16" && row.args[0] != "8") {
    *error = "depth '" + row.args[0] + "' is not 16 or 8";
    return false;
  }
  const bool eightBit = row.args[0] == "8";
  u8 rgb[768];
  if (!LoadSamplePalette(context, row.args[1], rgb, error)) return false;
  std::string nearest;
  if (eightBit) {
    SampleRow sourceRow = row;
    sourceRow.args = {row.args[1]};
    if (!MakeRgbToIndex(context, sourceRow, &nearest, error)) return false;
  }
  bytes->assign(4, '\0');
  for (int picture = 0; picture < kSampleFlatPictures; ++picture) {
    u8 mean[3] = {128, 128, 128};
    if (picture < kSampleGroundPictures) SampleTextureMean(rgb, picture, mean);
    for (int shade = 0; shade < 32; ++shade) {
      const u16 colour = SampleFlatColour(mean, shade);
      if (eightBit) {
        bytes->push_back(nearest[colour]);
      } else {
        bytes->push_back(static_cast<char>(colour & 0xFF));
        bytes->push_back(static_cast<char>(colour >> 8));
      }
    }
  }
  return true;
}
