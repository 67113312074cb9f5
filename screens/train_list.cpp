// The train list screen: see train_list.h.
#include "screens/train_list.h"

#include "engine/language.h"
#include "engine/sound.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/notice_services.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "screens/train_detail.h"
#include "screens/train_row.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/train.h"
#include "sim/train_costs.h"
#include "world/world_pools.h"

namespace {

// Fills the train list box with one item per train of the local company and acts on what the
// player does there. Each item's value is the train id, so drawing, selecting and the row buttons
// get from a row to its train through the list. A row button's id is a base plus the row number;
// the handler subtracts the base and looks the train up. Selling only posts a game command and
// changes no train here.
enum : i32 {
  TRAIN_BYTES = 14,
};

// Without the test for a positive company id, trains whose company is 0 would be listed while
// gLocalCompanyId is 0.
bool IsListed(const Train* t) { return t && gLocalCompanyId > 0 && t->company == gLocalCompanyId; }

ListBox* List() {
  Window* w = GetScreenWindow(SCREEN_TRAIN_LIST);
  Control* c = w ? w->FindControl(TL_LIST) : nullptr;
  return c && c->rec.type == CTRL_LISTBOX ? static_cast<ListBox*>(c) : nullptr;
}

// The train of the row whose button was clicked.
i32 RowTrain(i32 id, i32 base) {
  ListBox* list = List();
  return list ? list->GetValue(id - base) : 0;
}

// RowTrain gives 0 without a list, which ends here before the player is asked to confirm. The id
// is stored low byte first: train 300 becomes 44 and 1.
void SellTrain(i32 train) {
  if (train <= 0 || !ConfirmSellTrain(train)) return;
  u8 command[TRAIN_BYTES] = {};
  InitGameCommand(command, CMD_SELL_TRAIN, sizeof command);
  command[12] = static_cast<u8>(train);
  command[13] = static_cast<u8>(train >> 8);
  PostGameCommand(command);
}

}  // namespace

void FillTrainListWindow() {
  Window* window = GetScreenWindow(SCREEN_TRAIN_LIST);
  if (!window) return;
  ++gScreenUpdateLock;
  InvalidateScreen();
  // Kept aside because the list's selection callback writes gSelectedTrainId, so emptying and
  // refilling the list could lose it.
  const i32 selected = gSelectedTrainId;
  gTrainStatsYearOffset = 0;
  auto send = [window](i32 type, auto* function) {
    window->Send(type, TL_LIST, reinterpret_cast<intptr_t>(function), 0);
  };
  send(MSG_SET_CALLBACK, &DrawTrainListEntry);
  send(MSG_SET_ROWCREATE_CALLBACK, &CreateTrainRowControls);
  send(MSG_SET_ROWRELEASE_CALLBACK, &ReleaseTrainRowControls);
  send(MSG_SET_SELECT_CALLBACK, &OnTrainListSelect);
  send(MSG_SET_SCROLL_CALLBACK, &OnTrainRowsScrolled);
  window->Send(MSG_CLEAR_ITEMS, TL_LIST, 0, 0);
  i32 count = 0;
  // The walk ends at the first index that gives no train; trains of other companies are passed
  // over.
  for (i32 n = 0; const Train* t = GetTrainByIndex(n); ++n) {
    if (!IsListed(t)) continue;
    window->Send(MSG_ADD_ITEM, TL_LIST, reinterpret_cast<intptr_t>(""), t->id);
    ++count;
  }
  gSelectedTrainId = selected;
  ++gQuietCount;
  if (count > 0 && gSelectedTrainId > 0) {
    window->Send(MSG_SELECT_VALUE_ALT, TL_LIST, gSelectedTrainId, 0);
    window->Send(MSG_SHOW_SELECTION, TL_LIST, 0, 0);
  }
  --gQuietCount;
  TurnListCards(SCREEN_TRAIN_LIST, TL_LIST, TL_FIRST_CARD, -1);
  --gScreenUpdateLock;
}

void OnTrainListSelect(i32, i32 value) { gSelectedTrainId = value < 0 ? 0 : value; }

void OnTrainRowsScrolled(i32 topItem, i32) { TurnListCards(SCREEN_TRAIN_LIST, TL_LIST, TL_FIRST_CARD, topItem); }

void RefreshTrainListScreen(i32 update, i32 rows) {
  if (gScreenMode != SCREEN_TRAIN_LIST) return;
  InvalidateScreen();
  if (rows) {
    if (ListBox* list = List()) list->RefreshRowControls();
  }
  if (update) UpdateScreen(1, 0);
}

int HandleTrainListScreen(InputEvent* msg) {
  if (msg->type == MSG_COMMAND) {
    switch (msg->id) {
      case TL_LIST: ChangeScreenMode(SCREEN_TRAIN_DETAIL, 1); break;
      case TL_STATIONS: ChangeScreenMode(SCREEN_STATION_LIST, 1); break;
      case TL_COMPANIES: ChangeScreenMode(SCREEN_COMPANY_LIST, 1); break;
      case TL_PLAYERS: ChangeScreenMode(SCREEN_PLAYER_LIST, 1); break;
      default: break;
    }
    return 1;
  }
  if (msg->type != MSG_CLICK) return 1;
  const i32 id = msg->id;
  if (id >= TR_SELL_BASE && id <= TR_SELL_LAST) {
    SellTrain(RowTrain(id, TR_SELL_BASE));
    return 0;
  }
  if (id >= TR_REPLACE_BASE && id <= TR_REPLACE_LAST) {
    // Button 11003 belongs to row 3. Without a list the train is 0 and no window opens, but the
    // screen is still updated and the click consumed.
    const i32 train = RowTrain(id, TR_REPLACE_BASE);
    if (train > 0 && CheckTrainCanTakeOrders(train)) ShowBuyTrainWindow(train, 0);
    UpdateScreen(1, 0);
    return 0;
  }
  if (id == TR_NEWER_YEAR || id == TR_OLDER_YEAR) {
    // The offset counts years back from the current one, so a newer year is a step of -1.
    StepTrainStatsYear(id == TR_NEWER_YEAR ? -1 : 1, 0);
    return 0;
  }
  if (id == TL_MAIN) {
    ChangeScreenMode(SCREEN_MAIN, 1);
    return 0;
  }
  if (id == TL_DETAIL) ShowSelectedTrainDetail();
  return 1;
}
