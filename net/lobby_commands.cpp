// The lobby commands (types 1..9), executed on every machine in the order
// the command queue holds them while no game runs: ProcessLobbyCommands
// (declared in net/session.h) and their checks (net/game_setup.h).
#include <cstring>

#include "byte_order.h"
#include "engine/language.h"
#include "engine/random.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "net/game_setup.h"
#include "net/net_message.h"
#include "net/seats.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/game_command.h"
#include "sim/local_selection.h"
#include "sim/personalities.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  PAYLOAD = GAME_COMMAND_HEADER_SIZE,
  FILE_STATUS_SAVED_GAME = 1,  // command 9's bits
  FILE_STATUS_HAS_FILE = 2,
};

i32 gLobbyRunning = 0;

bool IsDifficulty(u8 value) { return value <= DIFFICULTY_SETTING_MAX; }
bool IsLevel(u8 value) { return value <= GAME_SETUP_MAX_REVENUE_LEVEL; }
bool IsSeatIndex(i8 value) { return value >= -1 && value < GAME_SETUP_SEATS; }

// The 44 summary bytes (GameSetup bytes 2..45) as command 4 carries them.
bool IsSummaryValid(const u8* summary) {
  if (!memchr(summary, 0, sizeof gGameSetup.title)) return false;
  if (summary[31] != SETUP_FILE_SCENARIO && summary[31] != SETUP_FILE_SAVED_GAME) return false;
  const i16 year = static_cast<i16>(LoadLe16(summary + 32));
  if (year != 0 && (year < SETUP_FIRST_START_YEAR || year > SETUP_LAST_START_YEAR)) return false;
  for (i32 k = 0; k < 6; k += 2) {
    const u8 fewest = summary[38 + k], most = summary[39 + k];
    if (most > GAME_SETUP_SEATS || fewest > most) return false;
  }
  return true;
}

// A whole GameSetup as command 5 carries it.
bool IsRecordValid(const u8* bytes) {
  GameSetup setup;
  memcpy(static_cast<void*>(&setup), bytes, sizeof setup);
  if (!IsSummaryValid(bytes + GAME_SETUP_SUMMARY_OFFSET)) return false;
  if (setup.opponents >= GAME_SETUP_SEATS || setup.preset > PRESET_CUSTOM) return false;
  if (!IsDifficulty(setup.options & SETUP_SETTING_MASK) ||
      !IsDifficulty((setup.options >> SETUP_OPTION_Y_SHIFT) & SETUP_SETTING_MASK))
    return false;
  if (!IsLevel(setup.humanRevenueLevel) || !IsLevel(setup.computerRevenueLevel)) return false;
  for (const GameSeat seat : setup.seats) {
    if (seat.personality >= PERSONALITY_COUNT || !IsSeatIndex(seat.humanIndex) || !IsSeatIndex(seat.computerIndex))
      return false;
    const i32 held = (seat.humanIndex != -1) + (seat.computerIndex != -1);
    if (held > 1 || ((seat.flags & SEAT_TAKEN) != 0) != (held == 1)) return false;
  }
  return true;
}

bool IsSessionPlayer(const u8* command) { return GetSessionPlayerIndex(LoadLeI32(command + PAYLOAD)) >= 0; }

void CopySummaryIn(const u8* summary) {
  memcpy(reinterpret_cast<u8*>(&gGameSetup) + GAME_SETUP_SUMMARY_OFFSET, summary, GAME_SETUP_SUMMARY_BYTES);
}

// The chosen file's title, copied out of the record before the record changes.
struct Title {
  char text[sizeof gGameSetup.title];
  Title() { memcpy(text, gGameSetup.title, sizeof text); }
};

void ChangeOpponents(i32 delta) {
  if (!FitsPlayerLimits(CountHumanPlayers(), gGameSetup.opponents + delta)) return;
  ClearReadyMarks();
  if (delta <= 0)
    RemoveOpponent();
  else
    AddOpponent();
  UpdateScreen(1, 0);
}

void SetScenario(const u8* summary) {
  ClearReadyMarks();
  CopySummaryIn(summary);
  // The host holds the file; every other player reports again whether it does.
  const i32 host = GetSessionPlayerIndex(GetHostPlayerId());
  for (i32 n = 1; n <= GetSessionPlayerCount(); ++n) {
    const i32 flags = GetSessionPlayerFlags(n);
    const bool isHost = n == host + 1;
    SetSessionPlayerFlags(n, isHost ? flags | SESSION_FILE_KNOWN | SESSION_HAS_FILE : flags & ~SESSION_FILE_KNOWN);
  }
  ReportFileStatus(gGameSetup.checksum, gGameSetup.fileKind);
  const Title title;
  SelectGameFile(title.text, 0, gGameSetup.fileKind);
  ShowGameTitle();
}

