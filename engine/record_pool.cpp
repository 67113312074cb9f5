// Record pools: ids, growth, the free bitmap, order links and pool blocks.
#include <cstdint>
#include "engine/record_pool.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "byte_order.h"
#include "engine/file_slot.h"
#include "engine/large_pages.h"

namespace {

enum { BLOCK_HEADER_BYTES = 36 };

u32 BitmapBytes(u32 capacity) { return RecordPool::BitmapBytes(capacity); }

int IsFree(const u8* bitmap, u32 id) { return (bitmap[id >> 3] >> (id & 7)) & 1; }

// Ids in use below the capacity (every bit at or above it is set).
u32 CountUsed(const u8* bitmap, u32 capacity) {
  u32 used = 0;
  const u32 n = BitmapBytes(capacity);
  u32 i = 0;
  for (; i + 8 <= n; i += 8) {  // eight bytes at a time
    u64 word;
    memcpy(&word, bitmap + i, sizeof word);
    used += 64 - static_cast<u32>(std::popcount(word));
  }
  for (; i < n; ++i) used += 8 - static_cast<u32>(std::popcount(bitmap[i]));
  return used;
}

// The five arrays of a pool, allocated together so that a failure leaves nothing half-made.
struct PoolArrays {
  u8* records = nullptr;
  u16* next = nullptr;
  u16* prev = nullptr;
  u8* bitmap = nullptr;
};

void FreeArrays(PoolArrays* a) {
  free(a->records);
  free(a->next);
  free(a->prev);
  free(a->bitmap);
  *a = PoolArrays();
}

// Zeroed records and links, every id free; false (nothing held) when out of memory.
bool AllocateArrays(PoolArrays* a, u32 capacity, i32 recordSize, bool ordered) {
  size_t recordBytes = static_cast<size_t>(capacity) * static_cast<size_t>(recordSize);
  a->records = static_cast<u8*>(AllocateArrayBlock(recordBytes, true));
  // Held in whole eight-byte words: Get reads the word of an id.
  const size_t bitmapBytes = (BitmapBytes(capacity) + 7u) & ~size_t{7};
  a->bitmap = static_cast<u8*>(malloc(bitmapBytes));
  if (ordered) {
    a->next = static_cast<u16*>(calloc(capacity ? capacity : 1, sizeof(u16)));
    a->prev = static_cast<u16*>(calloc(capacity ? capacity : 1, sizeof(u16)));
  }
  if (!a->records || !a->bitmap || (ordered && (!a->next || !a->prev))) {
    FreeArrays(a);
    return false;
  }
  memset(a->bitmap, 0xFF, bitmapBytes);
  return true;
}

u8* RecordOf(u8* records, u32 id, i32 recordSize) {
  return records + static_cast<size_t>(id) * static_cast<size_t>(recordSize);
}

bool WriteAll(const PoolStream& s, const void* source, i32 length) {
  return s.write(s.context, source, length) == length;
}
bool ReadAll(const PoolStream& s, void* dest, i32 length) { return s.read(s.context, dest, length) == length; }

bool WriteLinks(const PoolStream& s, const u16* links, u32 capacity) {
  if (capacity == 0) return true;
  std::vector<u8> bytes(static_cast<size_t>(capacity) * 2);
  for (u32 i = 0; i < capacity; ++i) StoreLe16(&bytes[2 * i], links[i]);
  return WriteAll(s, bytes.data(), static_cast<i32>(bytes.size()));
}
bool ReadLinks(const PoolStream& s, std::vector<u16>* links, u32 capacity) {
  links->assign(capacity, 0);
  if (capacity == 0) return true;
  std::vector<u8> bytes(static_cast<size_t>(capacity) * 2);
  if (!ReadAll(s, bytes.data(), static_cast<i32>(bytes.size()))) return false;
  for (u32 i = 0; i < capacity; ++i) (*links)[i] = LoadLe16(&bytes[2 * i]);
  return true;
}

// The order of a loaded block: the ids in use form one chain from first to
// last through next and back through prev. Links stored for free ids are never
// followed; those at or above the capacity become 0 so that none ever points outside.
bool CheckChain(const u8* bitmap, std::vector<u16>* next, std::vector<u16>* prev, u32 capacity, u32 count,
                u32 first, u32 last) {
  if (count == 0) {
    if (first != 0 || last != 0) return false;
  } else {
    std::vector<u8> seen(capacity, 0);
    u32 before = 0, id = first;
    for (u32 k = 0; k < count; ++k) {
      if (id == 0 || id >= capacity || IsFree(bitmap, id) || seen[id] || (*prev)[id] != before) return false;
      seen[id] = 1;
      before = id;
      id = (*next)[id];
    }
    if (id != 0 || before != last) return false;
  }
  for (u32 i = 0; i < capacity; ++i) {
    if ((*next)[i] >= capacity) (*next)[i] = 0;
    if ((*prev)[i] >= capacity) (*prev)[i] = 0;
  }
  return true;
}

i32 SlotRead(void* context, void* dest, i32 length) {
  return ReadFileSlot(*static_cast<int*>(context), dest, length);
}
i32 SlotWrite(void* context, const void* source, i32 length) {
  return WriteFileSlot(*static_cast<int*>(context), source, length);
}

}  // namespace

