/*
 * Takes the clock from /proc/cpuinfo and the memory total from sysinfo, keeping the latter in
 * gMemorySizeMb for when a later call fails.
 */
#include "engine/machine_info.h"

#include <sys/sysinfo.h>

#include <cstdio>

i32 gMemorySizeMb = 0;

void GetMachineInfo(int* mhz, int* mb) {
  double clock = 200.0;
  if (FILE* f = fopen("/proc/cpuinfo", "r")) {
    char line[8192];
    while (fgets(line, sizeof line, f)) {
      float value;
      // The first line matching either form wins, so bogomips serves only where no MHz line
      // precedes it.
      if (sscanf(line, "cpu MHz : %f", &value) == 1 || sscanf(line, "bogomips : %f", &value) == 1) {
        clock = value;
        break;
      }
    }
    fclose(f);
  }
  // Casting an out-of-range double to int is undefined; NaN fails this test too.
  if (mhz) *mhz = (clock >= 0 && clock < 2147483647.0) ? static_cast<int>(clock) : 200;
  if (mb) *mb = GetMemorySizeMb();
}

int GetMemorySizeMb() {
  // The kernel's own total; the size of /proc/kcore says nothing on 64-bit systems.
  struct sysinfo info;
  if (sysinfo(&info) == 0) {
    // totalram counts units of mem_unit bytes: 2097152 units of 4096 give 8192 MB.
    u64 bytes = static_cast<u64>(info.totalram) * (info.mem_unit ? info.mem_unit : 1);
    u64 megabytes = bytes >> 20;
    gMemorySizeMb = megabytes > 0x7fffffff ? 0x7fffffff : static_cast<i32>(megabytes);
  }
  return gMemorySizeMb;
}
