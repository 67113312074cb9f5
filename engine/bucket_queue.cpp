// The bucket priority queue: slots, buckets and the insertion order.
#include "engine/bucket_queue.h"

#include <cstdlib>
#include <cstring>

BucketQueue::BucketQueue(i32 elementSize, u32 initialSlots, u32 growthStep, i32 bucketWidth, u32 initialBuckets)
    : lastSlotTaken_(0),
      elementSize_(elementSize < static_cast<i32>(sizeof(BucketElementHeader)) ? static_cast<i32>(sizeof(BucketElementHeader))
                                                                                : elementSize),
      initialSlots_(initialSlots),
      growthStep_(growthStep),
      capacity_(0),
      bucketWidth_(bucketWidth < 1 ? 1 : bucketWidth),
      initialBuckets_(initialBuckets),
      bucketCount_(0),
      elements_(nullptr),
      heads_(nullptr) {
  Reset();
}

BucketQueue::~BucketQueue() { Clear(); }

void BucketQueue::Clear() {
  free(elements_);
  free(heads_);
  elements_ = nullptr;
  heads_ = nullptr;
  capacity_ = 0;
  bucketCount_ = 0;
}

void BucketQueue::Reset() {
  GrowSlots(initialSlots_);
  GrowBuckets(initialBuckets_);
  lastSlotTaken_ = 0;
}

u32 BucketQueue::GrowSlots(u32 n) {
  u32 capacity = static_cast<u32>(capacity_);
  if (n > BUCKET_QUEUE_MAX_SLOTS - capacity) n = BUCKET_QUEUE_MAX_SLOTS - capacity;
  if (n == 0) return 0;
  size_t size = static_cast<size_t>(elementSize_);
  u8* grown = static_cast<u8*>(calloc(capacity + n, size));
  if (!grown) return 0;
  if (elements_) memcpy(grown, elements_, capacity * size);
  free(elements_);
  elements_ = grown;
  capacity_ = static_cast<i32>(capacity + n);
  return n;
}

int BucketQueue::GrowBuckets(u32 n) {
  u64 count = static_cast<u64>(bucketCount_) + n;
  if (count > 0xFFFFFFFFu) return 0;
  if (n == 0) return 1;
  u16* grown = static_cast<u16*>(calloc(count, sizeof(u16)));
  if (!grown) return 0;
  if (heads_) memcpy(grown, heads_, bucketCount_ * sizeof(u16));
  free(heads_);
  heads_ = grown;
  bucketCount_ = static_cast<u32>(count);
  return 1;
}

u32 BucketQueue::KeyOf(u32 slot) const {
  u32 key;
  memcpy(&key, elements_ + static_cast<size_t>(slot) * elementSize_, sizeof key);
  return key;
}

u16 BucketQueue::NextOf(u32 slot) const {
  u16 next;
  memcpy(&next, elements_ + static_cast<size_t>(slot) * elementSize_ + offsetof(BucketElementHeader, next), sizeof next);
  return next;
}

void BucketQueue::SetNext(u32 slot, u16 next) {
  memcpy(elements_ + static_cast<size_t>(slot) * elementSize_ + offsetof(BucketElementHeader, next), &next, sizeof next);
}

u32 BucketQueue::FindFreeSlot(u32 from, u32 to) const {
  if (to > static_cast<u32>(capacity_)) to = static_cast<u32>(capacity_);
  for (u32 slot = from; slot < to; ++slot)
    if (KeyOf(slot) == 0) return slot;
  return 0;
}

u16 BucketQueue::Insert(const void* element) {
  u32 key;
  memcpy(&key, element, sizeof key);
  if (key == 0) return 0;  // key 0 would read as a free slot

  u32 last = static_cast<u32>(lastSlotTaken_);
  u32 slot = FindFreeSlot(last + 1, static_cast<u32>(capacity_));
  if (!slot) slot = FindFreeSlot(1, last);
  if (!slot) {
    slot = capacity_ == 0 ? 1 : static_cast<u32>(capacity_);  // the first new slot; never slot 0
    u32 need = slot + 1 - static_cast<u32>(capacity_);
    GrowSlots(growthStep_ > need ? growthStep_ : need);
    if (slot >= static_cast<u32>(capacity_)) return 0;  // full
  }

  u32 bucket = key / static_cast<u32>(bucketWidth_);
  if (bucket >= bucketCount_) {
    u64 more = static_cast<u64>(bucket) - bucketCount_ + 100;
    if (more > 0xFFFFFFFFu || !GrowBuckets(static_cast<u32>(more))) return 0;
  }

  u16 head = heads_[bucket];
  u16 next;
  if (head == 0) {
    heads_[bucket] = static_cast<u16>(slot);
    next = 0;
  } else {
    // Passes every element that has a successor and a smaller key.
    u32 after = 0, at = head;
    while (NextOf(at) != 0 && KeyOf(at) < key) {
      after = at;
      at = NextOf(at);
    }
    if (after) {
      next = NextOf(after);
      SetNext(after, static_cast<u16>(slot));
    } else {
      next = head;
      heads_[bucket] = static_cast<u16>(slot);
    }
  }
  memcpy(elements_ + static_cast<size_t>(slot) * elementSize_, element, static_cast<size_t>(elementSize_));
  SetNext(slot, next);
  lastSlotTaken_ = static_cast<i32>(slot);
  return static_cast<u16>(slot);
}

u16 BucketQueue::Remove(int slot) {
  u32 s = static_cast<u16>(slot);
  if (s == 0 || s >= static_cast<u32>(capacity_)) return 0;
  u32 key = KeyOf(s);
  u32 bucket = key / static_cast<u32>(bucketWidth_);
  if (key == 0 || bucket >= bucketCount_) return 0;
  u16 next = NextOf(s);
  if (heads_[bucket] == s) {
    heads_[bucket] = next;
  } else {
    u32 at = heads_[bucket];
    while (at && NextOf(at) != s) at = NextOf(at);
    if (!at) return 0;  // not linked: nothing to free
    SetNext(at, next);
  }
  u32 zero = 0;
  memcpy(elements_ + static_cast<size_t>(s) * elementSize_, &zero, sizeof zero);
  return next;
}

void* BucketQueue::Get(int slot) const {
  u32 s = static_cast<u16>(slot);
  if (s >= static_cast<u32>(capacity_)) return nullptr;
  return elements_ + static_cast<size_t>(s) * elementSize_;
}

int BucketQueue::FindFrom(u32 key) const {
  for (u32 bucket = key / static_cast<u32>(bucketWidth_); bucket < bucketCount_; ++bucket)
    if (heads_[bucket]) return heads_[bucket];
  return 0;
}
