// Shared image banks: see shared_banks.h.
#include "world/shared_banks.h"

#include <string>

#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/surface.h"
#include "world/world_tables.h"

// The pointer and the count of a slot are separate facts: a slot may hold a bank while its count
// is still 0, when its owner stored it there directly.
ImageBank* gSharedBanks[64];
i32 gSharedBankRefs[64];

ImageBank* AcquireSharedImageBank(i32 number) {
  if (number < 0 || number >= kSharedBankCount) return nullptr;
  // A bank already in an uncounted slot is kept and merely counted. Without a bank or a name the
  // call leaves before the count rises, so there is nothing to release.
  if (gSharedBankRefs[number] == 0) {
    const char* name = gSharedBankNames[number];
    if (!gSharedBanks[number]) {
      if (!name) return nullptr;
      gSharedBanks[number] = AcquireImageBank((std::string(name) + ".imb").c_str());
    }
  }
  ++gSharedBankRefs[number];
  return gSharedBanks[number];
}

void ReleaseSharedImageBank(i32 number) {
  if (number < 0 || number >= kSharedBankCount || gSharedBankRefs[number] <= 0) return;
  if (--gSharedBankRefs[number] > 0) return;
  ReleaseResource(gSharedBanks[number]);
  gSharedBanks[number] = nullptr;
}

void ReleaseAllSharedImageBanks() {
  for (int n = 0; n < kSharedBankCount; ++n) {
    // The pointer is tested, not the count, so a bank stored without a reference goes too.
    if (gSharedBanks[n]) ReleaseResource(gSharedBanks[n]);
    gSharedBanks[n] = nullptr;
    gSharedBankRefs[n] = 0;
  }
}

ImageEntry* SharedBankEntry(i32 number, i32 n) {
  if (number < 0 || number >= 64 || n < 0) return nullptr;
  ImageBank* bank = gSharedBanks[number];
  return bank ? bank->GetEntry(n) : nullptr;
}

void DrawSharedEntryCentred(i32 number, i32 n, i32 x, i32 y, i32 width, i32 height, i32 clipLeft, i32 clipTop,
                            i32 clipRight, i32 clipBottom) {
  ImageEntry* entry = SharedBankEntry(number, n);
  if (!entry) return;
  ImageBox box;
  GetImageBounds(&box, entry, 0);
  constexpr i32 kPaletteSlot = 16;
  constexpr i32 kLayers = 3;  // base and top
  // Subtracting box.x and box.y centres the visible bounds, not the image origin: width 100,
  // box.width 40 and box.x 5 give x + 30 - 5.
  DrawImage(entry, &gScreen, x + (width - box.width) / 2 - box.x, y + (height - box.height) / 2 - box.y, 1, clipLeft,
            clipTop, clipRight, clipBottom, kPaletteSlot, 0, kLayers, ALPHA_NONE);
}
