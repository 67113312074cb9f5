// The preferences file "fvn_zqc.cfg": LoadPreferences reads the fuzzer's
// bytes from the preferences folder. Whatever it made of them, saving and
// loading again must keep every byte (what a load checks, it checks once).
#include <string>

#include "engine/preferences.h"
#include "support/fuzz_support.h"

namespace {

const char kFile[] = "fvn_zqc.cfg";

std::string SavedFile() {
  std::string bytes;
  SavePreferences();
  FUZZ_CHECK(FuzzReadFile(FuzzPrefsDir() + "/" + kFile, &bytes));
  return bytes;
}

// Default files of a few machines, as the game writes them.
void WriteSeeds(const std::string& dir) {
  const int machines[][2] = {{300, 64}, {100, 24}, {50, 8}, {2400, 16384}};
  for (const auto& m : machines) {
    ResetPreferences();
    SetDefaultPreferencesForMachine(m[0], m[1]);
    std::string bytes = SavedFile();
    FuzzWriteSeed(dir, "defaults_" + std::to_string(m[0]) + "mhz", bytes.data(), bytes.size());
  }
  FreePreferences();
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWriteFile(kFile, data, size);
  LoadPreferences();
  std::string once = SavedFile();
  FUZZ_CHECK(once.size() == PREFS_FILE_SIZE);
  LoadPreferences();
  std::string twice = SavedFile();
  FUZZ_CHECK(once == twice);
  FreePreferences();
  return 0;
}
