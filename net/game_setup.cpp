// The set-up of a new game: see game_setup.h.
#include "net/game_setup.h"

#include <cstdio>
#include <cstring>

#include "byte_order.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "gui/messages.h"
#include "gui/window_manager.h"
#include "net/seats.h"
#include "net/session.h"
#include "screens/file_list.h"
#include "sim/game_command.h"
#include "world/scenario_settings.h"

// Zero until the setup screen fills it; a game started without one (the
// editor, a headless run) sees no seats and no start year, and the normal
// revenue levels.
GameSetup gGameSetup = [] {
  GameSetup setup = {};
  // The zeroed record would hold level 0, a valid choice at the low end of 0..10, so both levels
  // are set to 5 here.
  setup.humanRevenueLevel = GAME_SETUP_NORMAL_REVENUE_LEVEL;
  setup.computerRevenueLevel = GAME_SETUP_NORMAL_REVENUE_LEVEL;
  return setup;
}();

i32 gSetupStatus = SETUP_NO_FILE;
char gSetupStem[GAME_SETUP_STEM_SIZE] = {};
i32 gApplyingLobbyOptions = 0;

namespace {

enum : i32 { SEAT_LIST_CONTROL = 3216 };

u8* SetupBytes() { return reinterpret_cast<u8*>(&gGameSetup); }

// A header's start year as the record keeps it: 0 (the file's own) outside 1800..2100.
i16 StartYearOf(const ScenarioSettings& header) {
  // A header year of 1850 stays 1850, while 1799 or 2101 becomes 0. The test comes before the
  // narrowing to 16 bits, so a large year cannot wrap into the range.
  const i32 year = header.startYear;
  return static_cast<i16>(year >= SETUP_FIRST_START_YEAR && year <= SETUP_LAST_START_YEAR ? year : 0);
}

// Reads the header of stem + the first extension, else the second; false
// when neither can be read.
bool ReadHeaderOf(const char* stem, bool savedGame, ScenarioSettings* header) {
  // The first extension wins when both files exist, so for a scenario ".map" is tried only after
  // ".mp2" could not be read.
  static const char* const kExtensions[2][2] = {{".mp2", ".map"}, {".gm2", ".gam"}};
  // A stem of 300 characters, a four-character extension and the NUL take 305 bytes of these 309,
  // so the name is not cut.
  char name[GAME_SETUP_STEM_SIZE + 8];
  for (const char* extension : kExtensions[savedGame ? 1 : 0]) {
    snprintf(name, sizeof name, "%s%s", stem, extension);
    if (ReadGameFileHeader(name, header, nullptr)) return true;
  }
  return false;
}

void StoreLevels(i32 humanLevel, i32 computerLevel) {
  gGameSetup.humanRevenueLevel = static_cast<u8>(humanLevel);
  gGameSetup.computerRevenueLevel = static_cast<u8>(computerLevel);
}

}  // namespace

void RedrawSeatList() {
  if (IsWindowManagerRunning()) SendGuiMessage(MSG_REDRAW, SEAT_LIST_CONTROL, 0, 0);
}

i32 GetSetupDifficultyX() { return gGameSetup.options & SETUP_SETTING_MASK; }
i32 GetSetupDifficultyY() { return (gGameSetup.options >> SETUP_OPTION_Y_SHIFT) & SETUP_SETTING_MASK; }

void SetSetupDifficulty(i32 x, i32 y) {
  // The mask covers bits 0-5, so the tools bit (6) and bit 7 survive. With options 0x40, x 2 and y
  // 1 the result is 0x40 | 0x02 | 0x08 = 0x4A.
  const u8 kept = gGameSetup.options & ~(SETUP_SETTING_MASK | SETUP_SETTING_MASK << SETUP_OPTION_Y_SHIFT);
  gGameSetup.options =
      static_cast<u8>(kept | (x & SETUP_SETTING_MASK) | (y & SETUP_SETTING_MASK) << SETUP_OPTION_Y_SHIFT);
}

void ResetGameSetup() {
  // This also sets both revenue levels to 0, not to the normal 5; selecting a preset with a row
  // afterwards fills them.
  memset(static_cast<void*>(&gGameSetup), 0, sizeof gGameSetup);
  // The seed is local to this machine, but lobby command 5 carries it with the whole record, and
  // the game's start seeds the generator from it on each machine.
  gGameSetup.seed = static_cast<i32>(PlatformTicks() + static_cast<u32>(LocalRandomRange(1, 32000)));
  gSetupStatus = SETUP_NO_FILE;
  gSetupStem[0] = '\0';
}

