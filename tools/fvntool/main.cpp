#include <cstdio>
#include <cstring>

#include "game/game_main.h"
#include "tools/fvntool/fvntool.h"

static void Usage(FILE* out) {
  fputs("usage: fvntool COMMAND ...\n", out);
  for (ToolCommand* c = GetToolCommands(); c; c = c->next) fprintf(out, "  fvntool %s\n", c->usage);
}

int main(int argc, char** argv) {
  if (argc < 2 || !strcmp(argv[1], "--help") || !strcmp(argv[1], "-h")) {
    Usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 1 : 0;
  }
  // The tool runs the game's own code, which reaches the game as it does in the game.
  InstallGameHooks();
  for (ToolCommand* c = GetToolCommands(); c; c = c->next) {
    if (!strcmp(c->name, argv[1])) return c->run(argc - 1, argv + 1);
  }
  fprintf(stderr, "fvntool: unknown command '%s'\n", argv[1]);
  Usage(stderr);
  return 1;
}