RecordPool::RecordPool(i32 recordSize, u32 initialSlots, u32 growthStep, u32 typeId, u32 ordered,
                       i32 (*lowestIdWhile)())
    : initialSlots_(initialSlots),
      lastIdTaken_(0),
      recordSize_(recordSize < 0 ? 0 : recordSize),
      growthStep_(growthStep),
      capacity_(0),
      reserved_(0),
      count_(0),
      typeId_(typeId),
      ordered_(ordered),
      lowestIdWhile_(lowestIdWhile),
      first_(0),
      last_(0),
      records_(nullptr),
      next_(nullptr),
      prev_(nullptr),
      bitmap_(nullptr) {
  Reset();
}

RecordPool::~RecordPool() { Clear(); }

void RecordPool::Clear() {
  PoolArrays a{records_, next_, prev_, bitmap_};
  FreeArrays(&a);
  records_ = nullptr;
  next_ = prev_ = nullptr;
  bitmap_ = nullptr;
  capacity_ = 0;
  reserved_ = 0;
  lastIdTaken_ = 0;
  // An empty pool must not keep the old count and ends: an Add would link to a freed id.
  count_ = 0;
  first_ = last_ = 0;
  nthAt_ = -1;
}

void RecordPool::Reset() {
  Clear();
  Grow(initialSlots_);
}

u32 RecordPool::Grow(u32 n) {
  if (capacity_ >= POOL_MAX_CAPACITY) return 0;
  if (n > POOL_MAX_CAPACITY - capacity_) n = POOL_MAX_CAPACITY - capacity_;
  if (n == 0) return 0;
  // The arrays hold room beyond the capacity, zeroed and free: a pool that
  // grows step by step (smoke grows by 20) copies itself a few times only.
  if (capacity_ + n <= reserved_) {
    capacity_ += n;
    return n;
  }
  const u32 room = std::max(capacity_ + n, std::min<u32>(2 * capacity_, POOL_MAX_CAPACITY));
  PoolArrays a;
  if (!AllocateArrays(&a, room, recordSize_, ordered_ != 0)) return 0;
  if (capacity_ > 0) {
    memcpy(a.records, records_, static_cast<size_t>(capacity_) * static_cast<size_t>(recordSize_));
    memcpy(a.bitmap, bitmap_, BitmapBytes(capacity_));
    if (ordered_) {
      memcpy(a.next, next_, capacity_ * sizeof(u16));
      memcpy(a.prev, prev_, capacity_ * sizeof(u16));
    }
  }
  PoolArrays old{records_, next_, prev_, bitmap_};
  FreeArrays(&old);
  records_ = a.records;
  next_ = a.next;
  prev_ = a.prev;
  bitmap_ = a.bitmap;
  capacity_ += n;
  reserved_ = room;
  return n;
}

int RecordPool::FindFreeId(u32 from, u32 to) const {
  if (to > capacity_) to = capacity_;
  const u32 bytes = BitmapBytes(capacity_);
  for (u32 id = from; id < to;) {
    const u32 byte = id >> 3;
    if (byte + 8 <= bytes) {  // sixty-four ids at a time, from id on
      u64 word;
      memcpy(&word, bitmap_ + byte, sizeof word);
      word >>= id & 7;
      if (word) {
        const u32 found = id + static_cast<u32>(std::countr_zero(word));
        return found < to ? static_cast<int>(found) : 0;
      }
      id = (byte + 8) << 3;
      continue;
    }
    if (IsFree(bitmap_, id)) return static_cast<int>(id);
    ++id;
  }
  return 0;
}

