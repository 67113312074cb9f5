// The runner's saved-game lines (load, save, scenario) and "fvntool world info".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/engine_state.h"
#include "engine/file_slot.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/strings.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "net/game_setup.h"
#include "scenario/editor_services.h"
#include "sim/local_selection.h"
#include "tools/fvntool/fvntool.h"
#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_sketch.h"
#include "tools/fvntool/world_script.h"
#include "mapview/viewport.h"
#include "world/colour_tables.h"
#include "world/world_engine.h"
#include "world/map_cell.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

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

// The data set of the line's pack=PK2 (the pack sits in the set's "data"
// folder), else FVN_DATA; empty when neither is given.
std::string DataSetFolder(ScriptLine* line) {
  if (line->fields.count("pack")) {
    const std::string pack = line->fields["pack"];
    const size_t slash = pack.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : pack.substr(0, slash);
    return folder + "/..";
  }
  const char* data = getenv("FVN_DATA");
  return data && *data ? data : "";
}

// The language of a data set folder, read apart: the run's texts stay as
// they were, so traces do not follow the language file. Null when it cannot
// be read; the caller frees it.
StringTable* ReadDataSetLanguage(const std::string& folder) {
  size_t size = 0;
  u8* bytes = ReadWholeFileThroughZlib((folder + "/default2.lng").c_str(), &size);
  if (!bytes) return nullptr;
  StringTable* table = ParseLanguageText(bytes, size);
  free(bytes);
  return table;
}

std::string TextOf(const StringTable* table, i32 number) {
  return table && number >= 0 && number < table->count && table->texts[number] ? table->texts[number] : "";
}

// The sample scenario's path: "maps/" + text 98 + ".mp2" in the data set; empty with the line failed.
std::string SampleScenarioPath(ScriptLine* line) {
  const std::string folder = DataSetFolder(line);
  if (folder.empty()) return line->Fail("no data set for the sample scenario: give FILE, pack=PK2 or set FVN_DATA"), "";
  const std::string language = folder + "/default2.lng";
  StringTable* table = ReadDataSetLanguage(folder);
  if (!table) return line->Fail("'" + language + "' cannot be read"), "";
  const std::string name = TextOf(table, 98);
  FreeStringTable(table);
  if (name.empty()) return line->Fail("'" + language + "' has no text 98 (the sample scenario's name)"), "";
  return folder + "/maps/" + name + ".mp2";
}

// The game seats its players under their profiles' names and biographies,
// texts of its language; the run has none, so the seated players that came
// out nameless take them from the data set's language. False with the line failed.
bool NameSeatedPlayers(ScriptLine* line) {
  const std::string folder = DataSetFolder(line);
  if (folder.empty()) return line->Fail("no data set for the players' names: give pack=PK2 or set FVN_DATA");
  StringTable* table = ReadDataSetLanguage(folder);
  if (!table) return line->Fail("'" + folder + "/default2.lng' cannot be read");
  for (i32 i = 0; i < CountActivePlayers(); ++i) {
    Player* player = GetActivePlayer(i);
    if (!player || player->name[0]) continue;
    const i32 p = player->personality;
    const PersonalityProfile& row = gPersonalities[p >= 0 && p < PERSONALITY_COUNT ? p : 0];
    CopyTextBounded(player->name, TextOf(table, row.nameText).c_str(), sizeof player->name - 1);
    CopyTextBounded(player->biography, TextOf(table, row.biographyText).c_str(), sizeof player->biography - 1);
  }
  FreeStringTable(table);
  return true;
}