void SyncState(const u8* record) {
  memcpy(static_cast<void*>(&gGameSetup), record, sizeof gGameSetup);
  ClearReadyMarks();
  const Title title;
  SelectGameFile(title.text, 1, gGameSetup.fileKind);
  AssignPlayerSlots(1);
  RefreshPresetButtons();
  ShowDifficultyRating();
  RefreshSeatList();
  ShowGameTitle();
  ReportFileStatus(gGameSetup.checksum, gGameSetup.fileKind);
}

void RestorePointer() {
  if (gMousePointer) {
    gMousePointer->PopBusy();
    gMousePointer->PopBusy();
  }
}

i32 SessionPlayerId(i32 n) {
  const void* record = GetSessionPlayer(n);
  return record ? static_cast<i32>(LoadLe32(static_cast<const u8*>(record))) : 0;
}

// Every machine must build its world from the same table: the players
// without a ready mark are left out everywhere (the host started without
// them); a machine whose table disagrees, or that is left out itself, leaves.
bool AgreeOnPlayers() {
  if (!gSessionOpen || GetSessionPlayerCount() < 2) return true;
  const i32 own = GetSessionPlayerIndex(GetLocalSessionPlayerId()) + 1;
  if (gLobbyTableDiffers || !(GetSessionPlayerFlags(own) & SESSION_READY_MARK)) {
    ShowNetMessage(GetText(TEXT_TABLES_DIFFER));
    CloseSession();
    return false;
  }
  for (i32 n = GetSessionPlayerCount(); n >= 1; --n)
    if (!(GetSessionPlayerFlags(n) & SESSION_READY_MARK)) RemoveSessionPlayer(SessionPlayerId(n));
  return true;
}

// Command 6: every machine starts the chosen file together.
void StartChosenGame() {
  if (!AgreeOnPlayers()) {
    RestorePointer();
    return;
  }
  ShowStatusMessage(GetText(TEXT_STARTING_GAME));
  ExtendPlayerTimeouts();
  CloseJoins();
  ExtendPlayerTimeouts();
  SendGameFile();
  ExtendPlayerTimeouts();
  const bool inSession = gSessionOpen != 0;
  WaitForGameFile();
  ExtendPlayerTimeouts();
  if (inSession && !gSessionOpen) {
    // The file never came: this machine has left and starts nothing.
    ShowStatusMessage("");
    RestorePointer();
    return;
  }
  gGameStarted = 1;
  SetRandomSeed(static_cast<u32>(gGameSetup.seed));
  int started;
  if (gGameSetup.fileKind == SETUP_FILE_SCENARIO) {
    started = StartScenario(gSetupStem);
    if (started) gScenarioSettings.campaignGame = 0;
  } else {
    SetEditorMode(0);
    started = LoadGame(gSetupStem, 0);
  }
  // A file that was refused leaves the setup screen as it was, with no game;
  // in a session this machine leaves too, so that the others' ready wait
  // ends when they drop it (the loader has shown why).
  if (!started) {
    gGameStarted = 0;
    if (gSessionOpen && GetSessionPlayerCount() >= 2) CloseSession();
  }
  ExtendPlayerTimeouts();
  ShowStatusMessage("");
  RestorePointer();
}

void SetOptions(const u8* p) {
  SetSetupDifficulty(p[0], p[1]);
  gGameSetup.humanRevenueLevel = p[2];
  gGameSetup.computerRevenueLevel = p[3];
  gApplyingLobbyOptions = 1;
  ClearReadyMarks();
  MatchPresetToOptions();
  RefreshDifficultyControls();
  ShowRevenueLevelTexts();
  gApplyingLobbyOptions = 0;
}

void ToggleReady(i32 playerId) {
  const i32 n = GetSessionPlayerIndex(playerId) + 1;
  SetSessionPlayerFlags(n, GetSessionPlayerFlags(n) ^ SESSION_READY_MARK);
  RedrawSeatList();
}

