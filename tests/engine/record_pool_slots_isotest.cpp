// RecordPool::Save and RecordPool::Load go through the numbered file slots:
// a recording fake holds one memory buffer per slot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file_slot.h"
#include "engine/record_pool.h"

namespace {

// Stands in for the file slot functions with memory, so the tests can see which slot a pool saves
// to and loads from. Writes append to a slot's bytes, reads advance its separate position, and
// both log to the call list, so a block saved first can then be loaded from its start without
// reopening.
struct FakeSlot {
  std::vector<u8> bytes;
  size_t pos = 0;
  i32 writeLimit = -1;  // bytes a write may take at most; -1 = all
};
FakeSlot gSlots[10];
std::vector<std::string> gCalls;

}  // namespace

i32 WriteFileSlot(i32 slot, const void* source, i32 length) {
  gCalls.push_back("write " + std::to_string(slot));
  FakeSlot& s = gSlots[slot];
  // With a limit of 10, a 36-byte write stores and reports 10.
  i32 n = s.writeLimit >= 0 && s.writeLimit < length ? s.writeLimit : length;
  const u8* p = static_cast<const u8*>(source);
  s.bytes.insert(s.bytes.end(), p, p + n);
  return n;
}

i32 ReadFileSlot(i32 slot, void* dest, i32 length) {
  gCalls.push_back("read " + std::to_string(slot));
  FakeSlot& s = gSlots[slot];
  size_t n = std::min(static_cast<size_t>(length), s.bytes.size() - s.pos);
  // An empty vector may return a null data pointer, so a zero-length copy is skipped.
  if (n) memcpy(dest, s.bytes.data() + s.pos, n);
  s.pos += n;
  return static_cast<i32>(n);
}

void CloseAllFileSlots() {}

namespace {

class RecordPoolSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    // The slots are globals, so bytes, position and limit would otherwise carry over between
    // tests.
    for (FakeSlot& s : gSlots) s = FakeSlot();
    gCalls.clear();
  }
};

TEST_F(RecordPoolSlots, SaveWritesTheBlockToTheSlotAndLoadReadsItBack) {
  RecordPool pool(4, 10, 10, 7, 1, 0);
  pool.Add("AAAA");
  pool.Add("BBBB");
  pool.Remove(1);
  ASSERT_EQ(pool.Save(3, 0), 1);
  for (const std::string& call : gCalls) EXPECT_EQ(call, "write 3");
  // Header, bitmap for ten ids, the one record left, then next and previous links at two bytes per
  // id: 82 bytes.
  EXPECT_EQ(gSlots[3].bytes.size(), 36u + 2 + 4 + 20 + 20);
  EXPECT_TRUE(gSlots[0].bytes.empty());

  gCalls.clear();
  RecordPool copy(4, 1, 1, 7, 1, 0);
  ASSERT_EQ(copy.Load(3, 0), 1);
  for (const std::string& call : gCalls) EXPECT_EQ(call, "read 3");
  EXPECT_EQ(gSlots[3].pos, gSlots[3].bytes.size());  // the whole block and nothing more
  EXPECT_EQ(copy.GetFirstId(), 2);
  EXPECT_EQ(memcmp(copy.Get(2), "BBBB", 4), 0);
}

TEST_F(RecordPoolSlots, AShortWriteOrReadFails) {
  RecordPool pool(4, 10, 10, 7, 0, 0);
  pool.Add("AAAA");
  gSlots[5].writeLimit = 10;
  EXPECT_EQ(pool.Save(5, 0), 0);

  ASSERT_EQ(pool.Save(6, 0), 1);
  // An unordered block has no links, so this cuts the last record short.
  gSlots[6].bytes.pop_back();
  RecordPool copy(4, 10, 10, 7, 0, 0);
  EXPECT_EQ(copy.Load(6, 0), 0);
  EXPECT_EQ(copy.GetCount(), 0);
}

}  // namespace
