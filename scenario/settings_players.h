// The scenario settings dialog's players page: the seats of the scenario are
// the active players of the edited world. The page lists them, adds and
// removes seats, steps a seat's personality (portrait, name, biography),
// sets whether it may stay empty and who may take it, its spare flag and its
// starting cash, and shows the player counts the seats allow, which it
// writes into the scenario header on every refresh. Adding and removing
// change the world at once; the dialog's Cancel does not undo them.
#pragma once

#include "fvn_types.h"

enum : i32 {
  PLAYERS_FEWEST_MOST = 33571,  // 33571..33573: all players, humans, computers
  PLAYERS_LIST = 33552,
  PLAYERS_ADD = 33553,
  PLAYERS_REMOVE = 33554,
  PLAYERS_REMOVE_GROUP = 33574,
  PLAYERS_PORTRAIT = 33555,
  PLAYERS_NAME = 33556,
  PLAYERS_PREVIOUS = 33557,
  PLAYERS_NEXT = 33558,
  PLAYERS_REQUIRED = 33559,
  PLAYERS_OPTIONAL = 33560,
  PLAYERS_HUMAN_ONLY = 33562,
  PLAYERS_COMPUTER_ONLY = 33563,
  PLAYERS_EITHER = 33564,
  PLAYERS_SPARE = 33566,
  PLAYERS_CASH = 33577,
};

void BuildPlayersPage(i32 x, i32 y, i32 width, i32 height);
// Shows the seats and the current seat; writes the counts and the seat table
// into the header and repairs a seat that nobody may take (both allowed).
void RefreshPlayersPage();
// The list's selection callback: the seat of that player id becomes current.
void OnSettingsPlayerSelected(i32 item, i32 playerId);
// The actions of the page's toggles and entry (MSG_COMMAND, a = the new
// state) and of its buttons (MSG_CLICK); other ids do nothing.
void OnPlayersPageCommand(i32 id, i32 state);
void OnPlayersPageClick(i32 id);
