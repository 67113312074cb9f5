/*
 * Edits the scenario's seats: who may take them, their personality and their cash. Changes go
 * straight to the live player records, not to a copy held by the page. The current seat is kept as
 * a player id and looked up anew each time, so a seat that has gone gives null instead of a stale
 * pointer. Nearly all actions end in RefreshPlayersPage, which rebuilds the whole page from the
 * records. Its guard makes the handlers ignore reports caused by that rebuilding.
 */
#include "scenario/settings_players.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/language.h"
#include "engine/sound.h"
#include "engine/strings.h"
#include "gui/button.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/list_box.h"
#include "gui/messages.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/settings_dialog.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "sim/scenario_rules.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  NAME_CHARS = 30,
  BIOGRAPHY_CHARS = 250,
  CASH_CHARS = 11,
  SEAT_GROUP = 33561,
  WHO_GROUP = 33565,
};

Window* DialogWindow() { return gSettingsEditor.window; }

void Send(i32 type, i32 id, intptr_t a) {
  if (Window* w = DialogWindow()) w->Send(type, id, a, 0);
}

std::string Whole(f64 value, i32 kind) {
  char text[48];
  FormatNumber(text, sizeof text, value, kind, sizeof text - 1, 1);
  return text;
}

Player* FirstSeat() { return GetActivePlayer(0); }
// Null when the stored id no longer belongs to a live player; callers must test for it.
Player* CurrentSeat() { return GetLivePlayer(gSettingsEditor.currentPlayer); }

void AddArrowButton(i32 id, i32 x, i32 y, i32 normal, i32 pressed) {
  Window* w = DialogWindow();
  if (!w) return;
  ButtonLayout record{};
  record.head = ControlAt(id, x, y, 34, 18);
  record.head.type = CTRL_BUTTON;
  record.head.pressSound = SOUND_BUTTON_PRESS;
  record.normalFrame = static_cast<i16>(normal);
  record.pressedFrame = static_cast<i16>(pressed);
  ControlTexts texts;
  texts.bankName = "eagled.imb";
  w->AddControl(new Button(record, texts, ""));
}

// The personality's portrait, name and biography; the plain player is named
// after the seat's id.
void ApplyPersonality(Player* player) {
  // A personality outside the table is treated as the plain one, number 0, so the lookup stays in
  // range. The player's stored number is not changed.
  const i32 personality =
      player->personality >= 0 && player->personality < PERSONALITY_COUNT ? player->personality : 0;
  const PersonalityProfile& row = gPersonalities[personality];
  player->portrait = row.portrait;
  if (personality == 0) {
    char name[64];
    // The seat's id tells plain players apart: the one with id 3 gets text 20 followed by 3.
    FormatText(name, sizeof name, "%s %s", GetText(20), std::to_string(player->id).c_str());
    CopyTextBounded(player->name, name, NAME_CHARS);
  } else {
    CopyTextBounded(player->name, GetText(row.nameText), NAME_CHARS);
  }
  CopyTextBounded(player->biography, GetText(row.biographyText), BIOGRAPHY_CHARS);
}

// A removed seat comes back before a new record is made; nothing past 32 seats
// or when no record can be made.
void AddSeat() {
  if (CountActivePlayers() >= MAX_ACTIVE_PLAYERS) return;
  if (Player* back = CountInactivePlayers() > 0 ? GetInactivePlayer(0) : nullptr) {
    // If the seat can't be made active again, the function ends before its record is touched.
    if (!AddActivePlayer(back->id)) return;
    back->active = 1;
    // A returning record still holds its old values, so cash, personality and the texts that go
    // with it are set back to those of a new seat.
    back->cash = PLAYER_START_CASH;
    back->personality = 0;
    ApplyPersonality(back);
  } else if (!CreatePlayer(gPersonalities[0].portrait, GetText(1539), GetText(1540), 0)) {
    return;
  }
  FillMainPlayerList();
  RefreshPlayersPage();
}

