// Placeholders for multiplayer operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
// Those the screen manager and the lobby call are weak, so that their tests
// may link a recording fake in place of one.
#include "net/session.h"

i32 gSessionOpen = 0;

#define PLACEHOLDER __attribute__((weak))

void PollNetwork() {}
int PromptChatMessage() { return 0; }

i32 GetSessionPlayerCount() { return 1; }
i32 GetLocalSessionPlayerId() { return 0; }
int WaitForAllPlayersReady() { return 1; }
i32 IsSessionHost() { return 0; }
i32 GetHostPlayerId() { return 0; }
void SendNetMessage(i32, i32, const void*, i32) {}
void SubmitSynchSnapshot() {}
void RemoveSessionPlayer(i32) {}
const void* GetSessionPlayer(i32) { return nullptr; }
const char* GetSessionPlayerProfile(i32) { return nullptr; }
void CloseSession() {}
void BroadcastPing() {}
PLACEHOLDER void BuildSetupScreen() {}
PLACEHOLDER void FreeSetupScreen() {}
PLACEHOLDER i32 GetSessionPlayerFlags(i32) { return 0; }
PLACEHOLDER void SetSessionPlayerFlags(i32, i32) {}
PLACEHOLDER i32 GetSessionPlayerIndex(i32) { return -1; }
PLACEHOLDER void CloseJoins() {}
PLACEHOLDER void ExtendPlayerTimeouts() {}
PLACEHOLDER void SendLobbyState() {}
PLACEHOLDER void ReportFileStatus(i32, i32) {}
PLACEHOLDER void SendGameFile() {}
PLACEHOLDER void WaitForGameFile() {}
PLACEHOLDER void SetSetupPage(i32) {}
PLACEHOLDER i32 GetSetupPage() { return 0; }
PLACEHOLDER void ShowGameTitle() {}
PLACEHOLDER void RefreshSeatList() {}
PLACEHOLDER void RefreshPresetButtons() {}
PLACEHOLDER void ShowDifficultyRating() {}
PLACEHOLDER void RefreshDifficultyControls() {}
PLACEHOLDER void ShowRevenueLevelTexts() {}
