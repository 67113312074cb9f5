// Palette sets ("PALT%04d.PAL"): the colour tables through which 8-bit
// pictures are drawn, made from a palette source. Table k serves slot k;
// slots 0..31 scale the palette in even steps, 16 being the palette itself,
// and 32..34 are tinted variants for building pictures. The two orders:
//   controls  slots 0..31 from dark to bright: 20 is the lit (hover) look,
//             11 the dimmed (disabled) one (controls and glyphs)
//   map       slots 0..31 from bright to dark, as the map display reads shade
//             s from slot s with shade 0 the brightest (map pictures)
#include <array>
#include <cmath>

#include "engine/image_encode.h"
#include "tools/fvntool/sample.h"

namespace {

constexpr int kSlots = 35;

// An 8-bit component as a 5-bit one, rounded.
u16 To5(double v) {
  long c = std::lround(v * 31.0 / 255.0);
  return static_cast<u16>(c < 0 ? 0 : (c > 31 ? 31 : c));
}

u16 Pack555(double r, double g, double b) { return static_cast<u16>((To5(r) << 10) | (To5(g) << 5) | To5(b)); }

std::array<u16, 256> Table(const u8* rgb, double scale, const double tint[3]) {
  std::array<u16, 256> table{};
  for (int i = 0; i < 256; ++i) {
    double c[3];
    for (int k = 0; k < 3; ++k) c[k] = std::min(255.0, rgb[3 * i + k] * scale * tint[k]);
    table[static_cast<size_t>(i)] = Pack555(c[0], c[1], c[2]);
  }
  return table;
}

}  // namespace

// paletteset SOURCE [controls|map]: 35 tables from the palette source, slot
// k -> table k, in the order named (controls when none is).
bool MakePaletteSet(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  if (!CheckSampleArgCount(row, 1, 2, "SOURCE [controls|map]", error)) return false;
  bool brightFirst = false;
  if (row.args.size() == 2) {
    if (row.args[1] != "controls" && row.args[1] != "map") {
      *error = "unknown palette set order '" + row.args[1] + "' (controls or map)";
      return false;
    }
    brightFirst = row.args[1] == "map";
  }
  u8 rgb[768];
  if (!LoadSamplePalette(context, row.args[0], rgb, error)) return false;
  std::vector<std::array<u16, 256>> tables;
  i8 slotMap[kSlots];
  const double plain[3] = {1, 1, 1};
  for (int k = 0; k < 32; ++k) {
    // Step k of the ramp from dark (0) to bright (31); 16 is the palette itself
    // in both orders.
    int step = brightFirst ? 32 - k : k;
    tables.push_back(Table(rgb, (step + 1) / 17.0, plain));
  }
  const double tints[3][3] = {{1.1, 0.9, 0.8}, {0.85, 0.95, 1.1}, {0.95, 1.1, 0.85}};
  for (const auto& tint : tints) tables.push_back(Table(rgb, 1.0, tint));
  for (int k = 0; k < kSlots; ++k) slotMap[k] = static_cast<i8>(k);
  std::vector<u8> encoded = EncodePaletteSet(tables, slotMap);
  bytes->assign(encoded.begin(), encoded.end());
  return true;
}