// The first seat stays; the seat after the removed one (or the one before,
// at the end) becomes current, and local when the removed one was.
void RemoveSeat() {
  Player* seat = CurrentSeat();
  if (!seat || seat == FirstSeat()) return;
  const bool wasLocal = seat->id == gLocalPlayerId;
  // The index and the local flag are taken before the removal, while the seat still has its place
  // in the order. Afterwards the next seat has moved into that index: of four seats, removing
  // index 1 makes the former third seat current. Removing index 3 leaves three, so the index drops
  // to 2.
  i32 index = GetPlayerIndex(seat);
  RemovePlayer(seat);
  const i32 count = CountActivePlayers();
  if (index >= count) index = count - 1;
  const Player* next = GetActivePlayer(index);
  if (next) {
    if (wasLocal) SelectLocalPlayer(next->id);
    gSettingsEditor.currentPlayer = next->id;
  }
  FillMainPlayerList();
  RefreshPlayersPage();
}

void StepPersonality(i32 step) {
  Player* seat = CurrentSeat();
  if (!seat) return;
  // The new personality also replaces the seat's portrait, name and biography through
  // ApplyPersonality, and both lists are then filled again to show the name.
  seat->personality = static_cast<i8>(PickFreePersonality(seat->personality, step, 1));
  ApplyPersonality(seat);
  FillMainPlayerList();
  RefreshPlayersPage();
}

}  // namespace

void BuildPlayersPage(i32 x, i32 y, i32, i32) {
  Window* w = DialogWindow();
  if (!w) return;
  const Player* first = FirstSeat();
  // The page opens on the first seat, whichever was current before; 0 stands for no seat.
  gSettingsEditor.currentPlayer = first ? first->id : 0;
  AddPageLabel(33570, x + 10, y + 6, 80, 32, GetText(500));
  const char* headings[3] = {GetText(139), GetText(498), GetText(499)};
  // The columns are all players, humans and computers, 90 apart. RefreshPlayersPage fills the
  // count labels in the same order, so the two must change together.
  for (i32 k = 0; k < 3; ++k) {
    char heading[128];
    FormatText(heading, sizeof heading, "[u1]%s", headings[k]);
    AddPageLabel(33567 + k, x + 110 + 90 * k, y + 6, 80, 16, heading, TEXT_CENTRE);
    AddPageLabel(PLAYERS_FEWEST_MOST + k, x + 110 + 90 * k, y + 24, 80, 16, "", TEXT_CENTRE);
  }
  AddPicture(w, SCENSET_DECORATION, x + 24, y + 59, "trainbuy.imb", 16, 0, IMAGE_COLOUR_NONE);
  ListBoxLayout list{};
  list.head = ControlAt(PLAYERS_LIST, x + 30, y + 65, 329, 97);
  list.head.type = CTRL_LISTBOX;
  list.head.fontNumber = 2;
  list.head.textColour = 1;
  list.visibleRows = 4;
  list.rowsLeft = 4;
  list.rowsTop = 1;
  list.rowWidth = 300;
  list.rowHeight = 22;
  list.rowGap = 2;
  list.scrollBarX = 311;
  list.itemAlign = TEXT_LEFT;
  list.keyboardNavigation = 1;
  list.highlightByShade = 1;
  ControlTexts listTexts;
  listTexts.bankName = "tbmaplb.imb";
  w->AddControl(new ListBox(list, listTexts));
  // Set while the list is still empty. The rows come from the refresh at the end of this function,
  // under its guard.
  Send(MSG_SET_SELECT_CALLBACK, PLAYERS_LIST, reinterpret_cast<intptr_t>(&OnSettingsPlayerSelected));
  AddPageButton(PLAYERS_ADD, 0, x + 40, y + 176, 100, 28, GetText(501), GetText(502));
  // The button belongs to a group of its own so that the refresh can hide it for the first seat.
  AddPageButton(PLAYERS_REMOVE, PLAYERS_REMOVE_GROUP, x + 252, y + 176, 100, 28, GetText(503), GetText(504));
  AddPicture(w, PLAYERS_PORTRAIT, x + 40, y + 226, "port_56.imb", 0, 0, IMAGE_COLOUR_NONE);
  AddArrowButton(PLAYERS_PREVIOUS, x + 125, y + 264, 10, 11);
  AddArrowButton(PLAYERS_NEXT, x + 125, y + 286, 12, 13);
  AddPageLabel(PLAYERS_NAME, x + 20, y + 312, 154, 30, "");
  // Two separate radio groups: whether the seat must be filled, and who may fill it. A choice in
  // one leaves the other alone.
  AddPageRadio(PLAYERS_REQUIRED, SEAT_GROUP, x + 200, y + 222, 175, 20, GetText(506), GetText(21), false);
  AddPageRadio(PLAYERS_OPTIONAL, SEAT_GROUP, x + 200, y + 244, 175, 20, GetText(507), GetText(21), false);
  AddPageRadio(PLAYERS_HUMAN_ONLY, WHO_GROUP, x + 200, y + 272, 175, 20, GetText(498), GetText(22), false);
  AddPageRadio(PLAYERS_COMPUTER_ONLY, WHO_GROUP, x + 200, y + 294, 175, 20, GetText(499), GetText(22), false);
  AddPageRadio(PLAYERS_EITHER, WHO_GROUP, x + 200, y + 316, 175, 20, GetText(508), GetText(22), false);
  AddPageCheckBox(PLAYERS_SPARE, x, y + 356, 175, 30, GetText(505), nullptr, false, PAGE_CHECK_SMALL);
  AddPageLabel(33575, x + 176, y + 358, 80, 30, GetText(31));
  AddPageEntry(PLAYERS_CASH, 33576, 21, x + 260, y + 358, x + 264, y + 362, 92, 22, CASH_CHARS, "", nullptr);
  // The controls above are created empty or unchecked; this call gives them their first values.
  RefreshPlayersPage();
}