int RecordPool::PeekAddId() const {
  int id;
  if (lowestIdWhile_ && lowestIdWhile_()) {
    id = FindFreeId(1, capacity_);
  } else {
    u32 last = static_cast<u32>(lastIdTaken_);
    id = FindFreeId(last + 1, capacity_);
    if (!id) id = FindFreeId(1, last);
    // A pool that cannot grow any more gives the last id taken back, when it is the one free.
    if (!id && capacity_ >= POOL_MAX_CAPACITY) id = FindFreeId(last, last + 1);
  }
  if (id) return id;
  if (capacity_ >= POOL_MAX_CAPACITY) return 0;
  return capacity_ == 0 ? 1 : static_cast<int>(capacity_);  // the first new slot; never id 0
}

int RecordPool::Add(const void* source) { return Take(PeekAddId(), source); }

int RecordPool::TakeId(int id, const void* source) {
  if (id <= 0 || id >= POOL_MAX_CAPACITY || IsUsed(id)) return 0;
  return Take(id, source);
}

void RecordPool::PutBackLastIdTaken(i32 id) { lastIdTaken_ = id; }

int RecordPool::Take(int id, const void* source) {
  if (id == 0) return 0;
  const u8* src = static_cast<const u8*>(source);
  size_t size = static_cast<size_t>(recordSize_);
  if (static_cast<u32>(id) >= capacity_) {
    // A source inside this pool moves with the records.
    size_t poolBytes = static_cast<size_t>(capacity_) * size;
    bool inside = src && records_ && src >= records_ && src < records_ + poolBytes;
    size_t offset = inside ? static_cast<size_t>(src - records_) : 0;
    u32 need = static_cast<u32>(id) + 1 - capacity_;
    Grow(growthStep_ > need ? growthStep_ : need);
    if (static_cast<u32>(id) >= capacity_) return 0;  // out of memory
    if (inside) src = records_ + offset;
  }
  u8* record = RecordOf(records_, static_cast<u32>(id), recordSize_);
  if (src) memmove(record, src, size);
  if (ordered_) {
    if (count_) {
      next_[last_] = static_cast<u16>(id);
      prev_[id] = last_;
      last_ = static_cast<u16>(id);
    } else {
      prev_[id] = 0;
      first_ = last_ = static_cast<u16>(id);
    }
    next_[id] = 0;
  }
  lastIdTaken_ = id;
  bitmap_[id >> 3] &= static_cast<u8>(~(1 << (id & 7)));
  count_ += 1;
  return id;
}

void RecordPool::Remove(int id) {
  if (!IsUsed(id)) return;  // a second removal would unlink the neighbours again
  count_ -= 1;
  nthAt_ = -1;
  if (ordered_) {
    u16 before = prev_[id], after = next_[id];
    if (before) next_[before] = after;
    if (after) prev_[after] = before;
    if (id == first_) first_ = after;
    if (id == last_) last_ = before;
  }
  bitmap_[id >> 3] |= static_cast<u8>(1 << (id & 7));
}

int RecordPool::GetFirstId() const { return ordered_ ? first_ : 0; }
int RecordPool::GetLastId() const { return ordered_ ? last_ : 0; }

int RecordPool::GetNextId(int id) const {
  if (!ordered_ || id <= 0 || static_cast<u32>(id) >= capacity_) return 0;
  return next_[id];
}

int RecordPool::GetPrevId(int id) const {
  if (!ordered_ || id <= 0 || static_cast<u32>(id) >= capacity_) return 0;
  return prev_[id];
}

int RecordPool::GetNextIdWrapped(int id) const {
  int next = GetNextId(id);
  return next ? next : GetFirstId();
}

int RecordPool::GetPrevIdWrapped(int id) const {
  int prev = GetPrevId(id);
  return prev ? prev : GetLastId();
}

int RecordPool::GetNthId(int n) const {
  if (!ordered_ || n < 0 || n >= count_) return 0;
  int id;
  // Loops by position ask for n, then n + 1: one step from the last answer.
  if (nthAt_ >= 0 && n == nthAt_) {
    id = nthId_;
  } else if (nthAt_ >= 0 && n == nthAt_ + 1) {
    id = next_[nthId_];
  } else if (nthAt_ >= 0 && n == nthAt_ - 1) {
    id = prev_[nthId_];
  } else if (n > count_ / 2) {
    id = last_;
    for (int k = count_ - n - 1; k > 0; --k) id = prev_[id];
  } else {
    id = first_;
    for (int k = n; k > 0; --k) id = next_[id];
  }
  nthAt_ = n;
  nthId_ = static_cast<u16>(id);
  return id;
}

