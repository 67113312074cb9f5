// Saved-game and scenario lists: see file_list.h.
#include "screens/file_list.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/file_slot.h"
#include "engine/language.h"
#include "engine/search_roots.h"
#include "engine/strings.h"
#include "sim/local_selection.h"

i32 gFileListKind = 0;
FileListEntry* gFileList = nullptr;
i32 gFileListCount = 0;
i32 gNameTyped = 0;

namespace {

struct FileListState {
  i32 kind;
  FileListEntry* list;
  i32 count;
  i32 nameTyped;
};
FileListState gStack[FILE_LIST_STACK_LEVELS];
i32 gStackDepth = 0;

constexpr i32 kOptionsBytes = static_cast<i32>(sizeof(NewGameOptions));

// Reads up to n bytes; the number read (0 at the end or on an error).
i32 ReadUpTo(SDL_RWops* stream, void* buffer, i32 n) {
  i32 total = 0;
  while (total < n) {
    const int got = SDL_RWread(stream, static_cast<u8*>(buffer) + total, 1, n - total);
    if (got <= 0) break;
    total += got;
  }
  return total;
}

// What every header read ends with: the texts terminated, a sketch's points 0..3.
void CleanHeader(ScenarioSettings* header) {
  TerminateHeaderTexts(header);
  if (header->previewKind != 1) return;
  for (u8& point : header->preview)
    if (point > 3) point = 0;
}

std::string RelativePath(const char* folder, const char* name) { return std::string(folder) + "/" + name; }

// The list's folder and its search pattern for a kind.
bool ListsScenarios(i32 kind) {
  return kind == FILEREQ_SAVE_SCENARIO || kind == FILEREQ_LOAD_SCENARIO || kind == FILEREQ_SETUP_EDITOR_SCENARIO ||
         kind == FILEREQ_SETUP_SCENARIO;
}
const char* ListPattern(bool scenarios) { return scenarios ? "maps/*.m*" : "games/*.g*"; }

// What loading the file at the relative path would answer: 0 when it
// loads, else the refusal's text; a file that cannot be read whole is damaged.
i32 LoadRefusal(const char* relative) {
  size_t size = 0;
  std::unique_ptr<u8, decltype(&free)> bytes(ReadWholeFileUnderSearchRoots(relative, &size), free);
  if (!bytes || size > static_cast<size_t>(INT32_MAX)) return TEXT_DAMAGED_FILE;
  return CheckGameStream(bytes.get(), static_cast<i32>(size));
}

// The entry of a file the loader refuses shows its file name, marked, as
// its title: its header's title is the one of the good file it was cut or
// copied from. The name is shortened until the marked title fits.
void MarkRefusedEntry(FileListEntry* entry, i32 refusal) {
  // Texts 4721 and 4720: "NAME (newer version)", "NAME (damaged)".
  const char* mark = refusal == TEXT_NEWER_FILE ? GetText(4721) : GetText(4720);
  char title[sizeof entry->header.name + FILE_LIST_NAME_SIZE];
  std::string name = entry->name;
  for (;;) {
    FormatText(title, sizeof title, mark, name.c_str());
    if (strlen(title) < sizeof entry->header.name || name.empty()) break;
    name.pop_back();
  }
  CopyTextBounded(entry->header.name, title, static_cast<int>(sizeof entry->header.name) - 1);
}

// Copies name into the out buffer of 301 characters, cut at its last '.'.
void CopyCutName(char* out, const char* name) {
  snprintf(out, FILE_LIST_NAME_SIZE, "%s", name);
  CutExtension(out);
}

}  // namespace

void PushFileListState() {
  if (gStackDepth >= FILE_LIST_STACK_LEVELS) abort();
  gStack[gStackDepth++] = {gFileListKind, gFileList, gFileListCount, gNameTyped};
  gFileList = nullptr;
}

void PopFileListState() {
  if (gStackDepth <= 0) abort();
  const FileListState& s = gStack[--gStackDepth];
  gFileListKind = s.kind;
  gFileList = s.list;
  gFileListCount = s.count;
  gNameTyped = s.nameTyped;
}

