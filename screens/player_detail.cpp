// The player detail screen: see player_detail.h.
#include "screens/player_detail.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "screens/company_book.h"
#include "screens/company_detail.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_value.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/stock_trading.h"
#include "world/shared_banks.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

// Shows one player as an open book and handles its buttons. gPlayerBookPage is the index of the
// left page, 0 or 2; the two draw callbacks paint that page and the next on an off-screen surface,
// bend it to the book's curve and copy it to the screen. HandlePlayerDetailScreen passes clicks
// and commands on to turn the page, change the player, edit cash or profile, or leave for another
// screen. Text buttons are drawn along with a page, so a change of page or player has to call
// ClearPlayerPageControls to remove the old ones. The player is looked up again at each use,
// because the record can go away while the screen is up.
i32 gPlayerBookPage = 0;

namespace {

enum : i32 {
  BANK_PLAYRDTL = 43,
  PORTRAIT_FRAME = 3,     // "playrdtl.imb": the frame over the portrait
  PORTRAIT_X = 9,
  PORTRAIT_Y = 45,
  PALETTE_NORMAL = 16,
  LAYERS_BASE_AND_TOP = 3,
  INK = 3,
  SOUND_PAGE_TURN = 12,   // "paget61m.raw"
  PAGE_TURN_VOLUME = 100,
  HINT_PLAYER_SCREEN = 13,
  BUTTON_HEIGHT = 19,
  BOTTOM_BUTTON = 25,     // the page-turning and profile buttons stand this far above the foot
  CASH_BUTTON = 48,
  ROW_HEIGHT = 19,
  FIRST_ROW_Y = 123,
  EDIT_CHARS = 30,
  BOX_STYLE_TELL = 1,
  BOX_STYLE_EDIT = 5,
  TEXT_NOT_ALLOWED = 23,
  TEXT_EDIT_CASH = 230,
  LINE_BUFFER = 1024,
  RIGHT_PAGE_ENTRIES = PLAYER_PAGE_COLUMNS,  // the right page's curvature follows the left's 320 entries
};

// The large portrait of the shown player, or null. It is held by this screen:
// LoadPlayerPortraitBank replaces it and ReleasePlayerPortraitBank gives it back.
ImageBank* gPortraitBank = nullptr;

// Looked up at each use and null when the screen has no window. SetTabButtonTarget is given this
// function itself, not its result.
Window* PlayerWindow() { return GetScreenWindow(SCREEN_PLAYER_DETAIL); }

// Null both when no player is selected (an id of 0 or less) and when the selected one is no longer
// live, so callers need a single test.
Player* ShownPlayer() { return gSelectedPlayerId > 0 ? GetLivePlayer(gSelectedPlayerId) : nullptr; }

// Zero counts as not negative and takes [C3].
const char* Ink(f64 value) { return value < 0 ? "[C5]" : "[C3]"; }

std::string Money(f64 value) { return MoneyText(value, MONEY_THOUSANDS); }

// A bounded copy of a fixed-size text field of a record.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  // strnlen stops at the end of the field, so a field without a terminator is not read past its
  // last byte.
  return std::string(field, strnlen(field, N));
}

// The format must hold three %s, filled in the order label, ink, value.
std::string Line(const char* format, const char* label, const char* ink, const std::string& value) {
  char text[LINE_BUFFER];
  return FormatText(text, sizeof text, format, label, ink, value.c_str());
}

void Write(Surface* surface, const std::string& text, i32 x, i32 y, i32 width, i32 height, i32 justification,
           i32 verticalAlign, i32 pageWidth, i32 pageHeight) {
  DrawText(gReportFont, surface, text.c_str(), x, y, width, height, INK, justification, verticalAlign, 1, 0, 0,
           pageWidth - 1, pageHeight - 1, 0);
}

void DrawEntry(ImageEntry* entry, Surface* surface, i32 x, i32 y, i32 width, i32 height) {
  if (!entry) return;
  DrawImage(entry, surface, x, y, 1, 0, 0, width - 1, height - 1, PALETTE_NORMAL, 0, LAYERS_BASE_AND_TOP,
            ALPHA_NONE);
}

void PageButton(Surface* surface, i32 screenX, i32 screenY, i32 width, i32 y, i32 pageButtonCaption,
                i32 pageButtonStatus, i32 id) {
  // The button is drawn at 0, y on the off-screen page, while screenX and screenY pass on where
  // that page stands on the screen.
  DrawTabButton(gReportFont, surface, GetText(pageButtonCaption), screenX, screenY, 0, y, width, BUTTON_HEIGHT, 0, 0,
                GetText(pageButtonStatus), id);
}

