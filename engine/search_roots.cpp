/*
 * Resolves relative names against an ordered list of root folders, for opening files and for
 * wildcard searches. Both paths ask GetSearchRoot for each index in turn and pass over a null
 * root; both refuse names that IsSafeRelativeName rejects. An open stops at the first root that
 * succeeds, while a search gathers matches from all roots up front, and FindNextFile then only
 * steps through that list.
 */
#include "engine/search_roots.h"

#include <fcntl.h>
#include <glob.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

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

int IsSafeRelativeName(const char* relative) {
  if (!relative || !*relative || relative[0] == '/') return 0;
  // Checks one component per pass: "a/../b" fails at its second, while "a..b" passes because only
  // a component of exactly two dots is refused. A trailing slash leaves p at the terminator, which
  // ends the loop.
  for (const char* p = relative; *p;) {
    const char* end = strchr(p, '/');
    size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
    if (length == 2 && p[0] == '.' && p[1] == '.') return 0;
    if (!end) break;
    p = end + 1;
  }
  return 1;
}

std::string MakeSafeFileStem(const char* name, int maxLength) {
  std::string stem;
  for (int i = 0; name && name[i] && i < maxLength; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
                      c == '_';
    // One byte in gives one byte out, so "a.b/c" becomes "a_b_c".
    stem += kept ? static_cast<char>(c) : '_';
  }
  return stem.empty() ? "scenario" : stem;
}

bool JoinRootPath(char* buffer, int size, const char* root, const char* relative) {
  if (!root || !*root || size <= 0 || !IsSafeRelativeName(relative)) return false;
  int n = snprintf(buffer, static_cast<size_t>(size), "%s/%s", root, relative);
  // snprintf returns the untruncated length without the terminator, so n equal to size already
  // means the result was cut.
  return n >= 0 && n < size;
}

int OpenUnderSearchRoots(const char* relative, int flags, char* path, int pathSize) {
  char buffer[4096];
  for (int i = 0; i < SEARCH_ROOT_COUNT; ++i) {
    if (!JoinRootPath(buffer, sizeof buffer, GetSearchRoot(i), relative)) continue;
    int fd = open(buffer, flags | O_CLOEXEC);
    // Any failure, not just a missing file, moves on to the next root.
    if (fd < 0) continue;
    if (path && pathSize > 0) snprintf(path, static_cast<size_t>(pathSize), "%s", buffer);
    return fd;
  }
  return -1;
}

int OpensUnderSearchRoots(const char* relative) {
  int fd = OpenUnderSearchRoots(relative, O_RDONLY);
  if (fd < 0) return 0;
  close(fd);
  return 1;
}

namespace {

// The root with glob's special characters escaped, so that only the pattern matches.
std::string EscapeGlob(const char* text) {
  std::string escaped;
  for (const char* p = text; *p; ++p) {
    if (*p == '*' || *p == '?' || *p == '[' || *p == ']' || *p == '\\') escaped += '\\';
    escaped += *p;
  }
  return escaped;
}

}  // namespace

const char* FindFirstFile(FileSearch* search, const char* pattern) {
  // Clearing ends the life of names handed out by an earlier search on this object.
  search->names.clear();
  search->next = 0;
  if (!IsSafeRelativeName(pattern)) return nullptr;
  for (int i = 0; i < SEARCH_ROOT_COUNT; ++i) {
    const char* root = GetSearchRoot(i);
    if (!root) continue;
    const std::string path = EscapeGlob(root) + "/" + pattern;
    glob_t found = {};
    if (glob(path.c_str(), 0, nullptr, &found) == 0) {
      for (size_t n = 0; n < found.gl_pathc; ++n) {
        const char* slash = strrchr(found.gl_pathv[n], '/');
        // A name present under two roots is listed twice.
        search->names.push_back(slash ? slash + 1 : found.gl_pathv[n]);
      }
    }
    globfree(&found);
  }
  return FindNextFile(search);
}

const char* FindNextFile(FileSearch* search) {
  if (search->next >= search->names.size()) return nullptr;
  return search->names[search->next++].c_str();
}