const char* GameFileFolder(const char* name) {
  const size_t n = strlen(name);
  auto isP = [](char c) { return c == 'P' || c == 'p'; };
  if ((n >= 1 && isP(name[n - 1])) || (n >= 2 && isP(name[n - 2]))) return "maps";
  return "games";
}

int IsPlainFileName(const char* name) {
  return name && name[0] != '.' && IsPlainFileName(name, LOAD_NAME_MAX) ? 1 : 0;
}

void CutExtension(char* name) {
  char* dot = strrchr(name, '.');
  if (dot && dot != name) *dot = '\0';
}

int ReadFileListHeader(const char* relative, ScenarioSettings* header) {
  memset(static_cast<void*>(header), 0, sizeof *header);
  SDL_RWops* stream = OpenFileStream(relative, "rb");
  if (!stream) return 0;
  const i32 got = ReadUpTo(stream, header, static_cast<i32>(sizeof *header));
  SDL_RWclose(stream);
  if (got < 4) {
    memset(static_cast<void*>(header), 0, sizeof *header);
    return 0;
  }
  CleanHeader(header);
  return 1;
}

int ReadGameFileHeader(const char* name, ScenarioSettings* header, NewGameOptions* options) {
  memset(static_cast<void*>(header), 0, sizeof *header);
  if (options) memset(static_cast<void*>(options), 0, sizeof *options);
  SDL_RWops* stream = OpenFileStream(RelativePath(GameFileFolder(name), name).c_str(), "rb");
  if (!stream) return 0;
  u8* bytes = reinterpret_cast<u8*>(header);
  if (ReadUpTo(stream, bytes, 4) < 4) {
    SDL_RWclose(stream);
    memset(static_cast<void*>(header), 0, sizeof *header);
    return 0;
  }
  if (header->version >= HEADER_FIRST_CURRENT_VERSION) {
    ReadUpTo(stream, bytes + 4, static_cast<i32>(sizeof *header) - 4);
  } else {
    ReadUpTo(stream, bytes + 4, SAVE_OLD_HEADER_BYTES - 4);
    ConvertOldKindSettings(header);
  }
  // Files older than the options section keep the current ones, as the loader does.
  if (options && header->version < SAVE_FIRST_OPTIONS_VERSION) *options = gNewGameOptions;
  else if (options) ReadUpTo(stream, options, kOptionsBytes);
  SDL_RWclose(stream);
  CleanHeader(header);
  if (options && !AreNewGameOptionsValid(*options)) {
    memset(static_cast<void*>(header), 0, sizeof *header);
    memset(static_cast<void*>(options), 0, sizeof *options);
    return 0;
  }
  return 1;
}

int IsFileListable(const char* name) {
  ScenarioSettings header;
  if (!ReadGameFileHeader(name, &header, nullptr)) return 0;
  const i32 kind = gFileListKind;
  if (kind != FILEREQ_SAVE_SCENARIO && kind != FILEREQ_LOAD_SCENARIO && kind != FILEREQ_SETUP_EDITOR_SCENARIO) {
    const i32 humans = CountHumanPlayers();
    if (humans < header.fewestHumans || humans > header.mostHumans) return 0;
  }
  const bool campaign = header.campaignGame != 0;
  switch (kind) {
    case FILEREQ_SAVE_GAME:
    case FILEREQ_LOAD_GAME:
    case FILEREQ_SETUP_GAME:
    case FILEREQ_SETUP_SCENARIO:
    case FILEREQ_SETUP_GAME_DETAILS:
      return campaign ? 0 : 1;
    case FILEREQ_SETUP_CAMPAIGN_GAME:
    case FILEREQ_CAMPAIGN_SAVE:
    case FILEREQ_CAMPAIGN_LOAD:
      return campaign ? 1 : 0;
    default:
      return 1;
  }
}

