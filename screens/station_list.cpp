// The station list screen: see station_list.h.
#include "screens/station_list.h"

#include "engine/language.h"
#include "engine/sound.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "screens/station_cargo_list.h"
#include "sim/company.h"
#include "sim/station.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  TEXT_NO_STATION = 348,
  BOX_STYLE_TELL = 1,
};

// Accepts null, so callers can pass a failed lookup straight in. The owner > 0 test matters when
// gLocalCompanyId is 0: a station whose owner is 0 would otherwise match it.
bool IsListed(const Station* s) { return s && !s->removed && s->owner > 0 && s->owner == gLocalCompanyId; }

void TellNoStation() {
  MessageBox(GetText(TEXT_NO_STATION), BOX_STYLE_TELL, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
}

}  // namespace

// Rebuilds the list from nothing. The window test comes before ++gScreenUpdateLock, so the early
// return leaves the lock balanced; a new return further down would have to lower it again.
void FillStationListWindow() {
  Window* window = GetScreenWindow(SCREEN_STATION_LIST);
  if (!window) return;
  ++gScreenUpdateLock;
  InvalidateScreen();
  // Kept aside because OnStationListSelect writes gSelectedStationId, and a selection change while
  // the items are cleared and added would lose the player's station.
  const i32 selected = gSelectedStationId;
  window->Send(MSG_SET_CALLBACK, SL_LIST, reinterpret_cast<intptr_t>(&DrawStationCargoList), 0);
  window->Send(MSG_SET_SELECT_CALLBACK, SL_LIST, reinterpret_cast<intptr_t>(&OnStationListSelect), 0);
  window->Send(MSG_SET_SCROLL_CALLBACK, SL_LIST, reinterpret_cast<intptr_t>(&OnStationRowsScrolled), 0);
  window->Send(MSG_CLEAR_ITEMS, SL_LIST, 0, 0);
  i32 count = 0;
  // A null record ends the walk; removed and foreign stations are stepped over by IsListed.
  for (i32 n = 0; const Station* s = GetStationByIndex(n); ++n) {
    if (!IsListed(s)) continue;
    window->Send(MSG_ADD_ITEM, SL_LIST, reinterpret_cast<intptr_t>(""), s->id);
    ++count;
  }
  gSelectedStationId = selected;
  ++gQuietCount;
  // With an empty list or no station chosen nothing is selected, and gSelectedStationId keeps the
  // restored value.
  if (count > 0 && gSelectedStationId > 0) {
    window->Send(MSG_SELECT_VALUE_ALT, SL_LIST, gSelectedStationId, 0);
    window->Send(MSG_SHOW_SELECTION, SL_LIST, 0, 0);
  }
  --gQuietCount;
  TurnListCards(SCREEN_STATION_LIST, SL_LIST, SL_FIRST_CARD, -1);
  --gScreenUpdateLock;
}

// 0 stands for no station; the message handler tests for an id above 0 before it looks one up.
void OnStationListSelect(i32, i32 value) { gSelectedStationId = value < 0 ? 0 : value; }

void OnStationRowsScrolled(i32 topItem, i32) { TurnListCards(SCREEN_STATION_LIST, SL_LIST, SL_FIRST_CARD, topItem); }

void RefreshStationList(i32 update) {
  InvalidateScreen();
  if (update) UpdateScreen(1, 0);
}

int HandleStationListScreen(InputEvent* msg) {
  if (msg->type == MSG_COMMAND) {
    switch (msg->id) {
      case SL_LIST: {
        const Company* company = GetLocalCompany();
        // The remembered station may have been removed or sold since it was selected. The search
        // then starts over from 0 in the local company's stations, and 0 remains when there is no
        // company, which leads to the box below.
        if (!IsListed(gSelectedStationId > 0 ? GetStation(gSelectedStationId) : nullptr))
          gSelectedStationId = company ? GetNextCompanyStation(company, 0) : 0;
        if (gSelectedStationId > 0)
          ChangeScreenMode(SCREEN_STATION_DETAIL, 1);
        else
          TellNoStation();
        break;
      }
      case SL_TRAINS: ChangeScreenMode(SCREEN_TRAIN_LIST, 1); break;
      case SL_COMPANIES: ChangeScreenMode(SCREEN_COMPANY_LIST, 1); break;
      case SL_PLAYERS: ChangeScreenMode(SCREEN_PLAYER_LIST, 1); break;
      default: break;
    }
    return 1;
  }
  if (msg->type != MSG_CLICK) return 1;
  if (msg->id == SL_MAIN) {
    ChangeScreenMode(SCREEN_MAIN, 1);
    return 0;
  }
  // Unlike activating a row, the button puts no other station in place of one that is not listed;
  // it shows the box.
  if (msg->id == SL_DETAIL) {
    // Only the list's own stations count: another company's (the screen
    // manager's choice of the pool's first) would show an empty screen.
    if (IsListed(gSelectedStationId > 0 ? GetStation(gSelectedStationId) : nullptr))
      ChangeScreenMode(SCREEN_STATION_DETAIL, 1);
    else
      TellNoStation();
  }
  return 1;
}
