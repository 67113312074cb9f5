/*
 * Finds items in pack files by a 32-bit hash of their name, reads them, and keeps the objects
 * built from them in a reference-counted cache. LoadPack checks an index and adds the pack to
 * gPacks; a seek then places the one shared cursor on an item, and the read functions move it
 * forward within that item. AcquireResource looks in the cache first and otherwise hands the hash
 * to the create function registered for the type, so kinds must be registered beforehand.
 * WriteDataPackFile produces the newer of the two layouts that LoadPack reads.
 */
#include "engine/data_pack.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "byte_order.h"
#include "engine/fatal_exit.h"
#include "engine/file_slot.h"
#include "engine/language.h"
#include "engine/search_roots.h"
#include "engine/strings.h"

namespace {

struct OpenPack {
  // Closed by CloseDataPacks; the structure has no destructor, so dropping a half-loaded pack
  // leaves the descriptor to the caller.
  int fd;
  u64 dataBase;   // where entry offsets count from
  u64 fileSize;
  std::vector<PackEntry> index;
};

// The shared read cursor: a pack, a byte position and the end of the item
// being read.
struct PackCursor {
  int pack = -1;
  u64 position = 0;
  u64 end = 0;
};

struct ResourceEntry {
  u32 useCount;  // references held; 0 = free entry
  u32 key;       // name hash under which the resource was loaded
  u8 type;       // RESOURCE_*
  void* object;
};

std::vector<OpenPack> gPacks;
PackCursor gCursor;
std::vector<PackCursor> gCursorStack;
std::vector<ResourceEntry> gResourceCache;
ResourceKind gResourceKinds[RESOURCE_KIND_COUNT];
char gLastHashedName[256];



bool ReadFullyAt(int fd, void* dest, u64 count, u64 offset) {
  u8* p = static_cast<u8*>(dest);
  while (count > 0) {
    // pread leaves the descriptor's own offset alone, so the position depends on gCursor only. A
    // return of 0 is the end of the file and counts as failure.
    ssize_t n = pread(fd, p, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += static_cast<u64>(n);
    count -= static_cast<u64>(n);
  }
  return true;
}

// Reads and checks the index of an open pack: the index and every item must
// lie inside the file. Takes over the descriptor on success.
bool LoadPack(int fd, bool oldLayout) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  OpenPack pack;
  pack.fd = fd;
  pack.fileSize = static_cast<u64>(st.st_size);
  u8 head[4] = {};
  u64 headSize = oldLayout ? 2 : 4;
  if (!ReadFullyAt(fd, head, headSize, 0)) return false;
  u64 count = oldLayout ? static_cast<u64>(LoadLe16(head)) : LoadLe32(head);
  // The newer layout with 3 entries ends its index at 4 + 36 = 40, and offset 0 means byte 40; the
  // older one ends it at 38, with offsets counted from the start of the file. The u64 sum cannot
  // overflow for a 32-bit count.
  u64 indexEnd = headSize + 12 * count;
  // Checked before the buffer is allocated, so a damaged count cannot ask for more memory than the
  // file is long.
  if (indexEnd > pack.fileSize) return false;
  pack.dataBase = oldLayout ? 0 : indexEnd;
  std::vector<u8> raw(static_cast<size_t>(12 * count));
  if (count && !ReadFullyAt(fd, raw.data(), raw.size(), headSize)) return false;
  pack.index.resize(static_cast<size_t>(count));
  for (size_t i = 0; i < pack.index.size(); ++i) {
    PackEntry e = {LoadLe32(&raw[12 * i]), LoadLe32(&raw[12 * i + 4]), LoadLe32(&raw[12 * i + 8])};
    // All three terms are added as u64, so large 32-bit offsets and sizes cannot wrap past the
    // check.
    if (pack.dataBase + e.offset + e.size > pack.fileSize) return false;
    pack.index[i] = e;
  }
  gPacks.push_back(std::move(pack));
  return true;
}

// The older layout belongs to names ending in "K".
bool IsOldLayoutName(const char* path) {
  // Packs found by OpenDataPacks end in "pk2" and so use the newer layout; a name such as "x.pak"
  // selects the older one.
  size_t n = strlen(path);
  return n > 0 && ToUpper(path[n - 1]) == 'K';
}

// The kind of a type; null for a type without one.
const ResourceKind* KindOf(int type) {
  if (type < 0 || type >= RESOURCE_KIND_COUNT) return nullptr;
  return &gResourceKinds[type];
}

void ClearResourceEntry(size_t index) {
  // The entry is copied and emptied before destroy runs, so cache calls made from destroy do not
  // find the dying object, and a cache that moves does not invalidate e.
  ResourceEntry e = gResourceCache[index];
  gResourceCache[index] = ResourceEntry{};
  const ResourceKind* kind = KindOf(e.type);
  if (e.object && kind && kind->destroy) kind->destroy(e.object);
}

// A free cache entry, looked for from the last entry towards the first.
size_t FreeResourceEntry() {
  for (;;) {
    for (size_t i = gResourceCache.size(); i-- > 0;) {
      if (gResourceCache[i].useCount == 0) return i;
    }
    // The added entries are free, so the next pass of the loop finds one.
    GrowResourceCache();
  }
}

// A read of the current item fell short: the data pack is damaged.
void ShortPackRead() { FatalExit(GetText(2935)); }

// The name of the best pack still to open in the three folders: the greatest
// case-insensitively below the bound; "" when none is left.
std::string NextPackName(const std::string& bound) {
  // Each call scans the folders again. With a.pk2, B.pk2 and c.pk2 present, successive calls give
  // c, B, a and then "".
  std::string best;
  for (int i = 0; i < SEARCH_ROOT_COUNT; ++i) {
    char folder[4096];
    if (!JoinRootPath(folder, sizeof folder, GetSearchRoot(i), "./data")) continue;
    DIR* dir = opendir(folder);
    if (!dir) continue;
    while (struct dirent* e = readdir(dir)) {
      const char* name = e->d_name;
      if (fnmatch("*.pk2", name, FNM_PERIOD) != 0) continue;
      // The strict comparison with the bound also skips the same name in another folder, so a name
      // is opened once.
      if (strcasecmp(name, "") <= 0 || strcasecmp(name, bound.c_str()) >= 0) continue;
      if (!best.empty() && strcasecmp(name, best.c_str()) <= 0) continue;
      struct stat st;
      std::string full = std::string(folder) + "/" + name;
      if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      best = name;
    }
    closedir(dir);
  }
  return best;
}

}  // namespace