// Only marks the two page controls as invalid. Painting is left to what follows, such as
// UpdateScreen after a page turn or gRedrawPending after a hover.
void RedrawPages() {
  if (Window* window = PlayerWindow()) {
    for (i32 id : {PD_LEFT_PAGE, PD_RIGHT_PAGE})
      if (Control* page = window->FindControl(id)) page->Invalidate();
  }
}

void AttachPageCallbacks(Window* window) {
  // Messages carry plain integers, so the function's address travels as an intptr_t, which is wide
  // enough for a pointer.
  window->Send(MSG_SET_CALLBACK, PD_LEFT_PAGE, reinterpret_cast<intptr_t>(&DrawPlayerBookLeftPage), 0);
  window->Send(MSG_SET_CALLBACK, PD_RIGHT_PAGE, reinterpret_cast<intptr_t>(&DrawPlayerBookRightPage), 0);
}

void DrawFirstLeftPage(Surface* surface, i32 screenX, i32 screenY, i32 width, i32 height, const Player* player) {
  // The portrait is drawn first and the frame after it at the same position, so the frame's edge
  // covers the portrait's.
  if (gPortraitBank) DrawEntry(gPortraitBank->GetEntry(0), surface, PORTRAIT_X, PORTRAIT_Y, width, height);
  if (ImageBank* plates = gSharedBanks[BANK_PLAYRDTL])
    DrawEntry(plates->GetEntry(PORTRAIT_FRAME), surface, PORTRAIT_X, PORTRAIT_Y, width, height);
  // The name is text: drawn as an argument, never as a format.
  char name[LINE_BUFFER];
  FormatText(name, sizeof name, "%s", FieldText(player->name).c_str());
  Write(surface, name, 53, 313, 203, 26, TEXT_CENTRE, TEXT_VALIGN_CENTRE, width, height);
  // The profile button appears only on the local player's own page, and only with at most one
  // human player in the game.
  if (CountHumanPlayers() <= 1 && player->id == gLocalPlayerId)
    PageButton(surface, screenX, screenY, width, height - BOTTOM_BUTTON, 2911, 2912, PD_HOT_PROFILE);
  // Drawn 48 above the foot, against 25 for the profile button. With a button height of 19 this
  // leaves 4 pixels between the two.
  if (gToolsEnabled) PageButton(surface, screenX, screenY, width, height - CASH_BUTTON, 298, 299, PD_HOT_CASH);
}

void DrawFirstRightPage(Surface* surface, i32 screenX, i32 screenY, i32 width, i32 height, const Player* player) {
  char text[LINE_BUFFER];
  // `text` is used again for later lines, so each result has to be copied into `block` before the
  // next FormatText call overwrites it.
  std::string block = FormatText(text, sizeof text, "{[HJC]%s}\n", GetText(105));
  const Company* chaired = GetLiveCompany(player->chairedCompany);
  block += chaired ? FormatText(text, sizeof text, GetText(212), FieldText(chaired->name).c_str()) : GetText(106);
  block += std::string(GetText(1)) + GetText(1) + GetText(107) + ":\n";
  const f64 cash = player->cash, stock = GetStockHoldingsValue(player, 1);
  block += Line("{[HJL]%s:}{[HJR]%s%s }\n", GetText(31), Ink(cash), Money(cash));
  block += Line("{[HJL]%s:}{[U1][HJR]%s   %s }\n", GetText(42), Ink(stock), Money(stock));
  block += Line("{[HJL]%s:}{[HJR]%s%s }\n", GetText(139), Ink(stock + cash), Money(stock + cash));
  if (gGameState.MarginOption) {
    // Cash is added to the margin value here; the line appears only when the game's margin option
    // is on.
    const f64 margin = GetMarginValue(player) + cash;
    block += std::string(GetText(1)) + Line("{[HJL]%s:}{[HJR]%s%s }\n", GetText(2261), Ink(margin), Money(margin));
  }
  block += std::string(GetText(1)) + GetText(108) + ":\n";
  block += FormatText(text, sizeof text, "{[HJC]%s}\n", FieldText(player->biography).c_str());
  Write(surface, block, 15, 15, width - 30, height - 30, TEXT_LEFT, TEXT_VALIGN_TOP, width, height);
  PageButton(surface, screenX, screenY, width, height - BOTTOM_BUTTON, 301, 302, PD_HOT_PAGE_ON);
}

