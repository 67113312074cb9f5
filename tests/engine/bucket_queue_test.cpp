// The bucket priority queue: insertion order inside a bucket, slot reuse,
// bucket growth, FindFrom, and a reference model over random operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "engine/bucket_queue.h"

namespace {

// The route search's element: key, link, then the caller's bytes.
struct Element {
  u32 key;
  u16 next;
  u16 tag;
  u8 rest[8];
} FVN_PACKED;
FVN_RECORD_SIZE(Element, 16);

Element Make(u32 key, u16 tag) {
  Element e = {};
  e.key = key;
  e.next = 0xBEEF;  // the queue owns this field and must overwrite it
  e.tag = tag;
  memset(e.rest, tag & 0xFF, sizeof e.rest);
  return e;
}

Element Read(const BucketQueue& q, int slot) {
  Element e;
  memcpy(&e, q.Get(slot), sizeof e);
  return e;
}

// The keys of the bucket holding key, in link order (the bucket must be non-empty).
std::vector<u32> BucketKeys(const BucketQueue& q, u32 key, u32 width) {
  std::vector<u32> keys;
  for (int slot = q.FindFrom(key); slot; slot = Read(q, slot).next) {
    Element e = Read(q, slot);
    if (e.key / width != key / width) break;
    keys.push_back(e.key);
  }
  return keys;
}

TEST(BucketQueue, InsertionOrderInsideABucket) {
  BucketQueue q(16, 10, 10, 4, 10);
  Element e5 = Make(5, 1), e7 = Make(7, 2), e6 = Make(6, 3);
  q.Insert(&e5);
  q.Insert(&e7);
  EXPECT_EQ(BucketKeys(q, 4, 4), (std::vector<u32>{7, 5}));  // in front of a single element

  BucketQueue r(16, 10, 10, 4, 10);
  r.Insert(&e7);
  r.Insert(&e5);
  r.Insert(&e6);  // passes 5, which is smaller and has a successor
  EXPECT_EQ(BucketKeys(r, 4, 4), (std::vector<u32>{5, 6, 7}));
  Element e4 = Make(4, 4), e9 = Make(9, 5), e8 = Make(8, 6);
  r.Insert(&e4);  // bucket 1 (keys 4..7): 4 goes to the head
  EXPECT_EQ(BucketKeys(r, 4, 4), (std::vector<u32>{4, 5, 6, 7}));
  Element big = Make(7, 7);
  r.Insert(&big);  // never after the last element
  EXPECT_EQ(BucketKeys(r, 4, 4), (std::vector<u32>{4, 5, 6, 7, 7}));
  r.Insert(&e9);
  r.Insert(&e8);
  EXPECT_EQ(BucketKeys(r, 8, 4), (std::vector<u32>{8, 9}));
}

TEST(BucketQueue, InsertCopiesTheElementAndSetsItsLink) {
  BucketQueue q(16, 10, 10, 4, 10);
  Element a = Make(12, 0x1234);
  int slot = q.Insert(&a);
  ASSERT_EQ(slot, 1);
  Element got = Read(q, slot);
  EXPECT_EQ(got.key, 12u);
  EXPECT_EQ(got.next, 0);
  EXPECT_EQ(got.tag, 0x1234);
  EXPECT_EQ(memcmp(got.rest, a.rest, sizeof a.rest), 0);
  Element b = Make(0, 1);
  EXPECT_EQ(q.Insert(&b), 0);  // key 0 is a free slot's mark
  EXPECT_EQ(q.Get(10), nullptr);
  EXPECT_NE(q.Get(65536 + 1), nullptr);  // taken as 16-bit: slot 1
}

TEST(BucketQueue, KeysBeyondTheLastBucketGrowTheHeads) {
  BucketQueue q(16, 10, 10, 4, 10);
  EXPECT_EQ(q.GetBucketCount(), 10u);
  Element e = Make(100, 1);  // bucket 25
  q.Insert(&e);
  EXPECT_EQ(q.GetBucketCount(), 125u);  // the shortfall plus 100
  Element f = Make(39, 2);  // bucket 9: no growth
  q.Insert(&f);
  EXPECT_EQ(q.GetBucketCount(), 125u);
  EXPECT_EQ(Read(q, q.FindFrom(0)).key, 39u);
  EXPECT_EQ(Read(q, q.FindFrom(40)).key, 100u);
}

TEST(BucketQueue, FreedSlotsAboveTheLastTakenComeFirst) {
  BucketQueue q(16, 8, 4, 4, 10);
  std::vector<int> slots;
  for (u16 i = 1; i <= 5; ++i) {
    Element e = Make(i * 3, i);
    slots.push_back(q.Insert(&e));
  }
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5}));
  q.Remove(2);
  q.Remove(4);
  std::vector<int> next;
  for (int i = 0; i < 5; ++i) {
    Element e = Make(50, 9);
    next.push_back(q.Insert(&e));
  }
  EXPECT_EQ(next, (std::vector<int>{6, 7, 2, 4, 8}));  // above, then below, then a new slot
  EXPECT_EQ(q.GetCapacity(), 12);
  EXPECT_EQ(Read(q, 0).key, 0u);  // slot 0 never used
}

