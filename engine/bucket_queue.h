// The bucket priority queue: the open list of the track route search.
//
// A BucketQueue stores fixed-size elements, each beginning with a
// BucketElementHeader (a key of at least 1, then a link the queue owns; the
// rest is the caller's). An element of key k lies in bucket k / width, and
// each bucket is a singly linked list of slots. The caller takes elements in
// rising key order: FindFrom (the key taken last) finds the first element of
// the first non-empty bucket at or after that key's bucket, Get copies it
// out and Remove frees its slot. Inside a bucket the order is the one Insert
// builds (see Insert), not strict key order; the route search depends on it.
//
// Slot 0 is never used, so 0 means "none" in links and bucket heads. Slots
// are 16-bit: the queue holds at most 65535 elements. Growth moves the
// elements: a pointer from Get is valid only until the next Insert.
//
// The order Insert builds is a bucket's elements in rising key order, the
// newest first among equal keys, followed by one element of any key (the
// one that stood last when the others came). Beside the links the queue
// keeps, per bucket, that last element and the first element of each key,
// and per slot the previous element: an insertion finds its place by key
// (at most width look-ups), never by walking the bucket, and Remove unlinks
// without a walk. The queue is meant for small widths: it keeps bucket
// count x (width + 2) 16-bit entries.
//
// BucketStackQueue gives the same order to a caller that only ever takes
// the first element (the route search): see below.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/large_pages.h"
#include "fvn_types.h"

struct BucketElementHeader {
  u32 key;   // 0 marks a free slot
  u16 next;  // next slot in the same bucket, 0 at the end
} FVN_PACKED;
FVN_RECORD_SIZE(BucketElementHeader, 6);

enum { BUCKET_QUEUE_MAX_SLOTS = 65536 };

class BucketQueue {
 public:
  // elementSize is at least sizeof(BucketElementHeader); a width below 1 counts as 1.
  BucketQueue(i32 elementSize, u32 initialSlots, u32 growthStep, i32 bucketWidth, u32 initialBuckets);
  ~BucketQueue();
  BucketQueue(const BucketQueue&) = delete;
  BucketQueue& operator=(const BucketQueue&) = delete;

  // Frees both arrays: capacity and bucket count 0.
  void Clear();
  // Grows by the initial slots and buckets; last slot taken 0.
  void Reset();
  // Frees every slot and empties every bucket, keeping the arrays: a queue
  // used for one search after another allocates only to grow. Last slot taken 0.
  void Empty();
  // Adds up to n zeroed slots (never beyond BUCKET_QUEUE_MAX_SLOTS); returns the slots added.
  u32 GrowSlots(u32 n);
  // Adds n empty buckets; returns 0 when out of memory.
  int GrowBuckets(u32 n);

  // Copies the element (key set, at least 1; not a pointer into this queue) into a free slot:
  // the first free one after the slot taken last, else from the bottom, else a new one.
  // Within its bucket it goes after the last element passed whose key is below its own and
  // that has a successor; with none, at the head. Returns the slot, 0 when the queue is full.
  u16 Insert(const void* element);
  // Unlinks the slot's element from its bucket and frees the slot; returns the element's
  // next link. A free slot or one out of range is ignored (0).
  u16 Remove(int slot);
  // The element of the slot (taken as 16-bit); null at or above the capacity.
  void* Get(int slot) const;
  // The first element of the first non-empty bucket at or after bucket key / width; 0 when none.
  int FindFrom(u32 key) const;

  i32 GetCapacity() const { return capacity_; }
  u32 GetBucketCount() const { return bucketCount_; }
  i32 GetLastSlotTaken() const { return lastSlotTaken_; }

