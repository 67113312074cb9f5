// The car picture banks of the sample set: for every code of the car type
// table and view rotation the "cr" bank the game loads, walked from the
// game's own table so that no row can lack its banks.
#include <set>
#include <string>

#include "engine/image_encode.h"
#include "sim/rolling_stock.h"
#include "sim/train_smoke.h"
#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_terrain.h"

namespace {

constexpr int kMapPaletteSet = 1;  // "PALT0001.PAL": map pictures
constexpr int kDirections = 8;     // entry d: direction d (entry 3 also the pop-up picture)
constexpr int kWheelFrames = 2;
constexpr int kWidth = 13, kHeight = 7;

// The car seen in one direction at one wheel frame: a box in its class's
// colour, lighter toward the front, with the row number on it and the wheel
// marks under it moving with the frame.
bool CarFrame(int row, const CarType& type, int direction, int frame, ImageFrameSource* out) {
  std::vector<u8> pixels(static_cast<size_t>(kWidth * kHeight), 0);
  const u8 body = CubeIndex(type.carClass == CAR_CARGO ? 1 : 4, 1 + direction % 4, type.carClass == CAR_TENDER ? 4 : 1);
  for (int y = 0; y < kHeight - 1; ++y)
    for (int x = 0; x < kWidth; ++x) pixels[static_cast<size_t>(y * kWidth + x)] = body;
  for (int x = frame; x < kWidth; x += kWheelFrames + 1) pixels[static_cast<size_t>((kHeight - 1) * kWidth + x)] = CubeIndex(0, 0, 0);
  DrawSampleText(pixels, kWidth, 1, 0, 1, std::to_string(row), CubeIndex(5, 5, 5));
  std::vector<CodedPixel> coded(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i)
    coded[i] = pixels[i] ? CodedPixel{CODED_INDEX, pixels[i]} : CodedPixel{CODED_CLEAR, 0};
  return MakeCodedFrame(coded.data(), kWidth, kHeight, -(kWidth / 2), -kHeight, 0, out);  // standing on its anchor
}

}  // namespace

// carbanks: every "cr" bank AcquireCarTypeImages asks for, from the car type table.
bool MakeCarBanks(SampleContext&, const SampleRow& row, std::vector<SampleItem>* items, std::string* error) {
  if (!CheckSampleArgCount(row, 0, 0, "", error)) return false;
  std::set<std::string> made;
  for (int t = 0; t < kCarTypeCount; ++t) {
    for (int r = 0; r < 4; ++r) {
      char name[32];
      FormatCarBankName(name, sizeof name, r, t);
      if (!made.insert(name).second) continue;  // rows sharing a code share its banks
      std::vector<ImageEntrySource> entries;
      for (int d = 0; d < kDirections; ++d) {
        ImageEntrySource entry;
        entry.flags = LAYER_BASE;
        entry.paletteNumber = kMapPaletteSet;
        ImageSequenceSource sequence;
        for (int f = 0; f < kWheelFrames; ++f) {
          ImageFrameSource frame;
          if (!CarFrame(t, kCarTypesSource[t], d, f, &frame)) {
            *error = std::string(name) + ": the frame cannot be coded";
            return false;
          }
          sequence.ticks.push_back(static_cast<u8>(f));
          sequence.frames.push_back(frame);
        }
        entry.sequences.push_back(sequence);
        entries.push_back(entry);
      }
      std::vector<u8> encoded;
      if (!EncodeImageBank(entries, &encoded, error)) return false;
      items->push_back({name, std::string(encoded.begin(), encoded.end())});
    }
  }
  return true;
}
