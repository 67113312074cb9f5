// Recording fakes for the file slots and data packs, linked alone with them:
// the folders and the "compress" key of the port library, the language texts
// the packs print, and fake kinds of the resource cache.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fvn_types.h"
#include "support/temp_dir.h"

// Fake resources: each remembers its key and the bytes of its item. The fake
// kinds, registered with the cache by Reset, hand out FakeResource blocks and
// log their creation, destruction and recolouring in iofakes::calls.
struct FakeResource {
  u32 key;
  std::string bytes;
  void* palette;  // the set a fake bank acquired
};
inline FakeResource* AsFake(const void* resource) {
  return static_cast<FakeResource*>(const_cast<void*>(resource));
}

namespace iofakes {

extern std::string prefsDir, installDir, cdDir;  // empty: unknown
extern bool compress;                            // the "compress" key
extern std::map<int, std::string> texts;         // texts GetText answers
extern std::vector<std::string> calls;           // resource constructors and destructors, in order
extern std::string bankPalette;                  // palette set a fake bank acquires halfway through its item

// Clears every knob and the log and registers the fake kinds.
void Reset();
void RegisterFakeKinds();
// AcquireResource through the fake kinds (bank, palette set, font n of "font<n>.dat").
void* AcquireFakeBank(const char* name);
void* AcquireFakePaletteSet(const char* name);
void* AcquireFakeFont(int number);

}  // namespace iofakes

// A fixture with a preferences and an install folder known and a CD folder
// made but not yet known; slots and packs are closed after each test.
class ThreeFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TempDir prefs, install, cd;
};
