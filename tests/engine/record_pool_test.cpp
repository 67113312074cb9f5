// Record pools: the id rules, growth, order links, walks, and pool blocks
// (exact bytes, round trips, and refusal of malformed blocks).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/record_pool.h"
#include "support/pool_bytes.h"

namespace {

// The lowest-id rule the pools are built with: a session that the tests open and close.
i32 sSessionOpen = 0;
i32 InSession() { return sSessionOpen; }

std::vector<int> AddMany(RecordPool* pool, int n) {
  std::vector<int> ids;
  for (int i = 0; i < n; ++i) ids.push_back(pool->Add(nullptr));
  return ids;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// The order, walked from the first id through the next links.
std::vector<int> Walk(const RecordPool& pool) {
  std::vector<int> ids;
  for (int id = pool.GetFirstId(); id && ids.size() <= pool.GetCapacity(); id = pool.GetNextId(id)) ids.push_back(id);
  return ids;
}

std::vector<int> WalkBack(const RecordPool& pool) {
  std::vector<int> ids;
  for (int id = pool.GetLastId(); id && ids.size() <= pool.GetCapacity(); id = pool.GetPrevId(id)) ids.insert(ids.begin(), id);
  return ids;
}

class RecordPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { sSessionOpen = 0; }
  void TearDown() override { sSessionOpen = 0; }
};

TEST_F(RecordPoolTest, IdsRunUpToTheCapacityThenTheOldCapacityAfterGrowth) {
  RecordPool pool(4, 10, 5, 1, 1, 0);
  EXPECT_EQ(pool.GetCapacity(), 10u);
  EXPECT_EQ(AddMany(&pool, 9), Range(1, 9));
  EXPECT_EQ(pool.GetCapacity(), 10u);
  EXPECT_EQ(pool.Add(nullptr), 10);
  EXPECT_EQ(pool.GetCapacity(), 15u);
  EXPECT_EQ(pool.GetCount(), 10);
  EXPECT_EQ(pool.GetLastIdTaken(), 10);
}

TEST_F(RecordPoolTest, NextFreeModeScansUpwardThenWrapsOnce) {
  RecordPool pool(4, 10, 10, 1, 1, 0);
  AddMany(&pool, 7);
  pool.Remove(3);
  EXPECT_EQ(pool.Add(nullptr), 8);  // above the last id taken first
  EXPECT_EQ(pool.Add(nullptr), 9);
  EXPECT_EQ(pool.Add(nullptr), 3);  // only then from the bottom
  EXPECT_EQ(pool.Add(nullptr), 10);
  EXPECT_EQ(pool.GetCapacity(), 20u);
}

TEST_F(RecordPoolTest, TheLastIdTakenComesBackOnlyAfterGrowth) {
  struct Case {
    std::vector<int> removed;  // after ids 1..9 are taken, in this order
    int expected;
    u32 capacity;
  } cases[] = {
      {{9}, 10, 20},     // nothing else free: the pool grows
      {{2, 9}, 2, 10},   // a free id below
      {{9, 2}, 2, 10},
      {{4, 7, 9}, 4, 10},
  };
  for (const Case& c : cases) {
    RecordPool pool(4, 10, 10, 1, 0, 0);
    AddMany(&pool, 9);
    for (int id : c.removed) pool.Remove(id);
    EXPECT_EQ(pool.Add(nullptr), c.expected);
    EXPECT_EQ(pool.GetCapacity(), c.capacity);
  }
  // A free id above: the removed last id is passed over.
  RecordPool pool(4, 10, 10, 1, 0, 0);
  AddMany(&pool, 5);
  pool.Remove(5);
  EXPECT_EQ(pool.Add(nullptr), 6);
}

TEST_F(RecordPoolTest, LowestIdModeOnlyDuringASession) {
  for (int session : {0, 1}) {
    for (i32 (*lowest)() : {static_cast<i32 (*)()>(nullptr), InSession}) {
      sSessionOpen = session;
      RecordPool pool(4, 10, 10, 1, 1, lowest);
      AddMany(&pool, 5);
      pool.Remove(2);
      pool.Remove(4);
      std::vector<int> next = {pool.Add(nullptr), pool.Add(nullptr), pool.Add(nullptr)};
      if (session && lowest) {
        EXPECT_EQ(next, (std::vector<int>{2, 4, 6}));
      } else {
        EXPECT_EQ(next, (std::vector<int>{6, 7, 8})) << "session " << session << " rule " << (lowest != nullptr);
      }
    }
  }
  // A full pool in lowest-id mode grows and takes the old capacity.
  sSessionOpen = 1;
  RecordPool pool(4, 4, 3, 1, 0, InSession);
  EXPECT_EQ(AddMany(&pool, 4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(pool.GetCapacity(), 7u);
}

TEST_F(RecordPoolTest, PeekAddIdPredictsAddWithoutChangingThePool) {
  RecordPool pool(4, 5, 5, 1, 1, InSession);
  std::vector<u8> before;
  for (int i = 0; i < 12; ++i) {
    if (i == 6) pool.Remove(2);
    if (i == 8) sSessionOpen = 1;
    before = SavePoolBytes(pool);
    int peek = pool.PeekAddId();
    EXPECT_EQ(SavePoolBytes(pool), before);
    EXPECT_EQ(pool.Add(nullptr), peek);
  }
}

TEST_F(RecordPoolTest, GetAnswersOnlyForIdsInUse) {
  RecordPool pool(4, 10, 10, 1, 1, 0);
  const char rec[4] = {'w', 'x', 'y', 'z'};
  int id = pool.Add(rec);
  ASSERT_EQ(id, 1);
  ASSERT_NE(pool.Get(1), nullptr);
  EXPECT_EQ(memcmp(pool.Get(1), rec, 4), 0);
  EXPECT_EQ(pool.Get(0), nullptr);
  EXPECT_EQ(pool.Get(-1), nullptr);
  EXPECT_EQ(pool.Get(2), nullptr);   // free
  EXPECT_EQ(pool.Get(10), nullptr);  // beyond the capacity
  EXPECT_EQ(pool.Get(70000), nullptr);
  pool.Remove(1);
  EXPECT_EQ(pool.Get(1), nullptr);
  EXPECT_EQ(pool.IsUsed(1), 0);
}

TEST_F(RecordPoolTest, AddFromARecordOfTheSamePoolSurvivesGrowth) {
  RecordPool pool(8, 3, 1, 1, 0, 0);
  pool.Add("ABCDEFG");
  pool.Add("HIJKLMN");
  int id = pool.Add(pool.Get(1));  // the pool grows under the source
  ASSERT_EQ(id, 3);
  EXPECT_EQ(pool.GetCapacity(), 4u);
  EXPECT_STREQ(static_cast<const char*>(pool.Get(3)), "ABCDEFG");
}

TEST_F(RecordPoolTest, OrderLinksFollowAdditionAndRemoval) {
  RecordPool pool(4, 10, 10, 1, 1, 0);
  AddMany(&pool, 5);
  EXPECT_EQ(pool.GetNextIdWrapped(5), 1);
  EXPECT_EQ(pool.GetPrevIdWrapped(1), 5);
  EXPECT_EQ(pool.GetNextIdWrapped(2), 3);
  EXPECT_EQ(pool.GetPrevIdWrapped(3), 2);
  pool.Remove(1);
  pool.Remove(3);
  pool.Remove(5);
  EXPECT_EQ(Walk(pool), (std::vector<int>{2, 4}));
  EXPECT_EQ(WalkBack(pool), (std::vector<int>{2, 4}));
  EXPECT_EQ(pool.GetNextId(3), 4);  // a removed id keeps its old neighbours
  pool.Remove(3);                   // and removing it again changes nothing
  pool.Remove(0);
  pool.Remove(99);
  EXPECT_EQ(Walk(pool), (std::vector<int>{2, 4}));
  EXPECT_EQ(pool.GetCount(), 2);
  EXPECT_EQ(pool.Add(nullptr), 6);
  EXPECT_EQ(Walk(pool), (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(pool.GetNextId(0), 0);
  EXPECT_EQ(pool.GetNextId(10), 0);
  EXPECT_EQ(pool.GetPrevId(-3), 0);
}

TEST_F(RecordPoolTest, RemovingTheOnlyRecordEmptiesTheOrder) {
  RecordPool pool(4, 10, 10, 1, 1, 0);
  pool.Add(nullptr);
  pool.Remove(1);
  EXPECT_EQ(pool.GetFirstId(), 0);
  EXPECT_EQ(pool.GetLastId(), 0);
  EXPECT_EQ(pool.GetCount(), 0);
  EXPECT_EQ(pool.Add(nullptr), 2);
  EXPECT_EQ(pool.GetFirstId(), 2);
  EXPECT_EQ(pool.GetLastId(), 2);
  EXPECT_EQ(pool.GetNthId(0), 2);
}

TEST_F(RecordPoolTest, UnorderedPoolsAreWalkedByIdInUse) {
  RecordPool pool(4, 10, 10, 1, 0, 0);
  AddMany(&pool, 12);
  for (int id : {1, 4, 8, 9, 11}) pool.Remove(id);
  EXPECT_EQ(pool.GetFirstId(), 0);
  EXPECT_EQ(pool.GetNthId(0), 0);
  EXPECT_EQ(pool.GetNextId(2), 0);
  std::vector<int> used;
  for (int n = 0; n < 10; ++n) used.push_back(pool.GetNthUsedId(n));
  EXPECT_EQ(used, (std::vector<int>{2, 3, 5, 6, 7, 10, 12, -1, -1, -1}));
  EXPECT_EQ(pool.GetNthUsedId(-1), -1);
  EXPECT_EQ(pool.GetNthUsed(1), pool.Get(3));
  EXPECT_EQ(pool.GetNthUsed(7), nullptr);
}

TEST_F(RecordPoolTest, NthIdAgreesWithAPlainWalk) {
  std::mt19937 rng(5);
  for (int round = 0; round < 40; ++round) {
    RecordPool pool(2, 1 + rng() % 20, 1 + rng() % 20, 1, 1, rng() % 2 ? InSession : nullptr);
    sSessionOpen = static_cast<i32>(rng() % 2);
    int ops = static_cast<int>(rng() % 400);
    for (int i = 0; i < ops; ++i) {
      if (pool.GetCount() > 0 && rng() % 3 == 0)
        pool.Remove(pool.GetNthUsedId(static_cast<int>(rng() % pool.GetCount())));
      else
        pool.Add(nullptr);
    }
    std::vector<int> order = Walk(pool);
    ASSERT_EQ(static_cast<int>(order.size()), pool.GetCount());
    EXPECT_EQ(WalkBack(pool), order);
    for (int n = 0; n < pool.GetCount(); ++n) {
      ASSERT_EQ(pool.GetNthId(n), order[n]) << "round " << round << " n " << n;
      EXPECT_EQ(pool.GetNth(n), pool.Get(order[n]));
    }
    EXPECT_EQ(pool.GetNthId(pool.GetCount()), 0);
    EXPECT_EQ(pool.GetNthId(-1), 0);
    EXPECT_EQ(pool.GetNth(pool.GetCount()), nullptr);
  }
}

// A position asked for before a clear or a load is no place to step from afterwards.
TEST_F(RecordPoolTest, PositionsCountAfreshAfterAClearOrALoad) {
  RecordPool pool(4, 8, 8, 1, 1, nullptr), other(4, 8, 8, 1, 1, nullptr);
  for (int i = 0; i < 6; ++i) other.Add(nullptr);
  other.Remove(2);
  other.Remove(5);
  other.Add(nullptr);  // order 1 3 4 6 7
  const std::vector<int> loaded = Walk(other);
  for (int i = 0; i < 4; ++i) pool.Add(nullptr);
  for (int n : {1, 2}) {  // the position before 0, then the one after
    ASSERT_EQ(pool.GetNthId(n), n + 1);
    pool.Clear();
    for (int i = 0; i < 3; ++i) pool.Add(nullptr);
    EXPECT_EQ(pool.GetNthId(n - 1), n) << "after a clear";
    ASSERT_EQ(pool.GetNthId(n), n + 1);
    ASSERT_EQ(LoadPoolBytes(&pool, SavePoolBytes(other)), 1);
    EXPECT_EQ(pool.GetNthId(n - 1), loaded[n - 1]) << "after a load";
    EXPECT_EQ(pool.GetNthId(n + 1), loaded[n + 1]) << "after a load";
    pool.Clear();
    for (int i = 0; i < 4; ++i) pool.Add(nullptr);
  }
}

// The cursor walks give what counting gives, and a walk may remove the id it holds.
TEST_F(RecordPoolTest, CursorWalksAgreeWithCountingAndSurviveRemoval) {
  std::mt19937 rng(11);
  for (int round = 0; round < 30; ++round) {
    RecordPool pool(2, 1 + rng() % 40, 1 + rng() % 40, 1, 1, 0);
    for (int i = 0, ops = static_cast<int>(rng() % 600); i < ops; ++i) {
      if (pool.GetCount() > 0 && rng() % 3 == 0)
        pool.Remove(pool.GetNthUsedId(static_cast<int>(rng() % pool.GetCount())));
      else
        pool.Add(nullptr);
    }
    std::vector<int> used, counted, order;
    for (int id : pool.UsedIds()) used.push_back(id);
    for (int n = 0; n < pool.GetCount(); ++n) counted.push_back(pool.GetNthUsedId(n));
    EXPECT_EQ(used, counted) << "round " << round;
    for (int id : pool.OrderIds()) order.push_back(id);
    EXPECT_EQ(order, Walk(pool)) << "round " << round;
    EXPECT_EQ(pool.GetNextUsedId(static_cast<int>(pool.GetCapacity())), 0);
    // Removing every other record during each walk leaves exactly the others.
    std::vector<int> kept;
    bool drop = true;
    for (int id : pool.UsedIds()) {
      if (drop) pool.Remove(id); else kept.push_back(id);
      drop = !drop;
    }
    std::vector<int> left;
    for (int id : pool.OrderIds()) {
      left.push_back(id);
      pool.Remove(id);
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, kept) << "round " << round;
    EXPECT_EQ(pool.GetCount(), 0);
  }
}

TEST_F(RecordPoolTest, AFullIdSpaceRefusesAdditions) {
  RecordPool pool(1, 60000, 10000, 1, 1, 0);
  for (int i = 1; i < 65536; ++i) ASSERT_EQ(pool.Add(nullptr), i);
  EXPECT_EQ(pool.GetCapacity(), 65536u);
  EXPECT_EQ(pool.PeekAddId(), 0);
  EXPECT_EQ(pool.Add(nullptr), 0);
  EXPECT_EQ(pool.GetCount(), 65535);
  EXPECT_EQ(pool.GetNthId(65534), 65535);
  pool.Remove(40000);
  EXPECT_EQ(pool.Add(nullptr), 40000);
  EXPECT_EQ(pool.GetLastId(), 40000);
}

// A pool that cannot grow any more hands out its one free id even when that
// id is the last one taken (a record added and removed again).
TEST_F(RecordPoolTest, AFullIdSpaceGivesBackTheLastIdTakenWhenItIsTheOnlyFreeOne) {
  for (i32 (*lowest)() : {static_cast<i32 (*)()>(nullptr), InSession}) {
    sSessionOpen = lowest != nullptr;
    RecordPool pool(1, 60000, 10000, 1, 1, lowest);
    for (int i = 1; i < 65536; ++i) ASSERT_EQ(pool.Add(nullptr), i);
    for (int id : {65535, 65535, 1, 30000, 30000}) {
      pool.Remove(id);
      EXPECT_EQ(pool.PeekAddId(), id) << "session " << sSessionOpen;
      EXPECT_EQ(pool.Add(nullptr), id) << "session " << sSessionOpen;
      EXPECT_EQ(pool.GetLastIdTaken(), id);
      EXPECT_EQ(pool.GetLastId(), id);
    }
    EXPECT_EQ(pool.GetCount(), 65535);
    EXPECT_EQ(pool.Add(nullptr), 0);
  }
}

TEST_F(RecordPoolTest, ClearEmptiesThePoolAndAddStartsAgain) {
  RecordPool pool(4, 3, 2, 1, 1, 0);
  AddMany(&pool, 3);
  pool.Clear();
  EXPECT_EQ(pool.GetCapacity(), 0u);
  EXPECT_EQ(pool.GetCount(), 0);
  EXPECT_EQ(pool.Get(1), nullptr);
  EXPECT_EQ(pool.GetNthUsedId(0), -1);
  std::vector<u8> cleared = SavePoolBytes(pool);
  EXPECT_EQ(cleared.size(), 37u);  // header and one bitmap byte
  EXPECT_EQ(cleared.back(), 0xFF);
  EXPECT_EQ(pool.Add(nullptr), 1);  // never id 0
  EXPECT_EQ(pool.Add(nullptr), 2);
  EXPECT_EQ(Walk(pool), (std::vector<int>{1, 2}));
  pool.Reset();
  EXPECT_EQ(pool.GetCapacity(), 3u);
  EXPECT_EQ(pool.GetCount(), 0);
}

void PutU16(std::vector<u8>* b, u16 v) {
  b->push_back(static_cast<u8>(v));
  b->push_back(static_cast<u8>(v >> 8));
}
void PutU32(std::vector<u8>* b, u32 v) {
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<u8>(v >> (8 * i)));
}

TEST_F(RecordPoolTest, SavesTheExactBlockLayout) {
  RecordPool pool(4, 10, 10, 7, 1, InSession);
  pool.Add("AAAA");
  pool.Add("BBBB");
  pool.Add("CCCC");
  std::vector<u8> want;
  for (u32 v : {10u, 4u, 1u, 10u, 3u, 10u, 3u, 7u}) PutU32(&want, v);
  PutU16(&want, 1);
  PutU16(&want, 3);
  want.push_back(0xF1);  // ids 0 and 4..7 free
  want.push_back(0xFF);  // ids 8..15 free
  for (char c : std::string("AAAABBBBCCCC")) want.push_back(static_cast<u8>(c));
  for (u16 v : {0, 2, 3, 0, 0, 0, 0, 0, 0, 0}) PutU16(&want, v);
  for (u16 v : {0, 0, 1, 2, 0, 0, 0, 0, 0, 0}) PutU16(&want, v);
  EXPECT_EQ(SavePoolBytes(pool), want);

  // A larger size on disk pads each record with zeros; a smaller one is refused.
  std::vector<u8> padded = SavePoolBytes(pool, 6);
  ASSERT_EQ(padded.size(), want.size() + 6);
  EXPECT_EQ(padded[4], 6);
  EXPECT_EQ(std::vector<u8>(padded.begin() + 38, padded.begin() + 56),
            (std::vector<u8>{'A', 'A', 'A', 'A', 0, 0, 'B', 'B', 'B', 'B', 0, 0, 'C', 'C', 'C', 'C', 0, 0}));
  MemoryStream m;
  EXPECT_EQ(pool.SaveTo(m.Stream(), 3), 0);
}

// A pool after random additions and removals, with random record bytes.
void Churn(RecordPool* pool, std::mt19937* rng, int ops) {
  std::vector<u8> rec(pool->GetRecordSize());
  for (int i = 0; i < ops; ++i) {
    if (pool->GetCount() > 0 && (*rng)() % 3 == 0) {
      pool->Remove(pool->GetNthUsedId(static_cast<int>((*rng)() % pool->GetCount())));
    } else {
      for (u8& b : rec) b = static_cast<u8>((*rng)());
      pool->Add((*rng)() % 4 ? rec.data() : nullptr);
    }
  }
}

// Rounds alternate between a stream that lends its bytes in place and one
// that copies them out.
TEST_F(RecordPoolTest, SaveLoadSaveGivesIdenticalBytes) {
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    const bool lend = round % 4 >= 2;
    u32 ordered = round % 2;
    i32 size = 1 + static_cast<i32>(rng() % 40);
    i32 (*lowest)() = rng() % 2 ? InSession : nullptr;  // not saved: the loading pool is built with the same rule
    RecordPool a(size, 1 + rng() % 30, rng() % 25, 3 + round, ordered, lowest);
    sSessionOpen = static_cast<i32>(rng() % 2);
    Churn(&a, &rng, static_cast<int>(rng() % 300));
    std::vector<u8> first = SavePoolBytes(a);

    RecordPool b(size, 5, 5, 99, ordered, lowest);
    Churn(&b, &rng, 20);
    ASSERT_EQ(LoadPoolBytes(&b, first, 0, lend), 1) << "round " << round;
    EXPECT_EQ(SavePoolBytes(b), first) << "round " << round;
    EXPECT_EQ(b.GetCapacity(), a.GetCapacity());
    EXPECT_EQ(b.GetCount(), a.GetCount());
    EXPECT_EQ(b.GetLastIdTaken(), a.GetLastIdTaken());
    EXPECT_EQ(b.GetTypeId(), a.GetTypeId());
    EXPECT_EQ(b.GetGrowthStep(), a.GetGrowthStep());
    EXPECT_EQ(Walk(b), Walk(a));
    for (int id = 0; id < static_cast<int>(a.GetCapacity()); ++id) {
      ASSERT_EQ(b.IsUsed(id), a.IsUsed(id));
      if (a.IsUsed(id)) {
        ASSERT_EQ(memcmp(a.Get(id), b.Get(id), size), 0);
      }
    }
    // Both pools go on handing out the same ids.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.Add(nullptr), a.Add(nullptr));
  }
}

// Get answers from the record pointers the pool keeps beside its bitmap:
// after every kind of change each id answers as a model of the pool says,
// with the record at its own place in the current (possibly moved) array.
TEST_F(RecordPoolTest, GetFollowsEveryChangeOfUse) {
  std::mt19937 rng(23);
  for (int round = 0; round < 40; ++round) {
    const i32 size = 1 + static_cast<i32>(rng() % 24);
    RecordPool pool(size, 1 + rng() % 6, rng() % 5, 7, round % 2, InSession);
    sSessionOpen = static_cast<i32>(rng() % 2);
    std::vector<std::vector<u8>> model;  // by id; empty when free
    int asked = 0;                        // the position asked for last
    auto check = [&](const char* step) {
      model.resize(std::max<size_t>(model.size(), pool.GetCapacity()));
      for (int id = -2; id < static_cast<int>(pool.GetCapacity()) + 3; ++id) {
        const bool used = id > 0 && id < static_cast<int>(model.size()) && !model[id].empty();
        const void* record = pool.Get(id);
        ASSERT_EQ(record != nullptr, used) << step << " round " << round << " id " << id;
        ASSERT_EQ(pool.IsUsed(id), used ? 1 : 0) << step << " id " << id;
        if (!used) continue;
        ASSERT_EQ(pool.GetIdOf(record), id) << step << " id " << id;
        ASSERT_EQ(memcmp(record, model[id].data(), size), 0) << step << " id " << id;
      }
      std::vector<int> walked, expected;
      pool.ForEachUsedId([&](int id, void* record) {
        walked.push_back(id);
        EXPECT_EQ(record, pool.Get(id)) << step << " id " << id;
      });
      for (size_t id = 1; id < model.size(); ++id)
        if (!model[id].empty()) expected.push_back(static_cast<int>(id));
      ASSERT_EQ(walked, expected) << step << " round " << round;
      if (!pool.IsOrdered()) return;
      // Positions: first one next to the position asked before the change (a
      // stale step from it shows here), then every one each way.
      std::vector<int> order;
      for (int id = pool.GetFirstId(); id != 0; id = pool.GetNextId(id)) order.push_back(id);
      const int count = pool.GetCount();
      ASSERT_EQ(static_cast<int>(order.size()), count) << step;
      auto at = [&](int n) { return n >= 0 && n < count ? order[n] : 0; };
      const int near = asked + static_cast<int>(rng() % 3) - 1;
      ASSERT_EQ(pool.GetNthId(near), at(near)) << step << " round " << round << " n " << near;
      for (int n = 0; n <= count; ++n) ASSERT_EQ(pool.GetNthId(n), at(n)) << step << " n " << n;
      for (int n = count - 1; n >= -1; --n) ASSERT_EQ(pool.GetNthId(n), at(n)) << step << " n " << n;
      asked = count > 0 ? static_cast<int>(rng() % count) : 0;
      ASSERT_EQ(pool.GetNthId(asked), at(asked)) << step;
    };
    std::vector<u8> rec(size);
    auto fill = [&] {
      for (u8& b : rec) b = static_cast<u8>(rng());
    };
    for (int op = 0; op < 120; ++op) {
      const int kind = static_cast<int>(rng() % 8);
      if (kind <= 3) {  // add, the pool growing now and then
        fill();
        const int id = pool.Add(rec.data());
        ASSERT_GT(id, 0);
        model.resize(std::max<size_t>(model.size(), pool.GetCapacity()));
        model[id] = rec;
        check("add");
      } else if (kind <= 5 && pool.GetCount() > 0) {  // remove; a second removal changes nothing
        const int id = pool.GetNthUsedId(static_cast<int>(rng() % pool.GetCount()));
        pool.Remove(id);
        pool.Remove(id);
        model[id].clear();
        check("remove");
      } else if (kind == 6) {  // take a chosen id, perhaps beyond the capacity
        const int id = 1 + static_cast<int>(rng() % (pool.GetCapacity() + 4));
        const bool was = id < static_cast<int>(model.size()) && !model[id].empty();
        fill();
        ASSERT_EQ(pool.TakeId(id, rec.data()), was ? 0 : id);
        model.resize(std::max<size_t>(model.size(), pool.GetCapacity()));
        if (!was) model[id] = rec;
        check("take");
      } else {  // load the pool's own block into a pool that held other records
        RecordPool other(size, 2, 3, 7, round % 2, InSession);
        Churn(&other, &rng, 9);
        ASSERT_EQ(LoadPoolBytes(&other, SavePoolBytes(pool)), 1);
        ASSERT_EQ(LoadPoolBytes(&pool, SavePoolBytes(other)), 1);
        check("load");
      }
    }
    pool.Clear();
    model.clear();
    check("clear");
    fill();
    ASSERT_EQ(pool.Add(rec.data()), 1);
    model.assign(2, {});
    model[1] = rec;
    check("add after clear");
  }
}

TEST_F(RecordPoolTest, TakingBackFreedIdsRestoresTheSavedBlock) {
  // Remove a few records, take them back under their own ids with the last
  // id taken put back: the block is as before and later adds agree.
  for (u32 ordered = 0; ordered < 2; ++ordered) {
    RecordPool a(6, 4, 3, 7, ordered, 0), b(6, 4, 3, 7, ordered, 0);
    for (RecordPool* p : {&a, &b}) {
      for (int i = 0; i < 9; ++i) {
        u8 rec[6] = {static_cast<u8>(i), 1, 2, 3, 4, static_cast<u8>(i * 7)};
        p->Add(rec);
      }
      p->Remove(2);
    }
    const std::vector<u8> before = SavePoolBytes(b);
    const i32 last = b.GetLastIdTaken();
    std::vector<std::vector<u8>> saved;
    for (int id : {9, 4}) {
      saved.emplace_back(static_cast<const u8*>(b.Get(id)), static_cast<const u8*>(b.Get(id)) + 6);
      b.Remove(id);
    }
    if (!ordered) {  // an unordered pool keeps no order to disturb
      EXPECT_EQ(b.TakeId(9, saved[0].data()), 9);
      EXPECT_EQ(b.TakeId(4, saved[1].data()), 4);
      b.PutBackLastIdTaken(last);
      EXPECT_EQ(SavePoolBytes(b), before);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(b.Add(nullptr), a.Add(nullptr));
    }
    // Ids in use, 0 and ids beyond the id space are refused; a free id past
    // the capacity grows the pool.
    EXPECT_EQ(b.TakeId(1, nullptr), 0);
    EXPECT_EQ(b.TakeId(0, nullptr), 0);
    EXPECT_EQ(b.TakeId(POOL_MAX_CAPACITY, nullptr), 0);
    EXPECT_EQ(b.TakeId(40, nullptr), 40);
    EXPECT_GT(b.GetCapacity(), 40u);
    EXPECT_EQ(b.GetLastIdTaken(), 40);
  }
}

TEST_F(RecordPoolTest, FreeRecordsReadBackAsZeros) {
  RecordPool a(4, 10, 10, 1, 1, 0);
  a.Add("QQQQ");
  a.Add("RRRR");
  a.Remove(2);
  RecordPool b(4, 10, 10, 1, 1, 0);
  ASSERT_EQ(LoadPoolBytes(&b, SavePoolBytes(a)), 1);
  EXPECT_EQ(b.Add(nullptr), 3);
  EXPECT_EQ(b.Add(nullptr), 4);
  for (int i = 0; i < 5; ++i) b.Add(nullptr);
  EXPECT_EQ(b.Add(nullptr), 2);  // wraps to the freed slot, which came back zeroed
  EXPECT_EQ(memcmp(b.Get(2), "\0\0\0\0", 4), 0);
}

TEST_F(RecordPoolTest, LoadingAnOlderSizeFillsTheStartOfEachRecord) {
  RecordPool old(3, 4, 4, 8, 1, 0);
  old.Add("abc");
  old.Add("def");
  old.Remove(1);
  old.Add("ghi");
  std::vector<u8> block = SavePoolBytes(old);

  for (int olderSize : {3, 5}) {
    RecordPool pool(5, 2, 2, 8, 1, 0);
    ASSERT_EQ(LoadPoolBytes(&pool, block, olderSize), olderSize == 3 ? 1 : 0);
    if (olderSize != 3) continue;
    EXPECT_EQ(pool.GetRecordSize(), 5);
    EXPECT_EQ(Walk(pool), (std::vector<int>{2, 3}));
    EXPECT_EQ(memcmp(pool.Get(2), "def\0\0", 5), 0);
    EXPECT_EQ(memcmp(pool.Get(3), "ghi\0\0", 5), 0);
  }
  // The pool's own size given as the older size is the current layout.
  RecordPool same(3, 1, 1, 8, 1, 0);
  EXPECT_EQ(LoadPoolBytes(&same, block, 3), 1);
  EXPECT_EQ(SavePoolBytes(same), block);
}

// A valid block of an ordered pool: record size 4, capacity 10, ids 1, 3, 4, 6
// in use in that order. Offsets: bitmap 36, records 38, next 54, prev 74.
std::vector<u8> ValidBlock() {
  RecordPool pool(4, 10, 10, 2, 1, 0);
  for (const char* r : {"1111", "2222", "3333", "4444", "5555", "6666"}) pool.Add(r);
  pool.Remove(2);
  pool.Remove(5);
  return SavePoolBytes(pool);
}

void SetU16(std::vector<u8>* b, size_t at, u16 v) {
  (*b)[at] = static_cast<u8>(v);
  (*b)[at + 1] = static_cast<u8>(v >> 8);
}
void SetU32(std::vector<u8>* b, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<u8>(v >> (8 * i));
}
size_t NextAt(int id) { return 54 + 2 * id; }
size_t PrevAt(int id) { return 74 + 2 * id; }

TEST_F(RecordPoolTest, MalformedBlocksAreRefusedAndChangeNothing) {
  const std::vector<u8> valid = ValidBlock();
  ASSERT_EQ(valid.size(), 94u);
  struct Case {
    const char* what;
    void (*spoil)(std::vector<u8>*);
    int olderSize;
  } cases[] = {
      {"capacity above 65536", [](std::vector<u8>* b) { SetU32(b, 0, 65537); }, 0},
      {"capacity far too large", [](std::vector<u8>* b) { SetU32(b, 0, 0xFFFFFFF0u); }, 0},
      {"ordered flag off", [](std::vector<u8>* b) { SetU32(b, 8, 0); }, 0},
      {"record size larger", [](std::vector<u8>* b) { SetU32(b, 4, 5); }, 0},
      {"record size smaller", [](std::vector<u8>* b) { SetU32(b, 4, 3); }, 0},
      {"record size zero", [](std::vector<u8>* b) { SetU32(b, 4, 0); }, 0},
      {"older size above the record size", [](std::vector<u8>*) {}, 5},
      {"older size not in the block", [](std::vector<u8>*) {}, 3},
      {"older size negative", [](std::vector<u8>*) {}, -1},
      {"last id taken at the capacity", [](std::vector<u8>* b) { SetU32(b, 16, 10); }, 0},
      {"count above the bitmap's", [](std::vector<u8>* b) { SetU32(b, 24, 5); }, 0},
      {"count below the bitmap's", [](std::vector<u8>* b) { SetU32(b, 24, 3); }, 0},
      {"count above the capacity", [](std::vector<u8>* b) { SetU32(b, 24, 11); }, 0},
      {"id 0 in use", [](std::vector<u8>* b) { (*b)[36] &= 0xFE; SetU32(b, 24, 5); }, 0},
      {"id beyond the capacity in use", [](std::vector<u8>* b) { (*b)[37] &= 0xEF; }, 0},
      {"first beyond the capacity", [](std::vector<u8>* b) { SetU16(b, 32, 300); }, 0},
      {"first not the head", [](std::vector<u8>* b) { SetU16(b, 32, 3); }, 0},
      {"last not the tail", [](std::vector<u8>* b) { SetU16(b, 34, 4); }, 0},
      {"next beyond the capacity", [](std::vector<u8>* b) { SetU16(b, NextAt(3), 10); }, 0},
      {"next to a free id", [](std::vector<u8>* b) { SetU16(b, NextAt(3), 5); }, 0},
      {"chain skips an id", [](std::vector<u8>* b) { SetU16(b, NextAt(3), 6); SetU16(b, PrevAt(6), 3); }, 0},
      {"chain loops", [](std::vector<u8>* b) { SetU16(b, NextAt(6), 1); }, 0},
      {"chain loops back early", [](std::vector<u8>* b) { SetU16(b, NextAt(4), 3); }, 0},
      {"prev wrong", [](std::vector<u8>* b) { SetU16(b, PrevAt(4), 1); }, 0},
      {"prev of the head set", [](std::vector<u8>* b) { SetU16(b, PrevAt(1), 6); }, 0},
      {"prev beyond the capacity", [](std::vector<u8>* b) { SetU16(b, PrevAt(6), 999); }, 0},
  };
  for (const Case& c : cases) {
    RecordPool pool(4, 3, 3, 1, 1, 0);
    pool.Add("keep");
    const std::vector<u8> before = SavePoolBytes(pool);
    std::vector<u8> bad = valid;
    c.spoil(&bad);
    EXPECT_EQ(LoadPoolBytes(&pool, bad, c.olderSize), 0) << c.what;
    EXPECT_EQ(SavePoolBytes(pool), before) << c.what;
    EXPECT_EQ(memcmp(pool.Get(1), "keep", 4), 0) << c.what;
  }
  // The unspoilt block loads.
  RecordPool pool(4, 3, 3, 1, 1, 0);
  ASSERT_EQ(LoadPoolBytes(&pool, valid), 1);
  EXPECT_EQ(Walk(pool), (std::vector<int>{1, 3, 4, 6}));
}

TEST_F(RecordPoolTest, TruncatedBlocksAreRefused) {
  const std::vector<u8> valid = ValidBlock();
  for (const bool lend : {false, true})
    for (size_t n = 0; n < valid.size(); ++n) {
      RecordPool pool(4, 3, 3, 1, 1, 0);
      pool.Add("keep");
      const std::vector<u8> before = SavePoolBytes(pool);
      EXPECT_EQ(LoadPoolBytes(&pool, std::vector<u8>(valid.begin(), valid.begin() + n), 0, lend), 0) << n << " " << lend;
      EXPECT_EQ(SavePoolBytes(pool), before) << n << " " << lend;
    }
}

TEST_F(RecordPoolTest, UnorderedBlocksAreCheckedByTheirBitmap) {
  // Without links only the bitmap vouches for the ids in use: ids 1, 2, 3 of capacity 10.
  RecordPool src(4, 10, 10, 13, 0, InSession);
  AddMany(&src, 3);
  const std::vector<u8> block = SavePoolBytes(src);
  RecordPool ordered(4, 10, 10, 13, 1, InSession);
  EXPECT_EQ(LoadPoolBytes(&ordered, block), 0);  // the ordered flag differs
  struct Case {
    const char* what;
    void (*spoil)(std::vector<u8>*);
  } cases[] = {
      {"ends set", [](std::vector<u8>* b) { SetU16(b, 32, 1); }},
      {"count wrong", [](std::vector<u8>* b) { SetU32(b, 24, 2); }},
      {"id 0 in use", [](std::vector<u8>* b) { (*b)[36] &= 0xFE; SetU32(b, 24, 4); }},
      {"id beyond the capacity in use", [](std::vector<u8>* b) { (*b)[37] &= 0xFB; SetU32(b, 24, 4); }},
  };
  for (const Case& c : cases) {
    std::vector<u8> bad = block;
    c.spoil(&bad);
    bad.insert(bad.end(), 4, 'x');  // room for a fourth record
    RecordPool pool(4, 10, 10, 13, 0, InSession);
    EXPECT_EQ(LoadPoolBytes(&pool, bad), 0) << c.what;
    EXPECT_EQ(pool.GetCount(), 0) << c.what;
  }
  RecordPool pool(4, 10, 10, 13, 0, InSession);
  EXPECT_EQ(LoadPoolBytes(&pool, block), 1);
  EXPECT_EQ(pool.GetCount(), 3);
  // An empty ordered pool has no ends either.
  RecordPool empty(4, 10, 10, 13, 1, InSession);
  std::vector<u8> none = SavePoolBytes(empty);
  SetU16(&none, 34, 2);
  EXPECT_EQ(LoadPoolBytes(&empty, none), 0);
}

TEST_F(RecordPoolTest, RandomlySpoiltBlocksLoadSoundOrNotAtAll) {
  std::mt19937 rng(17);
  for (int round = 0; round < 3000; ++round) {
    u32 ordered = rng() % 2;
    RecordPool src(3, 1 + rng() % 12, 1 + rng() % 12, 4, ordered, 0);
    Churn(&src, &rng, static_cast<int>(rng() % 40));
    std::vector<u8> block = SavePoolBytes(src);
    for (int flips = 1 + static_cast<int>(rng() % 3); flips > 0; --flips)
      block[rng() % block.size()] ^= static_cast<u8>(1 + rng() % 255);
    if (rng() % 4 == 0) block.resize(rng() % block.size());
    RecordPool pool(3, 2, 2, 4, ordered, 0);
    if (!LoadPoolBytes(&pool, block)) continue;
    // Whatever loads keeps every invariant the pool relies on.
    std::vector<int> order = Walk(pool);
    if (ordered) {
      ASSERT_EQ(static_cast<int>(order.size()), pool.GetCount());
      for (int id : order) ASSERT_TRUE(pool.IsUsed(id));
    }
    int used = 0;
    while (pool.GetNthUsedId(used) >= 0) ++used;
    ASSERT_EQ(used, pool.GetCount());
    ASSERT_EQ(pool.IsUsed(0), 0);
    for (int i = 0; i < 20; ++i) ASSERT_GT(pool.Add("zz"), 0);
    ASSERT_EQ(pool.GetCount(), used + 20);
  }
}

TEST_F(RecordPoolTest, StaleLinksOfFreeIdsAreKeptWhenInRangeAndClearedOtherwise) {
  std::vector<u8> block = ValidBlock();
  SetU16(&block, NextAt(2), 4);    // a removed id's old neighbour: kept
  SetU16(&block, NextAt(5), 777);  // garbage beyond the capacity: cleared
  RecordPool pool(4, 3, 3, 1, 1, 0);
  ASSERT_EQ(LoadPoolBytes(&pool, block), 1);
  EXPECT_EQ(pool.GetNextId(2), 4);
  EXPECT_EQ(pool.GetNextId(5), 0);
  EXPECT_EQ(Walk(pool), (std::vector<int>{1, 3, 4, 6}));
}

TEST_F(RecordPoolTest, ABlockOfCapacityZeroLoadsAndGrowsOnAdd) {
  std::vector<u8> block;
  for (u32 v : {0u, 4u, 1u, 0u, 0u, 0u, 0u, 5u}) PutU32(&block, v);
  PutU16(&block, 0);
  PutU16(&block, 0);
  block.push_back(0xFF);
  RecordPool pool(4, 3, 3, 1, 1, 0);
  ASSERT_EQ(LoadPoolBytes(&pool, block), 1);
  EXPECT_EQ(pool.GetCapacity(), 0u);
  EXPECT_EQ(SavePoolBytes(pool), block);
  EXPECT_EQ(pool.Add(nullptr), 1);  // growth step 0 still makes room, and never id 0
  EXPECT_EQ(pool.Add(nullptr), 2);
  EXPECT_EQ(Walk(pool), (std::vector<int>{1, 2}));
}

}  // namespace