void BuildFileList() {
  const bool scenarios = ListsScenarios(gFileListKind);
  const char* folder = scenarios ? "maps" : "games";
  FileSearch search;
  i32 count = 0;
  for (const char* name = FindFirstFile(&search, ListPattern(scenarios)); name; name = FindNextFile(&search))
    if (IsPlainFileName(name) && IsFileListable(name)) ++count;
  gFileListCount = count;
  // One byte more, so that an empty list is an allocation too.
  gFileList = static_cast<FileListEntry*>(calloc(static_cast<size_t>(count) * sizeof(FileListEntry) + 1, 1));
  if (!gFileList) abort();
  i32 filled = 0;
  for (const char* name = FindFirstFile(&search, ListPattern(scenarios)); name && filled < count;
       name = FindNextFile(&search)) {
    if (!IsPlainFileName(name) || !IsFileListable(name)) continue;
    FileListEntry& entry = gFileList[filled];
    const std::string relative = RelativePath(folder, name);
    if (!ReadFileListHeader(relative.c_str(), &entry.header)) continue;
    snprintf(entry.name, sizeof entry.name, "%s", name);
    CutExtension(entry.name);
    if (const i32 refusal = LoadRefusal(relative.c_str())) MarkRefusedEntry(&entry, refusal);
    ++filled;
  }
  SortFileListByTitle();
}

void FreeFileList() {
  free(gFileList);
  gFileList = nullptr;
  gFileListCount = 0;
}

void SortFileListByTitle() {
  if (gFileListCount < 2) return;
  const size_t n = static_cast<size_t>(gFileListCount);
  // A stable sort gives the bubble sort's order: swaps only where the next
  // title sorts before, so equal titles keep their search order.
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [](size_t a, size_t b) {
    return LessNoCase(gFileList[a].header.name, gFileList[b].header.name) != 0;
  });
  std::vector<FileListEntry> sorted(n);
  for (size_t i = 0; i < n; ++i) memcpy(static_cast<void*>(&sorted[i]), &gFileList[order[i]], sizeof(FileListEntry));
  memcpy(static_cast<void*>(gFileList), sorted.data(), n * sizeof(FileListEntry));
}

int GameFileExists(const char* name, i32 withFolder, i32) {
  if (!name) return 0;
  return OpensUnderSearchRoots(withFolder ? RelativePath(GameFileFolder(name), name).c_str() : name);
}

void FindDefaultScenario(char* name) {
  name[0] = '\0';
  const i32 kept = gFileListKind;
  gFileListKind = FILEREQ_SETUP_SCENARIO;
  const std::string named = GetText(TEXT_DEFAULT_SCENARIO);
  const std::string first = GameFileExists((named + ".mp2").c_str(), 1, 0) ? named + ".mp2" : named + ".map";
  const std::string patterns[3] = {first, "*.mp2", "*.map"};
  for (const std::string& pattern : patterns) {
    FileSearch search;
    const char* found = nullptr;
    for (const char* n = FindFirstFile(&search, RelativePath("maps", pattern.c_str()).c_str()); n && !found;
         n = FindNextFile(&search))
      if (IsPlainFileName(n) && IsFileListable(n)) found = n;
    if (found) {
      CopyCutName(name, found);
      break;
    }
  }
  gFileListKind = kept;
}

int FindFileByTitle(const char* title, char* name, i32 games) {
  PushFileListState();
  gFileListKind = games ? FILEREQ_SETUP_GAME : FILEREQ_SETUP_EDITOR_SCENARIO;
  name[0] = '\0';
  BuildFileList();
  int found = 0;
  for (i32 i = 0; i < gFileListCount && !found; ++i) {
    if (strcasecmp(gFileList[i].header.name, title) != 0) continue;
    snprintf(name, FILE_LIST_NAME_SIZE, "%s", gFileList[i].name);
    found = 1;
  }
  FreeFileList();
  PopFileListState();
  return found;
}

int FindFileByChecksum(u32 checksum, i32 games, char* name) {
  FileSearch search;
  ScenarioSettings header;
  for (const char* n = FindFirstFile(&search, ListPattern(!games)); n; n = FindNextFile(&search)) {
    if (!IsPlainFileName(n) || !ReadGameFileHeader(n, &header, nullptr) || header.checksum != checksum) continue;
    // A damaged copy shares its header, and so its checksum, with the good file.
    if (LoadRefusal(RelativePath(GameFileFolder(n), n).c_str())) continue;
    CopyCutName(name, n);
    return 1;
  }
  return 0;
}
