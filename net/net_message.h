// What the network layer tells the player when it cannot go on: a
// one-button message box where the window manager runs. The last text stays
// readable, so that a run without a screen (a tool, a test) can report it.
#pragma once

// Shows the text in a one-button box (when the window manager runs) and keeps it.
void ShowNetMessage(const char* text);
// The last text shown, "" when none.
const char* GetNetMessage();
