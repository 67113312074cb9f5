// Saved-game and scenario lists: the fuzzer's bytes as a saved game and as a
// scenario in the preferences folder (plain, or gzip when they say so), read
// as headers, listed by every kind and looked up by checksum and title.
//
// Properties: a header is read exactly when the file holds 4 bytes or more,
// and then its texts end inside their fields and its sketch points lie in
// 0..3; every list holds at most the one file of its folder, with the header
// as read (a file the loader refuses titled by its file name); a read
// header's checksum finds its file when the loader takes it, and never a
// file it refuses.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/file_slot.h"
#include "game/game_main.h"
#include "screens/file_list.h"
#include "support/fuzz_support.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/world_create.h"
#include "world/world_tables.h"

namespace {

bool TextEnds(const char* text, size_t size) { return memchr(text, 0, size) != nullptr; }

void CheckHeader(const ScenarioSettings& h) {
  FUZZ_CHECK(TextEnds(h.name, sizeof h.name));
  FUZZ_CHECK(TextEnds(h.startScenario, sizeof h.startScenario));
  FUZZ_CHECK(TextEnds(h.name2, sizeof h.name2));
  FUZZ_CHECK(TextEnds(h.description, sizeof h.description));
  if (h.previewKind == 1)
    for (u8 point : h.preview) FUZZ_CHECK(point <= 3);
}

// A small world's file as the saved-game writer makes it, and an old one.
void WriteSeeds(const std::string& dir) {
  DeriveWorldTables();
  ++gIdleSuspendCount;
  CreateWorld(3, 2);
  static const char* const kName = "fuzz-seed";
  FUZZ_CHECK(SaveGameFile(kName, 1) == 0);
  const int slot = OpenFileSlot(kName, SLOT_MEMORY_REOPEN, 0, 0);
  u8* buffer = nullptr;
  int size = 0;
  GetFileSlotBuffer(slot, &buffer, &size);
  const size_t keep = std::min<size_t>(static_cast<size_t>(size), 35214 + 134);
  FuzzWriteSeed(dir, "current.gm2", buffer, keep);
  std::vector<u8> old(buffer, buffer + std::min<size_t>(keep, 34707 + 134));
  StoreLe32(old.data(), 9024);
  FuzzWriteSeed(dir, "old.gm2", old.data(), old.size());
  CloseFileSlotByName(kName);
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const bool made = MakeFoldersAlong((FuzzPrefsDir() + "/games/").c_str(), 0) &&
                           MakeFoldersAlong((FuzzPrefsDir() + "/maps/").c_str(), 0);
  FUZZ_CHECK(made);
  FuzzWriteFile("games/fuzz.gm2", data, size);
  FuzzWriteFile("maps/fuzz.mp2", data, size);
  ScenarioSettings header;
  const int read = ReadGameFileHeader("fuzz.gm2", &header, nullptr);
  const bool gzip = size >= 2 && data[0] == 0x1F && data[1] == 0x8B;
  if (!gzip) FUZZ_CHECK(read == (size >= 4 ? 1 : 0));
  if (read) CheckHeader(header);
  // Whether the loader takes the plain file (a gzip file is left to the lists).
  const bool loads = !gzip && read && CheckGameStream(data, static_cast<i32>(size)) == 0;
  const bool refused = !gzip && read && !loads;
  // Asked for the options too, the header reads only with options in their
  // ranges; otherwise both records come back cleared.
  static ScenarioSettings withOptions;
  NewGameOptions options;
  const int readOptions = ReadGameFileHeader("fuzz.gm2", &withOptions, &options);
  if (readOptions) {
    FUZZ_CHECK(read == 1 && AreNewGameOptionsValid(options));
  } else {
    FUZZ_CHECK(withOptions.version == 0 && options.startKind == 0 && options.currentChapter == 0);
  }
  for (i32 kind = 0; kind < FILEREQ_KIND_COUNT; ++kind) {
    gFileListKind = kind;
    BuildFileList();
    FUZZ_CHECK(gFileList != nullptr);
    FUZZ_CHECK(gFileListCount >= 0 && gFileListCount <= 1);
    if (gFileListCount) {
      FUZZ_CHECK(read == 1);
      FUZZ_CHECK(strcmp(gFileList[0].name, "fuzz") == 0);
      CheckHeader(gFileList[0].header);
      // A file that loads shows its header's title (one the loader refuses,
      // its file name marked by a text of the language file).
      if (loads) FUZZ_CHECK(strcmp(gFileList[0].header.name, header.name) == 0);
    }
    FreeFileList();
  }
  char name[FILE_LIST_NAME_SIZE] = "";
  if (read && loads) {
    FUZZ_CHECK(FindFileByChecksum(header.checksum, 1, name) == 1 && strcmp(name, "fuzz") == 0);
    FUZZ_CHECK(FindFileByChecksum(header.checksum, 0, name) == 1 && strcmp(name, "fuzz") == 0);
  } else if (!read || refused) {
    // A file the loader refuses shares a good file's checksum but is not it.
    FUZZ_CHECK(FindFileByChecksum(header.checksum, 1, name) == 0);
  }
  FindFileByTitle(header.name, name, 1);
  FindDefaultScenario(name);
  return 0;
}
