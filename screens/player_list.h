// The player list screen (screen mode 9, "Playrlst.win"): every active
// player as a card in list 1501 (item value = player id) in the order of the
// active player list: portrait, name, money summary and the four largest
// holdings. Selecting a card selects the player; activating it opens the
// player detail screen. The four card backgrounds 1583..1586 turn with the
// scroll so that every player keeps his own.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

enum : i32 {
  PL_LIST = 1501,
  PL_STATIONS = 1572,
  PL_TRAINS = 1573,
  PL_COMPANIES = 1574,
  PL_MAIN = 1578,
  PL_DETAIL = 1582,
  PL_FIRST_CARD = 1583,  // 1583..1586
  PL_CARD_HOLDINGS = 4,
};

// Row draw callback of the list: the card of the player `value` (on the
// player detail screen, of the selected player) in the row's rectangle of
// the screen; nothing for -1 or a player who does not take part.
void DrawPlayerCard(i32 listId, i32 item, const char* text, i32 value, i32 x, i32 y, i32 width, i32 height,
                    i32 selected);
// Selection callback: the selected player is the row's value (0 for a negative one).
void OnPlayerListSelect(i32 item, i32 value);
// Scroll callback: card background 1583 + i shows frame ((top + i) mod 4) + 2.
void OnPlayerRowsScrolled(i32 topItem, i32 value);