// scenario [FILE] [humans=N] [computers=N] [local=N] [pack=PK2] [choice=C] [start-kind=K] [names=0|1]
bool RunScenario(ScriptLine* line, FILE* out) {
  static const char* const kFields[] = {"humans", "computers", "local", "pack", "choice", "start-kind", "names", nullptr};
  if (!line->Expect(1, 2, kFields)) return false;
  long humans, computers, local, choice, startKind, names;
  const NewGameOptions& options = gNewGameOptions;
  if (!line->FieldNumber("humans", 0, GAME_SETUP_SEATS, 1, &humans) ||
      !line->FieldNumber("computers", 0, GAME_SETUP_SEATS, 0, &computers) ||
      !line->FieldNumber("local", 0, GAME_SETUP_SEATS, 0, &local) ||
      !line->FieldNumber("choice", 0, 2, options.campaignChoice, &choice) ||
      !line->FieldNumber("start-kind", 0, 2, options.startKind, &startKind) ||
      !line->FieldNumber("names", 0, 1, 0, &names))
    return false;
  if (local > humans) return line->Fail("local=" + std::to_string(local) + " names no human seat");
  if (humans + computers > GAME_SETUP_SEATS)
    return line->Fail("at most " + std::to_string(GAME_SETUP_SEATS) + " seats (humans + computers)");
  // "current": the world the script has made so far, saved as a scenario.
  const bool current = line->words.size() > 1 && line->words[1] == "current";
  const std::string path = current ? "current" : line->words.size() > 1 ? line->words[1] : SampleScenarioPath(line);
  if (path.empty()) return false;
  std::string saved, error;
  if (current && !SaveWorldBytes(path, true, false, &saved, &error)) return line->Fail(error);
  PrepareHeadlessWorld();
  size_t size = saved.size();
  u8* bytes = current ? static_cast<u8*>(malloc(size)) : ReadWholeFileThroughZlib(path.c_str(), &size);
  if (!bytes) return line->Fail("'" + path + "' cannot be read");
  if (current) memcpy(bytes, saved.data(), size);
  // The seats of single play: humans first, then the computer opponents; the rest free.
  memset(&gGameSetup, 0, sizeof gGameSetup);
  gGameSetup.humanRevenueLevel = GAME_SETUP_NORMAL_REVENUE_LEVEL;
  gGameSetup.computerRevenueLevel = GAME_SETUP_NORMAL_REVENUE_LEVEL;
  gGameSetup.opponents = static_cast<u8>(computers);
  for (long i = 0; i < humans + computers; ++i) {
    GameSeat& seat = gGameSetup.seats[i];
    seat.personality = static_cast<u8>(i + 1);
    // This machine plays the human seat whose index is 0: the local=N-th one.
    const long human = local ? (i - (local - 1) + humans) % humans : i;
    seat.humanIndex = static_cast<i8>(i < humans ? human : -1);
    seat.computerIndex = static_cast<i8>(i < humans ? -1 : i - humans);
    seat.flags = 1;
  }
  // What a campaign chapter was started with: the choice offered and the difficulty.
  gNewGameOptions.campaignChoice = static_cast<i32>(choice);
  gNewGameOptions.startKind = static_cast<i32>(startKind);
  const std::string name = NameOfPath(path);
  if (local) OpenGameDataPacks();
  const int started = StartScenarioStream(bytes, static_cast<i32>(size), name.c_str());
  free(bytes);
  if (!started) return line->Fail(RefusalText());
  if (names && !NameSeatedPlayers(line)) return false;
  // A headless run watches through no player's eyes, unless local=N asks
  // for the N-th human seat's (whom the start events already saw).
  if (!local && gLocalPlayerId > 0) SelectLocalPlayer(0);
  fprintf(out, "started %s %dx%d players=%d humans=%d\n", gScenarioSettings.name, gMapWidth, gMapHeight,
          CountActivePlayers(), CountHumanPlayers());
  if (local) fprintf(out, "local player %d company %d\n", gLocalPlayerId, gLocalCompanyId);
  return true;
}

}  // namespace

