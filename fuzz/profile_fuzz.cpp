// INI files and the profile "userprofile.txt": the INI parser, strict and
// lenient, and tarn_readprofilefile into the configuration store.
// Properties: a file the library wrote reads back and writes the same bytes
// again, and so does a profile saved from the store.
#include <cstring>
#include <string>

#include "engine/tarn/tarn.h"
#include "support/fuzz_support.h"

namespace {

std::string Written(IniFile* file, const std::string& path) {
  FUZZ_CHECK(ini_write(file, path.c_str()) == 1);
  std::string bytes;
  FUZZ_CHECK(FuzzReadFile(path, &bytes));
  return bytes;
}

int CountEntry(IniFile*, const char*, const char* key, const char* value, void*) {
  return (key ? 1 : 0) + (value ? 1 : 0);
}

// Reads the file as the game's other INI users would and walks what was read.
void ReadAndRewrite(const std::string& path, int lenient, bool roundTrip) {
  IniFile* file = ini_open(path.c_str(), lenient);
  if (!file) return;
  ini_foreach(file, nullptr, CountEntry, nullptr);
  for (const char* name = ini_firstsection(file); name; name = ini_nextsection(file)) {
    std::string section = name;  // the name may go when the walk changes the file
    ini_foreach(file, section.c_str(), CountEntry, nullptr);
    IniIterator* it = ini_iterate(file, section.c_str());
    const char* key;
    const char* value;
    for (int on = ini_iteratorget(it, &key, &value); on; on = ini_iteratornext(it) && ini_iteratorget(it, &key, &value)) {
      ini_getvalue(file, section.c_str(), key);
    }
  }
  std::string once = Written(file, FuzzPrefsDir() + "/once.ini");
  ini_close(file);
  if (!roundTrip) return;
  file = ini_open((FuzzPrefsDir() + "/once.ini").c_str(), lenient);
  FUZZ_CHECK(file != nullptr);
  std::string twice = Written(file, FuzzPrefsDir() + "/twice.ini");
  ini_close(file);
  FUZZ_CHECK(once == twice);
}

std::string SavedProfile(const std::string& path) {
  FUZZ_CHECK(tarn_saveprofile(path.c_str()) == 1);
  std::string bytes;
  FUZZ_CHECK(FuzzReadFile(path, &bytes));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = FuzzWriteFile("userprofile.txt", data, size);
  // Texts are C strings: a zero byte ends a key or value when it is written,
  // so only files without one must come back unchanged.
  bool roundTrip = memchr(data, 0, size) == nullptr;
  ReadAndRewrite(path, 1, roundTrip);
  ReadAndRewrite(path, 0, roundTrip);

  tarn_clearconfig();
  tarn_setconfigdefault("");
  if (tarn_readprofilefile(path.c_str())) {
    for (const char* key : {"windowed", "fullscreen", "compress", "nosound", "ipaddress", "nocdrom"}) {
      tarn_configvalue(key);
      tarn_configbool(key);
      tarn_configint(key);
      tarn_configfloat(key);
    }
    std::string once = SavedProfile(FuzzPrefsDir() + "/saved1.txt");
    if (roundTrip) {
      tarn_clearconfig();
      FUZZ_CHECK(tarn_readprofilefile((FuzzPrefsDir() + "/saved1.txt").c_str()) == 1);
      std::string twice = SavedProfile(FuzzPrefsDir() + "/saved2.txt");
      FUZZ_CHECK(once == twice);
    }
  }
  tarn_clearconfig();
  return 0;
}
