// Record pools: the store of every kind of game object.
//
// A RecordPool is a growable array of fixed-size records of one kind, each
// named by a 16-bit id (0 = none, never handed out). A free bitmap tells
// which ids are in use. An ordered pool also keeps the records in use in one
// doubly linked chain, in the order they were added; removal unlinks.
//
// Ids are what commands, network messages and saved games carry, so the id
// that Add hands out is part of the game's behaviour: normally the next free
// id after the one taken last (wrapping to the bottom once, then growing the
// pool by its growth step; a pool at the full id space, which cannot grow,
// then takes the last id back when it is free); for pools built with a
// lowest-id rule, while the rule answers nonzero (the world's pools: while a
// network session is open), the lowest free id, so that every machine of the
// session hands out the same ids.
//
// Data flow: world code adds, fetches and removes records by id and walks
// them in order (ordered pools) or by ascending id (any pool). The saved-game
// file writes and reads whole pools as blocks with Save and Load through a
// file slot; SaveTo and LoadFrom do the same over any PoolStream. Load checks
// a block completely before it replaces anything, and refuses a bad one.
//
// Growth may move the records: a pointer from Get, GetNth or GetNthUsed is
// valid only until the next Add on the same pool. Keep ids, not pointers.
// Get, the most frequent operation of the game, reads one bit of the bitmap
// and computes the record's place: the bitmap holds 512 ids a cache line, so
// fetches of scattered ids touch few lines besides the records'.
//
// Block format (little-endian, packed): u32 capacity C, u32 record size S,
// u32 ordered flag, u32 initial slots, u32 last id taken, u32 growth step,
// u32 count, u32 type id, u16 first, u16 last; the free bitmap, (C + 8) / 8
// bytes, bit i % 8 of byte i / 8 set when id i is free; the records in use in
// ascending id order, S bytes each; ordered pools only: C u16 next links, then
// C u16 previous links. The lowest-id rule is not saved.
#pragma once

#include <bit>
#include <cstring>

#include "fvn_types.h"

enum { POOL_MAX_CAPACITY = 65536 };  // ids are 16-bit: 0..65535

// A byte stream that pools are saved to and loaded from. Each function moves
// up to length bytes and returns how many it moved (fewer: end or error).
// A stream whose bytes lie in memory may also lend them: take gives the next
// length bytes in place and moves past them, or null (taking nothing) when
// fewer are left; a loaded pool then copies its records once, straight into
// its own array.
struct PoolStream {
  void* context;
  i32 (*read)(void* context, void* dest, i32 length);
  i32 (*write)(void* context, const void* source, i32 length);
  const u8* (*take)(void* context, i32 length) = nullptr;
};

class RecordPool {
 public:
  // An empty pool of initialSlots slots. ordered: keep the order links;
  // lowestIdWhile: asked on every Add, which takes the lowest free id while
  // it answers nonzero; null: never.
  RecordPool(i32 recordSize, u32 initialSlots, u32 growthStep, u32 typeId, u32 ordered, i32 (*lowestIdWhile)());
  ~RecordPool();
  RecordPool(const RecordPool&) = delete;
  RecordPool& operator=(const RecordPool&) = delete;

  // Frees every array and empties the pool: capacity, count, first, last and last id taken 0.
  void Clear();
  // Clear, then grow by the initial slots.
  void Reset();
  // Adds up to n zeroed slots (never beyond POOL_MAX_CAPACITY); returns the slots added (0: full or out of memory).
  u32 Grow(u32 n);

  // Takes a free id (growing when none is free), copies the record size bytes of source
  // into it when given (source may lie in this pool), appends it to the order; 0 when the id space is full.
  int Add(const void* source);
  // Takes exactly the given free id, with Add's bookkeeping (last id taken, count, order),
  // growing when it lies beyond the capacity; 0 when the id is 0, in use or out of range.
  // Lets a dry run put a freed record back under the id it had.
  int TakeId(int id, const void* source);
  // Sets the last id taken, from which Add searches: a dry run puts back the one it saw.
  void PutBackLastIdTaken(i32 id);
  // The id the next Add would hand out as the lowest-id rule answers now, without changing the pool; 0 when full.
  int PeekAddId() const;
  // Frees the id and unlinks it from the order; an id not in use is ignored. Record bytes stay.
  void Remove(int id);
  // The record of an id in use; null for 0, ids out of range and free ids.
  // Every record fetch in the game comes here. Id 0 is free in every bitmap
  // (never taken, and a block that uses it is refused).
  void* Get(int id) const {
    const u32 i = static_cast<u32>(id);
    if (i >= capacity_) return nullptr;
    u64 free;  // the bitmap is held in whole words
    memcpy(&free, bitmap_ + (i >> 6) * 8, sizeof free);
    if constexpr (std::endian::native == std::endian::big) free = __builtin_bswap64(free);
    if ((free >> (i & 63)) & 1) return nullptr;
    return RecordAt(i);
  }
  // 1 when the id is below the capacity and in use.
  int IsUsed(int id) const { return Get(id) != nullptr; }
  // The id whose record starts at `record` (in use or not); 0 when it lies elsewhere.
  int GetIdOf(const void* record) const;

  // The order (ordered pools; 0 from an unordered pool or for an id out of range).
  int GetFirstId() const;
  int GetLastId() const;
  // The id after / before an id in order, 0 at the end / start. A freshly removed id
  // still answers with the neighbours it had, so a walk may remove the record it stands on.
  int GetNextId(int id) const;
  int GetPrevId(int id) const;
  // The next id, or the first id at the end of the order.
  int GetNextIdWrapped(int id) const;
  // The previous id, or the last id at the start of the order.
  int GetPrevIdWrapped(int id) const;
  // The id at 0-based position n in order, walking from the nearer end, or
  // one step from the position asked for last; 0 when n is not below the count.
  int GetNthId(int n) const;
  // The record of GetNthId (null past the end).
  void* GetNth(int n) const;

