// The network session as the engine sees it.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

extern i32 gSessionOpen;  // 1 while a network session is open

// Leaves the network session, if any.
void CloseSession();

// Switches to the setup screen (screen mode 11) and updates the screen.
void ShowSetupScreen();
// Receives and services the network, at most every 100 ms.
void PollNetwork();
// Reads a chat line and sends or applies it; 0 on the setup and campaign screens.
int PromptChatMessage();

// Entry of the delayed packet pool: an outgoing packet held back until its
// due time, as an owned heap copy of size bytes. Memory only.
struct DelayedPacket {
  i32 destination;
  i32 size;
  u8* data;
  i32 due;
};
// This machine's index in the session player table (0 without a session).
i32 GetOwnSessionIndex();
// The session player record of a 1-based index (i32 player id first), or null.
const void* GetSessionPlayer(i32 index);