void RefreshPlayersPage() {
  // Rebuilding the list can report a selection, whose handler calls this function. The guard stops
  // that from running a second refresh inside the first.
  if (!DialogWindow() || gSettingsEditor.playersGuard) return;
  ++gSettingsEditor.playersGuard;
  ++gQuietCount;
  ++gScreenUpdateLock;
  Player* first = FirstSeat();
  Player* seat = CurrentSeat();
  if (!seat) {
    // The current seat left the game meanwhile: the first one shows.
    seat = first;
    gSettingsEditor.currentPlayer = first ? first->id : 0;
  }
  // Also hides the button when there is no seat at all, since both pointers are then null.
  Send(seat == first ? MSG_HIDE_GROUP : MSG_SHOW_GROUP, PLAYERS_REMOVE_GROUP, 1);
  Send(CountActivePlayers() >= MAX_ACTIVE_PLAYERS ? MSG_CLEAR_FLAGS : MSG_SET_FLAGS, PLAYERS_ADD, CTRLF_SHOWN);

  // Called before the counts are copied below, so that the copy holds what this call leaves in the
  // header.
  FillHeaderPlayerSummary();
  const ScenarioSettings& h = gScenarioSettings;
  const i32 counts[3][2] = {{h.fewestPlayers, h.mostPlayers},
                            {h.fewestHumans, h.mostHumans},
                            {h.fewestComputers, h.mostComputers}};
  for (i32 k = 0; k < 3; ++k) {
    char text[128];
    FormatText(text, sizeof text, "%s/%s", Whole(counts[k][0], NUMBER_WHOLE).c_str(),
               Whole(counts[k][1], NUMBER_WHOLE).c_str());
    SetPageCaption(PLAYERS_FEWEST_MOST + k, text);
  }

  Send(MSG_CLEAR_ITEMS, PLAYERS_LIST, 0);
  for (i32 i = 0, n = CountActivePlayers(); i < n; ++i) {
    const Player* p = GetActivePlayer(i);
    if (!p) continue;
    // The length is bounded because a name may fill its array without a terminator.
    const std::string name(p->name, strnlen(p->name, sizeof p->name));
    char item[96];
    // The text shows the position in the order, but the item's value is the player's id, which is
    // what the selection handler receives.
    FormatText(item, sizeof item, "%s) %s", std::to_string(i).c_str(), name.c_str());
    if (Window* w = DialogWindow()) w->Send(MSG_ADD_ITEM, PLAYERS_LIST, reinterpret_cast<intptr_t>(item), p->id);
  }
  // Selected by id because positions shift when a seat is removed.
  Send(MSG_SELECT_VALUE, PLAYERS_LIST, gSettingsEditor.currentPlayer);

  if (seat) {
    Send(MSG_SET_FRAME, PLAYERS_PORTRAIT, seat->portrait);
    SetPageCaption(PLAYERS_NAME, std::string(seat->name, strnlen(seat->name, sizeof seat->name)).c_str());
    // Flag 0 set means optional, flag 1 open to a computer, flag 2 open to a human, and flag 3 is
    // the separate check box.
    Send(MSG_SET_CHECK, seat->setupFlags[0] ? PLAYERS_OPTIONAL : PLAYERS_REQUIRED, 1);
    // A seat nobody may take is stored as open to both.
    if (!seat->setupFlags[1] && !seat->setupFlags[2]) seat->setupFlags[1] = seat->setupFlags[2] = 1;
    const bool computer = seat->setupFlags[1] != 0, human = seat->setupFlags[2] != 0;
    // At least one of the two is set after the line that opens a closed seat, so the last case
    // means computer alone.
    Send(MSG_SET_CHECK, computer && human ? PLAYERS_EITHER : human ? PLAYERS_HUMAN_ONLY : PLAYERS_COMPUTER_ONLY, 1);
    Send(MSG_SET_CHECK, PLAYERS_SPARE, seat->setupFlags[3] ? 1 : 0);
    SetPageCaption(PLAYERS_CASH, Whole(seat->cash, NUMBER_PLAIN).c_str());
  }
  // The counters raised at the top are lowered again before the screen update; a return added
  // between the two would leave them raised and block later refreshes.
  --gScreenUpdateLock;
  --gQuietCount;
  --gSettingsEditor.playersGuard;
  UpdateScreen(1, 0);
}