  // The n-th id in use in ascending id order (any pool); -1 when fewer than n + 1 are in use.
  // Each call counts from the bottom: walks use GetNextUsedId or UsedIds.
  int GetNthUsedId(int n) const;
  // The record of GetNthUsedId (null past the end).
  void* GetNthUsed(int n) const;
  // The lowest id in use above the given one (any pool), 0 when none: GetNextUsedId(0)
  // is the lowest id in use. The walk may remove the id it stands on.
  int GetNextUsedId(int id) const;

  // Walks for range-for loops, each step found from the id it leaves, so that
  // the body may remove the id it holds: UsedIds in ascending id order (any
  // pool), OrderIds in order (ordered pools).
  template <int (RecordPool::*Step)(int) const>
  class IdWalk {
   public:
    class iterator {
     public:
      iterator(const RecordPool* pool, int id) : pool_(pool), id_(id) {}
      int operator*() const { return id_; }
      iterator& operator++() {
        id_ = (pool_->*Step)(id_);
        return *this;
      }
      bool operator!=(const iterator& other) const { return id_ != other.id_; }

     private:
      const RecordPool* pool_;
      int id_;
    };
    IdWalk(const RecordPool* pool, int first) : pool_(pool), first_(first) {}
    iterator begin() const { return iterator(pool_, first_); }
    iterator end() const { return iterator(pool_, 0); }

   private:
    const RecordPool* pool_;
    int first_;
  };
  IdWalk<&RecordPool::GetNextUsedId> UsedIds() const { return {this, GetNextUsedId(0)}; }
  // fn(id, record) for every id in use, ascending, the bitmap read a word at
  // a time: for a walk over many records. fn may change records but must not
  // add or remove any.
  template <typename Fn>
  void ForEachUsedId(Fn fn) const {
    if (!bitmap_) return;
    const u32 bytes = BitmapBytes(capacity_);
    for (u32 byte = 0; byte < bytes; byte += 8) {
      u64 free = ~u64{0};
      memcpy(&free, bitmap_ + byte, bytes - byte < 8 ? bytes - byte : 8);  // past the end: free
      if constexpr (std::endian::native == std::endian::big) free = __builtin_bswap64(free);
      u64 used = ~free & (byte == 0 ? ~u64{1} : ~u64{0});  // id 0 names no record
      for (; used; used &= used - 1) {
        const u32 id = byte * 8 + static_cast<u32>(std::countr_zero(used));
        if (id < capacity_) fn(static_cast<int>(id), RecordAt(id));
      }
    }
  }
  // Bytes of the free bitmap of a pool of the given capacity.
  static u32 BitmapBytes(u32 capacity) { return (capacity + 8) / 8; }
  IdWalk<&RecordPool::GetNextId> OrderIds() const { return {this, GetFirstId()}; }

  // Writes the pool as a block to an open file slot; sizeOnDisk 0 means the record size,
  // else at least the record size (records padded with zeros). 1 on success, 0 on a short write.
  int Save(int slot, int sizeOnDisk) const;
  // Replaces the pool with a block read from an open file slot. olderSize 0: the block's
  // records are this pool's size; else they are olderSize bytes (at most the record size) and
  // fill the start of each record, the rest zero, for the caller to convert. 1 when loaded;
  // 0 when the block is short or malformed: the pool is then left exactly as it was.
  int Load(int slot, int olderSize);
  // Save and Load over any byte stream.
  int SaveTo(const PoolStream& stream, int sizeOnDisk) const;
  int LoadFrom(const PoolStream& stream, int olderSize);

  u32 GetCapacity() const { return capacity_; }
  i32 GetCount() const { return count_; }
  i32 GetRecordSize() const { return recordSize_; }
  u32 GetTypeId() const { return typeId_; }
  u32 GetInitialSlots() const { return initialSlots_; }
  u32 GetGrowthStep() const { return growthStep_; }
  i32 GetLastIdTaken() const { return lastIdTaken_; }
  int IsOrdered() const { return ordered_ != 0; }

 private:
  u32 initialSlots_;
  i32 lastIdTaken_;
  i32 recordSize_;
  u32 growthStep_;
  u32 capacity_;
  u32 reserved_;  // slots the arrays hold: those beyond the capacity are zero and free
  i32 count_;
  u32 typeId_;
  u32 ordered_;
  i32 (*lowestIdWhile_)();
  u16 first_;
  u16 last_;
  u8* records_;  // capacity x record size bytes
  u16* next_;    // capacity entries, ordered pools only
  u16* prev_;    // capacity entries, ordered pools only
  u8* bitmap_;   // (capacity + 8) / 8 bytes, 1 = free
  // The last position GetNthId answered and its id, -1 after a removal or a
  // clear (an addition joins the end: no position before it moves). A walk by
  // positions steps from it instead of from an end.
  mutable i32 nthAt_ = -1;
  mutable u16 nthId_ = 0;

  u8* RecordAt(u32 id) const { return records_ + static_cast<size_t>(id) * static_cast<u32>(recordSize_); }
  // Takes a free id (0: fails), growing the pool when the id is beyond the capacity.
  int Take(int id, const void* source);
  // The first free id in [from, to), 0 when none.
  int FindFreeId(u32 from, u32 to) const;
};