void* RecordPool::GetNth(int n) const { return Get(GetNthId(n)); }

int RecordPool::GetNthUsedId(int n) const {
  if (n < 0) return -1;
  u32 left = static_cast<u32>(n);
  for (u32 byte = 0, bytes = BitmapBytes(capacity_); capacity_ > 0 && byte < bytes; ++byte) {
    u32 used = 8 - std::popcount(bitmap_[byte]);
    if (left >= used) {
      left -= used;
      continue;
    }
    for (u32 id = byte * 8;; ++id) {
      if (!IsFree(bitmap_, id) && left-- == 0) return static_cast<int>(id);
    }
  }
  return -1;
}

int RecordPool::GetNextUsedId(int id) const {
  const u32 from = id < 0 ? 0 : static_cast<u32>(id) + 1;
  if (from >= capacity_) return 0;
  const u32 bytes = BitmapBytes(capacity_);
  u32 byte = from >> 3;
  u32 used = ~static_cast<u32>(bitmap_[byte]) & (0xFFu << (from & 7)) & 0xFFu;
  while (!used) {
    if (++byte >= bytes) return 0;
    used = ~static_cast<u32>(bitmap_[byte]) & 0xFFu;
  }
  // Every bit at or above the capacity is set, so a clear bit is an id below it.
  return static_cast<int>(byte * 8 + static_cast<u32>(std::countr_zero(used)));
}

int RecordPool::GetIdOf(const void* record) const {
  if (!records_ || !record || recordSize_ <= 0) return 0;
  const uintptr_t base = reinterpret_cast<uintptr_t>(records_);
  const uintptr_t at = reinterpret_cast<uintptr_t>(record);
  const uintptr_t span = static_cast<uintptr_t>(capacity_) * static_cast<uintptr_t>(recordSize_);
  if (at < base || at >= base + span) return 0;
  const uintptr_t size = static_cast<uintptr_t>(recordSize_);
  const uintptr_t id = (at - base) / size;
  return id * size == at - base ? static_cast<int>(id) : 0;
}

void* RecordPool::GetNthUsed(int n) const { return Get(GetNthUsedId(n)); }

int RecordPool::SaveTo(const PoolStream& stream, int sizeOnDisk) const {
  i32 size = sizeOnDisk ? sizeOnDisk : recordSize_;
  if (size < recordSize_) return 0;
  u8 head[BLOCK_HEADER_BYTES];
  StoreLe32(head + 0, capacity_);
  StoreLe32(head + 4, static_cast<u32>(size));
  StoreLe32(head + 8, ordered_);
  StoreLe32(head + 12, initialSlots_);
  StoreLe32(head + 16, static_cast<u32>(lastIdTaken_));
  StoreLe32(head + 20, growthStep_);
  StoreLe32(head + 24, static_cast<u32>(count_));
  StoreLe32(head + 28, typeId_);
  StoreLe16(head + 32, first_);
  StoreLe16(head + 34, last_);
  if (!WriteAll(stream, head, sizeof head)) return 0;

  const u8 emptyBitmap = 0xFF;  // a cleared pool has no bitmap
  if (!WriteAll(stream, bitmap_ ? bitmap_ : &emptyBitmap, static_cast<i32>(BitmapBytes(capacity_)))) return 0;

  static const u8 zeros[4096] = {};
  const size_t recordBytes = static_cast<size_t>(recordSize_);
  for (int id = GetNextUsedId(0); id;) {
    // Unpadded records of neighbouring ids lie together: one write for the run.
    int end = id + 1;
    if (size == recordSize_)
      while (end < POOL_MAX_CAPACITY && IsUsed(end) && (end - id) * recordBytes < (1u << 20)) ++end;
    const size_t bytes = static_cast<size_t>(end - id) * recordBytes;
    if (!WriteAll(stream, records_ + static_cast<size_t>(id) * recordBytes, static_cast<i32>(bytes))) return 0;
    for (i32 pad = size - recordSize_; pad > 0; pad -= static_cast<i32>(sizeof zeros)) {
      i32 n = pad < static_cast<i32>(sizeof zeros) ? pad : static_cast<i32>(sizeof zeros);
      if (!WriteAll(stream, zeros, n)) return 0;
    }
    id = GetNextUsedId(end - 1);
  }
  if (ordered_ && !(WriteLinks(stream, next_, capacity_) && WriteLinks(stream, prev_, capacity_))) return 0;
  return 1;
}

