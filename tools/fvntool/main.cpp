#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/fvntool/fvntool.h"

static ToolCommand* gCommands = nullptr;

void RegisterToolCommand(ToolCommand* command) {
  // Keep the list sorted by name so the usage text is stable.
  ToolCommand** at = &gCommands;
  while (*at && strcmp((*at)->name, command->name) < 0) at = &(*at)->next;
  command->next = *at;
  *at = command;
}

bool ParseToolNumber(const std::string& text, long min, long max, long* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = strtol(text.c_str(), &end, 10);
  if (errno || *end || v < min || v > max) return false;
  *out = v;
  return true;
}

int ToolError(const char* format, ...) {
  fputs("fvntool: ", stderr);
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fputc('\n', stderr);
  return 1;
}

static void Usage(FILE* out) {
  fputs("usage: fvntool COMMAND ...\n", out);
  for (ToolCommand* c = gCommands; c; c = c->next) fprintf(out, "  fvntool %s\n", c->usage);
}

int main(int argc, char** argv) {
  if (argc < 2 || !strcmp(argv[1], "--help") || !strcmp(argv[1], "-h")) {
    Usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 1 : 0;
  }
  for (ToolCommand* c = gCommands; c; c = c->next) {
    if (!strcmp(c->name, argv[1])) return c->run(argc - 1, argv + 1);
  }
  fprintf(stderr, "fvntool: unknown command '%s'\n", argv[1]);
  Usage(stderr);
  return 1;
}
