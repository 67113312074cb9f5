// Pool blocks of saved games: RecordPool::Load from a file slot holding the
// fuzzer's bytes, as the saved-game reader loads each pool.
//
// Input: one byte choosing the pool the block is loaded into (the saved-game
// reader knows its pools), one byte with an older record size, then the block.
// Properties: a refused block leaves the pool as it was; a loaded pool keeps
// its invariants, takes additions and removals, and saves to a block that
// loads back equal.
#include <cstring>
#include <vector>

#include "engine/file_slot.h"
#include "engine/record_pool.h"
#include "memory_stream.h"
#include "support/fuzz_support.h"

namespace {

// The pools' lowest-id rule, answered by the input's session byte.
i32 sSessionOpen = 0;
i32 InSession() { return sSessionOpen; }

// Record sizes of the world's pools, small and large.
const i32 kRecordSizes[8] = {1, 5, 7, 14, 21, 36, 79, 333};

struct PoolChoice {
  i32 recordSize;
  u32 ordered;
  i32 sessionOpen;
  int olderSize;
};

PoolChoice Choose(u8 pool, u8 older) {
  PoolChoice c;
  c.recordSize = kRecordSizes[(pool >> 2) & 7];
  c.ordered = pool & 1;
  c.sessionOpen = (pool >> 1) & 1;
  c.olderSize = older % (c.recordSize + 1);
  return c;
}

std::vector<u8> Saved(const RecordPool& pool) {
  MemoryStream out;
  FUZZ_CHECK(pool.SaveTo(out.Stream(), 0) == 1);
  return out.bytes;
}

// Loads the block through a kept memory slot, as a saved game in memory is read.
int LoadThroughSlot(RecordPool* pool, const u8* block, size_t size, int olderSize) {
  int slot = OpenFileSlot("pool", SLOT_MEMORY, static_cast<int>(size), 0);
  if (size) WriteFileSlot(slot, block, static_cast<int>(size));
  CloseFileSlot(slot, 0);
  slot = OpenFileSlot("pool", SLOT_MEMORY_REOPEN, 0, 0);
  int loaded = pool->Load(slot, olderSize);
  ReleaseFileSlot(slot);
  return loaded;
}

void CheckInvariants(const RecordPool& pool) {
  i32 count = pool.GetCount();
  FUZZ_CHECK(pool.Get(0) == nullptr);
  i32 used = 0;
  for (u32 id = 1; id < pool.GetCapacity(); ++id) used += pool.IsUsed(static_cast<int>(id));
  FUZZ_CHECK(used == count);
  for (i32 n = 0; n < count; ++n) FUZZ_CHECK(pool.IsUsed(pool.GetNthUsedId(n)));
  FUZZ_CHECK(pool.GetNthUsedId(count) == -1);
  i32 walked = 0;
  for (int id : pool.UsedIds()) FUZZ_CHECK(walked < count && pool.GetNthUsedId(walked++) == id);
  FUZZ_CHECK(walked == count);
  if (!pool.IsOrdered()) return;
  i32 steps = 0;
  int before = 0;
  for (int id = pool.GetFirstId(); id; id = pool.GetNextId(id), ++steps) {
    FUZZ_CHECK(steps < count && pool.IsUsed(id) && pool.GetPrevId(id) == before);
    FUZZ_CHECK(pool.GetNthId(steps) == id);
    before = id;
  }
  FUZZ_CHECK(steps == count && before == pool.GetLastId());
}

// Pools of every choice with some records added and removed, saved as blocks.
void WriteSeeds(const std::string& dir) {
  for (int pool = 0; pool < 32; pool += 3) {
    PoolChoice c = Choose(static_cast<u8>(pool), 0);
    RecordPool p(c.recordSize, 6, 4, 17, c.ordered, 0);
    std::vector<u8> record(static_cast<size_t>(c.recordSize));
    for (int i = 0; i < 9; ++i) {
      memset(record.data(), 'a' + i, record.size());
      p.Add(record.data());
    }
    p.Remove(3);
    p.Remove(7);
    std::vector<u8> seed = {static_cast<u8>(pool), 0};
    std::vector<u8> block = Saved(p);
    seed.insert(seed.end(), block.begin(), block.end());
    FuzzWriteSeed(dir, "pool_" + std::to_string(pool), seed.data(), seed.size());
  }
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  PoolChoice c = Choose(data[0], data[1]);
  sSessionOpen = c.sessionOpen;
  RecordPool pool(c.recordSize, 4, 3, 9, c.ordered, InSession);
  std::vector<u8> before = Saved(pool);
  // A stream that lends its bytes in place loads the block as the slot does.
  RecordPool lent(c.recordSize, 4, 3, 9, c.ordered, InSession);
  MemoryStream lending;
  lending.bytes.assign(data + 2, data + size);
  const int lentLoaded = lent.LoadFrom(lending.Stream(true), c.olderSize);
  if (!LoadThroughSlot(&pool, data + 2, size - 2, c.olderSize)) {
    FUZZ_CHECK(!lentLoaded && Saved(lent) == before);
    FUZZ_CHECK(Saved(pool) == before);
    sSessionOpen = 0;
    return 0;
  }
  CheckInvariants(pool);
  FUZZ_CHECK(lentLoaded && Saved(lent) == Saved(pool));
  if (c.olderSize) {
    sSessionOpen = 0;
    return 0;  // records of an older size are the caller's to convert
  }

  std::vector<u8> block = Saved(pool);
  RecordPool copy(c.recordSize, 1, 1, 0, c.ordered, InSession);
  MemoryStream in;
  in.bytes = block;
  FUZZ_CHECK(copy.LoadFrom(in.Stream(), 0) == 1);
  FUZZ_CHECK(Saved(copy) == block);

  // A loaded pool goes on working: add, remove, add again.
  std::vector<u8> record(static_cast<size_t>(c.recordSize), 0x5A);
  int added[3];
  for (int& id : added) id = pool.Add(record.data());
  pool.Remove(added[1]);
  pool.Remove(pool.GetNthUsedId(0));
  pool.Add(nullptr);
  CheckInvariants(pool);
  sSessionOpen = 0;
  return 0;
}
