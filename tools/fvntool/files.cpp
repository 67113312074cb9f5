// fvntool files: the saved-game or scenario list the game builds for a kind,
// over the folders the game would search (the preferences folder under
// HOME, the install folder from FVN_DATA or the program's folder, and the CD
// folder when the game disc is found).
#include <SDL.h>

#include <cstdio>

#include "game/game_main.h"
#include "engine/search_roots.h"
#include "engine/tarn/tarn.h"
#include "screens/file_list.h"
#include "tools/fvntool/fvntool.h"

static int RunFiles(int argc, char** argv) {
  long kind = 0;
  if (argc != 2 || !ParseToolNumber(argv[1], 0, FILEREQ_KIND_COUNT - 1, &kind))
    return ToolError("usage: fvntool files KIND   (KIND 0..%d)", FILEREQ_KIND_COUNT - 1);
  tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
  tarn_initpaths("/proc/self/exe");
  if (SDL_Init(SDL_INIT_CDROM) == 0) {
    FindGameDisc();
    SDL_Quit();
  }
  gFileListKind = static_cast<i32>(kind);
  BuildFileList();
  for (i32 i = 0; i < gFileListCount; ++i) {
    const FileListEntry& e = gFileList[i];
    printf("\"%s\" title=\"%s\" players=%d-%d size=%ux%u start=%d earliest=%d latest=%d checksum=%08x\n", e.name,
           e.header.name, e.header.fewestHumans, e.header.mostHumans, e.header.mapWidth, e.header.mapHeight,
           e.header.startYear, e.header.earliestStartYear, e.header.latestStartYear, e.header.checksum);
  }
  printf("%d files\n", gFileListCount);
  FreeFileList();
  return 0;
}

FVNTOOL_COMMAND(files,
                "files KIND   the saved games or scenarios the game lists for a file requester kind (0..10), "
                "sorted by title",
                RunFiles);
