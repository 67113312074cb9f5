// Palette sets: the fuzzer's bytes after the first are the item
// "PALT0000.PAL" of a data pack; the first byte chooses two display modes
// (5-6-5, 5-5-5, another 16-bit layout, or 256 colours) and whether colour 0
// is cleared. An item long enough for its table count is acquired through
// the resource cache (CreatePaletteSet) in the first mode and read slot by
// slot; the display then changes to the second mode, and at 256 colours to
// another palette, the way the game reconverts its cached sets, and every
// slot is read again. A shorter item is a fatal refusal (text 2935), which
// the harness turns into a return.
// Properties: the set loads exactly when the item holds its header and the
// tables its count names; every slot mapped to an existing table gives 256
// colours of the file converted into the mode in force (colour 0 cleared
// after every reload once asked), every other slot null; the reader's place
// in another item survives the loads.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/image_encode.h"
#include "engine/palette.h"
#include "engine/palette_set.h"
#include "engine/video.h"
#include "support/fuzz_support.h"

namespace {

const char kSetName[] = "PALT0000.PAL";
const char kOtherName[] = "other.dat";
const int kOtherSize = 64;
const u32 kTableBytes = 2 * PALETTE_TABLE_COLOURS;

enum Mode { MODE_565, MODE_555, MODE_OTHER16, MODE_INDEXED };

// Two colour-to-index tables, for two palettes of the 256-colour display.
u8 gIndexTables[2][32768];
u8 gPaletteColours[768];

u16 Le16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }

void SetMode(Mode mode, int palette) {
  if (mode == MODE_INDEXED) {
    gEightBitMode = 1;
    gPixelFormat = PIXFMT_INDEXED;
    gPalette = gPaletteColours;
    gRgbToIndex = gIndexTables[palette & 1];
    gLoadedPalette = palette;
    ReconvertPaletteSets();
    return;
  }
  gEightBitMode = 0;
  gLoadedPalette = -1;
  switch (mode) {
    case MODE_565: SetPixelFormat(0xF800, 0x07E0, 0x001F); break;
    case MODE_555: SetPixelFormat(0x7C00, 0x03E0, 0x001F); break;
    default: SetPixelFormat(0xF000, 0x0F00, 0x00F0); break;  // 4-4-4 in the high bits
  }
}

// The screen pixel a stored colour becomes in the mode in force.
u16 Expected(u16 c) {
  int r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
  switch (gPixelFormat) {
    case PIXFMT_555: return c;
    case PIXFMT_565: return static_cast<u16>(((c >> 5) << 6) | (c & 0x1F));
    case PIXFMT_INDEXED: return gRgbToIndex[r * 1024 + g * 32 + b];
    default: return RgbToPixel(r, g, b);
  }
}

void CheckSlots(PaletteSet* set, const u8* item, u32 count, bool colourZero) {
  for (i32 slot : {-1, static_cast<i32>(PALETTE_SET_SLOTS), 1000, INT32_MIN}) FUZZ_CHECK(set->GetTable(slot) == nullptr);
  int pixelBytes = gEightBitMode ? 1 : 2;
  for (i32 slot = 0; slot < PALETTE_SET_SLOTS; ++slot) {
    i8 index = static_cast<i8>(item[4 + slot]);
    void* table = set->GetTable(slot);
    if (index < 0 || static_cast<u32>(index) >= count) {
      FUZZ_CHECK(table == nullptr);
      continue;
    }
    // A lookup that finds a table has converted the set for the mode in force.
    FUZZ_CHECK(table != nullptr && set->GetTablePixelBytes() == pixelBytes && set->tableCount == static_cast<i32>(count));
    const u8* stored = item + PALETTE_SET_HEADER_BYTES + static_cast<size_t>(index) * kTableBytes;
    for (int i = 0; i < PALETTE_TABLE_COLOURS; ++i) {
      u16 want = i == 0 && colourZero ? 0 : Expected(Le16(stored + 2 * i));
      u16 got = pixelBytes == 1 ? static_cast<const u8*>(table)[i] : static_cast<const u16*>(table)[i];
      FUZZ_CHECK(got == (pixelBytes == 1 ? static_cast<u8>(want) : want));
    }
  }
}

// Reads the rest of the other item from where its reader stopped.
void CheckOtherReaderKept(int readSoFar) {
  u8 rest[kOtherSize];
  ReadPack(rest, kOtherSize - readSoFar);
  for (int i = 0; i < kOtherSize - readSoFar; ++i) FUZZ_CHECK(rest[i] == static_cast<u8>(readSoFar + i));
}

