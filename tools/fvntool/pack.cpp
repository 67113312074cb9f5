// fvntool pack: builds, lists and extracts data packs with the game's own
// pack reader and writer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/file_slot.h"
#include "tools/fvntool/fvntool.h"

namespace {

// Writes files into a pack, lists a pack's index, or copies one item to standard output. Items are
// found by a hash of their name, so building refuses two names with equal hashes, and listing can
// show a name just for those the user supplies. The reading commands open the pack, use the
// engine's global pack state and close it before they return.
constexpr size_t kMaxItemSize = 0x7fffffff;

const char* BaseName(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// Items are named by the file name without its folder, so a/x.pcx and b/x.pcx collide. The items
// point into the buffers in contents, which must therefore live until the pack is written.
int Build(int argc, char** argv) {
  if (argc < 2) return ToolError("pack build needs OUT.pk2 and at least one FILE");
  const char* out = argv[0];
  std::vector<u8*> contents;
  std::vector<DataPackItem> items;
  int status = 0;
  for (int i = 1; i < argc && status == 0; ++i) {
    const char* name = BaseName(argv[i]);
    u32 hash = PackNameHash(name);
    for (int j = 1; j < i; ++j) {
      // Item j - 1 belongs to argv[j], as argv[0] is the output path.
      if (items[static_cast<size_t>(j - 1)].hash == hash) {
        status = ToolError("'%s' and '%s' would have the same item name hash", argv[j], argv[i]);
      }
    }
    size_t size = 0;
    u8* data = status ? nullptr : ReadWholeFile(argv[i], kMaxItemSize, &size);
    if (!status && !data) status = ToolError("cannot read '%s' (or it is larger than 2 GB)", argv[i]);
    // After a failure data is null; it is stored all the same, since free accepts null.
    contents.push_back(data);
    items.push_back({hash, data, static_cast<u32>(size)});
  }
  if (status == 0 && !WriteDataPackFile(out, items.data(), static_cast<int>(items.size()))) {
    status = ToolError("cannot write '%s' (or the pack would be larger than 4 GB)", out);
  }
  for (u8* data : contents) free(data);
  return status;
}

int List(int argc, char** argv) {
  if (argc < 1) return ToolError("pack list needs PK2");
  if (!OpenDataPackFile(argv[0])) return ToolError("'%s' is not a readable data pack", argv[0]);
  u32 count = 0;
  const PackEntry* index = GetPackIndex(0, &count);
  for (u32 i = 0; i < count; ++i) {
    const char* known = "";
    for (int n = 1; n < argc; ++n) {
      // A name is tried with both hash functions, as an entry may match either. If several names
      // match, the last one is printed.
      if (PackNameHash(argv[n]) == index[i].hash || PackNameHashAlt(argv[n]) == index[i].hash) known = argv[n];
    }
    printf("%08x %10u %10u%s%s\n", index[i].hash, index[i].offset, index[i].size, *known ? " " : "", known);
  }
  CloseDataPacks();
  return 0;
}

int Cat(int argc, char** argv) {
  if (argc != 2) return ToolError("pack cat needs PK2 and NAME");
  if (!OpenDataPackFile(argv[0])) return ToolError("'%s' is not a readable data pack", argv[0]);
  int status = 0;
  if (!PackItemExists(argv[1])) {
    status = ToolError("'%s' has no item '%s'", argv[0], argv[1]);
  } else {
    u32 hash = PackItemHash(argv[1]);
    u32 left = GetPackItemSize(hash);
    SeekPackHash(hash);
    std::vector<char> chunk(1 << 16);
    while (left > 0 && status == 0) {
      // Copies in pieces of at most 64 KB: an item of 150000 bytes goes out as 65536, 65536 and
      // 18928. An empty item skips the loop.
      i32 n = static_cast<i32>(left < chunk.size() ? left : chunk.size());
      ReadPack(chunk.data(), n);
      if (fwrite(chunk.data(), 1, static_cast<size_t>(n), stdout) != static_cast<size_t>(n)) {
        status = ToolError("cannot write to standard output");
      }
      left -= static_cast<u32>(n);
    }
    // Standard output is buffered, so a full disk may show up at the flush and not at fwrite.
    if (status == 0 && fflush(stdout) != 0) status = ToolError("cannot write to standard output");
  }
  CloseDataPacks();
  return status;
}

// The subcommands get argv + 2, so their argv[0] is the first operand after the subcommand's name.
int RunPack(int argc, char** argv) {
  if (argc >= 2 && !strcmp(argv[1], "build")) return Build(argc - 2, argv + 2);
  if (argc >= 2 && !strcmp(argv[1], "list")) return List(argc - 2, argv + 2);
  if (argc >= 2 && !strcmp(argv[1], "cat")) return Cat(argc - 2, argv + 2);
  return ToolError("usage: fvntool pack build OUT.pk2 FILE... | list PK2 [NAME...] | cat PK2 NAME");
}

}  // namespace

FVNTOOL_COMMAND(pack, "pack build OUT.pk2 FILE... | pack list PK2 [NAME...] | pack cat PK2 NAME", RunPack);
