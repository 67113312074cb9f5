// The external tools and the crash handler that hands its report to one.
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/tarn/tarn_paths.h"
#include "engine/tarn/tarn_startup.h"

namespace {

const int kCaughtSignals[] = {SIGHUP, SIGQUIT, SIGABRT, SIGSEGV};

// The tool's absolute path in the install folder; false when it is not there.
bool FindTool(const char* tool, char* path, size_t size) {
  const char* install = tarn_installdir();
  if (!*install) return false;
  char joined[PATH_MAX];
  int n = snprintf(joined, sizeof joined, "%s/%s", install, tool);
  // A path that would be cut counts as not found. The caller's buffer is written only on success,
  // after the file has also proved executable.
  if (n < 0 || n >= static_cast<int>(sizeof joined)) return false;
  char real[PATH_MAX];
  if (!realpath(joined, real) || strlen(real) >= size || access(real, X_OK) != 0) return false;
  memcpy(path, real, strlen(real) + 1);
  return true;
}

// Puts the tool path and the six product name-value pairs into args; returns
// how many. Only stores pointers, so the crash handler may call it too.
int PutProductArgs(const char** args, const char* toolPath) {
  // Fills 13 slots, the path and six pairs, without a closing null; the callers provide the room
  // and end the list themselves.
  int n = 0;
  args[n++] = toolPath;
  args[n++] = "--product_name";
  args[n++] = tarn_getshortname();
  args[n++] = "--product_version";
  args[n++] = tarn_getversion();
  args[n++] = "--product_desc";
  args[n++] = tarn_getdescription();
  args[n++] = "--product_path";
  args[n++] = tarn_installdir();
  args[n++] = "--product_prefs";
  args[n++] = tarn_prefsdir();
  args[n++] = "--product_cdrom";
  args[n++] = tarn_cdromdir();
  return n;
}

[[noreturn]] void ToolFailed(const char* message) {
  // write(2): this also runs inside the crash handler.
  ssize_t ignored = write(STDERR_FILENO, message, strlen(message));
  (void)ignored;
  // Skips exit handlers and stdio buffers, which must not run in a signal handler; the launch
  // functions flush beforehand.
  _exit(255);
}

// What the crash handler needs, made before any crash.
char gTracePath[PATH_MAX];
char gTellusPath[PATH_MAX];
// At most 16 slots are used: 13 product entries, two for the trace and the closing null.
const char* gTellusArgs[20];
char gDescriptionLine[256];
char gBuildLine[64];
volatile sig_atomic_t gHandlerRunning = 0;
volatile sig_atomic_t gWantTellus = 0;

// Continues after a partial write and retries one interrupted by a signal; on another failure the
// rest is dropped silently.
void WriteAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n > 0) {
      text += n;
      length -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

// One report line: to the trace file when it is open, always to stderr.
void Report(int fd, const char* line) {
  size_t length = strlen(line);
  if (fd >= 0) WriteAll(fd, line, length);
  WriteAll(STDERR_FILENO, line, length);
}

// "\t%p\n" without the C library's formatter.
void FormatAddressLine(char* out, const void* address) {
  // The text takes at most 21 bytes with 64-bit addresses, its null included; StackDump provides
  // 32.
  uintptr_t value = reinterpret_cast<uintptr_t>(address);
  char* p = out;
  *p++ = '\t';
  if (value == 0) {
    memcpy(p, "(nil)", 5);
    p += 5;
  } else {
    char digits[2 * sizeof value];
    int n = 0;
    // Digits come out lowest first and are copied back in reverse: 0x2f yields 'f', then '2', and
    // is written as "0x2f".
    for (; value; value >>= 4) digits[n++] = "0123456789abcdef"[value & 15];
    *p++ = '0';
    *p++ = 'x';
    while (n > 0) *p++ = digits[--n];
  }
  *p++ = '\n';
  *p = '\0';
}

// "Unknown signal (%d) caught, cleaning up.\n" without the formatter.
void FormatUnknownSignal(char* out, int sig) {
  // The longest text takes 51 bytes: 16 for the head, 11 for sign and digits, 23 for the tail and
  // the null. The handler's line holds 64.
  const char head[] = "Unknown signal (";
  const char tail[] = ") caught, cleaning up.\n";
  char* p = out;
  memcpy(p, head, sizeof head - 1);
  p += sizeof head - 1;
  // Negated as unsigned, since the smallest int has no positive counterpart: -2147483648 becomes
  // 2147483648.
  unsigned value = sig < 0 ? 0u - static_cast<unsigned>(sig) : static_cast<unsigned>(sig);
  if (sig < 0) *p++ = '-';
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  while (n > 0) *p++ = digits[--n];
  memcpy(p, tail, sizeof tail);
}

void StackDump(int fd) {
  Report(fd, "Stack dump:\n");
  Report(fd, "{\n");
  void* frames[64];
  int count = backtrace(frames, 64);
  char line[32];
  // Leaves out the two innermost frames, which without inlining belong to StackDump and the crash
  // handler.
  for (int i = 2; i < count; ++i) {
    FormatAddressLine(line, frames[i]);
    Report(fd, line);
  }
  Report(fd, "}\n");
}

[[noreturn]] void LaunchTellusFromHandler() {
  if (gTellusPath[0]) {
    sigset_t caught;
    sigemptyset(&caught);
    for (int sig : kCaughtSignals) sigaddset(&caught, sig);
    // The signal mask survives execv, so a signal blocked here would stay blocked in the tool.
    sigprocmask(SIG_UNBLOCK, &caught, nullptr);
    execv(gTellusPath, const_cast<char* const*>(gTellusArgs));
  }
  ToolFailed("Unable to execute tarn_tellus - exiting\n");
}

}  // namespace

