/*
 * Works out the home, install and preferences folders, keeps them with the CD folder in fixed
 * buffers, and builds file paths below them. tarn_initpaths needs the short name set first, since
 * the data variable and the preferences folder are both named after it. The mount table search and
 * the free space query use none of these buffers and answer only through their results and the
 * caller's buffer.
 */
#include "engine/tarn/tarn_paths.h"

#include <mntent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/tarn/tarn_startup.h"

namespace {

enum { FOLDER_SIZE = 4096 };

char gHomeDir[FOLDER_SIZE];
char gPrefsDir[FOLDER_SIZE];
char gInstallDir[FOLDER_SIZE];
char gCdromDir[FOLDER_SIZE];

void SetText(char* dest, const char* text) { snprintf(dest, FOLDER_SIZE, "%s", text ? text : ""); }

// A folder text too long for its buffer would name another folder when cut.
bool FitsFolder(const char* text) { return strlen(text) < FOLDER_SIZE; }

char* JoinInto(char* buffer, int size, const char* folder, const char* name) {
  if (buffer && size > 0) snprintf(buffer, static_cast<size_t>(size), "%s/%s", folder, name);
  return buffer;
}

// The file the program was started from: the path itself when it names a
// folder, else the first executable candidate along $PATH (else the last one).
std::string FindProgramFile(const char* program, const char* home) {
  if (strchr(program, '/')) return program;
  const char* path = getenv("PATH");
  std::string candidate;
  if (!path) return candidate;
  std::string entries = path;
  size_t start = 0;
  // The bound includes the end of the text, so an empty last entry is tried too.
  while (start <= entries.size()) {
    size_t end = entries.find(':', start);
    if (end == std::string::npos) end = entries.size();
    std::string entry = entries.substr(start, end - start);
    candidate.clear();
    if (!entry.empty() && entry[0] == '~') {
      candidate = home;
      entry.erase(0, 1);
    }
    // For a program "fvn", "/usr/bin" gives "/usr/bin/./fvn", "~/bin" gives the home folder plus
    // "/bin/./fvn", and an empty entry or "." gives just "./fvn"; realpath later removes the "./"
    // part.
    if (entry.size() > 1) candidate += entry + "/";
    candidate += "./";
    candidate += program;
    if (access(candidate.c_str(), X_OK) == 0) break;
    start = end + 1;
  }
  return candidate;
}

// Creates the folder with mode 0700 when it is not writable, saying so.
void EnsurePrefsFolder(const char* folder, const char* label) {
  if (access(folder, W_OK) == 0) return;
  printf("Creating %s preferences directory: %s\n", label, folder);
  fflush(stdout);
  // An existing folder that is not writable makes mkdir fail and keeps its mode. The chmod
  // restores owner bits that the umask may have taken away.
  if (mkdir(folder, 0700) == 0) chmod(folder, 0700);
}

}  // namespace

const char* tarn_gethomedir() {
  const char* home = getenv("HOME");
  if (home && *home && FitsFolder(home)) {
    SetText(gHomeDir, home);
  } else {
    struct passwd* pw = getpwuid(getuid());
    SetText(gHomeDir, pw && pw->pw_dir && *pw->pw_dir && FitsFolder(pw->pw_dir) ? pw->pw_dir : ".");
  }
  return gHomeDir;
}

void tarn_initpaths(const char* programPath) {
  const char* home = tarn_gethomedir();

  gInstallDir[0] = '\0';
  std::string file = FindProgramFile(programPath ? programPath : "", home);
  char real[PATH_MAX];
  // Links are resolved first, so a link in a $PATH folder leads to the real program's folder:
  // "/opt/fvn/fvn" gives "/opt/fvn".
  if (!file.empty() && realpath(file.c_str(), real)) {
    char* slash = strrchr(real, '/');
    if (slash) *slash = '\0';
    SetText(gInstallDir, real);
  }

  std::string variable;
  for (const char* p = tarn_getshortname(); *p; ++p) variable += static_cast<char>(toupper(static_cast<unsigned char>(*p)));
  variable += "_DATA";
  const char* data = getenv(variable.c_str());
  // A set variable replaces the folder found above; one that is too long empties it instead of
  // falling back to the program's folder.
  if (data && *data) SetText(gInstallDir, FitsFolder(data) ? data : "");

  // Folders whose names do not fit stay unknown: nothing is created or written then.
  gPrefsDir[0] = '\0';
  std::string tarnDir = std::string(home) + "/.tarn/";
  std::string prefsDir = tarnDir + tarn_getshortname();
  if (!FitsFolder(prefsDir.c_str())) return;
  // The parent comes first, since mkdir creates one level only. The preferences text below is set
  // before its folder is tried and stays set when mkdir fails.
  EnsurePrefsFolder(tarnDir.c_str(), "Tarn");
  SetText(gPrefsDir, prefsDir.c_str());
  EnsurePrefsFolder(gPrefsDir, tarn_getshortname());
}

