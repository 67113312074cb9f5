// The company detail screen: see company_detail.h.
#include "screens/company_detail.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/font.h"
#include "engine/language.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/dialogs.h"
#include "gui/hot_spot.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "screens/company_book.h"
#include "screens/company_finance.h"
#include "screens/company_territories.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/votes.h"
#include "world/map_cell.h"
#include "world/territory.h"
#include "world/world_pools.h"

// Turns the mouse and command events of the company book into changes of tab, page or selected
// company, into dialogs, or into posted game commands. The shown state is three globals: the tab,
// the left page of the spread and gSelectedCompanyId; the pages are drawn from them by callbacks.
// The page buttons are not part of the window's own controls: DrawTabButton adds them while a page
// is being drawn and leaves an id alone that already exists, so a change of what is shown has to
// remove them as well as invalidate the pages. Question boxes run modally, so code that asks first
// looks the company up again by id before it acts.
i32 gCompanyScreenTab = COMPANY_TAB_OVERVIEW;
i32 gCompanyScreenPage = 0;
i32 gHoveredTabButton = -1;
i32 gTabButtonContext = TAB_CONTEXT_NONE;

// With tab 2 open, row 2 puts tabs 0 and 1 at x 167 and 168 and tabs 2 to 4 at x 832 to 834. A
// column lies at the left edge exactly when it is below its row, which is the same test that turns
// the captions in DrawCompanyTabCaption, so the two must change together.
const CompanyTabPlace gCompanyTabTable[COMPANY_TAB_COUNT][COMPANY_TAB_COUNT] = {
    {{830, 115}, {831, 207}, {832, 299}, {833, 391}, {834, 483}},
    {{167, 116}, {831, 207}, {832, 299}, {833, 391}, {834, 483}},
    {{167, 117}, {168, 209}, {832, 299}, {833, 391}, {834, 483}},
    {{167, 118}, {168, 210}, {169, 301}, {833, 391}, {834, 483}},
    {{167, 119}, {168, 211}, {169, 302}, {170, 394}, {834, 483}},
};