 private:
  i32 lastSlotTaken_;
  i32 elementSize_;
  u32 initialSlots_;
  u32 growthStep_;
  i32 capacity_;
  i32 bucketWidth_;
  u32 initialBuckets_;
  u32 bucketCount_;
  u8* elements_;     // capacity x element size bytes
  u16* heads_;       // bucket count entries
  u16* prev_;        // capacity entries: the slot before in its bucket, 0 at the head
  u16* tails_;       // bucket count entries: the last slot of the bucket, 0 when empty
  u16* keyFirst_;    // bucket count x width entries: the first slot of each key before the tail
  u64* usedSlots_;   // a bit per slot, set while the slot holds an element
  u32 highestSlot_;  // slots and buckets touched since the queue was made or emptied
  u32 lowestBucket_;
  u32 highestBucket_;

  u32 KeyOf(u32 slot) const;
  u16 NextOf(u32 slot) const;
  void SetNext(u32 slot, u16 next);
  // The first free slot in [from, to), 0 when none.
  u32 FindFreeSlot(u32 from, u32 to) const;
  // The key's entry in keyFirst_.
  u16& KeyFirst(u32 bucket, u32 key) {
    return keyFirst_[static_cast<size_t>(bucket) * static_cast<u32>(bucketWidth_) + key % static_cast<u32>(bucketWidth_)];
  }
};

// The order of a BucketQueue for a caller that never removes an element
// but the first (FindFrom, Get, Remove): elements come out exactly as from
// a BucketQueue given the same inserts, full at the same 65536th element
// held, and nothing else about slots. Seen from the head, a bucket holds,
// per key in rising order, the elements of that key newest first, then the
// element it received first. So each bucket keeps that first element and a
// stack per key: an insertion pushes, taking pops the lowest key's stack or
// else the first element, with no walk and no free-slot search; a freed
// element's room is the next one filled, so the elements held stay close.
// Element begins with the BucketElementHeader fields (key, then a u16 link
// the queue owns); Width is the bucket width.
template <typename Element, u32 Width>
class BucketStackQueue {
  struct Bucket;

 public:
  BucketStackQueue() = default;
  ~BucketStackQueue() {
    free(c_.buckets);
    free(c_.elements);
  }
  BucketStackQueue(const BucketStackQueue&) = delete;
  BucketStackQueue& operator=(const BucketStackQueue&) = delete;

  // The queue's working fields. A caller's loop of inserts and takes may
  // copy them into a local (Open), work on that and give it back (Close):
  // the compiler keeps a local in registers, where it would reload the
  // queue's own fields after every store of an element. The queue must not
  // be used between Open and Close.
  struct Cursor {
    Bucket* buckets = nullptr;
    u32 bucketCount = 0;
    Element* elements = nullptr;  // 65536, 0 unused; a freed one links the next free
    u32 free = 0;                 // the element freed last, 0 when none
    u32 used = 0;                 // elements ever filled since the last Empty
    u32 held = 0;
    u32 highest = 0;  // buckets touched since the last Empty lie at or below it

    // As the queue's Insert.
    [[gnu::always_inline]] u16 Insert(const Element& element) {
      const u32 key = KeyOf(element);
      if (key == 0 || held >= BUCKET_QUEUE_MAX_SLOTS - 1) return 0;
      const u32 b = key / Width;
      if (b >= bucketCount) [[unlikely]] {
        const Grown grown = GrowBuckets(buckets, bucketCount, b);
        if (!grown.buckets) return 0;
        buckets = grown.buckets;
        bucketCount = grown.count;
      }
      if (!elements) [[unlikely]] {
        if (!(elements = AllocateElements())) return 0;
      }
      u32 at = free;
      if (at)
        free = LinkOf(elements[at]);
      else
        at = ++used;  // below 65536: at most 65535 are held
      Element& e = elements[at];
      e = element;
      Bucket& bucket = buckets[b];
      if (bucket.first == 0) {
        bucket.first = static_cast<u16>(at);
      } else {
        u16& top = bucket.top[key % Width];
        SetLink(&e, top);
        top = static_cast<u16>(at);
      }
      ++held;
      if (b > highest) highest = b;
      return static_cast<u16>(at);
    }
    // As the queue's TakeFrom.
    [[gnu::always_inline]] bool TakeFrom(u32 key, Element* out) {
      u32 b = key / Width;
      while (b < bucketCount && buckets[b].first == 0) ++b;  // a bucket with no first element is empty
      if (b >= bucketCount) return false;
      Bucket& bucket = buckets[b];
      u32 at = 0;
      // The lowest key's stack. The tops are read one by one: a single wide
      // read of tops lately written one by one waits for those writes.
      for (u32 k = 0; k < Width; ++k) {
        if (bucket.top[k] == 0) continue;
        at = bucket.top[k];
        bucket.top[k] = LinkOf(elements[at]);
        __builtin_prefetch(&elements[bucket.top[k]]);  // most often the next one taken
        break;
      }
      if (at == 0) {
        at = bucket.first;
        bucket.first = 0;
      }
      *out = elements[at];
      SetLink(&elements[at], static_cast<u16>(free));
      free = at;
      --held;
      return true;
    }
  };

