// A building's pictures and ambient sound: image banks shared per type and
// style, loaded for the view rotations in use, and one looping voice.
#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "engine/preferences.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "world/building.h"
#include "world/projection.h"
#include "world/world_tables.h"

// The first building of a type and style acquires the banks and later ones only raise the count.
// Each call needs one matching release with the style unchanged, since the style picks the
// counter.
void LoadBuildingImages(Building* b) {
  BuildingType& t = gBuildingTypes[b->type];
  const i32 style = b->style < kBuildingStyleCount ? b->style : 0;
  if (t.imageRefs[style] == 0) {
    const bool lowDetail = gPreferences && gPreferences->buildingImageSet;
    for (i32 r = 0; r < 4; ++r) {
      if (!IsRotationInUse(r) || t.imageBanks[r][style]) continue;
      char name[32];
      FormatBuildingBankName(name, sizeof name, lowDetail ? 'l' : 'n', r, b->type, style);
      // Without a full-detail bank in the pack, the name switches to the low-detail one.
      if (!lowDetail && !PackItemExists(name)) name[1] = 'l';
      t.imageBanks[r][style] = AcquireImageBank(name);
    }
  }
  ++t.imageRefs[style];
}

void ReleaseBuildingImages(Building* b) {
  BuildingType& t = gBuildingTypes[b->type];
  const i32 style = b->style < kBuildingStyleCount ? b->style : 0;
  // A surplus release stops here, so the count cannot fall below zero.
  if (t.imageRefs[style] <= 0) return;
  if (--t.imageRefs[style] != 0) return;
  for (i32 r = 0; r < 4; ++r) {
    if (t.imageBanks[r][style]) ReleaseResource(t.imageBanks[r][style]);
    // Clearing the pointer lets the next first building acquire the bank again.
    t.imageBanks[r][style] = nullptr;
  }
}

void PlayBuildingSound(Building* b, i32 volumePercent) {
  // A voice already held only has its volume changed, so repeated calls do not stack loops. When
  // no voice was free the field stays 0 and the next call tries again.
  if (b->soundVoice) {
    SetVoiceVolume(b->soundVoice, volumePercent);
    return;
  }
  if (b->kind >= kBuildingKindCount) return;
  const SoundDesc* sound = GetSoundTableRow(gBuildingKinds[b->kind].sound);
  if (!sound) return;  // a kind without a loop
  const int voice = PlaySound(sound, 1, volumePercent, -1, 0);
  b->soundVoice = voice > 0 ? voice : 0;  // no free voice: silent
}

void StopBuildingSound(Building* b) {
  if (!b->soundVoice) return;
  StopVoice(b->soundVoice);
  b->soundVoice = 0;
}