void OnSettingsPlayerSelected(i32, i32 playerId) {
  // Ignores selections caused by the refresh itself, and -1, which is no player id.
  if (gSettingsEditor.playersGuard || playerId == -1) return;
  gSettingsEditor.currentPlayer = playerId;
  RefreshPlayersPage();
}

// Stores the choice in the current seat's record, then refreshes. An unknown id leaves without a
// refresh.
void OnPlayersPageCommand(i32 id, i32 state) {
  Player* seat = CurrentSeat();
  if (!seat || gSettingsEditor.playersGuard) return;
  const bool first = seat == FirstSeat();
  switch (id) {
    case PLAYERS_REQUIRED:
      seat->setupFlags[0] = 0;
      break;
    case PLAYERS_OPTIONAL:
      // The first seat has to stay required. After the box the refresh below checks the stored
      // choice again, which undoes the click on the page; a refused computer-only choice works the
      // same way.
      if (first) ShowPageRefusal(GetText(2290));
      else seat->setupFlags[0] = 1;
      break;
    case PLAYERS_HUMAN_ONLY:
      // Both flags are written so that exactly one stays set, whatever was chosen before.
      seat->setupFlags[2] = 1;
      seat->setupFlags[1] = 0;
      break;
    case PLAYERS_COMPUTER_ONLY:
      if (first) {
        ShowPageRefusal(GetText(2291));
      } else {
        seat->setupFlags[2] = 0;
        seat->setupFlags[1] = 1;
      }
      break;
    case PLAYERS_EITHER:
      seat->setupFlags[1] = seat->setupFlags[2] = 1;
      break;
    case PLAYERS_SPARE:
      seat->setupFlags[3] = state ? 1 : 0;
      break;
    case PLAYERS_CASH:
      // Eleven characters at most: every value is a whole f64 exactly.
      seat->cash = static_cast<f64>(ReadPageEntry(PLAYERS_CASH, INT64_MIN, INT64_MAX));
      break;
    default:
      return;
  }
  RefreshPlayersPage();
}

// No refresh is needed here, because the functions called do their own when they change something.
void OnPlayersPageClick(i32 id) {
  switch (id) {
    case PLAYERS_ADD:
      AddSeat();
      break;
    case PLAYERS_REMOVE:
      RemoveSeat();
      break;
    case PLAYERS_PREVIOUS:
      StepPersonality(-1);
      break;
    case PLAYERS_NEXT:
      StepPersonality(1);
      break;
    default:
      break;
  }
}