  // Copies the element (key at least 1) in; its room (1..65535, good until
  // it is taken), 0 when the key is 0, 65535 elements are held (a
  // BucketQueue's slots are used up) or out of memory.
  u16 Insert(const Element& element) { return c_.Insert(element); }
  // The element held in a room Insert returned, for the caller's bytes (not its key or link).
  Element* At(u16 room) { return &c_.elements[room]; }
  // The first element of the first non-empty bucket at or after bucket key
  // / Width copied into out and removed; false (out untouched) when none.
  bool TakeFrom(u32 key, Element* out) { return c_.TakeFrom(key, out); }
  // Takes every element out; the memory stays for the next use.
  void Empty() {
    if (c_.buckets) std::fill(c_.buckets, c_.buckets + c_.highest + 1, Bucket{});
    c_.highest = 0;
    c_.free = c_.used = c_.held = 0;
  }
  u32 Count() const { return c_.held; }
  Cursor Open() const { return c_; }
  void Close(const Cursor& cursor) { c_ = cursor; }

 private:
  static_assert(sizeof(Element) >= sizeof(BucketElementHeader));
  struct Bucket {
    u16 top[Width] = {};  // per key in the bucket, the newest element of the others
    u16 first = 0;        // the element the bucket received first, 0 when empty
  };
  struct Grown {
    Bucket* buckets;  // null when out of memory
    u32 count;
  };
  static u32 KeyOf(const Element& e) {
    u32 key;
    memcpy(&key, &e, sizeof key);
    return key;
  }
  static u16 LinkOf(const Element& e) {
    u16 link;
    memcpy(&link, reinterpret_cast<const u8*>(&e) + offsetof(BucketElementHeader, next), sizeof link);
    return link;
  }
  static void SetLink(Element* e, u16 link) {
    memcpy(reinterpret_cast<u8*>(e) + offsetof(BucketElementHeader, next), &link, sizeof link);
  }
  // Room for bucket b and 100 more, as a BucketQueue grows: the grown
  // buckets, null when out of memory (the old ones kept).
  [[gnu::noinline]] static Grown GrowBuckets(Bucket* buckets, u32 bucketCount, u32 b) {
    const u64 count = static_cast<u64>(b) + 100;
    if (count * Width > 0xFFFFFFFFu) return {nullptr, 0};  // beyond a BucketQueue's bucket heads
    Bucket* grown = static_cast<Bucket*>(realloc(buckets, count * sizeof(Bucket)));
    if (!grown) return {nullptr, 0};
    std::fill(grown + bucketCount, grown + count, Bucket{});
    return {grown, static_cast<u32>(count)};
  }
  [[gnu::noinline]] static Element* AllocateElements() {
    return static_cast<Element*>(AllocateLargePageBlock(sizeof(Element) * BUCKET_QUEUE_MAX_SLOTS));
  }

  Cursor c_;
};
