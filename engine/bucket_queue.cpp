// The bucket priority queue: slots, buckets and the insertion order.
#include "engine/bucket_queue.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

// Enlarges a zero-filled array of u16 entries from `count` to `grown` entries; false when out of memory.
bool GrowEntries(u16** entries, size_t count, size_t grown) {
  // A count of 0 still asks for one entry, since calloc may return null for zero bytes and null is
  // read here as out of memory.
  u16* bigger = static_cast<u16*>(calloc(grown ? grown : 1, sizeof(u16)));
  if (!bigger) return false;
  if (*entries) memcpy(bigger, *entries, count * sizeof(u16));
  free(*entries);
  *entries = bigger;
  return true;
}

}  // namespace

// The members describe a queue without arrays, which Reset then allocates. A lowest bucket of
// UINT32_MAX above a highest of 0 is an empty range: Empty skips it, and the min and max in Insert
// set both ends to the first element's bucket.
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
      heads_(nullptr),
      prev_(nullptr),
      tails_(nullptr),
      keyFirst_(nullptr),
      usedSlots_(nullptr),
      highestSlot_(0),
      lowestBucket_(UINT32_MAX),
      highestBucket_(0) {
  Reset();
}

BucketQueue::~BucketQueue() { Clear(); }

// The pointers go back to null so that the destructor after an explicit Clear frees nothing twice.
// With capacity and bucket count 0, a later Insert allocates afresh.
void BucketQueue::Clear() {
  free(elements_);
  free(heads_);
  free(prev_);
  free(tails_);
  free(keyFirst_);
  free(usedSlots_);
  elements_ = nullptr;
  heads_ = prev_ = tails_ = keyFirst_ = nullptr;
  usedSlots_ = nullptr;
  capacity_ = 0;
  bucketCount_ = 0;
  highestSlot_ = 0;
  lowestBucket_ = UINT32_MAX;
  highestBucket_ = 0;
}

void BucketQueue::Reset() {
  // A failed growth is not reported here; Insert tries to grow again when it lacks a slot or a
  // bucket.
  GrowSlots(initialSlots_);
  GrowBuckets(initialBuckets_);
  lastSlotTaken_ = 0;
}

void BucketQueue::Empty() {
  if (elements_ && capacity_ > 0) {
    // The cost follows the slots touched, not the capacity: with highestSlot_ 69, 70 elements and
    // (70 + 63) / 64 = 2 words of bits are zeroed. prev_ keeps its old values, because Insert
    // writes a slot's entry whenever it takes the slot.
    const u32 touched = std::min<u32>(highestSlot_ + 1, static_cast<u32>(capacity_));
    memset(elements_, 0, static_cast<size_t>(touched) * static_cast<size_t>(elementSize_));
    memset(usedSlots_, 0, (touched + 63) / 64 * sizeof(u64));
  }
  if (lowestBucket_ <= highestBucket_ && highestBucket_ < bucketCount_) {
    const size_t from = lowestBucket_, n = highestBucket_ - lowestBucket_ + 1;
    const size_t width = static_cast<u32>(bucketWidth_);
    memset(heads_ + from, 0, n * sizeof(u16));
    memset(tails_ + from, 0, n * sizeof(u16));
    memset(keyFirst_ + from * width, 0, n * width * sizeof(u16));
  }
  highestSlot_ = 0;
  lowestBucket_ = UINT32_MAX;
  highestBucket_ = 0;
  lastSlotTaken_ = 0;
}

u32 BucketQueue::GrowSlots(u32 n) {
  u32 capacity = static_cast<u32>(capacity_);
  // Slot numbers must fit the 16-bit links, so a request past the limit is cut: at capacity 65000,
  // asking for 1000 adds 536.
  if (n > BUCKET_QUEUE_MAX_SLOTS - capacity) n = BUCKET_QUEUE_MAX_SLOTS - capacity;
  if (n == 0) return 0;
  size_t size = static_cast<size_t>(elementSize_);
  u8* grown = static_cast<u8*>(calloc(capacity + n, size));
  u64* used = static_cast<u64*>(calloc((capacity + n + 63) / 64, sizeof(u64)));
  // prev_ comes last because GrowEntries replaces the array at once. Nothing can fail after it, so
  // a failure leaves the old elements and bits in use with the old capacity.
  if (!grown || !used || !GrowEntries(&prev_, capacity, capacity + n)) {
    free(grown);
    free(used);
    return 0;
  }
  if (usedSlots_) memcpy(used, usedSlots_, (capacity + 63) / 64 * sizeof(u64));
  free(usedSlots_);
  usedSlots_ = used;
  if (elements_) memcpy(grown, elements_, capacity * size);
  free(elements_);
  elements_ = grown;
  capacity_ = static_cast<i32>(capacity + n);
  return n;
}

