// The tool's command list and the helpers every command shares; main.cpp
// holds the entry point alone, so that other programs (the benchmarks) can
// link the commands and the runner without it.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/file_slot.h"
#include "tools/fvntool/fvntool.h"

static ToolCommand* gCommands = nullptr;

ToolCommand* GetToolCommands() { return gCommands; }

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

bool ParsePair(const char* text, char separator, long min, long max, long* a, long* b) {
  const char* at = strchr(text, separator);
  if (!at) return false;
  return ParseToolNumber(std::string(text, at), min, max, a) && ParseToolNumber(at + 1, min, max, b);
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

bool ReadToolItemBytes(int argc, char** argv, size_t maxSize, std::vector<u8>* bytes, std::string* error) {
  if (argc == 1) {
    size_t size = 0;
    u8* data = ReadWholeFile(argv[0], maxSize, &size);
    if (!data) {
      *error = std::string("cannot read '") + argv[0] + "'";
      return false;
    }
    bytes->assign(data, data + size);
    free(data);
    return true;
  }
  if (!OpenDataPackFile(argv[0])) {
    *error = std::string("'") + argv[0] + "' is not a readable data pack";
    return false;
  }
  bool found = PackItemExists(argv[1]);
  if (found) {
    u32 hash = PackItemHash(argv[1]);
    bytes->resize(GetPackItemSize(hash));
    SeekPackHash(hash);
    if (!bytes->empty()) ReadPack(bytes->data(), static_cast<i32>(bytes->size()));
  } else {
    *error = std::string("'") + argv[0] + "' has no item '" + argv[1] + "'";
  }
  CloseDataPacks();
  return found;
}
