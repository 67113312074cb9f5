/*
 * Keeps named text settings in one global linked list, with a default text for keys that are
 * missing. Profile files pass through the INI reader into tarn_insertconfig, which replaces the
 * value of a key already there, so the last source read wins. The bool, int and float getters
 * fetch the text through tarn_configvalue and convert it on each call. Saving walks the same list
 * back into an INI file.
 */
#include "engine/tarn/tarn_config.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/tarn/tarn_ini.h"
#include "engine/tarn/tarn_paths.h"

namespace {

struct ConfigEntry {
  char* key;
  char* value;  // may be null
  ConfigEntry* next;
};

// Kept in insertion order, and a replaced value keeps its place. Keys stay unique ignoring case
// because tarn_insertconfig searches before it appends.
ConfigEntry* gConfigList = nullptr;
char* gConfigDefault = nullptr;

// Running out of memory while storing a setting cannot be recovered from.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  char* copy = strdup(text);
  if (!copy) {
    fputs("tarn_insertconfig: out of memory\n", stderr);
    abort();
  }
  return copy;
}

ConfigEntry* FindEntry(const char* key) {
  for (ConfigEntry* e = gConfigList; e; e = e->next) {
    if (strcasecmp(e->key, key) == 0) return e;
  }
  return nullptr;
}

const char* kProfileName = "userprofile.txt";

// Reads name from the folder unless the folder is unknown.
void ReadProfileIn(const char* folder) {
  if (!folder || !*folder) return;
  char path[8192];
  int n = snprintf(path, sizeof path, "%s/%s", folder, kProfileName);
  if (n < 0 || n >= static_cast<int>(sizeof path)) return;  // a cut path would name another file
  tarn_readprofilefile(path);
}

}  // namespace

void tarn_insertconfig(const char* key, const char* value) {
  if (!key) return;
  // The opposite key goes whatever the new value is: storing "windowed" as "no" still removes
  // "fullscreen".
  if (strcasecmp(key, "fullscreen") == 0) tarn_removeconfig("windowed");
  if (strcasecmp(key, "windowed") == 0) tarn_removeconfig("fullscreen");
  ConfigEntry* e = FindEntry(key);
  if (e) {
    // Copied before the old text is freed, since value may be the very pointer tarn_configvalue
    // returned for this key.
    char* copy = CopyText(value);
    free(e->value);
    e->value = copy;
    return;
  }
  e = static_cast<ConfigEntry*>(malloc(sizeof(ConfigEntry)));
  if (!e) {
    fputs("tarn_insertconfig: out of memory\n", stderr);
    abort();
  }
  e->key = CopyText(key);
  e->value = CopyText(value);
  e->next = nullptr;
  ConfigEntry** tail = &gConfigList;
  while (*tail) tail = &(*tail)->next;
  *tail = e;
}

void tarn_removeconfig(const char* key) {
  if (!key) return;
  for (ConfigEntry** link = &gConfigList; *link; link = &(*link)->next) {
    ConfigEntry* e = *link;
    if (strcasecmp(e->key, key) != 0) continue;
    *link = e->next;
    free(e->key);
    free(e->value);
    free(e);
    return;
  }
}

const char* tarn_configvalue(const char* key) {
  ConfigEntry* e = key ? FindEntry(key) : nullptr;
  // A key stored with a null value gives null here, not the default.
  return e ? e->value : gConfigDefault;
}

int tarn_configbool(const char* key) {
  const char* v = tarn_configvalue(key);
  if (!v) return 0;
  // "nosound = no" in a profile keeps its leading blank; it still means no.
  while (*v == ' ' || *v == '\t') ++v;
  size_t n = strlen(v);
  while (n > 0 && (v[n - 1] == ' ' || v[n - 1] == '\t')) --n;
  static const char* const kFalse[] = {"false", "no", "off", "0", ""};
  for (const char* word : kFalse) {
    // Lengths must agree, so "off " (n cut from 4 to 3) is false while "office" (n = 6) is true.
    if (strlen(word) == n && strncasecmp(v, word, n) == 0) return 0;
  }
  return 1;
}

int tarn_configint(const char* key) {
  const char* v = tarn_configvalue(key);
  if (!v) return 0;
  errno = 0;
  long n = strtol(v, nullptr, 10);
  // Where long has 64 bits, "3000000000" parses whole and is clamped here to 2147483647.
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

double tarn_configfloat(const char* key) {
  const char* v = tarn_configvalue(key);
  return v ? strtod(v, nullptr) : 0.0;
}

int tarn_getconfig(const char* key, const char** value) {
  ConfigEntry* e = key ? FindEntry(key) : nullptr;
  if (value) *value = e ? e->value : nullptr;
  return e ? 1 : 0;
}

void tarn_setconfigdefault(const char* text) {
  char* copy = CopyText(text);
  free(gConfigDefault);
  gConfigDefault = copy;
}

// The key passed belongs to the entry being freed; tarn_removeconfig does not read it again after
// the match.
void tarn_clearconfig() {
  while (gConfigList) tarn_removeconfig(gConfigList->key);
  tarn_setconfigdefault(nullptr);
}

int tarn_readprofilefile(const char* path) {
  // Lenient, so that a missing profile is not created and keys may stand before any section line.
  IniFile* file = ini_open(path, 1);
  if (!file) return 0;
  IniIterator* it = ini_iterate(file, nullptr);
  const char* key;
  const char* value;
  for (int on = ini_iteratorget(it, &key, &value); on; on = ini_iteratornext(it) && ini_iteratorget(it, &key, &value)) {
    tarn_insertconfig(key, value);
  }
  ini_close(file);
  return 1;
}

void tarn_loadprofile() {
  tarn_setconfigdefault("");
  char tarnHome[8192];
  snprintf(tarnHome, sizeof tarnHome, "%s/.tarn", tarn_gethomedir());
  ReadProfileIn(tarnHome);
  ReadProfileIn(tarn_installdir());
  ReadProfileIn(tarn_prefsdir());
}

int tarn_saveprofile(const char* path) {
  char own[8192];
  if (!path) {
    if (!*tarn_prefsdir()) return 0;
    snprintf(own, sizeof own, "%s/%s", tarn_prefsdir(), kProfileName);
    path = own;
  }
  // Built in memory and written whole, so a failed save leaves the old file.
  IniFile* file = ini_new(path);
  // A null section name matches nothing, so each setting gets its own unnamed section. Those are
  // written without a header line, which leaves plain key=value lines that a lenient read takes as
  // one section. A null value comes back as empty text.
  for (ConfigEntry* e = gConfigList; e; e = e->next) ini_setvalue(file, nullptr, e->key, e->value);
  int ok = ini_write(file, nullptr);
  ini_close(file);
  return ok;
}