int BucketQueue::GrowBuckets(u32 n) {
  u64 count = static_cast<u64>(bucketCount_) + n;
  const u64 width = static_cast<u32>(bucketWidth_);
  // The second test bounds the keyFirst_ entries, of which each bucket needs one per key of its
  // width.
  if (count > 0xFFFFFFFFu || count * width > 0xFFFFFFFFu) return 0;
  if (n == 0) return 1;
  // The three arrays grow together, so that a failure leaves the old ones whole.
  u16* heads = static_cast<u16*>(calloc(count, sizeof(u16)));
  u16* tails = static_cast<u16*>(calloc(count, sizeof(u16)));
  u16* keyFirst = static_cast<u16*>(calloc(count * width, sizeof(u16)));
  if (!heads || !tails || !keyFirst) {
    free(heads);
    free(tails);
    free(keyFirst);
    return 0;
  }
  if (heads_) {
    memcpy(heads, heads_, bucketCount_ * sizeof(u16));
    memcpy(tails, tails_, bucketCount_ * sizeof(u16));
    memcpy(keyFirst, keyFirst_, bucketCount_ * width * sizeof(u16));
  }
  free(heads_);
  free(tails_);
  free(keyFirst_);
  heads_ = heads;
  tails_ = tails;
  keyFirst_ = keyFirst;
  bucketCount_ = static_cast<u32>(count);
  return 1;
}

u32 BucketQueue::KeyOf(u32 slot) const {
  u32 key;
  // Elements lie elementSize_ bytes apart, which need not be a multiple of 4, so fields are copied
  // out rather than read through a typed pointer.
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
  if (from >= to) return 0;
  // Sixty-four slots at a time through the bits of the slots in use.
  u32 word = from / 64;
  // The mask hides the slots below from in the first word: for slot 70 it is word 1 without its
  // lowest 6 bits.
  u64 open = ~usedSlots_[word] & (~0ull << (from % 64));
  while (!open) {
    if (++word * 64 >= to) return 0;
    open = ~usedSlots_[word];
  }
  // The last word can have clear bits at or beyond to, hence the final test.
  const u32 slot = word * 64 + static_cast<u32>(std::countr_zero(open));
  return slot < to ? slot : 0;
}

