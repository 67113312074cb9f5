/*
 * Turns packed 5-5-5 colour tables into screen-format tables and hands them out by slot. Load does
 * the whole conversion, and the other methods work on its result or decide when to run it again.
 * On a 16-bit display a change reloads a set at once; at 256 colours it only sets reloadFlag, and
 * the next GetTable or ClearColourZero settles it through Refresh. The functions at the end plug
 * this into the shared resource cache.
 */
#include "engine/palette_set.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "byte_order.h"
#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/palette.h"

namespace {

enum { TABLE_FILE_BYTES = PALETTE_TABLE_COLOURS * 2 };

}  // namespace

void PaletteSet::Load(u32 itemKey) {
  // Loads may happen in the middle of another reader's item (a bank acquiring
  // its set, a lazy reload from a lookup), so the cursor is always kept.
  PushPackPosition();
  // The old tables go first, so a refused item leaves tableCount at 0 and GetTable returns null
  // for each slot.
  FreeTables();
  key = itemKey;
  SeekPackHash(itemKey);
  u32 size = GetPackItemSize(itemKey);
  eightBitAtLoad = gEightBitMode;
  paletteAtLoad = gLoadedPalette;
  // This must be cleared before ClearColourZero runs at the end, or that call would go through
  // Refresh back into Load without end.
  reloadFlag = 0;
  if (size < PALETTE_SET_HEADER_BYTES) {
    PopPackPosition();
    FatalBadPackItem(itemKey, "shorter than a palette set header");
    return;
  }
  u8 head[PALETTE_SET_HEADER_BYTES];
  ReadPack(head, PALETTE_SET_HEADER_BYTES);
  u32 count = LoadLe32(head);
  // Dividing the size avoids overflow from multiplying an untested count. An item of 1063 bytes
  // has room for (1063 - 39) / 512 = 2 tables.
  if (count > (size - PALETTE_SET_HEADER_BYTES) / TABLE_FILE_BYTES) {
    PopPackPosition();
    FatalBadPackItem(itemKey, "fewer bytes than its table count needs");
    return;
  }
  memcpy(slotMap, head + 4, PALETTE_SET_SLOTS);
  std::vector<u8> colours(static_cast<size_t>(count) * TABLE_FILE_BYTES);
  if (count) ReadPack(colours.data(), static_cast<i32>(colours.size()));
  PopPackPosition();

  tablePixelBytes = gPixelFormat == PIXFMT_INDEXED ? 1 : 2;
  size_t entries = static_cast<size_t>(count) * PALETTE_TABLE_COLOURS;
  tables = count ? malloc(entries * static_cast<size_t>(tablePixelBytes)) : nullptr;
  if (count && !tables) abort();
  for (size_t i = 0; i < entries; ++i) {
    u16 pixel = Rgb555ToPixel(static_cast<u16>(colours[2 * i] | (colours[2 * i + 1] << 8)));
    if (tablePixelBytes == 1) {
      static_cast<u8*>(tables)[i] = static_cast<u8>(pixel);
    } else {
      static_cast<u16*>(tables)[i] = pixel;
    }
  }
  tableCount = static_cast<i32>(count);
  if (colourZeroFlag) ClearColourZero();
}

void PaletteSet::FreeTables() {
  free(tables);
  tables = nullptr;
  tableCount = 0;
}

void* PaletteSet::GetTable(i32 slot) {
  // An unmapped slot returns before the reload check, so asking for it costs no conversion.
  if (slot < 0 || slot >= PALETTE_SET_SLOTS || slotMap[slot] < 0) return nullptr;
  if (reloadFlag) Refresh();
  // The map is read again because Refresh may have loaded it anew. Load does not check its entries
  // against the table count, so that happens here.
  i32 index = slotMap[slot];
  if (index < 0 || index >= tableCount || !tables) return nullptr;
  // Table 2 with 2-byte pixels starts at 2 * 256 * 2 = 1024 bytes. The pointer lasts only until
  // the tables are next loaded or freed, and the entry size should be read after this call, since
  // a refresh can change it.
  return static_cast<u8*>(tables) + static_cast<size_t>(index) * PALETTE_TABLE_COLOURS * tablePixelBytes;
}

void PaletteSet::ClearColourZero() {
  if (reloadFlag) Refresh();
  for (i32 t = 0; t < tableCount && tables; ++t) {
    u8* table = static_cast<u8*>(tables) + static_cast<size_t>(t) * PALETTE_TABLE_COLOURS * tablePixelBytes;
    memset(table, 0, static_cast<size_t>(tablePixelBytes));
  }
}

void PaletteSet::ClearColourZeroOnce() {
  if (colourZeroFlag) return;
  colourZeroFlag = 1;
  ClearColourZero();
}

void PaletteSet::Refresh() {
  // Switching from palette 1 to 2 and back before the next lookup keeps the tables. A set without
  // tables, or any 16-bit case, loads again.
  bool same = tables && eightBitAtLoad && gEightBitMode && gLoadedPalette == paletteAtLoad;
  if (!same) Load(key);
  reloadFlag = 0;
}

PaletteSet* CreatePaletteSet(u32 key) {
  PaletteSet* set = new PaletteSet;
  set->Load(key);
  return set;
}

void DestroyPaletteSet(PaletteSet* set) {
  if (!set) return;
  // PaletteSet has no destructor that frees its tables, so this must come before the delete.
  set->FreeTables();
  delete set;
}

void MarkPaletteSetForReload(PaletteSet* set) {
  if (set) set->reloadFlag = 1;
}

void ReloadPaletteSet(PaletteSet* set) {
  if (set) set->Load(set->key);
}

void ReconvertPaletteSet(PaletteSet* set) {
  if (gEightBitMode) {
    MarkPaletteSetForReload(set);
  } else {
    ReloadPaletteSet(set);
  }
}

namespace {

void* CreatePaletteSetObject(u32 key) { return CreatePaletteSet(key); }
void DestroyPaletteSetObject(void* object) { DestroyPaletteSet(static_cast<PaletteSet*>(object)); }
void ReconvertPaletteSetObject(void* object) { ReconvertPaletteSet(static_cast<PaletteSet*>(object)); }

}  // namespace

PaletteSet* AcquirePaletteSet(const char* name) {
  // The kind is registered on each call, ahead of the acquire, so the cache has the functions it
  // needs to create, destroy and reconvert a set.
  RegisterResourceKind(RESOURCE_PALETTE_SET,
                       ResourceKind{CreatePaletteSetObject, DestroyPaletteSetObject, ReconvertPaletteSetObject});
  return static_cast<PaletteSet*>(AcquireResource(RESOURCE_PALETTE_SET, name));
}