int SelectDefaultScenario() {
  char stem[GAME_SETUP_STEM_SIZE];
  FindDefaultScenario(stem);
  // The summary goes straight into bytes 2..45 of the record, which is why the title can be taken
  // from there below.
  if (!stem[0] || !ReadGameFileSummary(SetupBytes() + GAME_SETUP_SUMMARY_OFFSET, stem, 0)) return 0;
  snprintf(gSetupStem, sizeof gSetupStem, "%s", stem);
  char title[sizeof gGameSetup.title];
  memcpy(title, gGameSetup.title, sizeof title);
  SelectGameFile(title, 1, SETUP_FILE_SCENARIO);
  return 1;
}

void SelectPreset(i32 preset) {
  gGameSetup.preset = static_cast<u8>(preset);
  if (preset >= 0 && preset < DIFFICULTY_PRESET_COUNT) {
    const DifficultyPreset& row = gDifficultyPresets[preset];
    SetSetupDifficulty(row.x, row.y);
    StoreLevels(row.humanLevel, row.computerLevel);
    // The tools bit must be cleared before the check below, which would otherwise turn the preset
    // just chosen into custom.
    gGameSetup.options = static_cast<u8>(gGameSetup.options & ~SETUP_OPTION_TOOLS);
  }
  // A preset outside 0..4 has no row and becomes custom here.
  MatchPresetToOptions();
  RefreshDifficultyControls();
}

void MatchPresetToOptions() {
  const i32 preset = gGameSetup.preset;
  // The change goes one way: settings brought back to a row's values do not restore that preset.
  if (preset == PRESET_CUSTOM) return;
  bool custom = (gGameSetup.options & SETUP_OPTION_TOOLS) != 0 || preset < 0 || preset >= DIFFICULTY_PRESET_COUNT;
  if (!custom) {
    const DifficultyPreset& row = gDifficultyPresets[preset];
    custom = GetSetupDifficultyX() != row.x || GetSetupDifficultyY() != row.y ||
             gGameSetup.humanRevenueLevel != row.humanLevel || gGameSetup.computerRevenueLevel != row.computerLevel;
  }
  if (custom) gGameSetup.preset = PRESET_CUSTOM;
}

// The rules' real-valued steps (base x 1.7, opponents x 10 x level / 10) come
// out whole for every input, so they are computed exactly in integers.
i32 GetDifficultyRating() {
  const i32 y = GetSetupDifficultyY(), x = GetSetupDifficultyX();
  // The base is 10, 40 or 50; x 1 makes it 17, 68 or 85, and x 2 doubles it.
  i32 base = y == 0 ? 10 : y == 1 ? 40 : 50;
  if (x == 1)
    base = base * 17 / 10;
  else if (x == 2)
    base *= 2;
  const i32 t = base + gGameSetup.opponents * gGameSetup.computerRevenueLevel;
  // With x 1, y 1, three opponents and both levels at 5, t is 68 + 15 = 83 and the rating 83 * 10
  // / 10 = 83. Human level 4 gives 83 * 11 / 10 = 91, the fraction dropped.
  return t * (15 - gGameSetup.humanRevenueLevel) / 10;
}

i32 GetSetupStartYear() { return gGameSetup.startYear != 0 ? gGameSetup.startYear : gScenarioSettings.startYear; }

void SelectGameFile(const char* title, i32 keepStartYear, i32 kind) {
  if (gSessionOpen && (GetSetupPage() < 8 || GetSetupPage() > 10)) SetSetupPage(7);
  // The status is set before the seats are laid out, because the test after AssignPlayerSlots
  // relies on that call to report a misfit.
  gSetupStatus = SETUP_FITS;
  FindFileByTitle(title, gSetupStem, kind == SETUP_FILE_SAVED_GAME);
  ScenarioSettings header;
  // In a session the header is not read, so gScenarioSettings stays as it was and the start year
  // remains the one the lobby command brought, whatever keepStartYear says.
  const bool read = !gSessionOpen && gSetupStem[0] && ReadHeaderOf(gSetupStem, kind == SETUP_FILE_SAVED_GAME, &header);
  if (read) memcpy(static_cast<void*>(&gScenarioSettings), &header, sizeof header);
  AssignPlayerSlots(1);
  if (gSetupStatus != SETUP_FITS) return;
  RefreshSeatList();
  if (keepStartYear && read) gGameSetup.startYear = StartYearOf(gScenarioSettings);
}

