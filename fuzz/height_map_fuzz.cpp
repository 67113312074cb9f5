// The height-map import: the fuzzer's bytes as a PCX file that the import
// reads (ReadHeightMapPicture, as its prompt does) and applies to a 20 x 20
// map; the same bytes decoded in memory.
// Properties: the file and the memory reader agree on whether the picture is
// used and on what it holds; a used picture has its sides, planes and
// palette within the reader's limits; a refused one gives text 4540 (the
// file exists) and nothing is held; after the import every corner lies in
// -255..510, the whole map is class 6 and nothing is held; a refusal leaves
// the map flat.
#include <cstring>
#include <string>
#include <vector>

#include "engine/pcx.h"
#include "game/game_main.h"
#include "scenario/height_map.h"
#include "support/fuzz_support.h"
#include "world/map_cell.h"
#include "world/world_create.h"
#include "world/world_tables.h"

namespace {

constexpr i32 kSide = 20;

void Prepare() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  DeriveWorldTables();
  ++gIdleSuspendCount;
}

PcxImage Grey(i32 width, i32 height, i32 planes) {
  PcxImage p;
  p.width = width, p.height = height, p.planeCount = planes;
  for (i32 i = 0; i < width * height * planes; ++i) p.planes.push_back(static_cast<u8>(i * 37 % 256 < 128 ? 7 : i));
  if (planes == 1)
    for (i32 i = 0; i < 768; ++i) p.palette.push_back(static_cast<u8>(i / 3));
  return p;
}

// Pictures of each plane count from the game's writer, odd widths with
// even and odd lines among them.
void WriteSeeds(const std::string& dir) {
  const struct {
    i32 width, height, planes, bytesPerLine;
  } shapes[] = {{5, 4, 1, 6}, {21, 20, 3, 21}, {8, 3, 2, 8}, {3, 9, 4, 4}, {64, 2, 1, 64}};
  for (const auto& s : shapes) {
    const std::vector<u8> file = EncodePcxPicture(Grey(s.width, s.height, s.planes), s.bytesPerLine);
    FUZZ_CHECK(!file.empty());
    FuzzWriteSeed(dir, std::to_string(s.width) + "x" + std::to_string(s.height) + "x" + std::to_string(s.planes) + ".pcx",
                  file.data(), file.size());
  }
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Prepare();
  PcxImage decoded;
  const bool used = DecodePcx(data, size, &decoded);
  if (used) {
    FUZZ_CHECK(decoded.width >= 1 && decoded.width <= PCX_READ_MAX_SIDE);
    FUZZ_CHECK(decoded.height >= 1 && decoded.height <= PCX_READ_MAX_SIDE);
    FUZZ_CHECK(decoded.planeCount >= 1 && decoded.planeCount <= PCX_READ_MAX_PLANES);
    FUZZ_CHECK(decoded.planes.size() == static_cast<size_t>(decoded.width) * decoded.height * decoded.planeCount);
    FUZZ_CHECK(decoded.palette.size() == (decoded.planeCount == 1 ? 768u : 0u));
  } else {
    FUZZ_CHECK(decoded.planes.empty() && decoded.palette.empty());
  }

  const std::string path = FuzzWriteFile("picture.pcx", data, size);
  PcxImage read;
  const i32 result = ReadPcxImage(path.c_str(), &read);
  FUZZ_CHECK(result == (used ? PCX_READ_OK : PCX_READ_UNUSABLE));
  FUZZ_CHECK(read.width == decoded.width && read.height == decoded.height && read.planeCount == decoded.planeCount);
  FUZZ_CHECK(read.planes == decoded.planes && read.palette == decoded.palette);

  const i32 refusal = ReadHeightMapPicture(path.c_str());
  FUZZ_CHECK(refusal == (used ? 0 : HEIGHT_MAP_UNUSABLE_TEXT));
  FUZZ_CHECK(IsHeightMapImportHeld() == used);
  SetHeightMapScale("2000");
  FUZZ_CHECK(CreateWorld(kSide, kSide) >= 0);
  ApplyHeightMapImage();
  FUZZ_CHECK(!IsHeightMapImportHeld());
  for (i32 v = 0; v < gVertexWidth * gVertexHeight; ++v) {
    const i32 h = gHeightGrid[v].height;
    FUZZ_CHECK(h >= HEIGHT_MIN && h <= HEIGHT_MAX);
    if (!used) FUZZ_CHECK(h == 0);
  }
  for (i32 y = 0; y < kSide; ++y)
    for (i32 x = 0; x < kSide; ++x) FUZZ_CHECK(GetCellTerrainClass(*GetMapCell(x, y)) == 6);
  DestroyWorld();
  return 0;
}
