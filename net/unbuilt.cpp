// Placeholders for multiplayer operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
// Those the screen manager and the lobby call are weak, so that their tests
// may link a recording fake in place of one.
#include "net/messages.h"
#include "net/packets.h"
#include "net/session.h"
#include "net/session_records.h"
#include "net/setup_screen.h"

i32 gSessionOpen = 0;

#define PLACEHOLDER __attribute__((weak))

void AddSessionListing(const SessionListing*) {}
void AddSessionPlayer(const SessionPlayer*) {}

void PollNetwork() {}
void ShowChatMessage(i32, const char*) {}
void SetSessionHost(i32) {}
void DropSessionPlayer(i32) {}
void CheckSynch(i32, const u8*) {}
int PromptChatMessage() { return 0; }

PLACEHOLDER i32 GetSessionPlayerCount() { return 1; }
i32 GetLocalSessionPlayerId() { return 0; }
int WaitForAllPlayersReady() { return 1; }
PLACEHOLDER i32 IsSessionHost() { return 0; }
i32 GetHostPlayerId() { return 0; }
void SubmitSynchSnapshot() {}
void RemoveSessionPlayer(i32) {}
const void* GetSessionPlayer(i32) { return nullptr; }
const char* GetSessionPlayerProfile(i32) { return nullptr; }
PLACEHOLDER void CloseSession() {}
PLACEHOLDER int OpenSession(i32, const char*) { return 0; }
PLACEHOLDER i32 GetTransportKind() { return 0; }
PLACEHOLDER void GetLocalIpText(char* buffer, i32 size) {
  if (buffer && size > 0) buffer[0] = '\0';
}
void BroadcastPing() {}
PLACEHOLDER i32 GetSessionPlayerFlags(i32) { return 0; }
PLACEHOLDER void SetSessionPlayerFlags(i32, i32) {}
PLACEHOLDER i32 GetSessionPlayerIndex(i32) { return -1; }
PLACEHOLDER void CloseJoins() {}
PLACEHOLDER void ExtendPlayerTimeouts() {}
PLACEHOLDER void SendLobbyState() {}
PLACEHOLDER void ReportFileStatus(i32, i32) {}
PLACEHOLDER void SendGameFile() {}
PLACEHOLDER void WaitForGameFile() {}
PLACEHOLDER void FindAndListSessions() {}
PLACEHOLDER void JoinAndShow(i32) {}
PLACEHOLDER void HostGame() {}
PLACEHOLDER void QuickHostOrJoin(i32) {}
PLACEHOLDER void SendLobbyChat() {}
PLACEHOLDER void SeatClick(i32) {}
PLACEHOLDER void CreateSeatRowSpots(ListBox*, i32, i32, i32, i32, i32, i32) {}
PLACEHOLDER void ReleaseSeatRowSpots(ListBox*, i32, i32) {}