int ReadGameFileSummary(u8* summary, const char* stem, i32 savedGame) {
  ScenarioSettings header;
  // The header is read into a local first, so a failure leaves both the summary and
  // gScenarioSettings alone.
  if (!ReadHeaderOf(stem, savedGame != 0, &header)) return 0;
  memcpy(static_cast<void*>(&gScenarioSettings), &header, sizeof header);
  // Offsets below are the record's less the summary's start (byte 2).
  memset(summary, 0, GAME_SETUP_SUMMARY_BYTES);
  snprintf(reinterpret_cast<char*>(summary), sizeof gGameSetup.title, "%s", header.name);
  // The kind is scenario even for a saved game; PostLobbyFileChoice overwrites it. Index 31 is
  // record byte 33, fileKind.
  summary[31] = SETUP_FILE_SCENARIO;
  StoreLe16(summary + 32, static_cast<u16>(StartYearOf(header)));
  StoreLe32(summary + 34, header.checksum);
  // The order must match minPlayers to maxComputers in GameSetup, since the bytes are copied over
  // those fields.
  const i32 limits[6] = {header.fewestPlayers,  header.mostPlayers,     header.fewestHumans,
                         header.mostHumans,     header.fewestComputers, header.mostComputers};
  for (i32 k = 0; k < 6; ++k) summary[38 + k] = static_cast<u8>(limits[k]);
  return 1;
}

i32 gLobbyTableDiffers = 0;

void ClearReadyMarks() {
  gLobbyTableDiffers = 0;
  // Session players are numbered from 1, while GetSessionPlayerIndex counts from 0.
  for (i32 n = 1; n <= GetSessionPlayerCount(); ++n) {
    SetSessionPlayerFlags(n, GetSessionPlayerFlags(n) & ~SESSION_READY_MARK);
    RedrawSeatList();
  }
}

int AllReadyMarks() {
  const i32 count = GetSessionPlayerCount();
  // A lone player needs no mark, in line with AgreeOnPlayers, which checks nobody below two
  // players.
  if (count <= 1) return 1;
  for (i32 n = 1; n <= count; ++n)
    if (!(GetSessionPlayerFlags(n) & SESSION_READY_MARK)) return 0;
  return 1;
}

void PostLobbyCommand(i32 type, const void* payload, i32 payloadBytes) {
  if (type < CMD_DROP_PLAYER || type > CMD_LOBBY_FILE_STATUS) return;
  const i32 size = GameCommandSize(type);
  // A shorter payload is allowed, and null goes with a length of 0 because the copy is then
  // skipped.
  if (payloadBytes < 0 || payloadBytes > size - GAME_COMMAND_HEADER_SIZE) return;
  u8 command[256];
  InitGameCommand(command, type, size);
  if (payloadBytes > 0) memcpy(command + GAME_COMMAND_HEADER_SIZE, payload, static_cast<size_t>(payloadBytes));
  PostGameCommand(command);
}

void PostLobbyOptions(i32 x, i32 y, i32 humanLevel, i32 computerLevel) {
  // SetOptions holds this flag while it refreshes the difficulty controls, so a refresh that ends
  // up here cannot post command 7 again.
  if (gApplyingLobbyOptions) return;
  const u8 payload[4] = {static_cast<u8>(x), static_cast<u8>(y), static_cast<u8>(humanLevel),
                         static_cast<u8>(computerLevel)};
  PostLobbyCommand(CMD_LOBBY_SET_OPTIONS, payload, sizeof payload);
  // The queue is run at once rather than at the next regular pass.
  ProcessCommandQueue();
}

int PostLobbyFileChoice(const char* stem, i32 savedGame, i32 startYear) {
  u8 summary[GAME_SETUP_SUMMARY_BYTES];
  if (!ReadGameFileSummary(summary, stem, savedGame)) return 0;
  // A file the host could not send to the others is refused at once (text 4592).
  if (gSessionOpen && !CanSendGameFile(stem, savedGame)) return 0;
  // The stem changes only after both checks have passed, so a refused file leaves the earlier
  // choice in place.
  snprintf(gSetupStem, sizeof gSetupStem, "%s", stem);
  // The caller's year replaces the header's; 0 keeps the file's own, and a year outside 1800..2100
  // makes IsSummaryValid refuse the command when it is executed.
  StoreLe16(summary + 32, static_cast<u16>(startYear));
  summary[31] = static_cast<u8>(savedGame ? SETUP_FILE_SAVED_GAME : SETUP_FILE_SCENARIO);
  PostLobbyCommand(CMD_LOBBY_SET_SCENARIO, summary, sizeof summary);
  return 1;
}
