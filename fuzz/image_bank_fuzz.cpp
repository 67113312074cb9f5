// Image banks: the fuzzer's bytes as an ".imb" item. ParseImageBank reads
// them in memory; then, as the game loads banks, they go into a data pack
// beside a palette set for every palette number the images name, and
// AcquireImageBank builds the bank through the pack and the resource cache,
// acquiring the palette sets of its 8-bit images. A malformed bank is a
// fatal refusal (text 2935), which the harness turns into a return.
// Properties: both ways agree on whether the bank is valid and on what it
// holds; every sequence a present layer uses exists; every frame lies inside
// the item with the size its kind asks; every tick shows a frame of its
// sequence; an image's bounds are the union of the frames of the sequence
// they measure (their size saturating at INT32_MAX);
// an 8-bit image holds its palette set, and releasing the bank releases it.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "engine/image_encode.h"
#include "engine/palette_set.h"
#include "engine/surface.h"
#include "support/fuzz_support.h"

namespace {

const char kBankName[] = "fuzzed.imb";
// Banks naming more palette sets than this are only parsed: a pack of that
// many sets per input would slow the run down for nothing new.
const size_t kMaxPaletteSets = 16;
// Images walked in full: lookups are the same for every image.
const int kMaxImagesWalked = 256;

bool Inside(const void* p, u64 size, const std::vector<u8>& bytes) {
  const u8* b = static_cast<const u8*>(p);
  return b >= bytes.data() && size <= bytes.size() && b - bytes.data() <= static_cast<i64>(bytes.size() - size);
}

void CheckFrame(const Surface& f, const ImageBank& bank) {
  FUZZ_CHECK(f.width >= 0 && f.height >= 0 && f.width <= 65535 && f.height <= 65535);
  if (f.kind == SURF_RAW) {
    FUZZ_CHECK(f.dataSize == static_cast<u64>(f.width) * static_cast<u64>(f.height) * SurfacePixelBytes(&f));
  }
  FUZZ_CHECK(Inside(f.pixels, f.dataSize, bank.bytes));
}

// The box of the frames: their union, its size at most INT32_MAX.
ImageBox UnionOf(const ImageSequence& seq) {
  i64 left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  for (int f = 0; f < seq.frameCount; ++f) {
    const Surface& s = seq.frames[f];
    left = std::min<i64>(left, s.xOffset);
    top = std::min<i64>(top, s.yOffset);
    right = std::max<i64>(right, static_cast<i64>(s.xOffset) + s.width);
    bottom = std::max<i64>(bottom, static_cast<i64>(s.yOffset) + s.height);
  }
  return {static_cast<i32>(left), static_cast<i32>(top), static_cast<i32>(std::min<i64>(right - left, INT32_MAX)),
          static_cast<i32>(std::min<i64>(bottom - top, INT32_MAX))};
}

void CheckImage(ImageBank* bank, ImageEntry* entry) {
  FUZZ_CHECK(entry->sequenceCount >= 0);
  for (int s = 0; s < entry->sequenceCount; ++s) {
    const ImageSequence& seq = entry->sequences[s];
    FUZZ_CHECK(seq.tickCount >= 0 && (seq.tickCount > 1) == (seq.ticks != nullptr));
    FUZZ_CHECK((seq.frameCount > 0) == (seq.frames != nullptr));
    if (seq.ticks) FUZZ_CHECK(Inside(seq.ticks, static_cast<u64>(seq.tickCount), bank->bytes));
    for (int f = 0; f < seq.frameCount; ++f) CheckFrame(seq.frames[f], *bank);
  }
  for (int z = 0; z < IMAGE_ZOOM_LEVELS; ++z) {
    for (int l = 0; l < IMAGE_LAYERS; ++l) {
      ImageSequence* seq = GetImageSequence(entry, z, l);
      if (entry->flags & (1 << l)) FUZZ_CHECK(seq != nullptr);
      if (!seq) continue;
      FUZZ_CHECK(seq >= entry->sequences && seq < entry->sequences + entry->sequenceCount);
      // A tick past the table's length and a few turns of it.
      for (i32 tick : {0, 1, 2, 3, 7, 255, 256, 1000003, INT32_MAX}) {
        Surface* frame = GetImageFrame(entry, z, l, tick);
        FUZZ_CHECK(frame == GetSequenceFrame(seq, tick));
        FUZZ_CHECK((frame != nullptr) == (seq->frameCount > 0));
        if (frame) FUZZ_CHECK(frame >= seq->frames && frame < seq->frames + seq->frameCount);
      }
    }
    ImageBox box = {1, 2, 3, 4};
    GetImageBounds(&box, entry, z);
    FUZZ_CHECK(GetImageRight(entry, z) == std::min<i64>(static_cast<i64>(box.x) + box.width, INT32_MAX));
    FUZZ_CHECK(GetImageBottom(entry, z) == std::min<i64>(static_cast<i64>(box.y) + box.height, INT32_MAX));
    int layers = entry->flags & (LAYER_BASE | LAYER_TOP);
    ImageSequence* measured = layers ? GetImageSequence(entry, z, (layers & LAYER_BASE) ? 0 : 1) : nullptr;
    if (!measured || measured->frameCount == 0) {
      FUZZ_CHECK(box.x == 0 && box.y == 0 && box.width == 0 && box.height == 0);
      continue;
    }
    ImageBox want = UnionOf(*measured);
    FUZZ_CHECK(box.x == want.x && box.y == want.y && box.width == want.width && box.height == want.height);
  }
}

void CheckBank(ImageBank* bank, size_t size) {
  FUZZ_CHECK(bank->entryCount <= (size - IMAGE_BANK_HEADER_SIZE) / IMAGE_ENTRY_FILE_SIZE);
  FUZZ_CHECK(bank->GetEntry(-1) == nullptr && bank->GetEntry(bank->entryCount) == nullptr);
  for (int e = 0; e < bank->entryCount && e < kMaxImagesWalked; ++e) {
    FUZZ_CHECK(bank->GetEntry(e) == &bank->entries[e]);
    CheckImage(bank, bank->GetEntry(e));
  }
}

bool SameFrame(const Surface& a, const Surface& b) {
  return a.flags == b.flags && a.zoom == b.zoom && a.kind == b.kind && a.xOffset == b.xOffset &&
         a.yOffset == b.yOffset && a.width == b.width && a.height == b.height && a.dataSize == b.dataSize &&
         memcmp(a.pixels, b.pixels, a.dataSize) == 0;
}

void CheckSameBank(const ImageBank& a, const ImageBank& b) {
  FUZZ_CHECK(a.entryCount == b.entryCount && a.sequenceStore.size() == b.sequenceStore.size() &&
             a.frameStore.size() == b.frameStore.size());
  for (int e = 0; e < a.entryCount; ++e) {
    const ImageEntry& x = a.entries[e];
    const ImageEntry& y = b.entries[e];
    FUZZ_CHECK(x.flags == y.flags && x.paletteNumber == y.paletteNumber && x.sequenceCount == y.sequenceCount);
    FUZZ_CHECK(memcmp(x.sequenceIndex, y.sequenceIndex, sizeof x.sequenceIndex) == 0);
  }
  for (size_t f = 0; f < a.frameStore.size(); ++f) FUZZ_CHECK(SameFrame(a.frameStore[f], b.frameStore[f]));
}

// Whether the image draws through a palette set: the loader's rule is that
// its first frame at zoom 0 (layer 0, or layer 1 for a top-only image) holds 8-bit indices.
bool WantsPaletteSet(ImageEntry* entry) {
  int layer = (entry->flags & LAYER_BASE) || !(entry->flags & LAYER_TOP) ? 0 : 1;
  Surface* frame = GetImageFrame(entry, 0, layer, 0);
  return frame && (frame->flags & SURF_8BIT);
}

std::string PaletteSetName(i32 number) {
  char name[32];
  snprintf(name, sizeof name, "PALT%04d.PAL", number);
  return name;
}

// A palette set of two tables, slot 16 on the first.
const std::vector<u8>& PaletteSetBytes() {
  static std::vector<u8> bytes;
  if (bytes.empty()) {
    std::vector<std::array<u16, 256>> tables(2);
    for (int i = 0; i < 256; ++i) tables[0][i] = static_cast<u16>(i * 129), tables[1][i] = static_cast<u16>(~i);
    i8 slots[PALETTE_SET_SLOTS];
    for (int s = 0; s < PALETTE_SET_SLOTS; ++s) slots[s] = static_cast<i8>(s % 3 - 1);
    slots[16] = 0;
    bytes = EncodePaletteSet(tables, slots);
  }
  return bytes;
}

// Through a pack and the cache; `parsed` is what ParseImageBank made of the bytes.
void LoadThroughPack(const uint8_t* data, size_t size, ImageBank* parsed) {
  std::set<i32> palettes;
  if (parsed) {
    for (int e = 0; e < parsed->entryCount; ++e) palettes.insert(parsed->entries[e].paletteNumber);
  }
  if (palettes.size() > kMaxPaletteSets) return;
  std::vector<std::string> names;
  for (i32 n : palettes) names.push_back(PaletteSetName(n));
  std::vector<DataPackItem> items = {{PackNameHash(kBankName), data, static_cast<u32>(size)}};
  for (const std::string& name : names) {
    const std::vector<u8>& set = PaletteSetBytes();
    items.push_back({PackNameHash(name.c_str()), set.data(), static_cast<u32>(set.size())});
  }
  std::string path = FuzzPrefsDir() + "/data/fuzzed.pk2";
  FUZZ_CHECK(WriteDataPackFile(path.c_str(), items.data(), static_cast<int>(items.size())) == 1);
  OpenDataPacks();
  FUZZ_CHECK(GetOpenPackCount() == 1);
  ImageBank* bank = nullptr;
  bool returned = RunUntilFatalExit([&] { bank = AcquireImageBank(kBankName); });
  FUZZ_CHECK(returned == (parsed != nullptr) && (bank != nullptr) == returned);
  if (bank) {
    CheckSameBank(*bank, *parsed);
    std::vector<PaletteSet*> sets;
    for (int e = 0; e < bank->entryCount; ++e) {
      ImageEntry* entry = &bank->entries[e];
      FUZZ_CHECK((entry->paletteSet != nullptr) == WantsPaletteSet(entry));
      if (!entry->paletteSet) continue;
      FUZZ_CHECK(entry->paletteSet == AcquirePaletteSet(PaletteSetName(entry->paletteNumber).c_str()));
      sets.push_back(entry->paletteSet);
      ReleaseResource(entry->paletteSet);
    }
    FUZZ_CHECK(AcquireImageBank(kBankName) == bank && GetResourceUseCount(bank) == 2);
    ReleaseResource(bank);
    ReleaseResource(bank);
    FUZZ_CHECK(GetResourceUseCount(bank) == 0);
    for (PaletteSet* set : sets) FUZZ_CHECK(GetResourceUseCount(set) == 0);
  }
  CloseDataPacks();
}

// Banks the encoder can make and the data tool cannot: 16-bit raw frames,
// an image with only its top layer, palette numbers beyond the first.
void WriteSeeds(const std::string& dir) {
  std::vector<ImageEntrySource> entries(3);
  u8 indices[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  ImageFrameSource wide = MakeRawFrame(indices, 3, 2, -1, -2, false);
  wide.flags = 0;  // 16-bit pixels: two bytes each
  wide.data.insert(wide.data.end(), indices, indices + 6);
  entries[0].flags = LAYER_BASE;
  entries[0].paletteNumber = 3;
  entries[0].sequences.push_back({{}, {wide}});
  entries[1].flags = LAYER_TOP;
  entries[1].paletteNumber = 12;
  entries[1].sequences.push_back({{0, 1, 1, 0}, {MakeRawFrame(indices, 4, 3, 0, 0, true), MakeRawFrame(indices, 2, 2, 5, -7, false, 1)}});
  for (auto& zoom : entries[1].sequenceIndex) zoom[0] = -1;
  entries[2].flags = LAYER_BASE | LAYER_TOP;
  entries[2].paletteNumber = 0;
  CodedPixel px[6] = {{CODED_INDEX, 9}, {CODED_SHADE, 2}, {CODED_ALPHA, 40}, {CODED_CLEAR, 0}, {CODED_ALPHA, 0}, {CODED_INDEX, 0}};
  ImageFrameSource coded;
  FUZZ_CHECK(MakeCodedFrame(px, 3, 2, 2, -4, 0, &coded));
  entries[2].sequences.push_back({{}, {coded}});
  entries[2].sequences.push_back({{}, {MakeRawFrame(indices, 2, 6, -3, 0, false, 2)}});
  for (auto& zoom : entries[2].sequenceIndex) zoom[1] = 1;
  std::vector<u8> bytes;
  std::string error;
  FUZZ_CHECK(EncodeImageBank(entries, &bytes, &error));
  FuzzWriteSeed(dir, "encoder_bank.imb", bytes.data(), bytes.size());
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char fault[256] = "";
  ImageBank* parsed = ParseImageBank(data, size, fault, sizeof fault);
  FUZZ_CHECK((parsed != nullptr) == (fault[0] == 0));
  if (parsed) CheckBank(parsed, size);
  LoadThroughPack(data, size, parsed);
  DestroyImageBank(parsed);
  return 0;
}