void NoteFileStatus(const u8* p) {
  const i32 n = GetSessionPlayerIndex(LoadLeI32(p)) + 1;
  const i32 bits = p[8];
  if (static_cast<u32>(LoadLeI32(p + 4)) != static_cast<u32>(gGameSetup.checksum)) return;
  if ((bits & FILE_STATUS_SAVED_GAME) != gGameSetup.fileKind) return;
  i32 flags = GetSessionPlayerFlags(n) | SESSION_FILE_KNOWN;
  flags = (bits & FILE_STATUS_HAS_FILE) ? flags | SESSION_HAS_FILE : flags & ~SESSION_HAS_FILE;
  SetSessionPlayerFlags(n, flags);
  RedrawSeatList();
}

// Runs one lobby command; true when it was command 6.
bool RunLobbyCommand(const u8* command) {
  const i32 type = LoadLeI32(command);
  if ((type == CMD_LOBBY_TOGGLE_READY || type == CMD_LOBBY_FILE_STATUS) &&
      IsWellFormedCommand(command, GameCommandSize(type)) && !IsSessionPlayer(command))
    gLobbyTableDiffers = 1;
  if (!IsLobbyCommandAcceptable(command)) return false;
  const u8* p = command + PAYLOAD;
  switch (type) {
    case CMD_DROP_PLAYER:
      RemoveSessionPlayer(LoadLeI32(p));
      break;
    case CMD_LOBBY_SET_PRESET:
      SelectPreset(p[0]);
      ClearReadyMarks();
      break;
    case CMD_LOBBY_CHANGE_AI_COUNT:
      ChangeOpponents(static_cast<i8>(p[0]));
      break;
    case CMD_LOBBY_SET_SCENARIO:
      SetScenario(p);
      break;
    case CMD_LOBBY_SYNC_STATE:
      SyncState(p);
      break;
    case CMD_LOBBY_START_GAME:
      StartChosenGame();
      return true;
    case CMD_LOBBY_SET_OPTIONS:
      SetOptions(p);
      break;
    case CMD_LOBBY_TOGGLE_READY:
      ToggleReady(LoadLeI32(p));
      break;
    case CMD_LOBBY_FILE_STATUS:
      NoteFileStatus(p);
      break;
    default:
      break;  // a game command before any game: it has nothing to act on
  }
  return false;
}

}  // namespace

i32 IsLobbyCommandAcceptable(const u8* command) {
  if (!command) return 0;
  const i32 type = LoadLeI32(command);
  if (type < CMD_DROP_PLAYER || type > CMD_LOBBY_FILE_STATUS || !IsWellFormedCommand(command, GameCommandSize(type)))
    return 0;
  const u8* p = command + PAYLOAD;
  switch (type) {
    case CMD_LOBBY_SET_PRESET:
      return p[0] <= PRESET_CUSTOM;
    case CMD_LOBBY_CHANGE_AI_COUNT:
      return static_cast<i8>(p[0]) == 1 || static_cast<i8>(p[0]) == -1;
    case CMD_LOBBY_SET_SCENARIO:
      return IsSummaryValid(p);
    case CMD_LOBBY_SYNC_STATE:
      return IsRecordValid(p);
    case CMD_LOBBY_SET_OPTIONS:
      return IsDifficulty(p[0]) && IsDifficulty(p[1]) && IsLevel(p[2]) && IsLevel(p[3]);
    case CMD_LOBBY_TOGGLE_READY:
    case CMD_LOBBY_FILE_STATUS:
      return IsSessionPlayer(command);
    default:
      return 1;
  }
}

void ProcessLobbyCommands() {
  if (gLobbyRunning || !gScheduledCommandPool) return;
  gLobbyRunning = 1;
  ++gScreenUpdateLock;
  bool ran = false;
  for (int id = gScheduledCommandPool->GetFirstId(); id != 0; id = gScheduledCommandPool->GetFirstId()) {
    // A copy: the command runs the game's start, which may grow the pools.
    u8 command[256];
    const u8* held = GetScheduledCommand(id)->command;
    const i32 size = LoadLeI32(held + 4);
    const bool fits = size > 0 && size <= static_cast<i32>(sizeof command);
    if (fits) memcpy(command, held, static_cast<size_t>(size));
    const bool started = fits && RunLobbyCommand(command);
    DeleteScheduledCommand(id);
    ran = true;
    if (started) break;
  }
  --gScreenUpdateLock;
  if (ran) UpdateScreen(1, 0);
  gLobbyRunning = 0;
}
