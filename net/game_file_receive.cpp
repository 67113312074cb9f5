// A game file from the host (NET_FILE): checked whole before anything is
// written, then written under the preferences folder with a name made here.
//
// The message is outside input: its stream must carry the checksum it
// states, decode to exactly the size it states (at most 64 MiB), and hold a
// file whose content checksum is its header's and matches the file chosen on
// the setup screen (GameSetup: kind and content checksum); the loader checks
// the rest when the game starts. The title only names the
// file after it is made safe, and a file already there is never overwritten.
#include <cstdio>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/file_slot.h"
#include "engine/lzhuf.h"
#include "engine/random.h"
#include "engine/search_roots.h"
#include "net/game_setup.h"
#include "net/messages.h"
#include "world/scenario_settings.h"

namespace {

enum : i32 {
  TITLE_OFFSET = 4,  // the header's name follows its 4-byte version
  TITLE_BYTES = 31,
  SAVE_NAME_KEPT = 30,
  FILE_MODE = 0644,
};

i32 Refuse(const char* line) {
  printf("%s", line);
  fflush(stdout);
  ++gRefusedGameFiles;
  return 0;
}

}  // namespace

i32 ReceiveGameFile(const u8* payload, i32 length) {
  if (!payload || length < NET_FILE_HEAD_BYTES) return Refuse("ReceiveMessage: file refused\n");
  const u32 size = LoadLe32(payload);
  const u32 kind = LoadLe32(payload + 4);
  const u32 checksum = LoadLe32(payload + 8);
  const u8* stream = payload + NET_FILE_HEAD_BYTES;
  const i32 streamLength = length - NET_FILE_HEAD_BYTES;
  if (Checksum32(stream, streamLength) != checksum) return Refuse("ReceiveMessage: bad checksum\n");
  if (size < sizeof(ScenarioSettings) || size > static_cast<u32>(NET_FILE_MAX_SIZE) || kind > 1 ||
      kind != gGameSetup.fileKind || LzhufExpandedSize(stream, streamLength) != static_cast<i32>(size))
    return Refuse("ReceiveMessage: file refused\n");

  std::vector<u8> file(size);
  if (LzhufDecompressWhole(file.data(), static_cast<i32>(size), stream, streamLength) != static_cast<i32>(size))
    return Refuse("ReceiveMessage: file refused\n");
  const char* title = reinterpret_cast<const char*>(&file[TITLE_OFFSET]);
  bool ended = false;
  for (i32 i = 0; i < TITLE_BYTES && !ended; ++i) ended = title[i] == '\0';
  const u32 headerChecksum = LoadLe32(&file[offsetof(ScenarioSettings, checksum)]);
  if (!ended || headerChecksum != static_cast<u32>(gGameSetup.checksum)) return Refuse("ReceiveMessage: file refused\n");
  // The content must be what its header says (the loader checks the rest when the game starts).
  std::vector<u8> zeroed(file);
  StoreLe32(&zeroed[offsetof(ScenarioSettings, checksum)], 0);
  if (Checksum32(zeroed.data(), static_cast<i32>(size)) != headerChecksum) return Refuse("ReceiveMessage: file refused\n");

  const std::string folder = kind == 1 ? "games/" : "maps/";
  const std::string extension = kind == 1 ? ".gm2" : ".mp2";
  std::string stem = MakeSafeFileStem(title, SAVE_NAME_KEPT);
  if (OpensUnderSearchRoots((folder + stem + extension).c_str())) {
    char suffix[16];
    snprintf(suffix, sizeof suffix, "~%08x", headerChecksum);
    stem += suffix;
    // A file of this content's name is here already: nothing to write, nothing overwritten.
    if (OpensUnderSearchRoots((folder + stem + extension).c_str())) return 1;
  }
  const std::string name = folder + stem + extension;
  if (!WritePrefsFile(name.c_str(), file.data(), file.size(), FILE_MODE)) {
    printf("ReceiveMessage: cannot write %s\n", name.c_str());
    fflush(stdout);
    return 0;
  }
  return 1;
}
