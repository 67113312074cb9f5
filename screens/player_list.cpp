// The player list screen: see player_list.h.
#include "screens/player_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/sound.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/company_book.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/stock_trading.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  BANK_PORT_56 = 13,
  PALETTE_NORMAL = 16,
  LAYERS_BASE_AND_TOP = 3,
  PORTRAIT_BOX = 100,
  PORTRAITS = 40,
  NAME_COLOUR = 1,
  BLOCK_COLOUR = 0,
  HOLDING_ROW = 13,
  LINE_BUFFER = 1024,
};

// Zero counts as not negative, so an empty account gets the same colour code as a positive one.
const char* Ink(f64 value) { return value < 0 ? "[C6]" : "[C0]"; }

// The label and the amount are two pieces of one line, set to its left and right edge. The line
// ends with a break, so several amounts can simply be joined.
std::string Amount(const char* label, f64 value) {
  char text[LINE_BUFFER];
  return FormatText(text, sizeof text, "{[HJL]%s:}{[HJR]%s%s}\n", label, Ink(value),
                    MoneyText(value, MONEY_THOUSANDS).c_str());
}

template <size_t N>
std::string FieldText(const char (&field)[N]) {
  // strnlen stops at the end of the array, so a field filled to its last byte without a terminator
  // is not read past.
  return std::string(field, strnlen(field, N));
}

// The clip is the row's rectangle, so text taller than its row is cut off instead of running over
// the neighbouring cards.
void Block(const std::string& text, i32 colour, i32 x, i32 y, i32 width, i32 height, i32 clipLeft, i32 clipTop,
           i32 clipRight, i32 clipBottom) {
  DrawText(gUseFonts[1], &gScreen, text.c_str(), x, y, width, height, colour, TEXT_LEFT, TEXT_VALIGN_TOP, 1,
           clipLeft, clipTop, clipRight, clipBottom, 0);
}

}  // namespace

// Rebuilds the list from nothing: the callbacks first, then the rows, the old selection and the
// card backgrounds. The update lock is raised after the window check, so no return lies between
// raising and lowering it.
void FillPlayerListWindow() {
  Window* window = GetScreenWindow(SCREEN_PLAYER_LIST);
  if (!window) return;
  ++gScreenUpdateLock;
  InvalidateScreen();
  // Kept before the list is touched, because OnPlayerListSelect writes gSelectedPlayerId while the
  // rows change.
  const i32 selected = gSelectedPlayerId;
  window->Send(MSG_SET_CALLBACK, PL_LIST, reinterpret_cast<intptr_t>(&DrawPlayerCard), 0);
  window->Send(MSG_SET_SELECT_CALLBACK, PL_LIST, reinterpret_cast<intptr_t>(&OnPlayerListSelect), 0);
  window->Send(MSG_SET_SCROLL_CALLBACK, PL_LIST, reinterpret_cast<intptr_t>(&OnPlayerRowsScrolled), 0);
  window->Send(MSG_CLEAR_ITEMS, PL_LIST, 0, 0);
  const i32 count = CountActivePlayers();
  i32 added = 0;
  for (i32 n = 0; n < count; ++n) {
    if (const Player* player = GetActivePlayer(n)) {
      // The item text stays empty: DrawPlayerCard ignores it and draws the row from the player id
      // in the value.
      window->Send(MSG_ADD_ITEM, PL_LIST, reinterpret_cast<intptr_t>(""), player->id);
      ++added;
    }
  }
  // Adding rows moves the selection.
  gSelectedPlayerId = selected;
  ++gQuietCount;
  // Without rows or a selected player nothing is selected in the list, but gSelectedPlayerId keeps
  // its restored value.
  if (added > 0 && gSelectedPlayerId > 0) {
    window->Send(MSG_SELECT_VALUE_ALT, PL_LIST, gSelectedPlayerId, 0);
    window->Send(MSG_SHOW_SELECTION, PL_LIST, 0, 0);
  }
  --gQuietCount;
  TurnListCards(SCREEN_PLAYER_LIST, PL_LIST, PL_FIRST_CARD, -1);
  --gScreenUpdateLock;
}