TEST(BucketQueue, RemoveUnlinksAndReturnsTheNextLink) {
  BucketQueue q(16, 10, 10, 4, 10);
  Element e7 = Make(7, 1), e5 = Make(5, 2), e6 = Make(6, 3);
  int s7 = q.Insert(&e7), s5 = q.Insert(&e5), s6 = q.Insert(&e6);  // bucket: 5, 6, 7
  EXPECT_EQ(q.Remove(s6), s7);
  EXPECT_EQ(BucketKeys(q, 4, 4), (std::vector<u32>{5, 7}));
  EXPECT_EQ(Read(q, s6).key, 0u);
  EXPECT_EQ(q.Remove(s6), 0);  // already free: ignored
  EXPECT_EQ(q.Remove(0), 0);
  EXPECT_EQ(q.Remove(500), 0);
  EXPECT_EQ(q.Remove(s5), s7);
  EXPECT_EQ(q.Remove(s7), 0);
  EXPECT_EQ(q.FindFrom(0), 0);
}

TEST(BucketQueue, FindFromSkipsEmptyBuckets) {
  BucketQueue q(16, 10, 10, 4, 10);
  Element a = Make(3, 1), b = Make(22, 2);
  int sa = q.Insert(&a), sb = q.Insert(&b);
  EXPECT_EQ(q.FindFrom(1), sa);
  EXPECT_EQ(q.FindFrom(3), sa);
  EXPECT_EQ(q.FindFrom(4), sb);   // inside an empty bucket: the next non-empty one above
  EXPECT_EQ(q.FindFrom(23), sb);  // same bucket as 22, lower keys included
  EXPECT_EQ(q.FindFrom(24), 0);   // nothing at or after: 0, not a run off the end
  EXPECT_EQ(q.FindFrom(4000000000u), 0);
}

TEST(BucketQueue, AnEmptiedQueueStartsAgainFromItsFirstSlot) {
  BucketQueue q(16, 4, 4, 4, 2);
  for (u16 i = 1; i <= 9; ++i) {
    Element e = Make(i * 5, i);
    q.Insert(&e);
  }
  const i32 capacity = q.GetCapacity();
  q.Empty();
  EXPECT_EQ(q.GetCapacity(), capacity);  // nothing freed, nothing allocated
  EXPECT_EQ(q.FindFrom(0), 0);
  for (int slot = 0; slot < capacity; ++slot) EXPECT_EQ(Read(q, slot).key, 0u) << slot;
  Element e = Make(7, 1), f = Make(6, 2);
  EXPECT_EQ(q.Insert(&e), 1);
  EXPECT_EQ(q.Insert(&f), 2);
  EXPECT_EQ(BucketKeys(q, 4, 4), (std::vector<u32>{6, 7}));
}

TEST(BucketQueue, ASmallQueueGrowsFromNothing) {
  BucketQueue q(16, 0, 0, 0, 0);  // no slots, no buckets, width 0 counted as 1
  Element e = Make(3, 1);
  EXPECT_EQ(q.Insert(&e), 1);
  EXPECT_EQ(q.Insert(&e), 2);
  EXPECT_EQ(q.GetBucketCount(), 103u);
  EXPECT_EQ(BucketKeys(q, 3, 1), (std::vector<u32>{3, 3}));
}