u32 PackNameHash(const char* name) {
  if (!name) name = "";
  // Kept for the error messages of FindPackEntry and FatalBadPackItem; PackNameHashAlt does not
  // store its name.
  snprintf(gLastHashedName, sizeof gLastHashedName, "%s", name);
  u32 h = 7;
  for (const char* p = name; *p; ++p) {
    // Bytes of 0x80 and above are added as negative numbers. Index hashes are compared with this
    // result, so a change of sign handling, seed or case folding would lose items. "a" and "A"
    // both give 3429651836.
    i32 c = static_cast<i8>(ToUpper(*p));
    h = h * 1103515246u + 12345u + static_cast<u32>(c);
  }
  return h;
}

u32 PackNameHashAlt(const char* name) {
  if (!name) name = "";
  u32 h = 0;
  u32 s = 0;
  // Runs from the last character to the first, with s the running sum of characters. "AB" gives
  // 132 after B, then 132 * 32 + 131 + 65 = 4420.
  for (size_t i = strlen(name); i-- > 0;) {
    u32 c = static_cast<u32>(static_cast<i32>(static_cast<i8>(ToUpper(name[i]))));
    s += c;
    h = (h << 5) + (h >> 25) + s + c;
  }
  return h;
}

void OpenDataPacks() {
  GrowResourceCache();
  // Names are opened in descending order and FindPackEntry takes the first match, so an item in
  // b.pk2 hides one with the same hash in a.pk2.
  std::string bound = "ZZZZZZZZ";
  for (;;) {
    std::string name = NextPackName(bound);
    if (name.empty()) break;
    OpenDataPack(("./data/" + name).c_str());
    bound = name;
  }
}

