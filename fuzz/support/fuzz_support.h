// The harness every fuzz target shares.
//
// A target is one file fuzz/<name>_fuzz.cpp that defines LLVMFuzzerTestOneInput
// and calls the game's own loader on the fuzzer's bytes. The harness gives it:
//   - a scratch tree that stands in for the player's folders: the preferences
//     folder (HOME/.tarn/fvn) and the install folder (FVN_DATA), both known to
//     the port library, so loaders that look up relative names find the files
//     a target writes there (FuzzWriteFile);
//   - RunUntilFatalExit: a loader's fatal exit (the specified refusal of some
//     malformed inputs, which ends the real program) returns to the target
//     instead, so that fuzzing goes on; nothing of the game changes for it;
//   - the hooks through which the engine services reach the game, installed
//     as the game installs them (InstallGameHooks);
//   - seeds from the game's own writers: a target may register a writer with
//     FUZZ_SEED_WRITER(fn). Started with FVN_FUZZ_WRITE_SEEDS=DIR in the
//     environment, the program writes its seeds into DIR and exits.
// A property a target checks (a round trip, an invariant) fails with
// FUZZ_CHECK, which aborts: libFuzzer reports it like a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/engine_core.h"

// The scratch preferences and install folders (made at start, removed at exit).
const std::string& FuzzPrefsDir();
const std::string& FuzzInstallDir();

// Writes bytes to a file under the preferences folder (relative name); its full path.
std::string FuzzWriteFile(const std::string& relative, const void* data, size_t size);
// The whole of a file; false when it cannot be read.
bool FuzzReadFile(const std::string& path, std::string* out);

// Thrown by the exit hook that RunUntilFatalExit installs.
struct FuzzFatalExit {};
void FuzzThrowFatalExit();

// Runs fn; true when it returned, false when a FatalExit inside it ended it.
template <typename Fn>
bool RunUntilFatalExit(Fn&& fn) {
  EngineHook saved = gExitHook;
  gExitHook = FuzzThrowFatalExit;
  bool returned = true;
  try {
    fn();
  } catch (const FuzzFatalExit&) {
    returned = false;
  }
  gExitHook = saved;
  gInFatalExit = 0;  // FatalExit marks the process as ending for good
  return returned;
}

// Seeds: the writer gets the folder to write into.
typedef void (*FuzzSeedWriter)(const std::string& dir);
struct FuzzSeedRegistrar {
  explicit FuzzSeedRegistrar(FuzzSeedWriter writer);
};
#define FUZZ_SEED_WRITER(fn) static FuzzSeedRegistrar gFuzzSeedRegistrar_##fn(fn)
// Writes one seed file into the folder (exits on failure: the seeds are part of the run).
void FuzzWriteSeed(const std::string& dir, const std::string& name, const void* data, size_t size);

// A property of the loader that does not hold: reported like a crash.
#define FUZZ_CHECK(condition)                                   \
  do {                                                          \
    if (!(condition)) FuzzFail(__FILE__, __LINE__, #condition); \
  } while (0)
// Says which property failed (on stderr, even when libFuzzer closed it for
// the target) and aborts.
[[noreturn]] void FuzzFail(const char* file, int line, const char* condition);