void DrawPlayerCard(i32, i32, const char*, i32 value, i32 x, i32 y, i32 width, i32 height, i32) {
  const i32 id = gScreenMode == SCREEN_PLAYER_DETAIL ? gSelectedPlayerId : value;
  if (id == -1) return;
  const Player* player = id > 0 ? GetLivePlayer(id) : nullptr;
  if (!player) return;
  // The last column and row inside the card: x = 10 and width = 100 give right = 109.
  const i32 right = x + width - 1, bottom = y + height - 1;
  ImageBank* portraits = gSharedBanks[BANK_PORT_56];
  // A portrait outside 1..40 draws nothing.
  if (ImageEntry* face = portraits && player->portrait >= 1 && player->portrait <= PORTRAITS
                             ? portraits->GetEntry(player->portrait)
                             : nullptr) {
    ImageBox box;
    GetImageBounds(&box, face, 0);
    // The bounds are centred, not the image's origin. A face 60 wide whose bounds start at 4 is
    // drawn at x + 20 - 4 = x + 16, so its first column lands at x + 20.
    DrawImage(face, &gScreen, x + (PORTRAIT_BOX - box.width) / 2 - box.x, y + (height - box.height) / 2 - box.y, 1,
              x, y, right, bottom, PALETTE_NORMAL, 0, LAYERS_BASE_AND_TOP, ALPHA_NONE);
  }
  char text[LINE_BUFFER];
  Block(FormatText(text, sizeof text, "%s", FieldText(player->name).c_str()), NAME_COLOUR, x + 60, y + 5, width - 70,
        12, x, y, right, bottom);

  const f64 cash = player->cash, stock = GetStockHoldingsValue(player, 1);
  std::string money = std::string(GetText(38)) + GetText(2) + Amount(GetText(31), cash) + Amount(GetText(41), stock);
  if (gGameState.MarginOption) {
    // Amount already ended its line, so this break leaves an empty line before the margin sum.
    money += '\n';
    money += Amount(GetText(2261), GetMarginValue(player) + cash);
  }
  Block(money, BLOCK_COLOUR, x + 155, y + 35, 268, height - 35, x, y, right, bottom);

  Block(std::string(GetText(40)) + GetText(2), BLOCK_COLOUR, x + 540, y + 35, 260, height - 35, x, y, right, bottom);
  const i32 shown = std::min<i32>(PL_CARD_HOLDINGS, CountHoldings(player, 1));
  for (i32 i = 0; i < shown; ++i) {
    // Ranks count from 1. The result indexes both the active companies and player->holdings.
    const i32 index = GetNthLargestHolding(player, i + 1, 1);
    const Company* company = index >= 0 && index < CountActiveCompanies() ? GetActiveCompany(index) : nullptr;
    // A skipped company leaves its row blank, since rowY follows i and the later holdings do not
    // move up.
    if (!company) continue;
    const i32 rowY = y + 61 + HOLDING_ROW * i;
    Block(FormatText(text, sizeof text, "{[HJL]%s}", FieldText(company->name).c_str()), BLOCK_COLOUR, x + 540, rowY,
          210, HOLDING_ROW, x, y, right, bottom);
    char percent[64] = "";
    // Without shares the percentage stays empty and no division by zero happens. The cast keeps
    // the fraction: 250 of 1000 shares give 0.25.
    if (company->shares > 0)
      FormatNumber(percent, sizeof percent, static_cast<f64>(player->holdings[index]) / company->shares,
                   NUMBER_PERCENT, 10, 1);
    Block(FormatText(text, sizeof text, "{[HJR]%s}", percent), BLOCK_COLOUR, x + 540, rowY, 260, HOLDING_ROW, x, y,
          right, bottom);
  }
}

// DrawPlayerCard and the detail screen take the player from this variable, so selecting a row is
// all that hands him over.
void OnPlayerListSelect(i32, i32 value) { gSelectedPlayerId = value < 0 ? 0 : value; }

void OnPlayerRowsScrolled(i32 topItem, i32) { TurnListCards(SCREEN_PLAYER_LIST, PL_LIST, PL_FIRST_CARD, topItem); }

int HandlePlayerListScreen(InputEvent* msg) {
  if (msg->type == MSG_COMMAND) {
    switch (msg->id) {
      // No id is passed along: the detail screen shows the player the selection callback stored.
      case PL_LIST: ChangeScreenMode(SCREEN_PLAYER_DETAIL, 1); break;
      case PL_STATIONS: ChangeScreenMode(SCREEN_STATION_LIST, 1); break;
      case PL_TRAINS: ChangeScreenMode(SCREEN_TRAIN_LIST, 1); break;
      case PL_COMPANIES: ChangeScreenMode(SCREEN_COMPANY_LIST, 1); break;
      default: break;
    }
    return 1;
  }
  if (msg->type != MSG_CLICK) return 1;
  // Leaving for the main screen is the only path that returns 0.
  if (msg->id == PL_MAIN) {
    ChangeScreenMode(SCREEN_MAIN, 1);
    return 0;
  }
  if (msg->id == PL_DETAIL) ChangeScreenMode(SCREEN_PLAYER_DETAIL, 1);
  return 1;
}