void OpenDataPack(const char* relativePath) {
  int fd = OpenUnderSearchRoots(relativePath, O_RDONLY);
  if (fd >= 0 && LoadPack(fd, IsOldLayoutName(relativePath))) return;
  // LoadPack takes the descriptor only on success, so after a failure it is still ours to close.
  if (fd >= 0) close(fd);
  FatalCannotOpen(relativePath);
}

int OpenDataPackFile(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  if (LoadPack(fd, IsOldLayoutName(path))) return 1;
  close(fd);
  return 0;
}

void CloseDataPacks() {
  for (size_t i = 0; i < gResourceCache.size(); ++i) {
    // Objects are destroyed whatever their use count, and while the packs are still open.
    if (gResourceCache[i].useCount) ClearResourceEntry(i);
  }
  for (OpenPack& pack : gPacks) close(pack.fd);
  gPacks.clear();
  gCursor = PackCursor{};
  gCursorStack.clear();
  // The swap frees the cache's memory, which clear would keep.
  std::vector<ResourceEntry>().swap(gResourceCache);
}

int GetOpenPackCount() { return static_cast<int>(gPacks.size()); }

const PackEntry* GetPackIndex(int pack, u32* count) {
  if (pack < 0 || pack >= GetOpenPackCount()) {
    *count = 0;
    return nullptr;
  }
  *count = static_cast<u32>(gPacks[pack].index.size());
  return gPacks[pack].index.data();
}

int FindPackEntry(u32 hash, int* pack, int* entry, int fatal) {
  for (size_t p = 0; p < gPacks.size(); ++p) {
    const std::vector<PackEntry>& index = gPacks[p].index;
    for (size_t e = 0; e < index.size(); ++e) {
      if (index[e].hash != hash) continue;
      if (pack) *pack = static_cast<int>(p);
      if (entry) *entry = static_cast<int>(e);
      return 1;
    }
  }
  if (fatal) {
    char number[16];
    // Printed as a signed number: 3429651836 appears as -865315460. The name beside it is the last
    // one given to PackNameHash, so it fits only when that call came just before.
    snprintf(number, sizeof number, "%d", static_cast<i32>(hash));
    char message[1024];
    FormatText(message, sizeof message, GetText(2937), gLastHashedName, number);
    FatalExit(message);
  }
  return 0;
}

int PackHashExists(u32 hash) { return FindPackEntry(hash, nullptr, nullptr, 0); }

int PackItemExists(const char* name) {
  return PackHashExists(PackNameHash(name)) || PackHashExists(PackNameHashAlt(name));
}

u32 PackItemHash(const char* name) {
  u32 primary = PackNameHash(name);
  // When neither hash exists the alternate is returned, and the missing item is reported by the
  // seek or size lookup that uses it.
  return PackHashExists(primary) ? primary : PackNameHashAlt(name);
}

void SeekPackHash(u32 hash) {
  int pack = 0, entry = 0;
  if (!FindPackEntry(hash, &pack, &entry, 1)) return;
  const PackEntry& e = gPacks[pack].index[entry];
  gCursor.pack = pack;
  // The cursor holds absolute file positions, so reads need not know the pack's layout.
  gCursor.position = gPacks[pack].dataBase + e.offset;
  gCursor.end = gCursor.position + e.size;
}

void SeekPackItem(const char* name) { SeekPackHash(PackItemHash(name)); }

u32 GetPackItemSize(u32 hash) {
  int pack = 0, entry = 0;
  if (!FindPackEntry(hash, &pack, &entry, 1)) return 0;
  return gPacks[pack].index[entry].size;
}

i32 ReadPack(void* dest, i32 count) {
  if (count <= 0) return 0;
  const PackCursor& c = gCursor;
  // The limit is the end of the item, not of the file, so a read that would run into the next item
  // fails. The cursor moves only after a full read.
  bool ok = c.pack >= 0 && c.pack < GetOpenPackCount() && c.position + static_cast<u64>(count) <= c.end &&
            ReadFullyAt(gPacks[c.pack].fd, dest, static_cast<u64>(count), c.position);
  if (!ok) {
    // Zeroed so that dest never holds stale or partial bytes after a failed read.
    memset(dest, 0, static_cast<size_t>(count));
    ShortPackRead();
    return 0;
  }
  gCursor.position += static_cast<u64>(count);
  return count;
}

