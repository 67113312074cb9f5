/*
 * Stands in for the port library, the language module and the resource constructors while the file
 * slots, data packs and resource cache run. Tests set the knobs in iofakes, the tarn and GetText
 * functions answer from them, and the fake kinds append to one log as the cache creates and
 * destroys resources. Reset registers those kinds, so it must run before a resource is acquired.
 */
#include "file_io_fakes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/file_slot.h"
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
  RegisterFakeKinds();
}

}  // namespace iofakes

using namespace iofakes;

// cdDir stays empty, so tarn_hascdromdir answers 0 until a test assigns it.
void ThreeFoldersTest::SetUp() {
  Reset();
  prefsDir = prefs.path();
  installDir = install.path();
}

void ThreeFoldersTest::TearDown() {
  // Slots and packs close while the folders are still set; Reset then wipes them.
  CloseAllFileSlots();
  CloseDataPacks();
  Reset();
}

const char* tarn_prefsdir() { return prefsDir.c_str(); }
const char* tarn_installdir() { return installDir.c_str(); }
const char* tarn_cdromdir() { return cdDir.c_str(); }
int tarn_hascdromdir() { return cdDir.empty() ? 0 : 1; }
int tarn_configbool(const char* key) { return strcmp(key, "compress") == 0 && compress; }

// An unknown number gives an empty text, not null. The pointer reaches into the map, so it is good
// only until that entry changes.
const char* GetText(i32 number) {
  auto it = texts.find(number);
  return it == texts.end() ? "" : it->second.c_str();
}

static std::string Named(const char* what, u32 key) { return std::string(what) + " " + std::to_string(key); }

static std::string ReadCurrentItem(u32 size) {
  std::string bytes(size, '\0');
  if (size) ReadPack(bytes.data(), static_cast<i32>(size));
  return bytes;
}

// A bank reads half its item, acquires its palette set (which reads another
// item) between a push and a pop of the cursor, then reads the other half.
static void* CreateFakeBank(u32 key) {
  calls.push_back(Named("CreateImageBank", key));
  FakeResource* bank = new FakeResource{key, "", nullptr};
  u32 size = GetPackItemSize(key);
  SeekPackHash(key);
  // An odd size splits unevenly: 7 bytes are read as 3, then 4. The second read relies on the
  // cursor still standing at the halfway point.
  bank->bytes = ReadCurrentItem(size / 2);
  if (!bankPalette.empty()) {
    PushPackPosition();
    bank->palette = AcquireFakePaletteSet(bankPalette.c_str());
    PopPackPosition();
  }
  bank->bytes += ReadCurrentItem(size - size / 2);
  return bank;
}

static void DestroyFakeBank(void* object) {
  FakeResource* bank = AsFake(object);
  // Logged before the release, so a palette set destroyed along with its bank comes after it in
  // the log.
  calls.push_back(Named("DestroyImageBank", bank->key));
  ReleaseResource(bank->palette);
  delete bank;
}

static void* CreateFakePaletteSet(u32 key) {
  calls.push_back(Named("CreatePaletteSet", key));
  PushPackPosition();
  SeekPackHash(key);
  FakeResource* set = new FakeResource{key, ReadCurrentItem(GetPackItemSize(key)), nullptr};
  PopPackPosition();
  return set;
}

static void DestroyFakePaletteSet(void* object) {
  calls.push_back(Named("DestroyPaletteSet", AsFake(object)->key));
  delete AsFake(object);
}

static void RecolourFakePaletteSet(void* object) { calls.push_back(Named("RecolourPaletteSet", AsFake(object)->key)); }

// Fonts read nothing from the pack, so their bytes stay empty.
static void* CreateFakeFont(u32 key) {
  calls.push_back(Named("CreateFont", key));
  return new FakeResource{key, "", nullptr};
}

static void DestroyFakeFont(void* object) {
  calls.push_back(Named("DestroyFont", AsFake(object)->key));
  delete AsFake(object);
}

void iofakes::RegisterFakeKinds() {
  // The null third entry leaves banks without a recolour function; of the three kinds only palette
  // sets have one.
  RegisterResourceKind(RESOURCE_IMAGE_BANK, ResourceKind{CreateFakeBank, DestroyFakeBank, nullptr});
  RegisterResourceKind(RESOURCE_PALETTE_SET,
                       ResourceKind{CreateFakePaletteSet, DestroyFakePaletteSet, RecolourFakePaletteSet});
  RegisterResourceKind(RESOURCE_FONT, ResourceKind{CreateFakeFont, DestroyFakeFont, nullptr});
}

void* iofakes::AcquireFakeBank(const char* name) { return AcquireResource(RESOURCE_IMAGE_BANK, name); }
void* iofakes::AcquireFakePaletteSet(const char* name) { return AcquireResource(RESOURCE_PALETTE_SET, name); }
void* iofakes::AcquireFakeFont(int number) {
  std::string name = "font" + std::to_string(number) + ".dat";
  return AcquireResource(RESOURCE_FONT, name.c_str());
}
