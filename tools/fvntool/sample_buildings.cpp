// The building picture banks of the sample set: one "bl" bank per building
// type code, view rotation and (for stations) style, named as the game names
// them, made by walking the game's own type table.
#include <set>

#include "engine/image_encode.h"
#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_terrain.h"
#include "world/projection.h"
#include "world/world_tables.h"

namespace {

constexpr int kMapPaletteSet = 1;  // "PALT0001.PAL": map pictures
constexpr int kCellPixels = 16;
constexpr u16 kShownCells = FOOT_BUILDING | FOOT_PIER | FOOT_FIELD | FOOT_FIELD_BORDER;

// The kind's colour from the middle of the colour cube; darker for later entries.
u8 KindColour(int kind, int entry) {
  return CubeIndex(2 + kind % 6 - (entry > 0 ? 1 : 0), 2 + (kind / 6) % 6, 1 + kind % 3);
}

// The footprint seen from rotation r, a cell a square, with the code on it.
ImageFrameSource FootprintFrame(const BuildingType& t, int rotation, int entry) {
  const int w = t.width ? t.width : 1, d = t.depth ? t.depth : 1;
  const int cols = rotation % 2 ? d : w, rows = rotation % 2 ? w : d;
  const int width = cols * kCellPixels < 24 ? 24 : cols * kCellPixels, height = rows * kCellPixels;
  std::vector<u8> pixels(static_cast<size_t>(width * height), 0);
  for (int dy = 0; dy < d; ++dy)
    for (int dx = 0; dx < w; ++dx) {
      if (!(FootprintCell(t.footprint, dx, dy) & kShownCells)) continue;
      // Column and row west to east, north to south, turned a quarter per rotation.
      int x = w - 1 - dx, y = d - 1 - dy;
      for (int r = 0; r < rotation; ++r) {
        const int turned = (r % 2 ? w : d) - 1 - y;
        y = x;
        x = turned;
      }
      for (int py = 0; py < kCellPixels; ++py)
        for (int px = 0; px < kCellPixels; ++px)
          pixels[static_cast<size_t>((y * kCellPixels + py) * width + x * kCellPixels + px)] = KindColour(t.kind, entry);
    }
  const std::string code(t.code, 5);
  DrawSampleText(pixels, width, (width - 20) / 2, (height - 5) / 2, 1, code, CubeIndex(1, 1, 1));
  return MakeRawFrame(pixels.data(), width, height, -(width / 2), -height, true);  // standing on its anchor
}

// Entries of a type's bank: four for large stations, two for ports, else one.
int EntryCount(const BuildingType& t) {
  if (t.kind == 0 && t.stationSizeClass == 2) return 4;
  return t.portOrientation ? 2 : 1;
}

}  // namespace

// buildingbanks: every "bl" bank LoadBuildingImages and ReloadRotationImages ask for.
bool MakeBuildingBanks(SampleContext&, const SampleRow& row, std::vector<SampleItem>* items, std::string* error) {
  if (!CheckSampleArgCount(row, 0, 0, "", error)) return false;
  DeriveWorldTables();
  std::set<std::string> made;
  for (int type = 0; type < kBuildingTypeCount; ++type) {
    const BuildingType& t = gBuildingTypes[type];
    for (int style = 0; style < (t.kind == 0 ? kBuildingStyleCount : 1); ++style)
      for (int r = 0; r < 4; ++r) {
        char name[32];
        FormatBuildingBankName(name, sizeof name, 'l', r, type, style);
        if (!made.insert(name).second) continue;  // types sharing a code share its banks
        std::vector<ImageEntrySource> entries;
        for (int e = 0; e < EntryCount(t); ++e) {
          ImageEntrySource entry;
          entry.flags = LAYER_BASE | LAYER_TOP;
          entry.paletteNumber = kMapPaletteSet;
          entry.sequences.push_back({{}, {FootprintFrame(t, r, e)}});
          entries.push_back(entry);
        }
        std::vector<u8> encoded;
        if (!EncodeImageBank(entries, &encoded, error)) return false;
        items->push_back({name, std::string(encoded.begin(), encoded.end())});
      }
  }
  return true;
}
