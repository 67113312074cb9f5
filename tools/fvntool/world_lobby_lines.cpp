// The runner's lobby lines: the set-up of a game on one machine, as the setup
// screen makes it, through the game's own record operations and lobby commands.
//
// Until its game starts a run counts as the setup screen. The first lobby
// line other than "lobby print" prepares the record as the screen's build
// step does (a new record and seed, the default scenario, preset 0), reading
// the files of the folders the game searches (the preferences folder under
// HOME, the install folder FVN_DATA). Each later line posts the lobby command
// the screen posts for it and runs the command queue, which executes it;
// "lobby start" starts the game as lobby command 6 does, with this machine's
// seat as the local player.
//
// In a session the record is the host's: a client prepares nothing and takes
// the record the host sends; its lines' commands go to the host and run when
// they come back. "lobby ready" sets this machine's ready mark and waits
// until it is set; "lobby start" waits for every player's mark, the host
// posts the start, and every machine waits until its game has started. A
// machine whose session ended (it left at the start) starts nothing alone.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/platform.h"
#include "engine/tarn/tarn.h"
#include "net/net_message.h"
#include "net/session.h"
#include "net/game_setup.h"
#include "net/seats.h"
#include "screens/file_list.h"
#include "sim/game_command.h"
#include "sim/local_selection.h"
#include "sim/player.h"
#include "tools/fvntool/world_script.h"
#include "world/map_cell.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

void FindGameFolders() {
  static bool found = false;
  if (found) return;
  found = true;
  tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
  tarn_initpaths("/proc/self/exe");
}

void OpenGameDataPacks() {
  static bool opened = false;
  if (opened) return;
  opened = true;
  FindGameFolders();
  if (GetOpenPackCount() == 0) OpenDataPacks();
}

