/*
 * Stands in for the session, the setup screen and the world's start while the lobby's own code
 * runs. The session queries answer from the table a test fills, and the steps and displays do
 * little more than append their name and arguments to one shared log. Since everything writes to
 * that log, a test can check the order of calls across all three areas. Two hooks let a test act
 * in the middle of a call. The state is global, so Reset must run before each test, and
 * OpenSession after it when a test needs players.
 */
#include "lobby_fakes.h"

#include <cstring>

#include "byte_order.h"
#include "engine/random.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/game_command.h"
#include "world/saved_game.h"

namespace lobbyfakes {

std::vector<SessionEntry> session;
i32 hostId = 0;
std::vector<std::string> calls;
int startResult = 1;
std::function<void()> onRefreshDifficulty;
std::function<void()> onWaitForGameFile;

void Reset() {
  // The hooks go first of all because one left by an earlier test could run with captured
  // variables that no longer exist.
  onRefreshDifficulty = nullptr;
  onWaitForGameFile = nullptr;
  session.clear();
  gSessionOpen = 0;
  hostId = 0;
  calls.clear();
  startResult = 1;
}

void OpenSession(i32 players) {
  session.clear();
  // Three players give (101, 0), (102, 7001) and (103, 7002) as id and installation.
  for (i32 i = 0; i < players; ++i) session.push_back({101 + i, static_cast<u32>(i == 0 ? 0 : 7000 + i), 0});
  hostId = 101;
  gSessionOpen = 1;
}

std::vector<std::string> CallsOf(const std::string& prefix) {
  std::vector<std::string> found;
  // A call shorter than the prefix does not match, and an empty prefix matches the whole log.
  for (const std::string& call : calls)
    if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
  return found;
}

namespace {
void Note(const std::string& call) { calls.push_back(call); }
// Table indexes count from 1, so index 0 is outside and index 1 is session[0].
bool InTable(i32 index) { return index >= 1 && index <= static_cast<i32>(session.size()); }
}  // namespace

}  // namespace lobbyfakes

using namespace lobbyfakes;

// The session table.
i32 GetSessionPlayerCount() { return static_cast<i32>(session.size()); }
const void* GetSessionPlayer(i32 index) {
  // One static buffer serves every call: a returned pointer shows another player's data after the
  // next call, so copy what must last.
  static u8 record[327];
  if (!InTable(index)) return nullptr;
  memset(record, 0, sizeof record);
  StoreLe32(record, static_cast<u32>(session[index - 1].id));
  StoreLe32(record + SESSION_PLAYER_INSTALLATION, session[index - 1].installation);
  record[42] = session[index - 1].flags;
  return record;
}
i32 GetSessionPlayerFlags(i32 index) { return InTable(index) ? session[index - 1].flags : 0; }
void SetSessionPlayerFlags(i32 index, i32 flags) {
  if (InTable(index)) session[index - 1].flags = static_cast<u8>(flags);
}
// Unlike the indexes taken above, the answer counts from 0: with ids 101 and 102, asking for 102
// gives 1.
i32 GetSessionPlayerIndex(i32 playerId) {
  for (size_t i = 0; i < session.size(); ++i)
    if (session[i].id == playerId) return static_cast<i32>(i);
  return -1;
}
i32 GetHostPlayerId() { return hostId; }
// This machine is the first entry of the table.
i32 GetLocalSessionPlayerId() { return session.empty() ? 0 : session[0].id; }
// The table and the host id stay filled, so the queries still answer after closing.
void CloseSession() {
  Note("CloseSession");
  gSessionOpen = 0;
}
const char* GetSessionPlayerProfile(i32 index) { return InTable(index) ? "Session player" : nullptr; }
// The entry stays in the table; only the log shows the removal.
void RemoveSessionPlayer(i32 id) { Note("RemoveSessionPlayer(" + std::to_string(id) + ")"); }

// Starting a game in a session.
void CloseJoins() { Note("CloseJoins"); }
void ExtendPlayerTimeouts() { Note("ExtendPlayerTimeouts"); }
void SendGameFile() { Note("SendGameFile"); }
void WaitForGameFile() {
  Note("WaitForGameFile");
  if (onWaitForGameFile) onWaitForGameFile();
}
void ReportFileStatus(i32 checksum, i32 kind) {
  // The checksum is logged as unsigned, so -1 reads 4294967295.
  Note("ReportFileStatus(" + std::to_string(static_cast<u32>(checksum)) + "," + std::to_string(kind) + ")");
}

// The setup screen's displays and the status line.
void ShowStatusMessage(const char* text) { Note(std::string("ShowStatusMessage(") + text + ")"); }
void SetSetupPage(i32 page) { Note("SetSetupPage(" + std::to_string(page) + ")"); }
i32 GetSetupPage() { return 0; }
void ShowGameTitle() { Note("ShowGameTitle"); }
void RefreshSeatList() { Note("RefreshSeatList"); }
void RefreshPresetButtons() { Note("RefreshPresetButtons"); }
void ShowDifficultyRating() { Note("ShowDifficultyRating"); }
void RefreshDifficultyControls() {
  Note("RefreshDifficultyControls");
  if (onRefreshDifficulty) onRefreshDifficulty();
}
void ShowRevenueLevelTexts() { Note("ShowRevenueLevelTexts"); }

// The world's start: what it would see of the lobby's state.
int StartScenario(const char* name) {
  // The started flag and the seed are read at the moment of the call, which lets a test prove they
  // were set before the world's start and not after.
  Note("StartScenario(" + std::string(name) + ") started=" + std::to_string(gGameStarted) +
       " seed=" + std::to_string(GetRandomSeed()));
  return startResult;
}
int LoadGame(const char* name, i32 transfer) {
  Note("LoadGame(" + std::string(name) + "," + std::to_string(transfer) + ") started=" + std::to_string(gGameStarted) +
       " seed=" + std::to_string(GetRandomSeed()));
  return startResult;
}
void SetEditorMode(i32 flag) { Note("SetEditorMode(" + std::to_string(flag) + ")"); }