// Holdings first..last (their ranks, 0 the largest) under the list's heads.
void DrawPlayerHoldingsPage(Surface* surface, i32 width, i32 height, const Player* player, i32 first, i32 last) {
  char text[LINE_BUFFER];
  Write(surface, FormatText(text, sizeof text, "{[HJC]%s}\n", GetText(40)), 15, 45, width - 30, 16, TEXT_LEFT,
        TEXT_VALIGN_TOP, width, height);
  // The heads are aligned to the bottom of a band from 83 to 121, so heads of one and of two lines
  // end level, just above the first row at 123.
  const struct {
    i32 text, x, width;
  } kHoldingHeads[] = {{227, 15, 105}, {228, 163, 60}, {229, 229, 60}};
  for (const auto& holdingHead : kHoldingHeads)
    Write(surface, std::string("[U2]") + GetText(holdingHead.text), holdingHead.x, 83, holdingHead.width, 38, TEXT_LEFT,
          TEXT_VALIGN_BOTTOM, width, height);
  for (i32 k = first; k <= last; ++k) {
    // k counts from 0 while GetNthLargestHolding counts from 1. What it returns is a position
    // among the active companies, and the same position indexes player->holdings.
    const i32 index = GetNthLargestHolding(player, k + 1, 1);
    // A negative or too large position skips the row. Its place on the page stays blank, since y
    // is worked out from k and not from the rows drawn.
    Company* company = index >= 0 && index < CountActiveCompanies() ? GetActiveCompany(index) : nullptr;
    if (!company) continue;
    const i32 held = player->holdings[index];
    // Rows are counted from `first`, so the right page also starts at 123; the third row of either
    // page stands at 123 + 2 * 19 = 161.
    const i32 y = FIRST_ROW_Y + ROW_HEIGHT * (k - first);
    Write(surface, FormatText(text, sizeof text, "%s", FieldText(company->name).c_str()), 16, y, 145, ROW_HEIGHT,
          TEXT_LEFT, TEXT_VALIGN_TOP, width, height);
    // The cast comes before the multiplication, so a large holding at a high price is not
    // multiplied in integers.
    const f64 value = static_cast<f64>(held) * GetSharePrice(company, 0, 0);
    char percent[64] = "";
    // Guards the division: with no shares issued the number stays empty and the bare percent sign
    // is drawn. A holding of 25000 out of 200000 shares shows 12.5.
    if (company->shares > 0)
      FormatNumber(percent, sizeof percent, static_cast<f64>(held) * 100.0 / company->shares, NUMBER_ONE_DECIMAL,
                   10, 1);
    // Unlike in Ink, a holding of zero takes [C5] here, together with the negative ones.
    const char* ink = held < 1 ? "[C5]" : "[C3]";
    FormatText(text, sizeof text, "{[HJR][MR65]%s%s}{[HJR][MR0]%s%s%s}", ink, Money(value).c_str(), ink, percent,
               "%");
    Write(surface, text, 16, y, width - 31, ROW_HEIGHT, TEXT_LEFT, TEXT_VALIGN_TOP, width, height);
  }
}

void DrawBook(bool right, i32 x, i32 y, i32 width, i32 height) {
  // Measuring and animation passes draw nothing, and an empty page is refused before a surface is
  // made for it.
  if (gMeasureOnly || gAnimationPass || width <= 0 || height <= 0) return;
  const i32 clipWas = gClipToChangedArea;
  const ChangedArea area = gChangedArea;
  // The changed area is in screen coordinates, but the page is drawn from 0, 0 on its own surface.
  // Clipping to that area is therefore switched off while drawing.
  gClipToChangedArea = 0;
  // Set before the page is drawn, so that its buttons are tied to the target registered for this
  // side in FillPlayerDetailWindow; it is reset once the page is on the screen.
  gTabButtonContext = right ? TAB_CONTEXT_PLAYER_RIGHT : TAB_CONTEXT_PLAYER_LEFT;
  Surface surface;
  InitSurface(&surface, SURF_RAW, width, height, gEightBitMode);
  // White, as the copy's key is at this depth: the book's paper shows round what the page draws.
  FillRect(&surface, 0, 0, width, height, CopyKeyColour(&surface), 0, 0, 0, 0, 0);
  DrawPlayerBookPage(&surface, x, y, width, height, gPlayerBookPage + (right ? 1 : 0));
  // Bending comes after all drawing, so text, pictures and button captions follow the curve
  // together.
  BendPlayerPage(&surface, right);
  // The clipping state is restored before the copy below, which goes to the real screen and must
  // respect it.
  gClipToChangedArea = clipWas;
  gChangedArea = area;
  CopyRectKeyed(&surface, &gScreen, 0, 0, x, y, width, height);
  gTabButtonContext = TAB_CONTEXT_NONE;
  // The surface's pixels belong to this function. A new early return after InitSurface would have
  // to free them too.
  FreeSurfacePixels(&surface);
}

