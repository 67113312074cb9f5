// The runner's saved-game lines (load, save) and "fvntool world info".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/file_slot.h"
#include "engine/language.h"
#include "tools/fvntool/fvntool.h"
#include "tools/fvntool/sample.h"
#include "tools/fvntool/world_script.h"
#include "world/map_cell.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"

namespace {

// The saved name of a path: its last component without the extension.
std::string NameOfPath(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string RefusalText() {
  const char* text = GetSaveGameMessage();
  return "refused (text " + std::to_string(GetSaveGameMessageNumber()) + ")" + (*text ? std::string(": ") + text : "");
}

// load FILE
bool RunLoad(ScriptLine* line, FILE* out) {
  if (!line->Expect(2, 2, nullptr)) return false;
  PrepareHeadlessWorld();
  size_t size = 0;
  u8* bytes = ReadWholeFileThroughZlib(line->words[1].c_str(), &size);
  if (!bytes) return line->Fail("'" + line->words[1] + "' cannot be read");
  const int loaded = LoadGameStream(bytes, static_cast<i32>(size));
  free(bytes);
  if (!loaded) return line->Fail(RefusalText());
  fprintf(out, "loaded %s %dx%d\n", gScenarioSettings.name, gMapWidth, gMapHeight);
  return true;
}

}  // namespace

bool SaveWorldBytes(const std::string& name, bool scenario, bool campaign, std::string* bytes, std::string* error) {
  if (!gMapCells) return *error = "no world yet (use 'new W H' first)", false;
  if (!IsPlainFileName(name.c_str(), SAVE_NAME_MAX)) return *error = "'" + name + "' cannot be a saved name", false;
  if (campaign) gScenarioSettings.sketchPreview = 1;
  if (scenario)
    PrepareScenarioSave(name.c_str());
  else
    snprintf(gScenarioSettings.name, sizeof gScenarioSettings.name, "%s", name.c_str());
  static const char* const kSlot = "fvntool-save";
  if (SaveGameFile(kSlot, 1) != 0) return *error = "the world was not saved", false;
  const int slot = OpenFileSlot(kSlot, SLOT_MEMORY_REOPEN, 0, 0);
  u8* buffer = nullptr;
  int size = 0;
  GetFileSlotBuffer(slot, &buffer, &size);
  bytes->assign(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
  CloseFileSlotByName(kSlot);
  return true;
}

namespace {

// save FILE [scenario] [campaign]
bool RunSave(ScriptLine* line, FILE* out) {
  if (!line->Expect(2, 4, nullptr)) return false;
  bool scenario = false, campaign = false;
  for (size_t i = 2; i < line->words.size(); ++i) {
    if (line->words[i] == "scenario")
      scenario = true;
    else if (line->words[i] == "campaign")
      campaign = true;
    else
      return line->Fail("unknown save option '" + line->words[i] + "'");
  }
  const std::string path = line->words[1], name = NameOfPath(path);
  std::string bytes, error;
  if (!SaveWorldBytes(name, scenario, campaign, &bytes, &error)) return line->Fail(error);
  if (!WriteWholeFile(path.c_str(), bytes.data(), bytes.size())) return line->Fail("'" + path + "' could not be written");
  fprintf(out, "saved %s %zu bytes\n", name.c_str(), bytes.size());
  return true;
}

}  // namespace

WORLD_SCRIPT_LINE(load, "load FILE  (a saved game or scenario; a refusal ends the run)", RunLoad);
WORLD_SCRIPT_LINE(save, "save FILE [scenario] [campaign]  (plain; the name is FILE's without folder and extension)",
                  RunSave);

int PrintSavedGameInfo(const char* path) {
  size_t size = 0;
  u8* bytes = ReadWholeFileThroughZlib(path, &size);
  if (!bytes) return ToolError("'%s' cannot be read", path);
  SavedGameSummary s;
  const i32 refusal = SummariseSavedGame(bytes, static_cast<i32>(size), &s);
  free(bytes);
  if (refusal) return ToolError("'%s' is refused (text %d)", path, refusal);
  printf("version %d\nname %s\nsize %dx%d\nbytes %ld\n", s.version, s.name, s.width, s.height,
         static_cast<long>(s.end));
  printf("section header 0\nsection options %d\nsection view %d\nsection state %d\nsection setup %d\n",
         SAVE_OFFSET_OPTIONS, SAVE_OFFSET_VIEW, SAVE_OFFSET_STATE, SAVE_OFFSET_SETUP);
  printf("section cells %ld\nsection heights %ld\n", static_cast<long>(s.cells), static_cast<long>(s.heights));
  for (const SavedGameSummary::Pool& p : s.pools)
    printf("pool %s at %ld capacity %u size %u count %u\n", p.kind, static_cast<long>(p.offset), p.capacity,
           p.recordSize, p.count);
  printf("section trains %ld\nsection events %ld\nevents %d\n", static_cast<long>(s.trains),
         static_cast<long>(s.events), s.eventCount);
  printf("checksum stored %08x computed %08x %s\n", s.storedChecksum, s.computedChecksum,
         s.storedChecksum == s.computedChecksum ? "match" : "differ");
  return 0;
}

// The sample set's scenarios: a world script from data/maps/, then a scenario
// save under the item's name ("maps/NAME.mp2").
bool MakeScenario(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  if (!CheckSampleArgCount(row, 1, 1, "SCRIPT", error)) return false;
  const std::string script = context.dataDir() + "/" + row.args[0];
  FILE* in = fopen(script.c_str(), "rb");
  if (!in) return *error = row.where + ": cannot read " + script, false;
  FILE* out = fopen("/dev/null", "w");
  const int status = RunWorldScript(in, script.c_str(), out ? out : stdout);
  fclose(in);
  if (out) fclose(out);
  if (status != 0) return *error = row.where + ": the script " + row.args[0] + " failed", false;
  return SaveWorldBytes(NameOfPath(row.name), true, false, bytes, error);
}