void FatalBadPackItem(u32 hash, const char* fault) {
  // The name last hashed is the item's when it hashes to it (the cache and
  // SeekPackItem hash the name just before the reader runs).
  char name[sizeof gLastHashedName];
  // Copied first because PackNameHash below writes gLastHashedName, and its source and destination
  // must not overlap.
  snprintf(name, sizeof name, "%s", gLastHashedName);
  char label[sizeof name + 8];
  if (PackNameHash(name) == hash || PackNameHashAlt(name) == hash) {
    snprintf(label, sizeof label, "'%s'", name);
  } else {
    snprintf(label, sizeof label, "%d", static_cast<i32>(hash));
  }
  std::string message = GetText(2935);
  if (!message.empty()) message += " ";
  message += std::string("(pack item ") + label + ": " + fault + ")";
  FatalExit(message.c_str());
}

void SkipPackWord() {
  u8 word[4];
  ReadPack(word, 4);
}

// A block {tag, size, bytes} into a new buffer with `extra` zero bytes after it.
static u32 ReadBlock(void** out, u32 extra) {
  u8 head[8];
  if (ReadPack(head, 8) != 8) return 0;
  u32 size = LoadLe32(head + 4);
  if (size == 0) return 0;
  // The position never passes the end, so the subtraction cannot wrap. ReadPack takes a signed
  // 32-bit count, hence the second limit.
  if (size > gCursor.end - gCursor.position || size > INT32_MAX) {
    ShortPackRead();
    return 0;
  }
  u8* block = static_cast<u8*>(malloc(static_cast<size_t>(size) + extra));
  if (!block) {
    ShortPackRead();
    return 0;
  }
  if (ReadPack(block, static_cast<i32>(size)) != static_cast<i32>(size)) {
    free(block);
    return 0;
  }
  // For a string of 100 bytes, 101 are allocated and byte 100 becomes the terminator; the returned
  // size stays 100.
  memset(block + size, 0, extra);
  *out = block;
  return size;
}

u32 ReadPackBlock(void** out) { return ReadBlock(out, 0); }

u32 ReadPackString(char** out) {
  void* block = nullptr;
  u32 size = ReadBlock(&block, 1);
  // ReadBlock leaves its output alone when it returns 0, so *out then keeps the caller's value. A
  // returned buffer comes from malloc and must be freed with free.
  if (block) *out = static_cast<char*>(block);
  return size;
}

// AcquireResource does not save the cursor, so a reader that acquires another resource partway
// through its item must push before and pop after.
void PushPackPosition() { gCursorStack.push_back(gCursor); }

void PopPackPosition() {
  if (gCursorStack.empty()) return;
  gCursor = gCursorStack.back();
  gCursorStack.pop_back();
}

void RegisterResourceKind(int type, const ResourceKind& kind) {
  if (type >= 0 && type < RESOURCE_KIND_COUNT) gResourceKinds[type] = kind;
}

void GrowResourceCache() { gResourceCache.resize(gResourceCache.size() + 100, ResourceEntry{}); }

void* AcquireResource(int type, const char* name) {
  u32 primary = PackNameHash(name);
  u32 alternate = PackNameHashAlt(name);
  for (ResourceEntry& e : gResourceCache) {
    // Either hash may be the key stored at loading, depending on which one the packs contained.
    if (e.useCount && (e.key == primary || e.key == alternate)) {
      ++e.useCount;
      return e.object;
    }
  }
  size_t index = FreeResourceEntry();
  u32 key = PackHashExists(primary) ? primary : alternate;
  // The entry is taken before the constructor runs: it may acquire other
  // resources, which can grow (and move) the cache.
  gResourceCache[index] = ResourceEntry{1, key, static_cast<u8>(type), nullptr};
  const ResourceKind* kind = KindOf(type);
  void* object = kind && kind->create ? kind->create(key) : nullptr;
  gResourceCache[index].object = object;
  return object;
}