void Exercise(const u8* item, u32 size, u8 options) {
  Mode first = static_cast<Mode>(options & 3), second = static_cast<Mode>((options >> 2) & 3);
  bool colourZero = options & 16;
  u32 count = size >= 4 ? item[0] | (item[1] << 8) | (item[2] << 16) | (static_cast<u32>(item[3]) << 24) : 0;
  bool valid = size >= PALETTE_SET_HEADER_BYTES && count <= (size - PALETTE_SET_HEADER_BYTES) / kTableBytes;
  SetMode(first, 0);
  SeekPackItem(kOtherName);
  u8 head[3];
  ReadPack(head, 3);
  if (!valid) {
    // Refused where the game meets it: loading the set.
    PaletteSet probe;
    FUZZ_CHECK(!RunUntilFatalExit([&] { probe.Load(PackItemHash(kSetName)); }));
    probe.FreeTables();
    return;
  }
  PaletteSet* set = AcquirePaletteSet(kSetName);
  CheckOtherReaderKept(3);
  if (colourZero) set->ClearColourZeroOnce();
  CheckSlots(set, item, count, colourZero);
  // A change of mode, then at 256 colours a change of palette.
  SeekPackItem(kOtherName);
  ReadPack(head, 1);
  SetMode(second, 0);
  CheckSlots(set, item, count, colourZero);
  if (second == MODE_INDEXED) {
    SetMode(second, 1);
    CheckSlots(set, item, count, colourZero);
  }
  FUZZ_CHECK(set == AcquirePaletteSet(kSetName) && GetResourceUseCount(set) == 2);
  ReleaseResource(set);
  ReleaseResource(set);
  FUZZ_CHECK(GetResourceUseCount(set) == 0);
}

// Small sets in every pair of modes: three tables, slots on each, on none and past the count.
void WriteSeeds(const std::string& dir) {
  std::vector<std::array<u16, 256>> tables(3);
  for (int t = 0; t < 3; ++t) {
    for (int i = 0; i < 256; ++i) tables[t][i] = static_cast<u16>(i * 131 + t * 4099);
  }
  i8 slots[PALETTE_SET_SLOTS];
  for (int s = 0; s < PALETTE_SET_SLOTS; ++s) slots[s] = static_cast<i8>(s % 5 - 1);
  std::vector<u8> set = EncodePaletteSet(tables, slots);
  for (int options : {0x00, 0x0D, 0x13, 0x1E, 0x07, 0x1B}) {
    std::vector<u8> seed = {static_cast<u8>(options)};
    seed.insert(seed.end(), set.begin(), set.end());
    FuzzWriteSeed(dir, "encoder_set_" + std::to_string(options), seed.data(), seed.size());
  }
}
FUZZ_SEED_WRITER(WriteSeeds);

void FillIndexTables() {
  for (int c = 0; c < 32768; ++c) {
    gIndexTables[0][c] = static_cast<u8>(c * 7 + (c >> 8));
    gIndexTables[1][c] = static_cast<u8>(c * 13 + 1);
  }
  for (int i = 0; i < 768; ++i) gPaletteColours[i] = static_cast<u8>(i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = (FillIndexTables(), true);
  (void)once;
  if (size < 1) return 0;
  u8 options = data[0];
  const u8* item = data + 1;
  u32 itemSize = static_cast<u32>(size - 1);
  u8 other[kOtherSize];
  for (int i = 0; i < kOtherSize; ++i) other[i] = static_cast<u8>(i);
  DataPackItem items[] = {{PackNameHash(kSetName), item, itemSize}, {PackNameHash(kOtherName), other, kOtherSize}};
  std::string path = FuzzPrefsDir() + "/data/fuzzed.pk2";
  FUZZ_CHECK(WriteDataPackFile(path.c_str(), items, 2) == 1);
  OpenDataPacks();
  FUZZ_CHECK(GetOpenPackCount() == 1);
  // The checks read the item as it lies in the pack: pad the header for short items.
  std::vector<u8> padded(item, item + itemSize);
  if (padded.size() < PALETTE_SET_HEADER_BYTES) padded.resize(PALETTE_SET_HEADER_BYTES, 0xFF);
  Exercise(padded.data(), itemSize, options);
  CloseDataPacks();
  gEightBitMode = 0;
  gPixelFormat = PIXFMT_INDEXED;
  gPalette = nullptr;
  gRgbToIndex = nullptr;
  gLoadedPalette = -1;
  return 0;
}
