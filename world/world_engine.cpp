// World engine start-up and shutdown: the buffer pools, the derived constant
// tables, the terrain banks, the label fonts and the colour tables.
#include "world/world_engine.h"

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/palette_set.h"
#include "engine/preferences.h"
#include "net/session.h"
#include "screens/screen_services.h"
#include "sim/command_batch.h"
#include "sim/game_command.h"
#include "sim/message_history.h"
#include "world/colour_tables.h"
#include "world/shared_banks.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

ImageBank* gTerrainBanks[8];
i32 gTerrainBanksLoaded = 0;
ImageBank* gTemBanks[5];
Font* gReportFont = nullptr;
ImageBank* gCoverBanks[kCoverKindCount][4];

namespace {

bool gWorldEngineStarted = false;

const char* const kTemBankNames[5] = {"tembottm.imb", "temtran2.imb", "temwater.imb", "temtran1.imb", "temtsoil.imb"};

bool AnimatedWater() { return gPreferences && gPreferences->richGraphics != 0; }

// Slots 2, 6 and 7 (river, ocean, beach) for the water preference; no beach when still.
void WaterBankNames(bool animated, const char* names[3]) {
  names[0] = animated ? "riveran.imb" : "rivernan.imb";
  names[1] = animated ? "groceana.imb" : "groceann.imb";
  names[2] = animated ? "grbeacha.imb" : nullptr;
}

// Both a missing bank and an entry without a palette set are passed over, so the null beach slot
// of still water can be handed in like the others.
void ClearColourZeroOfBank(ImageBank* bank) {
  if (!bank) return;
  for (int e = 0; e < bank->entryCount; ++e)
    if (bank->entries[e].paletteSet) bank->entries[e].paletteSet->ClearColourZeroOnce();
}

// Takes the slot's address so the global itself is nulled. Releasing the same slot twice is then
// harmless, which matters because several paths end in these releases.
void ReleaseSlot(ImageBank** slot) {
  if (*slot) ReleaseResource(*slot);
  *slot = nullptr;
}

void ReleaseWorldBanks() {
  for (auto& rotations : gCoverBanks)
    for (ImageBank*& bank : rotations) ReleaseSlot(&bank);
  ReleaseSharedImageBank(15);
  ReleaseAllSharedImageBanks();
  for (ImageBank*& bank : gTemBanks) ReleaseSlot(&bank);
  // The flag decides whether the eight terrain slots are held at all, and lowering it makes
  // RefreshTerrainBankColours and LoadWaterImageBanks return at once until the next load.
  if (gTerrainBanksLoaded) {
    for (ImageBank*& bank : gTerrainBanks) ReleaseSlot(&bank);
    gTerrainBanksLoaded = 0;
  }
}

void ReleaseWorldFontsAndColours() {
  // The loop runs over the addresses of the font globals, so that each is left null and not just a
  // local copy of it.
  for (Font** font : {&gUseFonts[0], &gUseFonts[1], &gReportFont}) {
    if (*font) ReleaseResource(*font);
    *font = nullptr;
  }
  FreeColourTables();
}

}  // namespace

bool WorldEngineStarted() { return gWorldEngineStarted; }

int InitWorldEngine() {
  // Running twice would scale the cargo rates twice and leak the banks.
  if (gWorldEngineStarted) return -1;
  // Raised before the work begins, so WorldEngineStarted already answers true while the pools,
  // tables and images are being made.
  gWorldEngineStarted = true;
  // Makes only the rows marked for this maker, the command and packet buffers; the record pools of
  // a map belong to the other maker.
  CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  DeriveWorldTables();
  LoadWorldImages();
  return ResetBatchSequences();
}

void LoadWorldImages() {
  // The cover slots are nulled without a release, so a caller that still holds cover banks must go
  // through ReleaseWorldImages first.
  for (auto& rotations : gCoverBanks)
    for (ImageBank*& bank : rotations) bank = nullptr;
  ReleaseAllSharedImageBanks();
  AcquireSharedImageBank(15);
  gTerrainBanks[0] = AcquireImageBank("ground.imb");
  gTerrainBanks[4] = AcquireImageBank("tracks.imb");
  gTerrainBanks[5] = AcquireImageBank("trackd.imb");
  gTerrainBanks[1] = AcquireImageBank("territor.imb");
  gTerrainBanks[3] = AcquireImageBank("road.imb");
  const char* water[3];
  WaterBankNames(AnimatedWater(), water);
  gTerrainBanks[2] = AcquireImageBank(water[0]);
  gTerrainBanks[6] = AcquireImageBank(water[1]);
  gTerrainBanks[7] = water[2] ? AcquireImageBank(water[2]) : nullptr;
  // Must be set before RefreshTerrainBankColours below, which does nothing while it is 0.
  gTerrainBanksLoaded = 1;
  for (int i = 0; i < 5; ++i) gTemBanks[i] = AcquireImageBank(kTemBankNames[i]);
  RefreshTerrainBankColours();
  BuildShadeTables();
  InitGradeColourRamps();
  InitFixedColours();
  LoadTerrainColours();
  gUseFonts[0] = AcquireFont(1);
  gUseFonts[1] = AcquireFont(2);
  gReportFont = AcquireFont(7);
}

void ShutdownWorld() {
  ChangeScreenMode(-1, 0);
  CloseSession();
  DestroyWorld();
  ClearMessageHistory();
  ClearTicker();
  ReleaseWorldBanks();
  DestroyWorld();
  ReleaseWorldFontsAndColours();
  // Deletes the buffered commands and packets left over along with their pools.
  DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  gWorldEngineStarted = false;
}

void ReleaseWorldImages() {
  ReleaseWorldBanks();
  ReleaseWorldFontsAndColours();
}

void RefreshTerrainBankColours() {
  if (!gTerrainBanksLoaded) return;
  for (ImageBank* bank : gTerrainBanks) ClearColourZeroOfBank(bank);
}

void LoadWaterImageBanks() {
  if (!gTerrainBanksLoaded) return;
  // Keeps the old pointers aside because the slots are overwritten next. They are released last,
  // once the new banks are in place, so a slot does not point at a released bank. With still water
  // the beach slot becomes null, and an old null beach is skipped.
  ImageBank* old[3] = {gTerrainBanks[2], gTerrainBanks[6], gTerrainBanks[7]};
  const char* water[3];
  WaterBankNames(AnimatedWater(), water);
  gTerrainBanks[2] = AcquireImageBank(water[0]);
  gTerrainBanks[6] = AcquireImageBank(water[1]);
  gTerrainBanks[7] = water[2] ? AcquireImageBank(water[2]) : nullptr;
  ClearColourZeroOfBank(gTerrainBanks[2]);
  ClearColourZeroOfBank(gTerrainBanks[7]);
  for (ImageBank* bank : old)
    if (bank) ReleaseResource(bank);
}
