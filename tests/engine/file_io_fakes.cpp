#include "file_io_fakes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/engine_core.h"
#include "engine/language.h"
#include "engine/tarn/tarn.h"

namespace iofakes {

std::string prefsDir, installDir, cdDir;
bool compress = false;
std::map<int, std::string> texts;
std::vector<std::string> calls;
i32 eightBitMode = 0;

void Reset() {
  prefsDir.clear();
  installDir.clear();
  cdDir.clear();
  compress = false;
  texts = {{2935, "The data pack could not be read."}, {2937, "Missing item %1 (%2)"}};
  calls.clear();
  eightBitMode = 0;
}

}  // namespace iofakes

using namespace iofakes;

const char* tarn_prefsdir() { return prefsDir.c_str(); }
const char* tarn_installdir() { return installDir.c_str(); }
const char* tarn_cdromdir() { return cdDir.c_str(); }
int tarn_hascdromdir() { return cdDir.empty() ? 0 : 1; }
int tarn_configbool(const char* key) { return strcmp(key, "compress") == 0 && compress; }

const char* GetText(i32 number) {
  auto it = texts.find(number);
  return it == texts.end() ? "" : it->second.c_str();
}

char* FormatText(char* dest, int capacity, const char* format, const char* a1, const char* a2, const char* a3,
                 const char* a4, const char* a5, const char* a6, const char* a7, const char* a8) {
  const char* args[8] = {a1, a2, a3, a4, a5, a6, a7, a8};
  std::string out;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '8') {
      const char* arg = args[p[1] - '1'];
      out += arg ? arg : "";
      ++p;
    } else {
      out += *p;
    }
  }
  snprintf(dest, static_cast<size_t>(capacity), "%s", out.c_str());
  return dest;
}

void FatalExit(const char* text) {
  if (text) printf("Fatal Error: %s\n", text);
  fflush(stdout);
  exit(text ? 1 : 0);
}

void FatalCannotOpen(const char* path) { FatalExit(("Could not open file '" + std::string(path) + "'").c_str()); }
