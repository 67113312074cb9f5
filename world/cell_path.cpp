// Cell paths: the step blocks of the paths trains follow and searches fill,
// kept outside the path records (a record holds only its slots, 0 in files).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/record_pool.h"
#include "sim/train.h"
#include "world/route_search.h"
#include "world/world_pools.h"

u32 gCellPathStepsSerial = 0;

namespace {

// The steps of a path inside a train record are kept by the train's pool
// slot (growth moves the record, the slot stays): found without a search.
// Any other path's are kept by its address, among the few such paths held
// at a time. A path's steps are one block, of a known capacity.
struct HeldSteps {
  CellPathStep* steps = nullptr;
  i32 capacity = 0;
};
std::vector<HeldSteps> gTrainPathSteps;
std::vector<std::pair<const CellPath*, HeldSteps>> gOtherPathSteps;
std::vector<HeldSteps>& TrainPathSteps() { return gTrainPathSteps; }
std::vector<std::pair<const CellPath*, HeldSteps>>& OtherPathSteps() { return gOtherPathSteps; }

// The train pool slot whose record holds the path, 0 for any other path.
int TrainSlotOf(const CellPath* path) {
  if (!gTrainPool) return 0;
  const uintptr_t record = reinterpret_cast<uintptr_t>(path) - offsetof(Train, path);
  return gTrainPool->GetIdOf(reinterpret_cast<const void*>(record));
}

// The entry of a train slot, null when it holds no steps.
HeldSteps* TrainEntry(int slot) {
  std::vector<HeldSteps>& trains = TrainPathSteps();
  if (slot <= 0 || static_cast<size_t>(slot) >= trains.size() || !trains[static_cast<size_t>(slot)].steps)
    return nullptr;
  return &trains[static_cast<size_t>(slot)];
}

// The entry holding the path's steps, null when none is held.
HeldSteps* FindPathSteps(const CellPath* path) {
  if (const int slot = TrainSlotOf(path)) return TrainEntry(slot);
  for (auto& [key, held] : OtherPathSteps())
    if (key == path) return &held;
  return nullptr;
}

// The last block freed, kept for the next path of its capacity: the paths a
// train's route search fills come and go without an allocation.
HeldSteps gSpare;

// One block of `capacity` steps, zeroed; steps null when out of memory.
HeldSteps AllocatePathSteps(i32 capacity) {
  const size_t n = static_cast<size_t>(capacity);
  CellPathStep* block;
  if (gSpare.steps && gSpare.capacity == capacity) {
    block = gSpare.steps;
    gSpare = HeldSteps{};
    memset(block, 0, n * sizeof(CellPathStep));
  } else {
    block = static_cast<CellPathStep*>(calloc(n, sizeof(CellPathStep)));
  }
  HeldSteps held;
  if (!block) return held;
  held.steps = block;
  held.capacity = capacity;
  return held;
}

// Gives a block back: kept as the spare when there is none, else freed.
void ReleasePathSteps(HeldSteps* held) {
  if (!gSpare.steps)
    gSpare = *held;
  else
    free(held->steps);
  *held = HeldSteps{};
}

}  // namespace

bool InitCellPath(CellPath* path, i32 capacity) {
  FreeCellPath(path);
  ++gCellPathStepsSerial;
  if (capacity < 1) capacity = 1;
  HeldSteps steps = AllocatePathSteps(capacity);
  if (!steps.steps) return false;
  if (const int slot = TrainSlotOf(path)) {
    std::vector<HeldSteps>& trains = TrainPathSteps();
    if (static_cast<size_t>(slot) >= trains.size()) trains.resize(static_cast<size_t>(slot) + 1);
    HeldSteps& entry = trains[static_cast<size_t>(slot)];
    if (entry.steps) ReleasePathSteps(&entry);  // a record that lost its steps without a free
    entry = steps;
  } else {
    OtherPathSteps().push_back({path, steps});
  }
  path->xSlot = path->ySlot = path->entryDirSlot = path->exitDirSlot = path->flagsSlot = 0;
  path->capacity = capacity;
  path->head = -1;
  path->length = 0;
  path->allocated = 1;
  return true;
}

void FreeCellPath(CellPath* path) {
  if (!path->allocated) return;
  ++gCellPathStepsSerial;
  if (HeldSteps* held = FindPathSteps(path)) {
    ReleasePathSteps(held);
    if (!TrainSlotOf(path)) {
      auto& others = OtherPathSteps();
      others.erase(std::find_if(others.begin(), others.end(), [&](const auto& e) { return e.first == path; }));
    }
  }
  path->allocated = 0;
}

CellPathStep* GetCellPathSteps(const CellPath* path) {
  if (!path->allocated) return nullptr;
  HeldSteps* held = FindPathSteps(path);
  return held ? held->steps : nullptr;
}

CellPathStep* GetTrainPathSteps(const Train* train) {
  if (!train->path.allocated) return nullptr;
  // A train record in use at the slot its id names: its steps without a search.
  HeldSteps* held = gTrainPool && gTrainPool->Get(train->id) == train ? TrainEntry(train->id)
                                                                        : FindPathSteps(&train->path);
  return held ? held->steps : nullptr;
}

i32 AppendCellPathStep(CellPath* path, i32 x, i32 y, i32 entrySide, i32 exitSide, u16 flags) {
  CellPathStep* steps = GetCellPathSteps(path);
  if (!steps || path->capacity < 1) return -1;
  const i32 at = (path->head + 1) % path->capacity;
  path->head = at;
  path->length = std::min(path->length + 1, i32{path->capacity});  // packed: copied for the reference
  CellPathStep& step = steps[at];
  step.x = static_cast<u16>(x);
  step.y = static_cast<u16>(y);
  step.entrySide = static_cast<u8>(entrySide);
  step.exitSide = static_cast<u8>(exitSide);
  step.flags = flags;
  return at;
}
