// The animation step of smoke puffs (declared in world/world_engine.h).
//
// A puff's look follows from its age alone: frame, drift and rise grow with
// the age in units of 2160 game minutes, and the puff goes once its frame
// reaches the frame count of its picture in the smoke bank (shared bank 1).
#include <algorithm>
#include <array>
#include <vector>

#include "engine/image_bank.h"
#include "engine/record_pool.h"
#include "sim/game_state.h"
#include "sim/smoke_puff.h"
#include "truncate.h"
#include "world/shared_banks.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

namespace {

constexpr f64 kMinutesPerAgeUnit = 2160;

enum : i32 {
  kSmokeBank = 1,
  kStyleSmoke = 1,
  kStyleFlames = 2,
};

// Frames of the puff's picture; 0 while the smoke bank is not held (no map
// screen shows it), so such a puff ends at once.
i32 SmokeFrameCount(i32 picture) {
  ImageBank* bank = gSharedBanks[kSmokeBank];
  ImageEntry* entry = bank ? bank->GetEntry(picture) : nullptr;
  if (!entry) return 0;
  ImageSequence* sequence = GetImageSequence(entry, 0, 0);
  if (!sequence) sequence = GetImageSequence(entry, 0, 1);
  return sequence ? sequence->frameCount : 0;
}

bool IsAnimated(const SmokePuff& puff) { return puff.style == kStyleSmoke || puff.style == kStyleFlames; }

f64 AgeNow(const SmokePuff& puff) {
  return std::max(0.0, static_cast<f64>(gGameState.Minute - puff.birthMinute) / kMinutesPerAgeUnit);
}

// life holds the frames per age unit.
i32 FrameAt(const SmokePuff& puff, f64 age) { return TruncateToI32(age * static_cast<f64>(puff.life)); }

// The puff's look at the current minute, or true (the puff untouched) when
// its frame has reached frameCount(picture).
template <typename FrameCount>
bool StepLookUnlessEnded(SmokePuff* puff, FrameCount&& frameCount) {
  if (!IsAnimated(*puff)) return false;
  const f64 age = AgeNow(*puff);
  // size holds the rise per age unit.
  const f64 rise = puff->size, driftX = puff->driftX, driftY = puff->driftY;
  const i32 frame = FrameAt(*puff, age);
  if (frame >= frameCount(puff->picture)) return true;
  puff->frame = static_cast<i8>(frame);
  puff->subX = static_cast<i8>(TruncateToI32(age * driftX + puff->startSubX));
  puff->subY = static_cast<i8>(TruncateToI32(age * driftY + puff->startSubY));
  puff->height = static_cast<u16>(TruncateToI32(age * rise + puff->startHeight));
  return false;
}

}  // namespace

bool SmokePuffEndsNow(const SmokePuff& puff) {
  return IsAnimated(puff) && FrameAt(puff, AgeNow(puff)) >= SmokeFrameCount(puff.picture);
}

void AnimateSmokePuff(int id) {
  SmokePuff* puff = GetSmokePuff(id);
  if (puff && StepLookUnlessEnded(puff, SmokeFrameCount)) DeleteSmokePuff(id);
}

// A puff's look depends on itself alone, so the looks are stepped in id
// order, which reads the records where they lie in memory; the ended puffs
// are then deleted in the pool's order, which the freed slots' saved links
// and the cells' freed nodes follow. The oldest puffs end first and stand
// first in that order, so the second walk stops early.
void AnimateSmokePuffs() {
  if (!gSmokePuffPool) return;
  static std::vector<u8> ended;
  int endedCount = 0;
  if (ended.size() < gSmokePuffPool->GetCapacity()) ended.resize(gSmokePuffPool->GetCapacity(), 0);
  // Each picture's frame count, looked up in the bank once a walk (the bank
  // does not change within it); -1 until looked up.
  std::array<i32, 256> frameCounts;
  frameCounts.fill(-1);
  const auto frameCount = [&frameCounts](u8 picture) {
    i32& count = frameCounts[picture];
    if (count < 0) count = SmokeFrameCount(picture);
    return count;
  };
  gSmokePuffPool->ForEachUsedId([&](int id, void* record) {
    if (StepLookUnlessEnded(static_cast<SmokePuff*>(record), frameCount)) {
      ended[static_cast<size_t>(id)] = 1;
      ++endedCount;
    }
  });
  for (int id = gSmokePuffPool->GetFirstId(); id && endedCount > 0;) {
    const int next = gSmokePuffPool->GetNextId(id);
    if (static_cast<size_t>(id) < ended.size() && ended[static_cast<size_t>(id)]) {
      ended[static_cast<size_t>(id)] = 0;
      DeleteSmokePuff(id);
      --endedCount;
    }
    id = next;
  }
  // A used id outside the order (a loaded pool's links are checked, so never
  // expected) keeps no mark for a later puff of that id.
  if (endedCount > 0) std::fill(ended.begin(), ended.end(), 0);
}