int RecordPool::LoadFrom(const PoolStream& stream, int olderSize) {
  u8 head[BLOCK_HEADER_BYTES];
  if (!ReadAll(stream, head, sizeof head)) return 0;
  u32 capacity = LoadLe32(head + 0);
  u32 size = LoadLe32(head + 4);
  u32 ordered = LoadLe32(head + 8);
  u32 lastIdTaken = LoadLe32(head + 16);
  u32 count = LoadLe32(head + 24);
  u16 first = LoadLe16(head + 32), last = LoadLe16(head + 34);

  if (capacity > POOL_MAX_CAPACITY) return 0;
  if ((ordered != 0) != (ordered_ != 0)) return 0;
  if (olderSize < 0 || olderSize > recordSize_) return 0;
  if (size != static_cast<u32>(olderSize ? olderSize : recordSize_)) return 0;
  if (lastIdTaken != 0 && lastIdTaken >= capacity) return 0;

  // Everything is read and checked before the record array is made, so a
  // short or bad block costs no more memory than the bytes it really holds.
  std::vector<u8> bitmap(BitmapBytes(capacity));
  if (!ReadAll(stream, bitmap.data(), static_cast<i32>(bitmap.size()))) return 0;
  // Id 0 is never in use, nor any id at or above the capacity; the count must match.
  if (!IsFree(bitmap.data(), 0)) return 0;
  for (u32 id = capacity; id < bitmap.size() * 8; ++id)
    if (!IsFree(bitmap.data(), id)) return 0;
  if (CountUsed(bitmap.data(), capacity) != count) return 0;

  // The records in use, size bytes each, in id order: lent by the stream, or
  // read in pieces, so that memory grows only with the bytes the block
  // really holds.
  std::vector<u8> used;
  const size_t usedBytes = static_cast<size_t>(count) * size;
  const u8* from = nullptr;
  if (stream.take) {
    if (usedBytes > static_cast<size_t>(INT32_MAX)) return 0;
    from = stream.take(stream.context, static_cast<i32>(usedBytes));
    if (!from && usedBytes) return 0;
  } else {
    while (used.size() < usedBytes) {
      const size_t at = used.size();
      const size_t piece = std::min<size_t>(usedBytes - at, static_cast<size_t>(1) << 20);
      used.resize(at + piece);
      if (!ReadAll(stream, used.data() + at, static_cast<i32>(piece))) return 0;
    }
    from = used.data();
  }

  std::vector<u16> next, prev;
  if (ordered_) {
    if (!ReadLinks(stream, &next, capacity) || !ReadLinks(stream, &prev, capacity)) return 0;
    if (!CheckChain(bitmap.data(), &next, &prev, capacity, count, first, last)) return 0;
  } else if (first != 0 || last != 0) {
    return 0;  // unordered pools keep no ends
  }

  PoolArrays a;
  if (!AllocateArrays(&a, capacity, recordSize_, ordered_ != 0)) return 0;
  memcpy(a.bitmap, bitmap.data(), bitmap.size());
  for (u32 id = 0; size > 0 && id < capacity; ++id) {
    if (IsFree(bitmap.data(), id)) continue;
    memcpy(RecordOf(a.records, id, recordSize_), from, size);
    from += size;
  }
  if (ordered_ && capacity > 0) {
    memcpy(a.next, next.data(), capacity * sizeof(u16));
    memcpy(a.prev, prev.data(), capacity * sizeof(u16));
  }

  Clear();
  records_ = a.records;
  next_ = a.next;
  prev_ = a.prev;
  bitmap_ = a.bitmap;
  capacity_ = capacity;
  reserved_ = capacity;
  initialSlots_ = LoadLe32(head + 12);
  lastIdTaken_ = static_cast<i32>(lastIdTaken);
  growthStep_ = LoadLe32(head + 20);
  count_ = static_cast<i32>(count);
  typeId_ = LoadLe32(head + 28);
  first_ = first;
  last_ = last;
  return 1;
}

int RecordPool::Save(int slot, int sizeOnDisk) const {
  PoolStream stream{&slot, SlotRead, SlotWrite};
  return SaveTo(stream, sizeOnDisk);
}

int RecordPool::Load(int slot, int olderSize) {
  PoolStream stream{&slot, SlotRead, SlotWrite};
  return LoadFrom(stream, olderSize);
}