void Tell(i32 playerScreenText) {
  MessageBox(GetText(playerScreenText), BOX_STYLE_TELL, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
}

// The cash field of the editing tools: the player's cash as a plain number, edited in a box.
void EditCash(i32 playerId) {
  Player* player = ShownPlayer();
  if (!player) return;
  char buffer[EDIT_CHARS + 1];
  // Offered without its fraction, since SetPlayerCashFromText reads back whole numbers only.
  FormatNumber(buffer, sizeof buffer, std::trunc(player->cash), NUMBER_PLAIN, EDIT_CHARS, 0);
  const int button = MessageBox(GetText(TEXT_EDIT_CASH), BOX_STYLE_EDIT, -1, -1, buffer, EDIT_CHARS, -1, nullptr,
                                nullptr, 0, 0);
  // Commands run under the box: the player may have left, or the screen changed.
  if (button == MB_BUTTON_SECOND || gScreenMode != SCREEN_PLAYER_DETAIL || !PlayerWindow() ||
      gSelectedPlayerId != playerId)
    return;
  // Fetched again because the pointer from before the box may no longer be valid. Text that is no
  // acceptable number leaves the cash and the pages as they are.
  player = ShownPlayer();
  if (!player || !SetPlayerCashFromText(player, buffer)) return;
  ClearPlayerPageControls();
  RedrawPages();
  UpdateScreen(1, 0);
}

void EditProfile(i32 playerId) {
  EditPlayerProfile(playerId);
  // The editor may return to another screen, in which case there are no pages left to refresh
  // here.
  if (gScreenMode != SCREEN_PLAYER_DETAIL || !PlayerWindow()) return;
  ClearPlayerPageControls();
  // The portrait may have been changed in the editor, so the bank is loaded again; the 1 has the
  // screen updated as well.
  LoadPlayerPortraitBank(1);
}

int HandleCommand(const InputEvent* msg) {
  switch (msg->id) {
    case PD_COMPANY:
    case PD_COMPANY_TOO:
      ShowSelectedCompanyDetail();
      break;
    case PD_STOCK:
      // Without the stock market rule the screen stays where it is and a box gives the reason.
      if (gGameState.RuleFlags[RULE_STOCK_MARKET]) {
        ChangeScreenMode(SCREEN_STOCK_DETAIL, 1);
      } else {
        Tell(TEXT_NOT_ALLOWED);
      }
      break;
    case PD_STATION:
      ShowSelectedStationDetail();
      break;
    case PD_TRAIN:
      ShowSelectedTrainDetail();
      break;
    default:
      break;
  }
  return 1;
}

int HandleClick(const InputEvent* msg) {
  switch (msg->id) {
    case PD_PREVIOUS:
    case PD_NEXT:
      // StepPlayer gives 0 when there is no player to go to, and the selection then stays.
      if (const i32 next = StepPlayer(gSelectedPlayerId, msg->id == PD_NEXT ? 1 : -1)) SelectDetailPlayer(next);
      return 1;
    case PD_MAIN:
      ChangeScreenMode(SCREEN_MAIN, 1);
      // The only click that returns 0; the other cases return 1.
      return 0;
    case PD_LIST:
      ChangeScreenMode(SCREEN_PLAYER_LIST, 1);
      return 1;
    case PD_HOT_PROFILE:
      if (ShownPlayer()) EditProfile(gSelectedPlayerId);
      return 1;
    case PD_HOT_PAGE_BACK:
      // Pages turn by whole spreads, hence steps of 2. SetPlayerBookPage ignores a result other
      // than 0 or 2, so a step past either end does nothing.
      SetPlayerBookPage(gPlayerBookPage - 2);
      return 1;
    case PD_HOT_PAGE_ON:
      SetPlayerBookPage(gPlayerBookPage + 2);
      return 1;
    case PD_HOT_CASH:
      if (gToolsEnabled) EditCash(gSelectedPlayerId);
      return 1;
    default:
      return 1;
  }
}

}  // namespace

