// The network session as the engine sees it.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

extern i32 gSessionOpen;  // 1 while a network session is open

// Switches to the setup screen (screen mode 11) and updates the screen.
void ShowSetupScreen();
// Receives and services the network, at most every 100 ms.
void PollNetwork();

// Entry of the delayed packet pool: an outgoing packet held back until its
// due time, as an owned heap copy of size bytes. Memory only.
struct DelayedPacket {
  i32 destination;
  i32 size;
  u8* data;
  i32 due;
};

// Reads a chat line and sends or applies it; 0 on the setup and campaign screens.
int PromptChatMessage();
