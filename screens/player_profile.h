// The player profile editor: a modal box that edits a name, a biography and
// one of 40 portraits ("port_56.imb" frames 1..40), for a player of the game
// or, for player id 0, the default profile the preferences keep for new
// games. The box works on copies; confirming (its first button) writes them
// into the player record, or into the preferences and their file at once.
// No game command is posted: the profile is the local player's own.
#pragma once

#include "fvn_types.h"

class Window;
struct InputEvent;

enum : i32 {
  PROFILE_NAME_FIELD = 5008,
  PROFILE_BIOGRAPHY_FIELD = 5009,
  PROFILE_PORTRAIT = 5010,
  PROFILE_PREVIOUS = 5011,
  PROFILE_NEXT = 5012,
  PROFILE_NAME_BUFFER = 60,
  PROFILE_BIOGRAPHY_BUFFER = 252,
  PROFILE_NAME_MAX = 30,        // characters a name keeps
  PROFILE_BIOGRAPHY_MAX = 250,
  PROFILE_PORTRAITS = 40,
};

// The box's copies while it is open.
struct ProfileDialogState {
  i32 playerId = 0;
  i32 portraitIndex = 0;  // portrait - 1
  char name[PROFILE_NAME_BUFFER] = {};
  char biography[PROFILE_BIOGRAPHY_BUFFER] = {};
};
extern ProfileDialogState gProfileDialog;

// The message box's build and message callbacks.
void BuildPlayerProfileDialog(Window* window, i32 left, i32 top, i32 width, i32 height);
int HandlePlayerProfileDialog(Window* window, InputEvent* msg);