i32 PlayerPageLift(i32 column, bool right) {
  // Columns outside the curve are not lifted. Inside it, column 10 is looked up with offset 0 on
  // the left page and with offset 320 on the right.
  if (column < 0 || column >= PLAYER_PAGE_COLUMNS) return 0;
  return PageBendAt(column, right ? RIGHT_PAGE_ENTRIES : 0);
}

void BendPlayerPage(Surface* page, bool right) {
  if (!page || page->width <= 0 || page->height <= 0) return;
  // One byte for each column of the page, so a lift has to fit 0 to 255. A page wider than the
  // curve gets 0 for the extra columns, which leaves them flat.
  std::vector<u8> lift(static_cast<size_t>(page->width));
  for (i32 c = 0; c < page->width; ++c) lift[static_cast<size_t>(c)] = static_cast<u8>(PlayerPageLift(c, right));
  ShiftColumnsUp(page, 0, 0, page->width - 1, page->height - 1, lift.data());
}

// Portrait 7 gives "bigp07.imb". On false the caller's buffer is not written, so it must not be
// read then.
bool PlayerPortraitBankName(i32 portrait, char* name, i32 size) {
  if (portrait < 1 || portrait > PLAYER_PORTRAITS || size <= 0) return false;
  snprintf(name, static_cast<size_t>(size), "bigp%02d.imb", portrait);
  return true;
}

void DrawPlayerBookLeftPage(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  DrawBook(false, x, y, width, height);
}

void DrawPlayerBookRightPage(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  DrawBook(true, x, y, width, height);
}

void DrawPlayerBookPage(Surface* surface, i32 screenX, i32 screenY, i32 width, i32 height, i32 index) {
  const Player* player = ShownPlayer();
  if (!player) return;
  // Capped at what the holdings spread can show; smaller holdings beyond the cap are left out, as
  // rows go from the largest down.
  const i32 count = std::min<i32>(CountHoldings(player, 1), PLAYER_HOLDINGS_SHOWN);
  switch (index) {
    case 0:
      DrawFirstLeftPage(surface, screenX, screenY, width, height, player);
      break;
    case 1:
      DrawFirstRightPage(surface, screenX, screenY, width, height, player);
      break;
    case 2:
      // The heads stand even over no holdings.
      DrawPlayerHoldingsPage(surface, width, height, player, 0, std::min<i32>(count, PLAYER_HOLDINGS_PER_PAGE) - 1);
      PageButton(surface, screenX, screenY, width, height - BOTTOM_BUTTON, 303, 304, PD_HOT_PAGE_BACK);
      break;
    case 3:
      // Without a second page of holdings the right page stays blank, heads included, while the
      // left page keeps its heads.
      if (count > PLAYER_HOLDINGS_PER_PAGE)
        DrawPlayerHoldingsPage(surface, width, height, player, PLAYER_HOLDINGS_PER_PAGE, count - 1);
      break;
    default:
      break;
  }
}

void FillPlayerDetailWindow() {
  Window* window = PlayerWindow();
  if (!window) return;
  // Holds back screen updates while the window is filled. Each way out after this line must lower
  // the count again, which is why the test for the window stands before it.
  ++gScreenUpdateLock;
  gHoveredTabButton = -1;
  InvalidateScreen();
  SetTabButtonTarget(TAB_CONTEXT_PLAYER_LEFT, PlayerWindow, OnPlayerTextButtonHover);
  SetTabButtonTarget(TAB_CONTEXT_PLAYER_RIGHT, PlayerWindow, OnPlayerTextButtonHover);
  // The page is kept from an earlier visit; a value that does not start a spread falls back to the
  // first one. This has to come before the mark below is shown or hidden by it.
  if (gPlayerBookPage != 0 && gPlayerBookPage != 2) gPlayerBookPage = 0;
  window->Send(gPlayerBookPage == 0 ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, PD_FIRST_SPREAD_MARK, CTRLF_SHOWN, 0);
  // Without a live player the callbacks are not attached, and the earlier portrait bank is left in
  // place.
  if (ShownPlayer()) {
    LoadPlayerPortraitBank(0);
    AttachPageCallbacks(window);
  }
  --gScreenUpdateLock;
}