namespace {

bool gPrepared = false;
// Set once a lobby line ran in a session: the record is the host's from then on.
bool gSessionLobby = false;

std::string JoinFrom(const ScriptLine& line, size_t first, size_t end) {
  std::string text;
  for (size_t i = first; i < end; ++i) text += (text.empty() ? "" : " ") + line.words[i];
  return text;
}

bool InSession() { return gSessionOpen && GetSessionPlayerCount() >= 2; }

// Runs the idle hook (which keeps the session going) until the state holds;
// false, with the line failed, when --timeout passes first.
bool WaitUntil(ScriptLine* line, const std::function<bool()>& holds, const char* what) {
  const u32 deadline = PlatformTicks() + static_cast<u32>(gWorldRunOptions.timeoutSeconds) * 1000u;
  while (!holds()) {
    if (static_cast<i32>(PlatformTicks() - deadline) >= 0) return line->Fail(std::string("timed out waiting for ") + what);
    if (gIdleHook) gIdleHook();
    PlatformDelay(1);
  }
  return true;
}

// A session's game that will not start here; the text is what the session showed.
bool SessionGameNotStarted(ScriptLine* line) {
  const char* text = GetNetMessage();
  return line->Fail(std::string("the game did not start: ") + (*text ? text : "the session has ended"));
}

bool OwnReadyMark() {
  return GetSessionPlayerFlags(GetSessionPlayerIndex(GetLocalSessionPlayerId()) + 1) & SESSION_READY_MARK;
}

// The setup screen's build step on the record; a given seed replaces the drawn one.
// A client of a session takes the host's record instead, and builds nothing.
void Prepare(bool seedGiven, i32 seed) {
  FindGameFolders();
  OpenGameDataPacks();  // the game started here is played by a local player
  PrepareHeadlessWorld();
  gPrepared = true;
  if (gSessionOpen && !IsSessionHost()) return;
  ResetGameSetup();
  if (seedGiven) gGameSetup.seed = seed;
  SelectDefaultScenario();
  SelectPreset(0);
}

void RunQueue() { ProcessCommandQueue(); }

void PostAndRun(i32 type, const void* payload, i32 bytes) {
  PostLobbyCommand(type, payload, bytes);
  RunQueue();
}

void PrintRecord(FILE* out) {
  const GameSetup& g = gGameSetup;
  char title[sizeof g.title];
  memcpy(title, g.title, sizeof title);
  title[sizeof title - 1] = '\0';
  fprintf(out, "lobby status=%d title=\"%s\" kind=%d checksum=%08x year=%d stem=\"%s\"\n", gSetupStatus, title,
          g.fileKind, static_cast<u32>(g.checksum), g.startYear, gSetupStem);
  fprintf(out, "lobby limits players=%d-%d humans=%d-%d computers=%d-%d\n", g.minPlayers, g.maxPlayers, g.minHumans,
          g.maxHumans, g.minComputers, g.maxComputers);
  fprintf(out, "lobby opponents=%d preset=%d options=0x%02x x=%d y=%d levels=%d/%d seed=%d rating=%d\n", g.opponents,
          g.preset, g.options, GetSetupDifficultyX(), GetSetupDifficultyY(), g.humanRevenueLevel,
          g.computerRevenueLevel, g.seed, GetDifficultyRating());
  for (i32 i = 0; i < GAME_SETUP_SEATS; ++i) {
    const GameSeat seat = g.seats[i];
    if (!(seat.flags & SEAT_TAKEN)) continue;
    const bool human = seat.humanIndex >= 0;
    fprintf(out, "seat %d %s %d personality %d\n", i, human ? "human" : "computer",
            human ? seat.humanIndex : seat.computerIndex, seat.personality);
  }
}

// lobby opponents N: one click of the add or remove button at a time, each
// checked against the file's limits as the buttons check it.
void ChangeOpponents(i32 wanted, FILE* out) {
  while (gGameSetup.opponents != wanted) {
    const i32 delta = wanted > gGameSetup.opponents ? 1 : -1;
    const i32 before = gGameSetup.opponents;
    if (!FitsPlayerLimits(CountHumanPlayers(), before + delta)) {
      const GameSetup& g = gGameSetup;
      fprintf(out, "lobby opponents %d refused: %d opponents do not fit players %d-%d humans %d-%d computers %d-%d\n",
              wanted, before + delta, g.minPlayers, g.maxPlayers, g.minHumans, g.maxHumans, g.minComputers,
              g.maxComputers);
      return;
    }
    const i8 step = static_cast<i8>(delta);
    PostAndRun(CMD_LOBBY_CHANGE_AI_COUNT, &step, 1);
    if (gGameSetup.opponents == before) return;  // the command changed nothing
  }
}

bool PrintStarted(FILE* out) {
  fprintf(out, "lobby started %s %dx%d players=%d humans=%d local=%d\n", gScenarioSettings.name, gMapWidth, gMapHeight,
          CountActivePlayers(), CountHumanPlayers(), gLocalPlayerId);
  return true;
}

bool RunLobby(ScriptLine* line, FILE* out) {
  if (!line->Expect(2, 12, nullptr)) return false;
  const std::string what = line->words[1];
  if (what == "print") {
    if (!line->Expect(2, 2, nullptr)) return false;
    PrintRecord(out);
    return true;
  }
  // The host may have started a session's game while this machine's previous line ran.
  if (what == "start" && gGameStarted && gSessionOpen && line->Expect(2, 2, nullptr)) return PrintStarted(out);
  if (gGameStarted) return line->Fail("a game runs: lobby lines come before its start");
  if (InSession()) gSessionLobby = true;
  long seed = 0;
  const bool seedLine = what == "seed";
  if (seedLine && (!line->Expect(3, 3, nullptr) || !line->Number(2, INT32_MIN, INT32_MAX, &seed))) return false;
  if (!gPrepared) {
    Prepare(seedLine, static_cast<i32>(seed));
  } else if (seedLine) {
    // The personalities follow the seed: the seats take them again.
    gGameSetup.seed = static_cast<i32>(seed);
    AssignPlayerSlots(1);
  }
  if (seedLine) return true;
  if (what == "file") {
    const bool saved = line->words.size() > 3 && line->words.back() == "saved";
    const std::string title = JoinFrom(*line, 2, line->words.size() - (saved ? 1 : 0));
    if (title.empty()) return line->Fail("lobby file TITLE [saved]: no title");
    char stem[GAME_SETUP_STEM_SIZE];
    if (!FindFileByTitle(title.c_str(), stem, saved))
      return line->Fail("no " + std::string(saved ? "saved game" : "scenario") + " is titled '" + title + "'");
    if (!PostLobbyFileChoice(stem, saved, gGameSetup.startYear)) return line->Fail("'" + title + "' cannot be read");
    RunQueue();
    return true;
  }
  if (what == "opponents") {
    long n;
    if (!line->Expect(3, 3, nullptr) || !line->Number(2, 0, GAME_SETUP_SEATS - 1, &n)) return false;
    ChangeOpponents(static_cast<i32>(n), out);
    return true;
  }
  if (what == "preset") {
    long preset;
    if (!line->Expect(3, 3, nullptr) || !line->Number(2, 0, PRESET_CUSTOM, &preset)) return false;
    const u8 payload = static_cast<u8>(preset);
    PostAndRun(CMD_LOBBY_SET_PRESET, &payload, 1);
    return true;
  }
  if (what == "options") {
    long x, y, human, computer;
    if (!line->Expect(6, 6, nullptr) || !line->Number(2, 0, DIFFICULTY_SETTING_MAX, &x) ||
        !line->Number(3, 0, DIFFICULTY_SETTING_MAX, &y) || !line->Number(4, 0, GAME_SETUP_MAX_REVENUE_LEVEL, &human) ||
        !line->Number(5, 0, GAME_SETUP_MAX_REVENUE_LEVEL, &computer))
      return false;
    PostLobbyOptions(static_cast<i32>(x), static_cast<i32>(y), static_cast<i32>(human), static_cast<i32>(computer));
    return true;
  }
  if (what == "ready") {
    if (!line->Expect(2, 2, nullptr)) return false;
    if (!InSession()) return line->Fail("lobby ready: no session of two or more players");
    if (OwnReadyMark()) return true;
    const i32 own = GetLocalSessionPlayerId();
    PostAndRun(CMD_LOBBY_TOGGLE_READY, &own, sizeof own);
    return WaitUntil(line, [] { return !InSession() || OwnReadyMark(); }, "this machine's ready mark");
  }
  if (what == "start") {
    if (!line->Expect(2, 2, nullptr)) return false;
    // The session may have ended before this line was read (this machine
    // left when the host's start came): it has no file of its own to start.
    if (gSessionLobby && !gSessionOpen) return SessionGameNotStarted(line);
    if (InSession()) {
      // Every machine starts on the host's command 6, when every player is ready.
      if (!WaitUntil(line, [] { return !InSession() || AllReadyMarks(); }, "every player's ready mark")) return false;
      if (IsSessionHost()) PostAndRun(CMD_LOBBY_START_GAME, nullptr, 0);
      if (!WaitUntil(line, [] { return gGameStarted || !gSessionOpen; }, "the game's start")) return false;
      if (!gGameStarted) return SessionGameNotStarted(line);
    } else if (!AllReadyMarks()) {
      fprintf(out, "lobby start refused: not every player has set its ready mark\n");
      return true;
    } else {
      PostAndRun(CMD_LOBBY_START_GAME, nullptr, 0);
    }
    if (!gGameStarted) {
      const char* text = GetSaveGameMessage();
      return line->Fail(std::string("the game did not start") + (*text ? std::string(": ") + text : ""));
    }
    return PrintStarted(out);
  }
  return line->Fail("unknown lobby line '" + what + "'");
}

}  // namespace

WORLD_SCRIPT_LINE(lobby,
                  "lobby seed N | file TITLE [saved] | opponents N | preset 0..4 | options X Y HUMAN COMPUTER | "
                  "ready | start | print   the game's set-up as the setup screen makes it (the first line prepares it on the default "
                  "scenario) and its start",
                  RunLobby);