namespace {

enum : i32 {
  SOUND_PAGE_TURN = 12,  // "paget61m.raw"
  PAGE_TURN_VOLUME = 100,
  HINT_COMPANY_SCREEN = 12,
  CAPTION_COLOUR = 3,
  HOT_SPOT_MARGIN = 4,
  OBJECT_TERRITORY = 8,      // object tag kind of a territory
  // Bounds the walk of StepLiveRecord, whose ids wrap and so would not end by themselves when no
  // record is accepted.
  COMPANY_STEP_LIMIT = 1001,
  EDIT_BUFFER_CHARS = 30,
  TAB_STRIP_FIRST_FRAME = 3,
  CAPTION_DOWN = 1,  // DrawTextRotated: downward, letter tops to the right
  CAPTION_UP = 3,
  BOX_STYLE_TELL = 1,
  BOX_STYLE_ASK = 3,
  BOX_STYLE_EDIT = 5,
  TEXT_NOT_ALLOWED = 23,
  TEXT_EDIT_CASH = 230,
  TEXT_BANKRUPT_LATELY = 297,
  TEXT_NO_STATION = 348,
  TEXT_NO_TRAIN = 349,
  TEXT_ASK_RESIGN = 362,
  TEXT_ASK_TAKE_CHAIR = 363,
  TEXT_BID_TOO_EARLY = 364,
  TEXT_ASK_BID = 365,
  TEXT_ASK_BANKRUPTCY = 366,
  // Both sizes count bytes 0 to 11, which come before the payload: one company byte at 12 gives
  // 13, a player byte and a company byte give 14.
  PLAYER_COMPANY_COMMAND_BYTES = 14,
  COMPANY_COMMAND_BYTES = 13,
  TEXT_BUFFER = 512,
};

// Text numbers by tab. They are not consecutive, so the table is needed and a caption cannot be
// computed from its tab.
constexpr i32 kTabCaptions[COMPANY_TAB_COUNT] = {433, 434, 435, 2369, 437};

Window* CompanyWindow() { return GetScreenWindow(SCREEN_COMPANY_DETAIL); }
Window* PlayerWindow() { return GetScreenWindow(SCREEN_PLAYER_DETAIL); }
Window* StockWindow() { return GetScreenWindow(SCREEN_STOCK_DETAIL); }
Window* CampaignWindow() { return GetScreenWindow(SCREEN_CAMPAIGN); }

// Holds a function rather than a window pointer, so the window is looked up at each drawing and
// may come and go in between.
struct TabButtonTarget {
  Window* (*window)();
  TabButtonHover hover;
};
// Indexed by the TAB_CONTEXT_ values, so the order of the entries matters. A null hover gives the
// hot spots no callback, and a null window function, as entry 5 starts with, gives captions
// without hot spots.
TabButtonTarget gTabButtonTargets[TAB_CONTEXT_COUNT] = {
    {CompanyWindow, HoverCompanyPageButton}, {CompanyWindow, HoverCompanyPageButton},
    {PlayerWindow, nullptr},                 {PlayerWindow, nullptr},
    {StockWindow, nullptr},                  {nullptr, nullptr},
    {CampaignWindow, nullptr},
};

void PlayPageTurn() { PlaySound(&gSoundTable[SOUND_PAGE_TURN], 0, PAGE_TURN_VOLUME, 0, 0); }

// The page-turning sound, the page controls removed and both pages drawn
// again, under the update lock; the screen updated after.
void ChangeBookView() {
  ++gScreenUpdateLock;
  InvalidateCompanyPages(0);
  ClearCompanyPageControls();
  PlayPageTurn();
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

// Invalidates the area before and after the move, so that both the place left behind and the new
// place are drawn again. An id the window does not have is passed over.
void MoveControl(Window* window, i32 id, i32 x, i32 y) {
  Control* control = window->FindControl(id);
  if (!control) return;
  control->InvalidateArea();
  window->Send(MSG_MOVE_TO, id, x, y);
  control->InvalidateArea();
}

int Tell(i32 textNumber) {
  return MessageBox(GetText(textNumber), BOX_STYLE_TELL, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
}

// A yes/no question: true for the first button.
bool Ask(const char* text) {
  return MessageBox(text, BOX_STYLE_ASK, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0) == MB_BUTTON_FIRST;
}

// Puts the player in byte 12 and the company in byte 13. Both ids are cut to one byte, so only 0
// to 255 arrive unchanged.
void PostPlayerCompany(i32 type, i32 player, i32 company) {
  u8 command[PLAYER_COMPANY_COMMAND_BYTES];
  InitGameCommand(command, type, sizeof command);
  command[12] = static_cast<u8>(player);
  command[13] = static_cast<u8>(company);
  PostGameCommand(command);
}

void AskBankruptcy(i32 companyId) {
  Company* company = GetLiveCompany(companyId);
  if (!company) return;
  // Zero means that nothing stands against it; otherwise the value is itself the number of the
  // text to show. One of these texts has places for two years and is filled in below, the others
  // are shown as they are.
  const i32 refusal = GetBankruptcyRefusal(company);
  if (refusal == TEXT_BANKRUPT_LATELY) {
    char year[16], later[16], text[TEXT_BUFFER];
    snprintf(year, sizeof year, "%d", company->lastBankruptcyYear);
    // A last bankruptcy in 1900 puts "1900" and "1905" into the text.
    snprintf(later, sizeof later, "%d", company->lastBankruptcyYear + 5);
    FormatText(text, sizeof text, GetText(TEXT_BANKRUPT_LATELY), year, later);
    MessageBox(text, BOX_STYLE_TELL, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    return;
  }
  if (refusal) {
    Tell(refusal);
    return;
  }
  // The company pointer from above is not used after the box: the check goes by id, because the
  // company may have gone while the question was open.
  if (!Ask(GetText(TEXT_ASK_BANKRUPTCY)) || !GetStillShownCompany(companyId)) return;
  u8 command[COMPANY_COMMAND_BYTES];
  InitGameCommand(command, CMD_DECLARE_BANKRUPTCY, sizeof command);
  command[12] = static_cast<u8>(companyId);
  PostGameCommand(command);
}

// The chair questions: the command posted on "yes" while the company still shows.
void AskChair(i32 companyId, i32 questionText, i32 type) {
  // The order of the two tests matters: the company has to be checked after the box has closed,
  // not before it opens.
  if (Ask(GetText(questionText)) && GetStillShownCompany(companyId)) PostPlayerCompany(type, gLocalPlayerId, companyId);
}

// 0 when the bid was refused as too early (a year since the last failed one).
int AskBid(i32 companyId) {
  const Player* player = GetPlayer(gLocalPlayerId);
  // A failedBidMinute of 0 stands for no failed bid and skips the wait. The current minute is
  // widened to 64 bits before the subtraction.
  if (player && player->failedBidMinute != 0 &&
      static_cast<i64>(gGameState.Minute) - player->failedBidMinute < MERGER_RETRY_MINUTES) {
    Tell(TEXT_BID_TOO_EARLY);
    return 0;
  }
  if (Ask(GetText(TEXT_ASK_BID)) && GetStillShownCompany(companyId)) PostChairmanshipBid(companyId, gLocalPlayerId);
  // Answering no gives 1 as well; the 0 above is kept for the early refusal.
  return 1;
}

// The editing tools' number fields: the value shown in an edit box; the
// parsed number, or nothing for text that is not one or is left as shown
// (a fraction of the value would be lost).
bool AskNumber(i32 companyId, f64 current, i64* out) {
  char shown[EDIT_BUFFER_CHARS + 1], buffer[EDIT_BUFFER_CHARS + 1];
  // Truncated first because "%.0f" rounds: 1234.75 is shown as 1234, not 1235.
  snprintf(shown, sizeof shown, "%.0f", std::trunc(current));
  memcpy(buffer, shown, sizeof buffer);
  AskYesNo(GetText(TEXT_EDIT_CASH), BOX_STYLE_EDIT, buffer, EDIT_BUFFER_CHARS, 0);
  // With 1234 left as it was for a value of 1234.75, the texts are equal and the result is false,
  // so the caller keeps the .75. A true result also tells the caller that the company is still
  // live and shown, which is what lets it go on using its pointer.
  return GetStillShownCompany(companyId) && strcmp(buffer, shown) != 0 && ParseWholeNumber(buffer, out);
}

void EditCash(i32 companyId) {
  i64 value = 0;
  Company* company = GetLiveCompany(companyId);
  if (!company || !AskNumber(companyId, company->accounts[ACCT_CASH], &value)) return;
  // Passes the difference and not the new total: with 5000 in cash and 8000 typed, PostLedger gets
  // 3000.
  PostLedger(company, ACCT_CASH, static_cast<f64>(value) - company->accounts[ACCT_CASH]);
  ClearCompanyPageControls();
  InvalidateCompanyPages(1);
}

void EditTrackAllowance(i32 companyId) {
  i64 value = 0;
  Company* company = GetLiveCompany(companyId);
  if (!company || !AskNumber(companyId, company->trackCellsRemaining, &value)) return;
  // Held to the 32-bit range before the cast, which would otherwise change the number: 3000000000
  // becomes 2147483647.
  company->trackCellsRemaining =
      static_cast<i32>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
  ClearCompanyPageControls();
  InvalidateCompanyPages(1);
}

// The local company's first station (train), or 0: what the detail
// screens open when the selection is not one of its own.
bool IsLocalStation(i32 id) {
  const Station* s = GetStation(id);
  // Requires a local company above 0, or a station whose owner is 0 would pass as local when
  // gLocalCompanyId is 0 too.
  return s && !s->removed && gLocalCompanyId > 0 && s->owner == gLocalCompanyId;
}

bool IsLocalTrain(i32 id) {
  const Train* t = GetTrain(id);
  return t && gLocalCompanyId > 0 && t->company == gLocalCompanyId;
}

// Replaces a selection that is not the local company's own by that company's first station, and
// writes it back to the global, before the screen changes. A negative selection is left alone and
// still opens the screen, since just 0 counts as having no station.
void OpenLocalStation() {
  if (gSelectedStationId >= 0 && !IsLocalStation(gSelectedStationId)) {
    const Company* local = GetLiveCompany(gLocalCompanyId);
    gSelectedStationId = local && local->stationCount ? GetNextCompanyStation(local, 0) : 0;
  }
  if (gSelectedStationId) {
    ChangeScreenMode(SCREEN_STATION_DETAIL, 1);
  } else {
    Tell(TEXT_NO_STATION);
  }
}

// Goes the same way as OpenLocalStation for gSelectedTrainId: a foreign selection is replaced, a
// negative one is kept, and 0 ends in a message instead of the screen.
void OpenLocalTrain() {
  if (gSelectedTrainId >= 0 && !IsLocalTrain(gSelectedTrainId)) {
    const Company* local = GetLiveCompany(gLocalCompanyId);
    gSelectedTrainId = local && local->trainCount ? GetNextCompanyTrain(local, 0) : 0;
  }
  if (gSelectedTrainId) {
    ChangeScreenMode(SCREEN_TRAIN_DETAIL, 1);
  } else {
    Tell(TEXT_NO_TRAIN);
  }
}

// The next (previous) active company in pool order.
i32 StepCompany(bool forward) {
  // With one active company this comes back to the selected one, and SelectCompanyForDetail then
  // does nothing.
  return StepLiveRecord(gCompanyPool, gSelectedCompanyId, forward, [](i32 id) { return GetLiveCompany(id) != nullptr; });
}

void ShowTerritoryUnderPointer(InputEvent* msg) {
  const i32 territory = PickCompanyMapTerritory(msg->x, msg->y);
  const Territory* t = territory >= 0 ? GetTerritory(territory) : nullptr;
  // One character longer than the field and filled with zeros, so the copy of the whole field is
  // terminated even when the name fills it.
  char name[sizeof t->name + 1] = "";
  if (t) memcpy(name, t->name, sizeof t->name);
  if (msg->source) {
    // Both tag fields are written on each move, with zeros off the territories, so that the hot
    // spot does not keep the territory last passed.
    msg->source->rec.objectKind = static_cast<u16>(t ? OBJECT_TERRITORY : 0);
    msg->source->rec.objectId = static_cast<u16>(t ? territory : 0);
  }
  // Asks for a redraw only when SetStatusText reports a nonzero result, and not for each movement
  // of the mouse.
  if (SetStatusText(name, 1, 1, 1, -1)) gRedrawPending[0] = 1;
}

int HandleCommand(InputEvent* msg) {
  const i32 id = msg->id;
  if (id >= CD_FIRST_TAB && id < CD_FIRST_TAB + static_cast<i32>(COMPANY_TAB_COUNT)) {
    // The tab is the distance from the first id: 1607 - 1604 gives tab 3.
    SetCompanyScreenTab(id - CD_FIRST_TAB, 1);
  } else if (id == CD_PAGE_BACK) {
    // Steps by 2 because a spread holds two pages; this keeps the left page even.
    if (HasPreviousCompanyPage()) SetCompanyScreenPage(gCompanyScreenPage - 2, 0);
  } else if (id == CD_PAGE_ON) {
    if (HasNextCompanyPage()) SetCompanyScreenPage(gCompanyScreenPage + 2, 0);
  } else if (id == CD_PLAYER || id == CD_PLAYER_TOO) {
    ChangeScreenMode(SCREEN_PLAYER_DETAIL, 1);
  } else if (id == CD_STOCK) {
    if (gGameState.RuleFlags[RULE_STOCK_MARKET]) {
      ChangeScreenMode(SCREEN_STOCK_DETAIL, 1);
    } else {
      Tell(TEXT_NOT_ALLOWED);
    }
  } else if (id == CD_STATION) {
    OpenLocalStation();
  } else if (id == CD_TRAIN) {
    OpenLocalTrain();
  }
  return 1;
}

// Works in two stages: the first switch has the buttons that need no company, the second those
// that act on the shown one. CD_MAIN, the merger, the dissolving and a bid refused as too early
// give 0, the other cases 1.
int HandleClick(InputEvent* msg) {
  const i32 id = msg->id;
  // The id is taken at the time of the click and handed on, so that the checks after a question
  // compare against the company the question was about.
  const i32 companyId = gSelectedCompanyId;
  Company* company = GetShownCompany();
  switch (id) {
    case CD_PREVIOUS:
    case CD_NEXT:
      // A 0 means that no active company was found, and the selection then stays.
      if (const i32 next = StepCompany(id == CD_NEXT)) SelectCompanyForDetail(next);
      return 1;
    case CD_MAIN:
      ChangeScreenMode(SCREEN_MAIN, 1);
      return 0;
    case CD_LIST:
      ChangeScreenMode(SCREEN_COMPANY_LIST, 1);
      return 1;
    case CD_HOT_PAGE_BACK:
      if (HasPreviousCompanyPage()) SetCompanyScreenPage(gCompanyScreenPage - 2, 0);
      return 1;
    case CD_HOT_PAGE_ON:
      if (HasNextCompanyPage()) SetCompanyScreenPage(gCompanyScreenPage + 2, 0);
      return 1;
    default:
      break;
  }
  // Everything below may use the company without a test of its own.
  if (!company) return 1;
  switch (id) {
    case CD_HOT_MANAGER:
      // In the editor each opening picks two candidates anew; this has to come before the dialog,
      // which reads them from the company.
      if (gEditorMode) {
        company->managerCandidate1 = PickManagerCandidate(company, -1);
        company->managerCandidate2 = PickManagerCandidate(company, -1);
      }
      ShowManagerDialog();
      break;
    case CD_HOT_DIVIDEND: ShowDividendDialog(); break;
    case CD_HOT_ISSUE_STOCK: ShowIssueStockDialog(); break;
    case CD_HOT_BUY_BACK: ShowBuyBackStockDialog(); break;
    case CD_HOT_ISSUE_BOND: ShowIssueBondDialog(); break;
    case CD_HOT_MERGER:
      OfferMerger(companyId);
      return 0;
    case CD_HOT_BANKRUPTCY: AskBankruptcy(companyId); break;
    case CD_HOT_RESIGN: AskChair(companyId, TEXT_ASK_RESIGN, CMD_RESIGN_CHAIRMAN); break;
    case CD_HOT_TAKE_CHAIR: AskChair(companyId, TEXT_ASK_TAKE_CHAIR, CMD_INSTALL_CHAIRMAN); break;
    case CD_HOT_BID: return AskBid(companyId);
    case CD_HOT_CASH: EditCash(companyId); break;
    case CD_HOT_ALLOWANCE: EditTrackAllowance(companyId); break;
    case CD_HOT_NAME:
      ShowNewCompanyDialog(companyId);
      UpdateScreen(1, 0);
      break;
    case CD_HOT_DISSOLVE:
      // The lock spans the dissolving and the change of screen, so that the update comes after the
      // main screen has replaced the book.
      ++gScreenUpdateLock;
      DissolveCompany(company, 0);
      ChangeScreenMode(SCREEN_MAIN, 1);
      --gScreenUpdateLock;
      UpdateScreen(1, 0);
      return 0;
    default:
      if (id >= CD_HOT_VIEW_LIST && id <= CD_HOT_VIEW_LIST + 2) {
        const i32 view = id - CD_HOT_VIEW_LIST;
        // Choosing the view that is already open neither turns the page nor plays the sound.
        if (view != gGameState.TerritoryViewMode) {
          gGameState.TerritoryViewMode = static_cast<u8>(view);
          ChangeBookView();
        }
      } else if (id >= CD_HOT_RIGHTS && id < CD_HOT_REPAY) {
        // Id 2740 gives row 2, which the dialog looks up as top territory 3.
        ShowTerritoryRightsDialog(id - CD_HOT_RIGHTS);
      } else if (id >= CD_HOT_REPAY && id < CD_HOT_REPAY + static_cast<i32>(MAX_COMPANY_BONDS)) {
        ShowRepayBondDialog(id - CD_HOT_REPAY);
      }
      break;
  }
  return 1;
}

}  // namespace

// Takes effect for hot spots made from now on; those already in a window keep the callback they
// were given. A context out of range is ignored.
void SetTabButtonTarget(i32 context, Window* (*window)(), TabButtonHover hover) {
  if (context < 0 || context >= TAB_CONTEXT_COUNT) return;
  gTabButtonTargets[context] = TabButtonTarget{window, hover};
}

// Runs as part of drawing and has a lasting effect: the caption is drawn each time, but the hot
// spot is made just once and stays until the window's controls are removed. A caption that changes
// its text or place therefore needs its old hot spot removed first.
void DrawTabButton(Font* font, Surface* target, const char* caption, i32 pageX, i32 pageY, i32 boxX, i32 boxY,
                   i32 boxWidth, i32 boxHeight, i32 horizontalAlign, i32 verticalAlign, const char* statusText,
                   i32 id) {
  char text[TEXT_BUFFER];
  snprintf(text, sizeof text, "{%s%s}", id == gHoveredTabButton ? "[C8][U1]" : "[C7][U1]", caption ? caption : "");
  const i32 justification =
      horizontalAlign == 0 ? TEXT_CENTRE : horizontalAlign == TEXT_RIGHT ? TEXT_RIGHT : TEXT_LEFT;
  DrawText(font, target, text, boxX, boxY, boxWidth, boxHeight, CAPTION_COLOUR, justification, verticalAlign, 0, 0,
           0, 0, 0, 0);
  // The caption has been drawn by now; outside a context there is no window to give a hot spot to.
  if (gTabButtonContext < 0 || gTabButtonContext >= TAB_CONTEXT_COUNT) return;
  const TabButtonTarget& where = gTabButtonTargets[gTabButtonContext];
  Window* window = where.window ? where.window() : nullptr;
  // Keeps repeated drawing from adding a second control with the same id.
  if (!window || window->FindControl(id)) return;
  // AlignTextBox's codes: horizontal 2 left, 0 centre, other right; vertical 1 top, 0 centre, other bottom.
  const i32 boxHorizontal = horizontalAlign == 0 ? 0 : horizontalAlign == TEXT_RIGHT ? 1 : 2;
  const i32 boxVertical = verticalAlign == TEXT_VALIGN_CENTRE ? 0 : verticalAlign == TEXT_VALIGN_BOTTOM ? 2 : 1;
  i32 x = 0, y = 0, width = 0, height = 0;
  // Measures the same marked-up text with the same box as the drawing above, so the hot spot
  // covers the caption and not the whole box.
  AlignTextBox(font, text, boxHorizontal, boxVertical, boxX, boxY, boxWidth, boxHeight, &x, &y, &width, &height);
  HotSpotLayout record = {};
  // The box is relative to the page, the control to the window: the page's origin is added and the
  // window's taken off. With pageX 100, a measured x of 20 and a window at 10, the hot spot starts
  // at 100 + 20 - 4 - 10 = 106.
  record.head = ControlAt(id, pageX + x - HOT_SPOT_MARGIN - window->rec.originX,
                          pageY + y - HOT_SPOT_MARGIN - window->rec.originY, width + 2 * HOT_SPOT_MARGIN,
                          height + 2 * HOT_SPOT_MARGIN);
  record.head.type = CTRL_HOTSPOT;
  record.repeatInterval = HOTSPOT_DEFAULT_INTERVAL;
  ControlTexts texts;
  texts.statusText = statusText;
  HotSpot* spot = new HotSpot(record, texts);
  window->AddControl(spot);
  spot->hoverStateCallback = where.hover;
}

Company* GetShownCompany() { return GetLiveCompany(gSelectedCompanyId); }

// Checks the screen, the window and the selection before the company itself, so a company that is
// live but no longer on view also gives null.
Company* GetStillShownCompany(i32 companyId) {
  if (gScreenMode != SCREEN_COMPANY_DETAIL || !CompanyWindow() || gSelectedCompanyId != companyId) return nullptr;
  return GetLiveCompany(companyId);
}

void FillCompanyDetailWindow() {
  Window* window = CompanyWindow();
  if (!window) return;
  ++gScreenUpdateLock;
  InvalidateScreen();
  const i32 tab = gCompanyScreenTab >= 0 && gCompanyScreenTab < COMPANY_TAB_COUNT ? gCompanyScreenTab : 0;
  // Saved before the tab is applied, because SetCompanyScreenTab sets the page to 0.
  i32 page = gCompanyScreenPage;
  // Makes the remembered tab differ from the current one; otherwise SetCompanyScreenTab would
  // return at once and the new window's buttons would not be placed.
  gCompanyScreenTab = -1;
  gHoveredTabButton = -1;
  SetCompanyScreenTab(tab, 0);
  // The selection must be settled before the page is checked, since CountCompanyPages gives 0
  // without a company.
  if (gSelectedCompanyId <= 0 && CountActiveCompanies() > 0) {
    if (const Company* first = GetActiveCompany(0)) gSelectedCompanyId = first->id;
  }
  if (gSelectedCompanyId > 0) {
    if (page >= CountCompanyPages() || page < 0) page = 0;
    // Forced, because page 0 equals what the tab step has just set and would otherwise be taken as
    // no change.
    SetCompanyScreenPage(page, 1);
  }
  // Registered with or without a company: the book then shows its frame.
  for (i32 id : {CD_LEFT_PAGE, CD_RIGHT_PAGE}) {
    auto draw = id == CD_LEFT_PAGE ? &DrawCompanyBookLeftPage : &DrawCompanyBookRightPage;
    window->Send(MSG_SET_CALLBACK, id, reinterpret_cast<intptr_t>(draw), 0);
  }
  for (i32 i = 0; i < COMPANY_TAB_COUNT; ++i)
    window->Send(MSG_SET_CALLBACK, CD_FIRST_CAPTION + i, reinterpret_cast<intptr_t>(&DrawCompanyTabCaption), 0);
  --gScreenUpdateLock;
}

void SetCompanyScreenTab(i32 tab, i32 withSound) {
  if (tab == gCompanyScreenTab || tab < 0 || tab >= COMPANY_TAB_COUNT) return;
  // Played before the state changes; a fill passes 0 here and restores the tab silently.
  if (withSound) PlayPageTurn();
  gCompanyScreenTab = tab;
  gCompanyScreenPage = 0;
  ClearCompanyPageControls();
  if (Window* window = CompanyWindow()) {
    window->Send(MSG_SET_FRAME, CD_TAB_STRIP, tab + TAB_STRIP_FIRST_FRAME, 0);
    for (i32 i = 0; i < COMPANY_TAB_COUNT; ++i) {
      const CompanyTabPlace& at = gCompanyTabTable[tab][i];
      // With tab 2 open, tab 0 is placed from (167, 117): its button goes to (164, 112) and its
      // caption to (167, 116).
      MoveControl(window, CD_FIRST_TAB + i, at.x - 3, at.y - 5);
      MoveControl(window, CD_FIRST_CAPTION + i, at.x, tab <= i ? at.y + 1 : at.y - 1);
    }
    for (i32 id : {CD_CHAIRMAN_AREA, CD_MANAGER_AREA})
      window->Send(tab == COMPANY_TAB_OVERVIEW ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, id, CTRLF_SHOWN, 0);
  }
  InvalidateCompanyPages(0);
  UpdateScreen(1, 0);
}

// Takes the page as given, without a range check: callers must pass an even page that the tab has,
// as those that step by 2 do by asking HasNextCompanyPage or HasPreviousCompanyPage first.
void SetCompanyScreenPage(i32 page, i32 force) {
  if (page != gCompanyScreenPage) {
    PlayPageTurn();
  } else if (!force) {
    return;
  }
  gCompanyScreenPage = page;
  InvalidateCompanyPages(0);
  ClearCompanyPageControls();
  UpdateScreen(1, 0);
}

// Needs two calls because the map's id 1621 lies apart from the page buttons, with permanent
// controls such as 1672 to 1679 in between that have to stay.
void ClearCompanyPageControls() {
  Window* window = CompanyWindow();
  if (!window) return;
  // A last id of 0xFFF0 asks for the first id alone.
  window->RemoveControls(CD_TERRITORY_MAP, 0xFFF0, nullptr);
  window->RemoveControls(CD_HOT_PAGE_BACK, CD_HOT_LAST, nullptr);
}

// With update 0 the pages are only marked, and the caller has to see to the screen update, often
// after further changes.
void InvalidateCompanyPages(i32 update) {
  if (Window* window = CompanyWindow()) {
    for (i32 id : {CD_LEFT_PAGE, CD_RIGHT_PAGE})
      if (Control* page = window->FindControl(id)) page->Invalidate();
  }
  if (update) UpdateScreen(1, 0);
}

void SelectCompanyForDetail(i32 companyId) {
  if (companyId == gSelectedCompanyId) return;
  ++gScreenUpdateLock;
  gSelectedCompanyId = companyId;
  // On another screen just the id changes, and the book takes it up at its next fill.
  if (gScreenMode == SCREEN_COMPANY_DETAIL) {
    ClearCompanyPageControls();
    InvalidateCompanyPages(0);
  }
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

i32 CountCompanyPages() {
  const Company* company = GetShownCompany();
  if (!company) return 0;
  const i32 years = gGameState.Date.year - company->foundingYear;
  switch (gCompanyScreenTab) {
    case COMPANY_TAB_OVERVIEW: {
      // The local company has two pages more than others. Founded 4 years ago it has 5 + 4 = 9;
      // beyond 10 years the count stays at 15.
      const i32 base = company->id == gLocalCompanyId ? 5 : 3;
      return years > 10 ? base + 10 : base + years;
    }
    case COMPANY_TAB_INCOME:
      // Two pages plus one for each year, up to 12: a company in its founding year has 2.
      return years > 10 ? 12 : years + 2;
    case COMPANY_TAB_BALANCE:
      return years > 10 ? 11 : years + 1;
    case COMPANY_TAB_TERRITORIES: {
      if (gGameState.TerritoryViewMode != 0) return 2;
      // Each spread takes ten territories: 10 give 9 / 10 * 2 + 2 = 2 pages, 11 give 4. With none,
      // -1 / 10 is cut to 0 and the result is still 2.
      const i32 pages = (CountTopTerritories() - 1) / 10 * 2 + 2;
      return pages < 2 ? 2 : pages;
    }
    case COMPANY_TAB_FINANCE:
      // Up to 5 bonds fit the first two pages, and each further page takes 12: 6 to 17 bonds give
      // 3 pages, 18 give 4.
      return company->bondCount <= 5 ? 2 : (company->bondCount - 6) / 12 + 3;
    default:
      return 5;
  }
}

// The right page already shows page + 1, so the next spread needs page + 2 to exist: of 7 pages,
// page 4 can go on to 6, and 6 is the last.
i32 HasNextCompanyPage() { return gCompanyScreenPage + 2 < CountCompanyPages(); }

i32 HasPreviousCompanyPage() {
  if (gCompanyScreenTab == COMPANY_TAB_TERRITORIES && gGameState.TerritoryViewMode != 0) return 0;
  return gCompanyScreenPage > 0;
}

i32 StepLiveRecord(RecordPool* pool, i32 from, bool forward, bool (*live)(i32 id)) {
  if (!pool) return 0;
  i32 id = from;
  for (i32 step = 0; step < COMPANY_STEP_LIMIT; ++step) {
    id = forward ? pool->GetNextIdWrapped(id) : pool->GetPrevIdWrapped(id);
    if (live(id)) return id;
  }
  return 0;
}

bool SetHoveredTabButton(i32 id, i32 entering) {
  if (entering) {
    if (id == gHoveredTabButton) return false;  // already drawn highlighted
    gHoveredTabButton = id;
  } else if (id == gHoveredTabButton) {
    // Leaving counts only for the button that is highlighted: if the pointer enters button B
    // before the leaving of A is reported, A must not clear B's highlight.
    gHoveredTabButton = -1;
  } else {
    return false;
  }
  return true;
}

void HoverCompanyPageButton(i32 id, i32, i32 entering, i32, i32, i32, i32) {
  if (!SetHoveredTabButton(id, entering)) return;
  // The hot spots are kept here, as only the colour of a caption changes; the drawing finds their
  // ids and adds nothing.
  InvalidateCompanyPages(0);
  gRedrawPending[0] = 1;
}

i32 PickCompanyMapTerritory(i32 x, i32 y) {
  Window* window = CompanyWindow();
  const Control* map = window ? window->FindControl(CD_TERRITORY_MAP) : nullptr;
  if (!map || !gMapCells || map->rec.width <= 0 || map->rec.height <= 0) return -1;
  // The page is drawn bent, so the point's row is corrected for its column before it is compared
  // with the flat map.
  y += PageBendAt(x, BOOK_LEFT_BEND_OFFSET);
  const i32 dx = x - map->ScreenLeft(), dy = y - map->ScreenTop();
  if (dx < 0 || dy < 0 || dx >= map->rec.width || dy >= map->rec.height) return -1;
  // The cells the map drawing put under the pixel.
  const i64 stride = TerritoryMapStride(map->rec.width, map->rec.height);
  // The stride is in 1/65536 of a cell per pixel: with a stride of 131072, which is two cells,
  // pixel 10 falls on cell 20. The product is formed in 64 bits.
  const i64 column = (dx * stride) >> 16, row = (dy * stride) >> 16;
  if (column >= gMapWidth || row >= gMapHeight) return -1;
  // The cells are stored row by row, gMapWidth to a row.
  return ShownTerritoryOfCell(gMapCells[column + row * gMapWidth]);
}

void DrawCompanyTabCaption(i32 id, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  const i32 tab = id - CD_FIRST_CAPTION;
  if (tab < 0 || tab >= COMPANY_TAB_COUNT) return;
  DrawTextRotated(gUseFonts[0], &gScreen, GetText(kTabCaptions[tab]), x, y, width, height, CAPTION_COLOUR,
                  TEXT_CENTRE, TEXT_VALIGN_CENTRE, 0, 0, 0, 0, 0, 0,
                  tab >= gCompanyScreenTab ? CAPTION_DOWN : CAPTION_UP);
}

// Accepts " -5 " as -5 and rejects "12a", "1.5" and a blank text. The result is stored only after
// the last check, so a failure leaves the caller's value alone.
bool ParseWholeNumber(const char* text, i64* out) {
  if (!text) return false;
  while (*text == ' ') ++text;
  if (!*text) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not reset it, so an earlier ERANGE would otherwise
  // reject a good number.
  errno = 0;
  const long long value = strtoll(text, &end, 10);
  if (end == text || errno == ERANGE) return false;
  while (*end == ' ') ++end;
  if (*end) return false;
  *out = value;
  return true;
}

void RefreshCompanyFinancePage(i32 companyId, i32 clear) {
  if (gScreenMode != SCREEN_COMPANY_DETAIL || !CompanyWindow() || gSelectedCompanyId != companyId ||
      gCompanyScreenTab != COMPANY_TAB_FINANCE)
    return;
  // Needed when the set of page buttons or their places may have changed; without it the old hot
  // spots stay and only the pages are drawn again.
  if (clear) ClearCompanyPageControls();
  InvalidateCompanyPages(1);
}

// Here page counts from 1 and names the left page of an overview spread: 3 rebuilds only while the
// overview is open at left page 2. A page of 0 or less rebuilds whichever spread is open.
void RebuildCompanyScreenPage(i32 companyId, i32 page) {
  if (gScreenMode != SCREEN_COMPANY_DETAIL || !CompanyWindow() || gSelectedCompanyId != companyId) return;
  if (page > 0 && (gCompanyScreenTab != COMPANY_TAB_OVERVIEW || gCompanyScreenPage != page - 1)) return;
  SetCompanyScreenPage(gCompanyScreenPage, 1);
}

// Passes clicks and commands to their handlers, whose result becomes the result here; other
// messages give 1.
int HandleCompanyDetailScreen(InputEvent* msg) {
  switch (msg->type) {
    case MSG_NONE:
      ShowTutorialHint(HINT_COMPANY_SCREEN);
      return 1;
    case MSG_MOUSEMOVE:
      if (msg->id == CD_TERRITORY_MAP) ShowTerritoryUnderPointer(msg);
      return 1;
    case MSG_COMMAND:
      return HandleCommand(msg);
    case MSG_CLICK:
      return HandleClick(msg);
    default:
      return 1;
  }
}
