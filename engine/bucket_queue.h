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
#pragma once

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