// The reference model: buckets as vectors of slots, the insertion rule and
// the slot choice as the queue describes them.
struct Model {
  Model(u32 w, u32 g, u32 c) : width(w), growth(g), capacity(c) {}
  u32 width;
  u32 growth;
  u32 capacity;
  u32 lastSlot = 0;
  std::map<u32, u32> keys;  // slot -> key, slots in use
  std::map<u32, std::vector<u32>> buckets;

  u32 FreeSlot(u32 from, u32 to) const {
    for (u32 s = from; s < std::min(to, capacity); ++s)
      if (!keys.count(s)) return s;
    return 0;
  }
  u32 Insert(u32 key) {
    u32 slot = FreeSlot(lastSlot + 1, capacity);
    if (!slot) slot = FreeSlot(1, lastSlot);
    if (!slot) {
      slot = capacity;
      capacity += growth;
    }
    std::vector<u32>& b = buckets[key / width];
    size_t at = 0;
    while (at + 1 < b.size() && keys[b[at]] < key) ++at;
    // After the last element passed (at its successor's place), else at the head.
    b.insert(b.begin() + static_cast<long>(at), slot);
    keys[slot] = key;
    lastSlot = slot;
    return slot;
  }
  void Remove(u32 slot) {
    std::vector<u32>& b = buckets[keys[slot] / width];
    b.erase(std::find(b.begin(), b.end(), slot));
    keys.erase(slot);
  }
  void Empty() {  // the arrays stay, every slot and bucket is free again
    keys.clear();
    buckets.clear();
    lastSlot = 0;
  }
  u32 FindFrom(u32 key) const {
    for (auto it = buckets.lower_bound(key / width); it != buckets.end(); ++it)
      if (!it->second.empty()) return it->second.front();
    return 0;
  }
};

// Every bucket's slots in link order, as the queue holds them.
void ExpectSameBuckets(const BucketQueue& q, const Model& m) {
  for (const auto& [bucket, slots] : m.buckets) {
    if (slots.empty()) continue;
    std::vector<u32> got;
    for (u32 s = static_cast<u32>(q.FindFrom(bucket * m.width)); s && got.size() <= slots.size(); s = Read(q, s).next)
      got.push_back(s);
    ASSERT_EQ(got, slots) << "bucket " << bucket;
  }
}

TEST(BucketQueue, MatchesTheReferenceModel) {
  std::mt19937 rng(3);
  for (int round = 0; round < 20; ++round) {
    u32 width = 1 + rng() % 6, growth = 1 + rng() % 30;
    BucketQueue q(16, 10, growth, static_cast<i32>(width), 5);
    Model m(width, growth, 10);
    u32 lastKey = 1;  // the search takes keys that never fall below the last taken
    for (int op = 0; op < 3000; ++op) {
      u32 r = rng() % 10;
      if (op % 701 == 700) {  // a queue used for another search
        q.Empty();
        m.Empty();
        lastKey = 1;
      } else if (r < 5 || m.keys.empty()) {
        u32 key = lastKey + rng() % (r == 0 ? 400 : 30);
        Element e = Make(key, static_cast<u16>(op));
        ASSERT_EQ(q.Insert(&e), m.Insert(key)) << "round " << round << " op " << op;
      } else if (r < 8) {
        u32 slot = static_cast<u32>(q.FindFrom(lastKey));
        ASSERT_EQ(slot, m.FindFrom(lastKey));
        Element e = Read(q, static_cast<int>(slot));
        ASSERT_EQ(e.key, m.keys[slot]);
        lastKey = e.key;
        ASSERT_EQ(q.Remove(static_cast<int>(slot)), e.next);
        m.Remove(slot);
      } else {
        auto it = m.keys.begin();
        std::advance(it, rng() % m.keys.size());
        u32 slot = it->first;
        q.Remove(static_cast<int>(slot));
        m.Remove(slot);
      }
      ASSERT_EQ(static_cast<u32>(q.GetCapacity()), m.capacity);
      if (op % 50 == 0) ExpectSameBuckets(q, m);
    }
    ExpectSameBuckets(q, m);
  }
}