void tarn_launchupdate(int argc, char** argv) {
  // Both execv and _exit would discard output still waiting in stdio buffers.
  fflush(nullptr);
  char path[PATH_MAX];
  if (FindTool("tarn_update", path, sizeof path)) {
    std::vector<const char*> args(13);
    // The slots are filled through data(), then the size is set to the returned count so that
    // push_back continues right behind them.
    args.resize(static_cast<size_t>(PutProductArgs(args.data(), path)));
    args.push_back("--");
    // Starts at 0, so the program's own name comes right after "--", followed by its arguments
    // without the update switch.
    for (int i = 0; i < argc; ++i) {
      const char* a = argv[i];
      if (strcmp(a, "-u") == 0 || strcmp(a, "--update") == 0 || strcmp(a, "-update") == 0) continue;
      args.push_back(a);
    }
    args.push_back(nullptr);
    // Returns only when the tool could not be started.
    execv(path, const_cast<char* const*>(args.data()));
  }
  ToolFailed("Unable to execute tarn_update - exiting\n");
}

void tarn_launchtellus(const char* tracePath) {
  fflush(nullptr);
  char path[PATH_MAX];
  if (FindTool("tarn_tellus", path, sizeof path)) {
    const char* args[20];
    int n = PutProductArgs(args, path);
    if (tracePath && *tracePath) {
      args[n++] = "--stack_trace";
      args[n++] = tracePath;
    }
    args[n] = nullptr;
    execv(path, const_cast<char* const*>(args));
  }
  ToolFailed("Unable to execute tarn_tellus - exiting\n");
}

void tarn_installcrashhandler() {
  // The first backtrace loads what it needs; later ones, in the handler, do not allocate.
  void* warm[2];
  backtrace(warm, 2);
  // A first version for crashes before the folders are known; tarn_startup repeats it after
  // tarn_initpaths.
  tarn_preparecrashreport();
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = tarn_crashhandler;
  sigemptyset(&action.sa_mask);
  // A crash inside the handler comes back to it instead of killing silently.
  action.sa_flags = SA_NODEFER;
  for (int sig : kCaughtSignals) sigaction(sig, &action, nullptr);
}

void tarn_preparecrashreport() {
  gTracePath[0] = '\0';
  if (*tarn_prefsdir()) snprintf(gTracePath, sizeof gTracePath, "%s/stack-trace.txt", tarn_prefsdir());
  snprintf(gDescriptionLine, sizeof gDescriptionLine, "%s\n", tarn_getdescription());
  snprintf(gBuildLine, sizeof gBuildLine, "Built with glibc-%d.%d on %s\n", 2, 1, tarn_getarch());
  if (!FindTool("tarn_tellus", gTellusPath, sizeof gTellusPath)) gTellusPath[0] = '\0';
  // The stored pointers lead to fixed buffers, so a CD folder set later reaches the tool without
  // another call here.
  int n = PutProductArgs(gTellusArgs, gTellusPath);
  if (gTracePath[0]) {
    gTellusArgs[n++] = "--stack_trace";
    gTellusArgs[n++] = gTracePath;
  }
  gTellusArgs[n] = nullptr;
}

void tarn_crashhandler(int sig) {
  // A signal that arrives while the handler runs gets at most one line on stderr, none for
  // SIGSEGV, and the trace file is not opened again.
  if (gHandlerRunning) {
    if (sig == SIGABRT) {
      Report(-1, "Failed assertion in cleanup -- aborting\n");
    } else if (sig != SIGSEGV) {
      Report(-1, "Caught signal in cleanup -- aborting\n");
    }
  } else {
    gHandlerRunning = 1;
    // An earlier report is overwritten. When the file cannot be opened, fd is -1 and Report writes
    // to stderr only.
    int fd = gTracePath[0] ? open(gTracePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    Report(fd, "\n");
    switch (sig) {
      case SIGHUP:
        Report(fd, "Hangup signal caught, cleaning up.\n");
        break;
      case SIGQUIT:
        Report(fd, "Interrupt signal caught, cleaning up.\n");
        break;
      case SIGABRT:
        Report(fd, "BUG!  Exception triggered, cleaning up.\n");
        Report(fd, gDescriptionLine);
        Report(fd, gBuildLine);
        gWantTellus = 1;
        break;
      case SIGSEGV:
        Report(fd, "BUG! (Segmentation Fault)  Going down hard...\n");
        Report(fd, gDescriptionLine);
        Report(fd, gBuildLine);
        StackDump(fd);
        // Set after the dump: if StackDump itself crashes, the flag is still 0 and the process
        // ends with the signal number instead of starting the tool.
        gWantTellus = 1;
        break;
      default: {
        char line[64];
        FormatUnknownSignal(line, sig);
        Report(fd, line);
        break;
      }
    }
    if (fd >= 0) close(fd);
  }
  if (gWantTellus) LaunchTellusFromHandler();
  _exit(sig);
}
