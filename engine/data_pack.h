// Data packs ("./data/*.pk2") and the reference-counted resource cache.
//
// A pack is an index of items named only by a 32-bit hash of their file name,
// followed by the items' bytes:
//   u32 count; count x {u32 hash, u32 offset from the end of the index, u32 size}; data.
// (A pack whose name ends in "K" has the older layout: a u16 count and offsets
// from the start of the file.) Packs are opened in descending case-insensitive
// order of name, so an item present in several packs is read from the pack
// with the greatest name. Every index entry is checked against the file size
// at open; a pack that fails the check is refused like one that cannot open.
//
// Reading: SeekPackItem / SeekPackHash make an item current, then ReadPack
// reads it in order through one shared cursor, which never passes the item's
// end (a read past it is fatal, text 2935). A reader that may run inside
// another's read brackets its work with PushPackPosition / PopPackPosition.
//
// Image banks, palette sets and fonts are shared through the cache, which
// knows nothing of what it holds: each kind registers how its objects are
// made, destroyed and brought up to date after a colour change (the kinds'
// Acquire* functions live beside them and register on first use).
// AcquireResource counts a reference (loading on first use), ReleaseResource
// drops one and destroys the object at zero.
#pragma once

#include "fvn_types.h"

// One item of a pack's index.
struct PackEntry {
  u32 hash;    // PackNameHash or PackNameHashAlt of the item's file name
  u32 offset;  // from the end of the index (the start of the file in the older layout)
  u32 size;
};

// Resource types of the cache.
enum { RESOURCE_IMAGE_BANK = 0, RESOURCE_PALETTE_SET = 1, RESOURCE_FONT = 2, RESOURCE_KIND_COUNT = 3 };

// How the cache handles the objects of one type.
struct ResourceKind {
  void* (*create)(u32 key);        // builds the object of the pack item with that hash
  void (*destroy)(void* object);   // frees it
  void (*recolour)(void* object);  // after a palette or pixel-format change; null: nothing to do
};

// The primary name hash (upper case, h = h * 1103515246 + 12345 + c from 7);
// remembers the name for the missing-item message.
u32 PackNameHash(const char* name);
// The alternate name hash (from the last byte to the first); "" gives 0.
u32 PackNameHashAlt(const char* name);

// Grows the cache and opens every pack of the preferences, install and CD
// folders; called by EngineInit.
void OpenDataPacks();
// Destroys every resource still referenced, closes the packs, frees the cache.
void CloseDataPacks();
// Opens one pack by relative path ("./data/NAME") under the three folders;
// one that opens nowhere or whose index does not fit the file is fatal.
void OpenDataPack(const char* relativePath);
// Opens a pack at a full path, appended after the packs already open
// (the tools); 1, or 0 when it cannot be opened or is malformed.
int OpenDataPackFile(const char* path);
// Number of open packs and the index of one (null past the end).
int GetOpenPackCount();
const PackEntry* GetPackIndex(int pack, u32* count);

// 1 and the location of the first entry of that hash in opening order; else 0,
// or with `fatal` the program ends with text 2937 (the name last hashed and
// the hash as a signed decimal number).
int FindPackEntry(u32 hash, int* pack, int* entry, int fatal);
// Whether some open pack has an entry of that hash.
int PackHashExists(u32 hash);
// Whether either hash of the name is in some pack.
int PackItemExists(const char* name);
// The hash under which the item is stored: the primary one when some pack has
// it, else the alternate one.
u32 PackItemHash(const char* name);
// Makes the item current at its first byte; a missing item is fatal (2937).
void SeekPackHash(u32 hash);
// The same by name (primary hash first, then the alternate).
void SeekPackItem(const char* name);
// The item's size in bytes; a missing item is fatal (2937).
u32 GetPackItemSize(u32 hash);
// Reads count bytes of the current item; returns count. Reading past the
// item's end, or a short read from the file, is fatal (text 2935).
i32 ReadPack(void* dest, i32 count);
// Reads and drops 4 bytes.
void SkipPackWord();
// A pack item its reader found malformed: the program ends with text 2935
// followed by the item's name (or hash) and the fault found.
void FatalBadPackItem(u32 hash, const char* fault);
// Reads a block {u32 tag (dropped), u32 size, size bytes}: for a nonzero size
// a new buffer with the bytes is stored through out (the caller frees it);
// out is untouched for size 0. Returns the size. A size beyond the item is fatal.
u32 ReadPackBlock(void** out);
// The same, with a 0 byte after the bytes so the text always ends.
u32 ReadPackString(char** out);
// Saves the current pack and position on a stack; the pop restores the last
// one saved and does nothing when the stack is empty.
void PushPackPosition();
void PopPackPosition();

// Fills in the kind of a type (a later call replaces it); a type outside
// 0..RESOURCE_KIND_COUNT-1 is ignored. A type without a kind makes null objects.
void RegisterResourceKind(int type, const ResourceKind& kind);
// Adds 100 free entries to the cache.
void GrowResourceCache();
// The shared object of that type and item name, loaded on first use under
// PackItemHash(name); counts a reference. An entry in use whose key is either
// hash of the name is shared whatever its type.
void* AcquireResource(int type, const char* name);
// Drops one reference; destroys the object at zero. Null, or an object that
// no entry in use holds, does nothing.
void ReleaseResource(void* object);
// References held on the object; 0 when no entry in use holds it.
int GetResourceUseCount(const void* object);
// After a palette or pixel-format change: runs the recolour operation of every
// cached object whose kind has one (palette sets convert their tables again).
void ReconvertPaletteSets();

// One item for WriteDataPackFile.
struct DataPackItem {
  u32 hash;
  const void* data;
  u32 size;
};
// Writes a pack of the newer layout with the items in that order, through a
// temporary file; items whose bytes equal an earlier item's name that item's
// bytes instead of a copy. 1, or 0 when it cannot be written or is over 4 GB.
int WriteDataPackFile(const char* path, const DataPackItem* items, int count);
