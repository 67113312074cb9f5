// Placeholders for multiplayer operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "net/session.h"

i32 gSessionOpen = 0;

void ShowSetupScreen() {}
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
i32 GetSessionPlayerFlags(i32) { return 0; }
void SetSessionPlayerFlags(i32, i32) {}
i32 GetSessionPlayerIndex(i32) { return -1; }
void CloseJoins() {}
void ExtendPlayerTimeouts() {}
void SendLobbyState() {}
void ReportFileStatus(i32, i32) {}
void SendGameFile() {}
void WaitForGameFile() {}
void SetSetupPage(i32) {}
i32 GetSetupPage() { return 0; }
void ShowGameTitle() {}
void RefreshSeatList() {}
void RefreshPresetButtons() {}
void ShowDifficultyRating() {}
void RefreshDifficultyControls() {}
void ShowRevenueLevelTexts() {}
