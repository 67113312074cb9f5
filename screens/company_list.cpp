// The company list screen: see company_list.h.
#include "screens/company_list.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/sound.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/company_book.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  BANK_CLOGO_56 = 11,
  PALETTE_NORMAL = 16,
  LAYERS_BASE_AND_TOP = 3,
  // Width in pixels, from the card's left edge, of the strip the logo is centred in.
  LOGO_WELL = 115,
  // The current year and the four before it.
  CARD_YEARS = 5,
  TEXT_NO_COMPANY = 336,
  TEXT_INDUSTRIES = 190,  // account 5 on a card
  TEXT_EQUITY = 2891,     // account 7 on a card
  BOX_STYLE_TELL = 1,
  LINE_BUFFER = 512,
};

// The fraction is cut toward zero before formatting, so 1999.9 is passed on as 1999 and -1999.9 as
// -1999. Returning a std::string lets the text outlive the local buffer.
std::string Money(f64 value) {
  char text[64];
  return FormatMoney(text, sizeof text, std::trunc(value), MONEY_WHOLE, 11);
}

// Zero counts as not negative. The test is on the value as shown, so a caller that flips a sign
// must do it before calling.
const char* Ink(f64 value) { return value < 0 ? "[C6]" : "[C0]"; }

std::string Value(f64 shown) {
  char text[LINE_BUFFER];
  return FormatText(text, sizeof text, "{[HJR]%s%s}\n", Ink(shown), Money(shown).c_str());
}

// The label and the amount are two separately justified groups sharing one line, so only the
// amount takes the ink.
std::string Account(const char* label, f64 shown) {
  char text[LINE_BUFFER];
  return FormatText(text, sizeof text, "{[HJL]%s:}{[HJR]%s%s}\n", label, Ink(shown), Money(shown).c_str());
}

// `rowBottom` is inclusive, hence the + 1: rows y + 5 to y + 16 give a height of 12. Sideways the
// clip limits are the caller's, here the card's edges and not the column's.
void Column(const std::string& text, i32 x, i32 y, i32 width, i32 rowBottom, i32 clipLeft, i32 clipRight) {
  DrawText(gUseFonts[1], &gScreen, text.c_str(), x, y, width, rowBottom - y + 1, 0, TEXT_LEFT, 1, 1, clipLeft, y,
           clipRight, rowBottom, 0);
}

}  // namespace

// Rebuilds the list from the active companies while keeping the selection. The callbacks are
// registered before the items go in, and each item carries a company id as its value, which the
// draw and select callbacks get back.
void FillCompanyListWindow() {
  Window* window = GetScreenWindow(SCREEN_COMPANY_LIST);
  if (!window) return;
  // Raised only after the null check, so the early return leaves the counter balanced with the
  // decrement at the end.
  ++gScreenUpdateLock;
  InvalidateScreen();
  // SelectCompanyCard writes this global, so it is saved before the list is touched and put back
  // once the items are in.
  const i32 selected = gSelectedCompanyId;
  window->Send(MSG_SET_CALLBACK, CL_LIST, reinterpret_cast<intptr_t>(&DrawCompanyCard), 0);
  window->Send(MSG_SET_SELECT_CALLBACK, CL_LIST, reinterpret_cast<intptr_t>(&SelectCompanyCard), 0);
  window->Send(MSG_SET_SCROLL_CALLBACK, CL_LIST, reinterpret_cast<intptr_t>(&RotateCompanyCardFrames), 0);
  window->Send(MSG_CLEAR_ITEMS, CL_LIST, 0, 0);
  const i32 count = CountActiveCompanies();
  for (i32 n = 0; n < count; ++n)
    window->Send(MSG_ADD_ITEM, CL_LIST, reinterpret_cast<intptr_t>(""), gGameState.gActiveCompanies.ids[n]);
  gSelectedCompanyId = selected;
  ++gQuietCount;
  if (count > 0 && gSelectedCompanyId > 0) {
    window->Send(MSG_SELECT_VALUE_ALT, CL_LIST, gSelectedCompanyId, 0);
    window->Send(MSG_SHOW_SELECTION, CL_LIST, 0, 0);
  }
  --gQuietCount;
  TurnListCards(SCREEN_COMPANY_LIST, CL_LIST, CL_FIRST_CARD, -1);
  --gScreenUpdateLock;
}