const char* tarn_prefsdir() { return gPrefsDir; }
const char* tarn_installdir() { return gInstallDir; }
const char* tarn_cdromdir() { return gCdromDir; }
int tarn_hascdromdir() { return gCdromDir[0] ? 1 : 0; }
void tarn_setcdromdir(const char* path) { SetText(gCdromDir, path); }

char* tarn_finddatafile(const char* name, char* buffer, int size) {
  JoinInto(buffer, size, gInstallDir, name);
  // The install folder wins over the disc. The path on the disc is not tested, so the caller may
  // get a name that cannot be opened.
  if (access(buffer, R_OK) != 0 && tarn_hascdromdir()) JoinInto(buffer, size, gCdromDir, name);
  return buffer;
}

char* tarn_prefspath(const char* name, char* buffer, int size) { return JoinInto(buffer, size, gPrefsDir, name); }
char* tarn_cdrompath(const char* name, char* buffer, int size) { return JoinInto(buffer, size, gCdromDir, name); }

int tarn_freespace(const char* path) {
  struct statvfs st;
  if (!path || statvfs(path, &st) != 0) return 0;
  // Widened before the multiplication so that large disks do not overflow; 4 TiB free is
  // 4294967296 kilobytes and comes back as 2147483647.
  unsigned long long kb = static_cast<unsigned long long>(st.f_bavail) * st.f_bsize / 1024;
  return kb > INT_MAX ? INT_MAX : static_cast<int>(kb);
}

int tarn_getmountpoint(const char* device, char* buffer, int size) {
  return tarn_getmountpointin(device, buffer, size, "/etc/mtab");
}

int tarn_getmountpointin(const char* device, char* buffer, int size, const char* mountTable) {
  if (buffer && size > 0) buffer[0] = '\0';
  if (!device || !buffer || size <= 0) return -1;
  char deviceReal[PATH_MAX];
  // Both sides of the later comparison are resolved, so a link such as "/dev/cdrom" matches the
  // device node listed in the table.
  if (!realpath(device, deviceReal)) {
    perror("realpath() on your CD-ROM failed");
    return -1;
  }
  // A drive that the media library plays from a folder is mounted where it is.
  struct stat st;
  if (stat(deviceReal, &st) == 0 && S_ISDIR(st.st_mode)) {
    if (strlen(deviceReal) >= static_cast<size_t>(size)) return -1;
    snprintf(buffer, static_cast<size_t>(size), "%s", deviceReal);
    return 1;
  }
  FILE* table = setmntent(mountTable, "r");
  if (!table) return -1;
  int result = 0;
  while (struct mntent* m = getmntent(table)) {
    std::string mounted = m->mnt_fsname;
    if (strcmp(m->mnt_type, "supermount") == 0) {
      // The mount options name the drive here: "dev=/dev/hdc,fs=iso9660" gives "/dev/hdc". Without
      // "dev=" the empty name fails the test below.
      const char* dev = strstr(m->mnt_opts, "dev=");
      mounted = dev ? std::string(dev + 4, strcspn(dev + 4, ",")) : std::string();
    }
    if (mounted.compare(0, 4, "/dev") != 0) continue;
    char mountedReal[PATH_MAX];
    if (!realpath(mounted.c_str(), mountedReal) || strcmp(mountedReal, deviceReal) != 0) continue;
    // The first match decides; a mount point that does not fit is a failure and leaves the buffer
    // empty.
    if (strlen(m->mnt_dir) >= static_cast<size_t>(size)) {
      result = -1;
    } else {
      snprintf(buffer, static_cast<size_t>(size), "%s", m->mnt_dir);
      result = 1;
    }
    break;
  }
  endmntent(table);
  return result;
}
