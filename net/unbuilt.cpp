// Placeholders for multiplayer operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
// Those the screen manager and the lobby call are weak, so that their tests
// may link a recording fake in place of one.
#include "net/messages.h"
#include "net/packets.h"
#include "net/session.h"
#include "net/session_records.h"
#include "net/setup_screen.h"


#define PLACEHOLDER __attribute__((weak))


PLACEHOLDER void FindAndListSessions() {}
PLACEHOLDER void JoinAndShow(i32) {}
PLACEHOLDER void HostGame() {}
PLACEHOLDER void QuickHostOrJoin(i32) {}
PLACEHOLDER void SendLobbyChat() {}
PLACEHOLDER void SeatClick(i32) {}
PLACEHOLDER void CreateSeatRowSpots(ListBox*, i32, i32, i32, i32, i32, i32) {}
PLACEHOLDER void ReleaseSeatRowSpots(ListBox*, i32, i32) {}