// On the detail screen the card shows the selected company and ignores the item's value; elsewhere
// the value is the company id. An id of 0 or below, or one that finds no company, draws nothing.
void DrawCompanyCard(i32, i32, const char*, i32 value, i32 x, i32 y, i32 width, i32 height, i32) {
  const i32 id = gScreenMode == SCREEN_COMPANY_DETAIL ? gSelectedCompanyId : value;
  Company* company = id > 0 ? GetCompany(id) : nullptr;
  if (!company) return;
  const i32 right = x + width - 1, bottom = y + height - 1;
  // A missing bank, an out-of-range logo number or a missing entry only leaves out the picture;
  // the text below is still drawn.
  if (ImageBank* logos = gSharedBanks[BANK_CLOGO_56]; logos && company->logo < COMPANY_LOGOS) {
    if (ImageEntry* logo = logos->GetEntry(company->logo)) {
      ImageBox box;
      GetImageBounds(&box, logo, 0);
      // Subtracting the box's own offset centres the visible part of the image. With a width of 55
      // and an offset of 3, the image is placed at x + 27 and its visible part starts at x + 30.
      DrawImage(logo, &gScreen, x + (LOGO_WELL - box.width) / 2 - box.x, y + (height - box.height) / 2 - box.y, 1, x,
                y, right, bottom, PALETTE_NORMAL, 0, LAYERS_BASE_AND_TOP, ALPHA_NONE);
    }
  }
  // The extra zeroed byte ends the string even when the name fills its whole field.
  char name[sizeof company->name + 1] = "";
  memcpy(name, company->name, sizeof company->name);
  char line[LINE_BUFFER];
  Column(FormatText(line, sizeof line, "{[C0]%s}", name), x + 60, y + 5, width - 70, y + 16, x, right);

  const i32 year = gGameState.Date.year, top = y + 30;
  // The years column starts with an empty line to stay level with the headings of the other two.
  std::string years = "\n", revenue = std::string("{[HJR][C0]") + GetText(33) + "}\n",
              net = std::string("{[HJR][C0]") + GetText(37) + "}\n";
  // Newest year first: 1850 gives 1850 down to 1846. All three columns grow in the same pass,
  // which keeps their rows matched.
  for (i32 k = 0; k < CARD_YEARS; ++k) {
    years += "{[HJR][C0]" + std::to_string(year - k) + "}\n";
    revenue += Value(GetIncomeInYear(company, year - k, INCOME_REVENUE));
    net += Value(GetIncomeInYear(company, year - k, INCOME_NET));
  }
  Column(years, x + 110, top, 70, bottom, x, right);
  Column(revenue, x + 200, top, 100, bottom, x, right);
  Column(net, x + 320, top, 100, bottom, x, right);
  std::string assets = std::string("{[C0]") + GetText(38) + "}\n";
  // Walks the account numbers in order, so the asset accounts must stay contiguous from cash to
  // industries.
  for (i32 account = ACCT_CASH; account <= ACCT_INDUSTRIES; ++account) {
    const i32 cardLabel = account == ACCT_INDUSTRIES ? TEXT_INDUSTRIES : BalanceLabelText(account);
    assets += Account(GetText(cardLabel), GetLedgerValueInYear(company, year, account));
  }
  Column(assets, x + 520, top, 180, bottom, x, right);
  std::string liabilities = std::string("{[C0]") + GetText(39) + "}\n";
  // Liabilities and equity are negated for display: a ledger value of -500000 shows as 500000 in
  // the normal ink.
  liabilities += Account(GetText(BalanceLabelText(ACCT_BONDS)), -GetLedgerValueInYear(company, year, ACCT_BONDS));
  liabilities += Account(GetText(TEXT_EQUITY), -GetLedgerValueInYear(company, year, ACCT_EQUITY));
  Column(liabilities, x + 730, top, 180, bottom, x, right);
}

// A negative value becomes 0, which the rest of the screen treats as no selection.
void SelectCompanyCard(i32, i32 value) { gSelectedCompanyId = value < 0 ? 0 : value; }

void RotateCompanyCardFrames(i32 topItem, i32) { TurnListCards(SCREEN_COMPANY_LIST, CL_LIST, CL_FIRST_CARD, topItem); }

// Returns 0 only for the click that leaves for the main screen, and 1 for everything else, handled
// or not.
int HandleCompanyListScreen(InputEvent* msg) {
  if (msg->type == MSG_COMMAND) {
    switch (msg->id) {
      case CL_LIST: ChangeScreenMode(SCREEN_COMPANY_DETAIL, 1); break;
      case CL_STATIONS: ChangeScreenMode(SCREEN_STATION_LIST, 1); break;
      case CL_TRAINS: ChangeScreenMode(SCREEN_TRAIN_LIST, 1); break;
      case CL_PLAYERS: ChangeScreenMode(SCREEN_PLAYER_LIST, 1); break;
      default: break;
    }
    return 1;
  }
  if (msg->type != MSG_CLICK) return 1;
  if (msg->id == CL_MAIN) {
    ChangeScreenMode(SCREEN_MAIN, 1);
    return 0;
  }
  if (msg->id == CL_DETAIL) {
    // A selection that is no longer live falls back to the first active company, or to 0 when
    // there is none, which leads to the message box.
    if (!GetLiveCompany(gSelectedCompanyId)) {
      const Company* first = CountActiveCompanies() > 0 ? GetActiveCompany(0) : nullptr;
      gSelectedCompanyId = first ? first->id : 0;
    }
    if (gSelectedCompanyId > 0) {
      ChangeScreenMode(SCREEN_COMPANY_DETAIL, 1);
    } else {
      MessageBox(GetText(TEXT_NO_COMPANY), BOX_STYLE_TELL, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    }
  }
  return 1;
}