bool SaveWorldBytes(const std::string& name, bool scenario, bool campaign, std::string* bytes, std::string* error,
                    const std::string& title) {
  if (!gMapCells) return *error = "no world yet (use 'new W H' first)", false;
  if (!IsPlainFileName(name.c_str(), SAVE_NAME_MAX)) return *error = "'" + name + "' cannot be a saved name", false;
  if (title.size() >= sizeof gScenarioSettings.name)
    return *error = "the title '" + title + "' is longer than " + std::to_string(sizeof gScenarioSettings.name - 1), false;
  if (campaign) gScenarioSettings.campaignGame = 1;
  if (scenario)
    PrepareScenarioSave(name.c_str());
  else
    PrepareGameSave(name.c_str());
  // A file whose name is no title (a campaign chapter's short name) is listed under its own.
  if (!title.empty()) snprintf(gScenarioSettings.name, sizeof gScenarioSettings.name, "%s", title.c_str());
  static const char* const kSlot = "fvntool-save";
  // Scenarios are saved by the map editor, which keeps the player counts the
  // seats define; a game saved in play writes its own.
  const i32 editor = gEditorMode;
  if (scenario) gEditorMode = 1;
  const int saved = SaveGameFile(kSlot, 1);
  gEditorMode = editor;
  if (saved != 0) return *error = "the world was not saved", false;
  const int slot = OpenFileSlot(kSlot, SLOT_MEMORY_REOPEN, 0, 0);
  u8* buffer = nullptr;
  int size = 0;
  GetFileSlotBuffer(slot, &buffer, &size);
  bytes->assign(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
  CloseFileSlotByName(kSlot);
  return true;
}

namespace {

// save FILE [scenario] [campaign] [pack=PK2]
bool RunSave(ScriptLine* line, FILE* out) {
  static const char* const kFields[] = {"pack", nullptr};
  if (!line->Expect(2, 4, kFields)) return false;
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
  // The preview is the overview's picture: without the data set's colours it would be black.
  const std::string pack = DataPackOf(line);
  if (!pack.empty() && !gTerrainColourVariants && !LoadOverviewColours(pack, &error)) return line->Fail(error);
  if (!SaveWorldBytes(name, scenario, campaign, &bytes, &error)) return line->Fail(error);
  if (!WriteWholeFile(path.c_str(), bytes.data(), bytes.size())) return line->Fail("'" + path + "' could not be written");
  fprintf(out, "saved %s %zu bytes\n", name.c_str(), bytes.size());
  // A game lists for as many humans as it holds: none leaves it off every list.
  if (!scenario && gScenarioSettings.mostHumans < 1)
    fprintf(out, "no human player: the setup screen does not list this game\n");
  return true;
}

// view ZOOM ROTATION X Y
bool RunView(ScriptLine* line, FILE* out) {
  long zoom, rotation, x, y;
  if (!line->Expect(5, 5, nullptr)) return false;
  if (!gMapCells) return line->Fail("no world yet (use 'new W H' first)");
  if (!line->Number(1, VIEW_ZOOM_MIN, VIEW_ZOOM_MAX, &zoom) || !line->Number(2, 0, 3, &rotation) ||
      !line->Number(3, 0, gMapWidth - 1, &x) || !line->Number(4, 0, gMapHeight - 1, &y))
    return false;
  ViewState& v = gViewState;
  v.viewFlag = 0;
  v.zoom = static_cast<i32>(zoom);
  v.rotation = static_cast<i32>(rotation);
  v.width = MAIN_VIEW_WIDTH;
  v.height = MAIN_VIEW_HEIGHT;
  i32 originX, originY;
  CentredViewOrigin(v.zoom, v.rotation, v.width, v.height, static_cast<i32>(x), static_cast<i32>(y), &originX,
                    &originY);
  v.originX = originX;
  v.originY = originY;
  fprintf(out, "view zoom %d rotation %d origin %d,%d\n", v.zoom, v.rotation, v.originX, v.originY);
  return true;
}

}  // namespace

WORLD_SCRIPT_LINE(view,
                  "view ZOOM ROTATION X Y   the main view the saved world opens with: the ground of cell (X, Y) in "
                  "the middle of the 1024 x 508 view; prints its origin",
                  RunView);
WORLD_SCRIPT_LINE(load, "load FILE  (a saved game or scenario; a refusal ends the run)", RunLoad);
WORLD_SCRIPT_LINE(scenario,
                  "scenario [FILE|current] [humans=N] [computers=N] [local=N] [pack=PK2]   start a game on a scenario "
                  "(the sample one by default, current: the world made so far) as single play does, with no local "
                  "player (local=N: the N-th human seat's); choice=C and start-kind=K (0..2) are the campaign "
                  "choice and start kind it is started with; names=1 seats the players under their profiles' names and "
                  "biographies from the data set's language, as the game does (the run's texts stay empty)",
                  RunScenario);
WORLD_SCRIPT_LINE(save, "save FILE [scenario] [campaign] [pack=PK2]  (plain; the preview in the colours of the data pack, pack= or FVN_DATA's, when there is one; the name is FILE's without folder and extension; a game without a human player is said not to be listed)",
                  RunSave);

int PrintSavedGameInfo(const char* path) {
  size_t size = 0;
  u8* bytes = ReadWholeFileThroughZlib(path, &size);
  if (!bytes) return ToolError("'%s' cannot be read", path);
  SavedGameSummary s;
  const i32 refusal = SummariseSavedGame(bytes, static_cast<i32>(size), &s);
  // A stream the summary accepts holds the whole header.
  static ScenarioSettings header;
  if (!refusal) memcpy(static_cast<void*>(&header), bytes, sizeof header);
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
  const i32* n = s.limits;
  printf("players %d-%d humans %d-%d computers %d-%d\n", n[0], n[1], n[2], n[3], n[4], n[5]);
  // The seat table holds one entry per seat the most players count.
  for (i32 i = 0; i < n[1] && i < SCENARIO_SEATS; ++i) {
    const ScenarioSeat seat = s.seats[i];
    printf("seat %d personality=%d optional=%d computer=%d human=%d spare=%d\n", i, seat.personality, seat.optional,
           seat.computerAllowed, seat.humanAllowed, seat.spare);
  }
  printf("view zoom %d rotation %d origin %d,%d\n", s.view.zoom, s.view.rotation, s.view.originX, s.view.originY);
  PrintHeaderFields(header, stdout);
  return 0;
}

namespace {

// A scenario's preview is the overview's picture: the sample's own flat
// colours (its FLATC16.DAT, of the map palette) are made once for it, so
// that the file lists show the map rather than a black square.
bool PrepareSampleOverviewColours(SampleContext& context, const SampleRow& row, std::string* error) {
  static const char kKey[] = "scenario overview colours";
  if (context.shared.count(kKey)) return true;
  SampleRow flat = row;
  flat.args = {"16", "palettes/map.txt"};
  std::string bytes;
  if (!MakeFlatColours(context, flat, &bytes, error)) return false;
  if (bytes.size() < 4 + 2 * static_cast<size_t>(kFlatColourEntries))
    return *error = row.where + ": the flat colours are short", false;
  gEightBitMode = 0;
  SetPixelFormat(0x7C00, 0x03E0, 0x001F);
  SetFlatColourTable16(reinterpret_cast<const u8*>(bytes.data()) + 4);
  BuildTerrainColourVariants();
  InitFixedColours();
  context.shared[kKey] = std::make_shared<int>(1);
  return true;
}

}  // namespace

// The sample set's scenarios: a world script from data/maps/, then a scenario
// save under the item's name ("maps/NAME.mp2").
bool MakeScenario(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  if (!CheckSampleArgCount(row, 1, 2, "SCRIPT [TITLE]", error)) return false;
  if (!PrepareSampleOverviewColours(context, row, error)) return false;
  const std::string script = context.dataDir() + "/" + row.args[0];
  FILE* in = fopen(script.c_str(), "rb");
  if (!in) return *error = row.where + ": cannot read " + script, false;
  FILE* out = fopen("/dev/null", "w");
  const int status = RunWorldScript(in, script.c_str(), out ? out : stdout);
  fclose(in);
  if (out) fclose(out);
  if (status != 0) return *error = row.where + ": the script " + row.args[0] + " failed", false;
  if (!SaveWorldBytes(NameOfPath(row.name), true, false, bytes, error, row.args.size() > 1 ? row.args[1] : ""))
    return false;
  // A campaign chapter's preview is a sketch of its land, drawn for the
  // campaign screen in the pen's three colours.
  if (!ReplaceSavedSketch(bytes)) return *error = row.where + ": the saved scenario holds no whole header", false;
  return true;
}
