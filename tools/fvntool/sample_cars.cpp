// The car picture banks of the sample set: for every code of the car type
// table and view rotation the "cr" bank the game loads, walked from the
// game's own table so that no row can lack its banks.
//
// Entry d of a bank shows the car running in direction (d + 7) mod 8 of the
// view (the map draws entry (heading + 9 - 2 x rotation) mod 8), so the four
// rotations' banks of a code hold the same pictures: they are drawn once.
// Each entry animates the wheels (frames of the rolling stock scene) over
// the shadow the car casts on the track.
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/image_encode.h"
#include "sim/rolling_stock.h"
#include "sim/train_smoke.h"
#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_art.h"
#include "tools/fvntool/sample_rolling_stock.h"

namespace {

constexpr int kMapPaletteSet = 1;  // "PALT0001.PAL": map pictures
constexpr int kDirections = 8;
constexpr int kDrawnLevels = 3;  // zooms 7, 6 and 5; the coarser ones shrink zoom 5's pictures

// The map moves a car's picture down by a few pixels for some directions
// (more for the sides seen across the screen); the pictures stand that much
// higher, so that the wheels meet the rails.
int MapDrop(int direction) {
  const int side = direction % 4;
  return side == 2 ? 3 : (side == 1 || side == 3 ? 4 : 0);
}

// The turn of a car running in view direction h (0 north, clockwise).
float HeadingTurn(int heading) {
  static const float kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  return std::atan2(kDirY[heading & 7], kDirX[heading & 7]);
}

ImageEntrySource CarEntry(int carType, int direction, const ArtPalette& palette) {
  const ArtPlace place{0, 0, HeadingTurn(direction + 7)};
  ArtSprite sprite;
  // The map draws a car with load frames from entries 0..3 only, whichever
  // way it runs: its entries 4..7 (the same car turned round) are kept
  // still and at full scale.
  const bool shown = direction < 4 || !kCarTypesSource[carType].loadFrames;
  sprite.levels = shown ? kDrawnLevels : 1;
  const int frames = shown ? RollingStockFrameCount(carType) : 1;
  const ArtScene first = RollingStockScene(carType, 0).Placed(place);
  sprite.frames.push_back(first.Picture(0));
  for (int f = 1; f < frames; ++f)
    sprite.frames.push_back(RollingStockScene(carType, f).Placed(place).PictureOver(first, sprite.frames[0], 0));
  sprite.shadow = first.Shadow(0);
  for (int f = 0; f < frames; ++f) sprite.ticks.push_back(static_cast<u8>(f));
  sprite.shadow.anchorY += MapDrop(direction);
  for (ArtPicture& p : sprite.frames) p.anchorY += MapDrop(direction);
  return ArtSpriteEntry(std::move(sprite), palette, kMapPaletteSet);
}

}  // namespace

// carbanks PALETTE: every "cr" bank AcquireCarTypeImages asks for, from the car type table.
bool MakeCarBanks(SampleContext& context, const SampleRow& row, std::vector<SampleItem>* items, SampleWork* work,
                  std::string* error) {
  if (!CheckSampleArgCount(row, 1, 1, "PALETTE", error)) return false;
  const ArtPalette* palette;
  if (!LoadArtPalette(context, row.args[0], &palette, error)) return false;
  // The first row of each code draws it; rows sharing a code share its banks.
  auto drawn = std::make_shared<std::vector<int>>();
  auto bankOfItem = std::make_shared<std::vector<size_t>>();  // per item, its code's place in `drawn`
  std::map<std::string, size_t> codes;
  for (int t = 0; t < kCarTypeCount; ++t)
    if (codes.emplace(kCarTypesSource[t].code, drawn->size()).second) drawn->push_back(t);
  std::set<std::string> made;
  for (int t = 0; t < kCarTypeCount; ++t)
    for (int r = 0; r < 4; ++r) {
      char name[32];
      FormatCarBankName(name, sizeof name, r, t);
      if (!made.insert(name).second) continue;
      items->push_back({name, ""});
      bankOfItem->push_back(codes[kCarTypesSource[t].code]);
    }
  *work = [palette, drawn, bankOfItem](const std::atomic<bool>& stop, std::vector<SampleItem>* items, std::string* error) {
    std::vector<ImageEntrySource> entries(drawn->size() * kDirections);
    ArtParallel(static_cast<int>(entries.size()), [&](int job) {
      if (!stop) entries[static_cast<size_t>(job)] = CarEntry((*drawn)[static_cast<size_t>(job / kDirections)], job % kDirections, *palette);
    });
    if (stop) return *error = "stopped", false;
    std::vector<std::string> banks(drawn->size()), errors(drawn->size());
    ArtParallel(static_cast<int>(drawn->size()), [&](int job) {
      const size_t n = static_cast<size_t>(job);
      const std::vector<ImageEntrySource> bank(std::make_move_iterator(entries.begin() + static_cast<long>(n * kDirections)),
                                               std::make_move_iterator(entries.begin() + static_cast<long>((n + 1) * kDirections)));
      ArtEncodeBank(bank, &banks[n], &errors[n]);
    });
    for (const std::string& e : errors)
      if (!e.empty()) return *error = e, false;
    for (size_t i = 0; i < items->size(); ++i) (*items)[i].bytes = banks[(*bankOfItem)[i]];
    return true;
  };
  return true;
}