void ReleasePlayerPortraitBank() {
  // Null after a release, so calling this twice gives the bank back only once.
  if (!gPortraitBank) return;
  ReleaseResource(gPortraitBank);
  gPortraitBank = nullptr;
}

void SelectDetailPlayer(i32 playerId) {
  if (playerId == gSelectedPlayerId) return;
  ++gScreenUpdateLock;
  gSelectedPlayerId = playerId;
  // The selection may also change while another screen is up. Then only the id is stored, and
  // FillPlayerDetailWindow does the rest when this screen is filled.
  if (gScreenMode == SCREEN_PLAYER_DETAIL) {
    ClearPlayerPageControls();
    LoadPlayerPortraitBank(0);
    if (Window* window = PlayerWindow(); window && ShownPlayer()) AttachPageCallbacks(window);
  }
  // Lowered before UpdateScreen is called, so that the update is not made under this function's
  // own lock.
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void SetPlayerBookPage(i32 index) {
  // Turning to the spread already open, or to something that is not a spread, makes no sound and
  // redraws nothing.
  if (index == gPlayerBookPage || (index != 0 && index != 2)) return;
  if (Window* window = PlayerWindow())
    window->Send(index == 0 ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, PD_FIRST_SPREAD_MARK, CTRLF_SHOWN, 0);
  PlaySound(&gSoundTable[SOUND_PAGE_TURN], 0, PAGE_TURN_VOLUME, 0, 0);
  gPlayerBookPage = index;
  RedrawPages();
  ClearPlayerPageControls();
  UpdateScreen(1, 0);
}

void LoadPlayerPortraitBank(i32 update) {
  RedrawPages();
  const Player* player = ShownPlayer();
  char name[32];
  // A portrait outside 1..40 (a saved game's, a peer's) names no bank: none is drawn.
  ImageBank* bank = player && PlayerPortraitBankName(player->portrait, name, sizeof name) ? AcquireImageBank(name)
                                                                                           : nullptr;
  // The old bank is given back only after the new one has been acquired. With no bank to show,
  // gPortraitBank ends up null and the first page is drawn without a portrait.
  ReleasePlayerPortraitBank();
  gPortraitBank = bank;
  // Callers that hold the update lock pass 0 and leave the update for later.
  if (update) UpdateScreen(1, 0);
}

void ClearPlayerPageControls() {
  Window* window = PlayerWindow();
  if (!window) return;
  // 1081 goes too: it belongs to one player's first spread only.
  window->RemoveControls(PD_HOT_PROFILE, 0xFFF0, nullptr);
  window->RemoveControls(PD_HOT_PAGE_BACK, PD_HOT_LAST, nullptr);
  // A removed button is left without a leave: its highlight would return with it.
  gHoveredTabButton = -1;
}

void OnPlayerTextButtonHover(i32 id, i32, i32 entering, i32, i32, i32, i32) {
  // Goes on only if the hovered button really changed, which spares redrawing both pages for a
  // repeated report.
  if (!SetHoveredTabButton(id, entering)) return;
  RedrawPages();
  gRedrawPending[0] = 1;
}

i32 StepPlayer(i32 from, i32 direction) {
  // Ids without a live player are stepped over. Only the sign of `direction` matters, and 0 goes
  // backwards like -1.
  return StepLiveRecord(gPlayerPool, from, direction > 0, [](i32 id) { return GetLivePlayer(id) != nullptr; });
}

// Sets the cash by adding the difference to it: with 500 in hand, the text 2000 adds 1500. False
// means the text was refused and nothing was changed.
bool SetPlayerCashFromText(Player* player, const char* text) {
  i64 value = 0;
  // Parsed into 64 bits first so that the range can be tested: 3000000000 is refused here instead
  // of wrapping to a negative amount.
  if (!player || !ParseWholeNumber(text, &value) || value < INT32_MIN || value > INT32_MAX) return false;
  // The difference may pass the i32 range: the real-money form.
  AddPlayerCashF64(player, std::trunc(static_cast<f64>(value) - player->cash));
  return true;
}

int HandlePlayerDetailScreen(InputEvent* msg) {
  switch (msg->type) {
    case MSG_NONE:
      ShowTutorialHint(HINT_PLAYER_SCREEN);
      return 1;
    case MSG_COMMAND:
      return HandleCommand(msg);
    case MSG_CLICK:
      // The handler's result goes straight back to the caller, so the 0 for leaving to the main
      // screen gets through.
      return HandleClick(msg);
    default:
      return 1;
  }
}
