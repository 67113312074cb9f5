// Data packs: the fuzzer's bytes as a pack file in the "data" folder, opened
// in the newer layout (".pk2") and the older one (a name ending in "K"), with
// every item then found, sized, read in pieces and read as blocks and strings
// through the shared cursor and its stack. Reading past an item is a fatal
// refusal (text 2935), which the harness turns into a return.
// Properties: an opened pack's index lies inside the file, and reading a whole
// item gives exactly its bytes of the file.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "support/fuzz_support.h"

namespace {

const u32 kMaxItemsWalked = 64;

void ReadItem(const PackEntry& e, const std::string& file, u64 dataBase) {
  SeekPackHash(e.hash);
  int pack = -1, entry = -1;
  FUZZ_CHECK(FindPackEntry(e.hash, &pack, &entry, 0) == 1);
  u32 itemSize = GetPackItemSize(e.hash);
  // The first entry of a hash wins; only that item is compared with the file.
  u32 count = 0;
  const PackEntry& first = GetPackIndex(pack, &count)[entry];
  FUZZ_CHECK(itemSize == first.size && dataBase + first.offset + first.size <= file.size());
  std::string bytes(itemSize, '\0');
  u32 done = 0;
  for (u32 piece = 1; done < itemSize; piece = piece * 2 + 1) {
    u32 n = itemSize - done < piece ? itemSize - done : piece;
    FUZZ_CHECK(ReadPack(&bytes[done], static_cast<i32>(n)) == static_cast<i32>(n));
    done += n;
  }
  FUZZ_CHECK(bytes == file.substr(static_cast<size_t>(dataBase + first.offset), itemSize));
}

// Blocks and strings from the start of the item, with a nested reader's
// cursor saved and restored in between.
void ReadBlocks(const PackEntry& e, const PackEntry& other) {
  SeekPackHash(e.hash);
  for (int i = 0; i < 4; ++i) {
    void* block = nullptr;
    u32 size = ReadPackBlock(&block);
    FUZZ_CHECK((size == 0) == (block == nullptr));
    free(block);
    PushPackPosition();
    SeekPackHash(other.hash);
    char* text = nullptr;
    size = ReadPackString(&text);
    if (text) FUZZ_CHECK(strlen(text) <= size);
    free(text);
    PopPackPosition();
    SkipPackWord();
  }
}

void Exercise(const std::string& file, u64 dataBase) {
  u32 count = 0;
  const PackEntry* index = GetPackIndex(0, &count);
  std::vector<PackEntry> entries(index, index + count);
  if (entries.size() > kMaxItemsWalked) entries.resize(kMaxItemsWalked);
  for (const PackEntry& e : entries) {
    FUZZ_CHECK(dataBase + e.offset + e.size <= file.size());
    RunUntilFatalExit([&] { ReadItem(e, file, dataBase); });
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    RunUntilFatalExit([&] { ReadBlocks(entries[i], entries[(i + 1) % entries.size()]); });
  }
  RunUntilFatalExit([] { SeekPackItem("window.win"); });
  PackItemExists("font1.dat");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file(reinterpret_cast<const char*>(data), size);
  // The newer layout through the folder search, as the game opens its packs;
  // the older one by name, which the search never lists.
  const struct {
    const char* name;
    void (*open)();
  } passes[] = {
      {"data/fuzzed.pk2", [] { OpenDataPacks(); }},
      {"data/FUZZED.PKK", [] { OpenDataPack("./data/FUZZED.PKK"); }},
  };
  for (const auto& pass : passes) {
    FuzzWriteFile(pass.name, data, size);
    if (RunUntilFatalExit(pass.open) && GetOpenPackCount() == 1) {
      bool older = pass.name[strlen(pass.name) - 1] == 'K';
      u32 count = 0;
      GetPackIndex(0, &count);
      Exercise(file, older ? 0 : 4 + 12 * static_cast<u64>(count));
    }
    CloseDataPacks();
  }
  return 0;
}