void ReleaseResource(void* object) {
  if (!object) return;
  for (size_t i = 0; i < gResourceCache.size(); ++i) {
    ResourceEntry& e = gResourceCache[i];
    if (e.useCount == 0 || e.object != object) continue;
    if (e.useCount == 1) {
      // destroy may change the cache, so e is not used after this call and the search ends. An
      // object not in the cache is ignored.
      ClearResourceEntry(i);
    } else {
      --e.useCount;
    }
    return;
  }
}

int GetResourceUseCount(const void* object) {
  for (const ResourceEntry& e : gResourceCache) {
    if (e.useCount && e.object == object) return static_cast<int>(e.useCount);
  }
  return 0;
}

void ReconvertPaletteSets() {
  for (size_t i = 0; i < gResourceCache.size(); ++i) {
    // Works on a copy and rereads the size each round, so a recolour function that grows the cache
    // does no harm.
    ResourceEntry e = gResourceCache[i];
    const ResourceKind* kind = KindOf(e.type);
    if (e.useCount && e.object && kind && kind->recolour) kind->recolour(e.object);
  }
}

// Items are placed first and written afterwards. Three items of 10, 10 and 6 bytes, the first two
// equal, get offsets 0, 0 and 10; the index ends at 40 and the file at 56. The path should not end
// in K, or LoadPack would read the result as the older layout.
int WriteDataPackFile(const char* path, const DataPackItem* items, int count) {
  if (count < 0) return 0;
  u64 indexEnd = 4 + 12 * static_cast<u64>(count);
  // Items of equal bytes share one copy: each entry names where its bytes lie.
  std::unordered_multimap<u64, int> stored;  // a hash of the bytes -> the item that holds them
  std::vector<u64> offsets(static_cast<size_t>(count));
  std::vector<int> owners;
  u64 offset = 0;
  for (int i = 0; i < count; ++i) {
    const u8* data = static_cast<const u8*>(items[i].data);
    // Eight bytes a step: the packs hold tens of megabytes.
    u64 key = 1469598103934665603ull ^ items[i].size;
    u32 b = 0;
    for (; b + 8 <= items[i].size; b += 8) {
      u64 word;
      // memcpy allows data at any alignment. The key depends on the machine's byte order, which is
      // harmless because it is never written to the file.
      memcpy(&word, data + b, 8);
      key = (key ^ word) * 0x9E3779B97F4A7C15ull;
      key ^= key >> 29;
    }
    for (; b < items[i].size; ++b) key = (key ^ data[b]) * 1099511628211ull;
    int same = -1;
    for (auto [at, end] = stored.equal_range(key); at != end && same < 0; ++at) {
      const DataPackItem& other = items[at->second];
      // Different bytes can share a key, so the size and the bytes themselves decide.
      if (other.size == items[i].size && (other.size == 0 || memcmp(other.data, data, other.size) == 0)) same = at->second;
    }
    if (same >= 0) {
      offsets[static_cast<size_t>(i)] = offsets[static_cast<size_t>(same)];
      continue;
    }
    // Keeps the whole file within 32 bits, so offsets and sizes fit their index fields.
    if (indexEnd + offset + items[i].size > 0xffffffffull) return 0;
    stored.emplace(key, i);
    owners.push_back(i);
    offsets[static_cast<size_t>(i)] = offset;
    offset += items[i].size;
  }
  std::vector<u8> out;
  out.reserve(static_cast<size_t>(indexEnd + offset));
  AppendLe32(&out, static_cast<u32>(count));
  for (int i = 0; i < count; ++i) {
    AppendLe32(&out, items[i].hash);
    AppendLe32(&out, static_cast<u32>(offsets[static_cast<size_t>(i)]));
    AppendLe32(&out, items[i].size);
  }
  // Owners were added in the order their offsets were given out, so appending in this order puts
  // the bytes where the index says.
  for (int i : owners) {
    const u8* data = static_cast<const u8*>(items[i].data);
    out.insert(out.end(), data, data + items[i].size);
  }
  return WriteWholeFile(path, out.data(), out.size());
}
