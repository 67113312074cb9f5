#include "engine/search_roots.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "engine/tarn/tarn.h"

const char* GetSearchRoot(int index) {
  const char* root = nullptr;
  switch (index) {
    case 0: root = tarn_prefsdir(); break;
    case 1: root = tarn_installdir(); break;
    case 2: root = tarn_hascdromdir() ? tarn_cdromdir() : nullptr; break;
    default: break;
  }
  return (root && *root) ? root : nullptr;
}

bool JoinRootPath(char* buffer, int size, const char* root, const char* relative) {
  if (!root || !*root || size <= 0) return false;
  int n = snprintf(buffer, static_cast<size_t>(size), "%s/%s", root, relative);
  return n >= 0 && n < size;
}

int OpensUnderSearchRoots(const char* relative) {
  char path[4096];
  for (int i = 0; i < SEARCH_ROOT_COUNT; ++i) {
    if (!JoinRootPath(path, sizeof path, GetSearchRoot(i), relative)) continue;
    int fd = open(path, O_RDONLY);
    if (fd >= 0) {
      close(fd);
      return 1;
    }
  }
  return 0;
}
