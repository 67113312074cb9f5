// Shared image banks: see shared_banks.h.
#include "world/shared_banks.h"

#include <string>

#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "world/world_tables.h"

ImageBank* gSharedBanks[64];
i32 gSharedBankRefs[64];

ImageBank* AcquireSharedImageBank(i32 number) {
  if (number < 0 || number >= kSharedBankCount) return nullptr;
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
    if (gSharedBanks[n]) ReleaseResource(gSharedBanks[n]);
    gSharedBanks[n] = nullptr;
    gSharedBankRefs[n] = 0;
  }
}