u16 BucketQueue::Insert(const void* element) {
  u32 key;
  memcpy(&key, element, sizeof key);
  if (key == 0) return 0;  // key 0 would read as a free slot

  u32 last = static_cast<u32>(lastSlotTaken_);
  // Slots above the highest one touched were never taken: the scan need not read them.
  u32 slot = FindFreeSlot(last + 1, highestSlot_ + 1);
  if (!slot && highestSlot_ + 1 < static_cast<u32>(capacity_)) slot = highestSlot_ + 1;
  if (!slot) slot = FindFreeSlot(1, last);
  if (!slot) {
    // An empty array needs two slots, 0 and 1; otherwise the new slot is the old capacity and one
    // is enough.
    slot = capacity_ == 0 ? 1 : static_cast<u32>(capacity_);  // the first new slot; never slot 0
    u32 need = slot + 1 - static_cast<u32>(capacity_);
    GrowSlots(growthStep_ > need ? growthStep_ : need);
    if (slot >= static_cast<u32>(capacity_)) return 0;  // full
  }

  u32 bucket = key / static_cast<u32>(bucketWidth_);
  if (bucket >= bucketCount_) {
    // Key 2500 at width 10 is bucket 250; with 200 buckets, 150 are added, leaving 99 spare beyond
    // it. Nothing is linked yet, so a failure loses no element.
    u64 more = static_cast<u64>(bucket) - bucketCount_ + 100;
    if (more > 0xFFFFFFFFu || !GrowBuckets(static_cast<u32>(more))) return 0;
  }

  // The address is taken only now because GrowSlots moves the elements.
  u8* at = elements_ + static_cast<size_t>(slot) * elementSize_;
  if (elementSize_ == 16)
    memcpy(at, element, 16);  // the route search's elements: a copy without a call
  else
    memcpy(at, element, static_cast<size_t>(elementSize_));
  usedSlots_[slot / 64] |= 1ull << (slot % 64);
  // A bucket's first element is its tail and gets no keyFirst_ entry. At width 10, inserting keys
  // 20, 25, 22 and 25 again gives 22, newer 25, older 25, 20: the 20 stays last although its key
  // is lowest.
  if (heads_[bucket] == 0) {
    heads_[bucket] = tails_[bucket] = static_cast<u16>(slot);
    prev_[slot] = 0;
    SetNext(slot, 0);
  } else {
    // Before the first element of this key or of the next key present, else before the tail.
    u16 before = KeyFirst(bucket, key);
    // The search ends at the bucket's last key, where k becomes a multiple of the width; key 29 at
    // width 10 looks at no further key.
    for (u32 k = key + 1; !before && k % static_cast<u32>(bucketWidth_) != 0; ++k) before = KeyFirst(bucket, k);
    if (!before) before = tails_[bucket];
    const u16 after = prev_[before];
    SetNext(slot, before);
    prev_[slot] = after;
    prev_[before] = static_cast<u16>(slot);
    if (after)
      SetNext(after, static_cast<u16>(slot));
    else
      heads_[bucket] = static_cast<u16>(slot);
    KeyFirst(bucket, key) = static_cast<u16>(slot);
  }
  lastSlotTaken_ = static_cast<i32>(slot);
  highestSlot_ = std::max(highestSlot_, slot);
  lowestBucket_ = std::min(lowestBucket_, bucket);
  highestBucket_ = std::max(highestBucket_, bucket);
  return static_cast<u16>(slot);
}

u16 BucketQueue::Remove(int slot) {
  u32 s = static_cast<u16>(slot);
  if (s == 0 || s >= static_cast<u32>(capacity_)) return 0;
  u32 key = KeyOf(s);
  u32 bucket = key / static_cast<u32>(bucketWidth_);
  if (key == 0 || bucket >= bucketCount_) return 0;
  const u16 next = NextOf(s);
  const u16 before = prev_[s];
  if (before)
    SetNext(before, next);
  else
    heads_[bucket] = next;
  if (next) prev_[next] = before;
  // The tail has no keyFirst_ entry, so only the element that takes its place may need one
  // cleared.
  if (tails_[bucket] == s) {
    // The element before the tail becomes the tail and leaves its key's run.
    tails_[bucket] = before;
    // If another element stands first for this key, the run goes on without the new tail and its
    // entry stays.
    if (before && KeyFirst(bucket, KeyOf(before)) == before) KeyFirst(bucket, KeyOf(before)) = 0;
  } else if (KeyFirst(bucket, key) == s) {
    // A next element that is the tail does not count even with an equal key, since keyFirst_
    // covers only elements before the tail.
    const bool sameKey = next && next != tails_[bucket] && KeyOf(next) == key;
    KeyFirst(bucket, key) = sameKey ? next : 0;
  }
  // A key of 0 makes a second Remove of this slot return early. The touched ranges are not
  // narrowed, so they remain valid bounds for Empty.
  u32 zero = 0;
  memcpy(elements_ + static_cast<size_t>(s) * elementSize_, &zero, sizeof zero);
  usedSlots_[s / 64] &= ~(1ull << (s % 64));
  return next;
}

// The slot's use is not checked: below the capacity, slot 0 or a freed slot also gives a pointer,
// so callers must test the slot number for 0.
void* BucketQueue::Get(int slot) const {
  u32 s = static_cast<u16>(slot);
  if (s >= static_cast<u32>(capacity_)) return nullptr;
  return elements_ + static_cast<size_t>(s) * elementSize_;
}

// Only the bucket is compared, so at width 10 a search from key 25 can return an element of key
// 22. The element stays in the queue until Remove.
int BucketQueue::FindFrom(u32 key) const {
  for (u32 bucket = key / static_cast<u32>(bucketWidth_); bucket < bucketCount_; ++bucket)
    if (heads_[bucket]) return heads_[bucket];
  return 0;
}
