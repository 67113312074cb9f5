#include "file_io_fakes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/engine_core.h"
#include "engine/file_slot.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/palette_set.h"
#include "engine/video.h"
#include "engine/language.h"
#include "engine/tarn/tarn.h"

namespace iofakes {

std::string prefsDir, installDir, cdDir;
bool compress = false;
std::map<int, std::string> texts;
std::vector<std::string> calls;
std::string bankPalette;

void Reset() {
  prefsDir.clear();
  installDir.clear();
  cdDir.clear();
  compress = false;
  texts = {{2935, "The data pack could not be read."}, {2937, "Missing item %1 (%2)"}};
  calls.clear();
  bankPalette.clear();
  gEightBitMode = 0;
}

}  // namespace iofakes

using namespace iofakes;

void ThreeFoldersTest::SetUp() {
  Reset();
  prefsDir = prefs.path();
  installDir = install.path();
}

void ThreeFoldersTest::TearDown() {
  CloseAllFileSlots();
  CloseDataPacks();
  Reset();
}

i32 gEightBitMode = 0;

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

static std::string Named(const char* what, u32 key) { return std::string(what) + " " + std::to_string(key); }

static std::string ReadCurrentItem(u32 size) {
  std::string bytes(size, '\0');
  if (size) ReadPack(bytes.data(), static_cast<i32>(size));
  return bytes;
}

// A bank reads half its item, acquires its palette set (which reads another
// item) between a push and a pop of the cursor, then reads the other half.
ImageBank* CreateImageBank(u32 key) {
  calls.push_back(Named("CreateImageBank", key));
  FakeResource* bank = new FakeResource{key, "", nullptr};
  u32 size = GetPackItemSize(key);
  SeekPackHash(key);
  bank->bytes = ReadCurrentItem(size / 2);
  if (!bankPalette.empty()) {
    PushPackPosition();
    bank->palette = AcquirePaletteSet(bankPalette.c_str());
    PopPackPosition();
  }
  bank->bytes += ReadCurrentItem(size - size / 2);
  return reinterpret_cast<ImageBank*>(bank);
}

void DestroyImageBank(ImageBank* image) {
  if (!image) return;
  FakeResource* bank = AsFake(image);
  calls.push_back(Named("DestroyImageBank", bank->key));
  ReleaseResource(bank->palette);
  delete bank;
}

PaletteSet* CreatePaletteSet(u32 key) {
  calls.push_back(Named("CreatePaletteSet", key));
  PushPackPosition();
  SeekPackHash(key);
  FakeResource* set = new FakeResource{key, ReadCurrentItem(GetPackItemSize(key)), nullptr};
  PopPackPosition();
  return reinterpret_cast<PaletteSet*>(set);
}

void DestroyPaletteSet(PaletteSet* set) {
  if (!set) return;
  calls.push_back(Named("DestroyPaletteSet", AsFake(set)->key));
  delete AsFake(set);
}

void MarkPaletteSetForReload(PaletteSet* set) { calls.push_back(Named("MarkPaletteSetForReload", AsFake(set)->key)); }
void ReloadPaletteSet(PaletteSet* set) { calls.push_back(Named("ReloadPaletteSet", AsFake(set)->key)); }

Font* CreateFont(u32 key) {
  calls.push_back(Named("CreateFont", key));
  return reinterpret_cast<Font*>(new FakeResource{key, "", nullptr});
}

void DestroyFont(Font* font) {
  if (!font) return;
  calls.push_back(Named("DestroyFont", AsFake(font)->key));
  delete AsFake(font);
}
