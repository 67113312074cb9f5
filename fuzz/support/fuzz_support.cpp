/*
 * Prepares the process before the first input and gives targets their file and failure helpers.
 * LLVMFuzzerInitialize installs the game hooks, keeps a copy of stderr, builds a scratch tree and
 * then either writes seeds and exits or returns to start fuzzing. The folder names are empty until
 * that has run, so targets must not ask for them from static initialisers.
 */
#include "support/fuzz_support.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "engine/tarn/tarn.h"
#include "game/game_main.h"

namespace {

std::string gScratch, gPrefs, gInstall;
// Set to null at compile time, so a registrar in another file can store its writer here in
// whatever order the static constructors run. A second registrar would replace the first.
FuzzSeedWriter gSeedWriter = nullptr;
int gReportFd = 2;  // stderr as it was before libFuzzer could close it

void Die(const char* what, const std::string& path) {
  fprintf(stderr, "fuzz harness: %s %s: %s\n", what, path.c_str(), strerror(errno));
  exit(2);
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

void RemoveScratch() {
  // FTW_DEPTH visits a folder after its contents, as remove fails on a folder that is not empty;
  // FTW_PHYS removes links instead of following them.
  if (!gScratch.empty()) nftw(gScratch.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) Die("cannot make", path);
}

// HOME and FVN_DATA point into a fresh folder; the port library finds its
// folders there as it does at a real start.
void MakeScratchTree(const char* program) {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fvn-fuzz-XXXXXX";
  char* made = mkdtemp(&pattern[0]);
  if (!made) Die("cannot make a folder like", pattern);
  gScratch = made;
  atexit(RemoveScratch);
  gInstall = gScratch + "/install";
  MakeFolder(gInstall);
  MakeFolder(gInstall + "/data");
  // Both variables are set before tarn_initpaths so that the library finds the scratch folders;
  // the comparison below stops the run if it settled on others.
  setenv("HOME", gScratch.c_str(), 1);
  setenv("FVN_DATA", gInstall.c_str(), 1);
  tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
  tarn_initpaths(program);
  gPrefs = tarn_prefsdir();
  if (gPrefs.empty() || strcmp(tarn_installdir(), gInstall.c_str()) != 0) Die("folders not set up under", gScratch);
  MakeFolder(gPrefs + "/data");
}

}  // namespace

const std::string& FuzzPrefsDir() { return gPrefs; }
const std::string& FuzzInstallDir() { return gInstall; }

std::string FuzzWriteFile(const std::string& relative, const void* data, size_t size) {
  std::string path = gPrefs + "/" + relative;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) Die("cannot write", path);
  const char* p = static_cast<const char*>(data);
  // write may take only part of the data, so the loop goes on from where it stopped; an
  // interrupted call is simply repeated.
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Die("cannot write", path);
    p += n;
    size -= static_cast<size_t>(n);
  }
  close(fd);
  return path;
}

bool FuzzReadFile(const std::string& path, std::string* out) {
  out->clear();
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

void FuzzThrowFatalExit() { throw FuzzFatalExit(); }

void FuzzFail(const char* file, int line, const char* condition) {
  dprintf(gReportFd, "%s:%d: property failed: %s\n", file, line, condition);
  abort();
}

FuzzSeedRegistrar::FuzzSeedRegistrar(FuzzSeedWriter writer) { gSeedWriter = writer; }

void FuzzWriteSeed(const std::string& dir, const std::string& name, const void* data, size_t size) {
  std::string path = dir + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  // fclose is checked too, since buffered bytes may fail only when flushed.
  if (!f || fwrite(data, 1, size, f) != size || fclose(f) != 0) Die("cannot write seed", path);
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  InstallGameHooks();  // the engine services reach the game as in the game itself
  int fd = dup(2);
  if (fd >= 0) gReportFd = fd;
  MakeScratchTree(*argc > 0 ? (*argv)[0] : "");
  if (const char* dir = getenv("FVN_FUZZ_WRITE_SEEDS")) {
    MakeFolder(dir);
    if (gSeedWriter) gSeedWriter(dir);
    exit(0);
  }
  return 0;
}