// The stack queue against a BucketQueue given the same inserts, taking the
// first element from the key taken last as the route search does; inserts
// land in the bucket being taken from (keys two above the last) and far
// beyond it (new buckets), and a queue is emptied and used again. Runs of
// the operations go through a cursor taken from the queue and given back,
// as the route search's loop works, and the queue goes on from where the
// cursor left it.
template <u32 Width>
void ExpectTheBucketQueueOrder(u32 seed) {
  std::mt19937 rng(seed);
  using Stacks = BucketStackQueue<Element, Width>;
  Stacks stacks;
  for (int round = 0; round < 3; ++round) {
    BucketQueue q(16, 10, 10, static_cast<i32>(Width), 5);
    u32 lastKey = 1;
    int held = 0;
    typename Stacks::Cursor cursor;
    bool open = false;
    for (int op = 0; op < 4000; ++op) {
      const bool viaCursor = (op / 97) % 2 == 1;
      if (viaCursor && !open) cursor = stacks.Open();
      if (!viaCursor && open) stacks.Close(cursor);
      open = viaCursor;
      const u32 r = rng() % 10;
      if (r < 5 || held == 0) {
        const u32 key = lastKey + (r == 0 ? rng() % 600 : 2 + rng() % 9);
        const Element e = Make(key, static_cast<u16>(op));
        ASSERT_NE(q.Insert(&e), 0);
        ASSERT_NE(open ? cursor.Insert(e) : stacks.Insert(e), 0);
        ++held;
      } else {
        const int slot = q.FindFrom(lastKey);
        const Element want = Read(q, slot);
        q.Remove(slot);
        Element got;
        ASSERT_TRUE(open ? cursor.TakeFrom(lastKey, &got) : stacks.TakeFrom(lastKey, &got));
        ASSERT_EQ(got.key, want.key) << "round " << round << " op " << op;
        ASSERT_EQ(got.tag, want.tag) << "round " << round << " op " << op;
        ASSERT_EQ(memcmp(got.rest, want.rest, sizeof got.rest), 0);
        lastKey = got.key;
        --held;
      }
      ASSERT_EQ(open ? cursor.held : stacks.Count(), static_cast<u32>(held));
    }
    if (open) stacks.Close(cursor);
    Element none;
    EXPECT_FALSE(stacks.TakeFrom(lastKey + 100000, &none));
    stacks.Empty();
    EXPECT_FALSE(stacks.TakeFrom(0, &none));
  }
}

TEST(BucketStackQueue, TakesInTheBucketQueueOrder) {
  ExpectTheBucketQueueOrder<4>(7);
  ExpectTheBucketQueueOrder<1>(8);
  ExpectTheBucketQueueOrder<3>(9);
}

TEST(BucketStackQueue, HoldsWhatABucketQueueHolds) {
  BucketStackQueue<Element, 4> stacks;
  const Element zero = Make(0, 1);
  EXPECT_EQ(stacks.Insert(zero), 0);  // key 0 marks a free slot in a BucketQueue
  // A BucketQueue's 16-bit slots hold 65535 elements; the 65536th fails.
  for (int i = 0; i < BUCKET_QUEUE_MAX_SLOTS - 1; ++i) {
    const Element e = Make(5 + static_cast<u32>(i % 1000), static_cast<u16>(i));
    ASSERT_NE(stacks.Insert(e), 0) << i;
  }
  const Element more = Make(2000, 1);  // a bucket of its own
  EXPECT_EQ(stacks.Insert(more), 0);
  Element got;
  ASSERT_TRUE(stacks.TakeFrom(0, &got));
  EXPECT_EQ(got.key, 5u);
  const u16 room = stacks.Insert(more);  // the room just freed
  ASSERT_NE(room, 0);
  stacks.At(room)->tag = 77;  // the caller's bytes of an element held
  ASSERT_TRUE(stacks.TakeFrom(1500, &got));
  EXPECT_EQ(got.key, 2000u);
  EXPECT_EQ(got.tag, 77);
}

}  // namespace
