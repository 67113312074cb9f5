// The station improvements dialog: see station_improvements.h.
#include "screens/station_improvements.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/sound.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/availability.h"
#include "sim/station.h"
#include "sim/station_improvements.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/world_pools.h"

// Runs the modal dialog in which the local company picks improvements for one station. Opening it
// lists the improvements on offer, and the list's callbacks add a tick box to each created row,
// draw the rows and note which improvement is shown. OK adds up the ticked costs, checks the cash
// and the room for a bigger building, and leaves the choice as a bit mask. Nothing is bought here:
// the caller reads the mask after a result of 1. The state sits in file-level variables shared by
// the callbacks, so one dialog can be open at a time.
u32 gChosenImprovements = 0;
// An improvement number, not a list row; -1 means that none is shown. The info panel and the price
// text read it, and OK falls back on it when nothing is ticked.
i32 gShownImprovement = -1;
// One entry per improvement, 1 when ticked. The ticks live here and not in the boxes, because
// boxes are created and removed with the list's rows and take their state from this array.
u8 gImprovementTicks[kStationImprovementTypeCount] = {};

namespace {

// These two are masks, while kExclusivePairs holds bit numbers.
constexpr i32 kMediumBit = 1 << 1;
constexpr i32 kLargeBit = 1 << 2;
constexpr i32 kCashAccount = 0;
constexpr i32 kTextSize = 1024;
constexpr i32 kMoneyWidth = 11;
constexpr i32 kSelectionFrame[3] = {31, 26, 8};  // red, green, blue 0..31
// Ticking one of a pair clears the other: the two bigger sizes, the two
// communications, the two restaurants, the two hotels.
constexpr i32 kExclusivePairs[][2] = {{1, 2}, {3, 4}, {5, 6}, {15, 16}};

// Only ids are kept across the frame step: a command or a computer turn may
// remove the station, and pools move when they grow.
struct DialogState {
  i32 stationId = 0;
  // Created and deleted by StationImprovementsDialog. It is null outside the dialog, which turns
  // Send into a no-op and makes List return null.
  Window* window = nullptr;
  bool lockRaised = false;  // the handler raised the update lock as it ended the dialog
};
DialogState gDialog;

// Looks the station up afresh on each call, and gives null once it has been removed.
Station* DialogStation() {
  Station* station = gDialog.stationId > 0 ? GetStation(gDialog.stationId) : nullptr;
  return station && !station->removed ? station : nullptr;
}

// An inactive company counts as none, which ends the dialog.
Company* LocalCompany() {
  Company* company = gLocalCompanyId > 0 ? GetCompany(gLocalCompanyId) : nullptr;
  return company && company->active ? company : nullptr;
}

void Send(i32 type, i32 id, intptr_t a = 0) {
  if (gDialog.window) gDialog.window->Send(type, id, a, 0);
}

ListBox* List() {
  Control* list = gDialog.window ? gDialog.window->FindControl(IMPROVE_LIST) : nullptr;
  // The type is checked before the cast, so a different control under this id gives null.
  return list && list->rec.type == CTRL_LISTBOX ? static_cast<ListBox*>(list) : nullptr;
}

// The bits of the improvements the station may buy now.
u32 OfferedImprovements(const Station* station) {
  u32 offered = 0;
  for (i32 n = 0; n < kStationImprovementTypeCount; ++n)
    if (IsStationImprovementOffered(station, n)) offered |= 1u << n;
  return offered;
}

void EndDialog(InputEvent* msg) {
  // The lock stays up after the handler returns, until the window has been closed and deleted.
  // lockRaised records one raise, so this is to be called once per dialog.
  ++gScreenUpdateLock;
  gDialog.lockRaised = true;
  *msg = InputEvent{};
  // The incoming message is overwritten in place to carry the end of the dialog, so its type and
  // id must be read before this call.
  msg->type = MSG_END_MODAL;
}

// The sum of the ticked boxes' costs, each truncated as the purchase charges it.
i64 TickedSum() {
  i64 sum = 0;
  for (i32 n = 0; n < kStationImprovementTypeCount; ++n)
    if (gImprovementTicks[n]) sum += GetImprovementCost(gDialog.stationId, n);
  return sum;
}

// Rounds to the nearest thousand, halves up: 12,499 gives 12,000 and 12,500 gives 13,000. It
// serves the price text alone; the cash check uses the exact sum.
i64 RoundToThousand(i64 cost) { return (cost + 500) / 1000 * 1000; }

void TickImprovement(i32 n, i32 on) {
  // Unticking changes nothing else, while ticking 2 also clears 1.
  gImprovementTicks[n] = on ? 1 : 0;
  if (on)
    for (const auto& pair : kExclusivePairs) {
      if (pair[0] == n) gImprovementTicks[pair[1]] = 0;
      if (pair[1] == n) gImprovementTicks[pair[0]] = 0;
    }
  ++gScreenUpdateLock;
  // All boxes are set from the array, since a partner may just have been cleared. The lock holds
  // these changes back for the single update below.
  for (i32 k = 0; k < kStationImprovementTypeCount; ++k) Send(MSG_SET_CHECK, IMPROVE_TICK_FIRST + k, gImprovementTicks[k]);
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void ShowBox(i32 improvementBoxText) {
  MessageBox(GetText(improvementBoxText), 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
}

// Whether the bigger station building of the chosen size bits fits where the station's stands.
bool BiggerBuildingFits(const Station* station, u32 bits) {
  const Building* building = station->building > 0 ? GetBuilding(station->building) : nullptr;
  // Without a building there is nothing to enlarge, so a bigger size is refused.
  if (!building) return false;
  // Building types of neighbouring sizes lie 8 apart. Going from size class 0 straight to large
  // skips one and adds 16; small to medium and medium to large each add 8.
  const i32 step = (bits & kLargeBit) && station->sizeClass == 0 ? 16 : 8;
  return CanPlaceBuilding(building->centreX, building->centreY, building->type + step, gLocalCompanyId, 1, building, 1,
                          nullptr, nullptr, 0) != 0;
}

// OK or a double click in the list: ends the dialog when the choice may be bought.
void CheckPurchase(InputEvent* msg) {
  // Cleared first, so the paths that refuse or give up below leave no choice behind.
  gChosenImprovements = 0;
  const Company* company = LocalCompany();
  const Station* station = DialogStation();
  if (!company || !station) {
    EndDialog(msg);
    return;
  }
  i64 sum = 0;
  for (i32 n = 0; n < kStationImprovementTypeCount; ++n) {
    if (!gImprovementTicks[n]) continue;
    // The mask is built by improvement number: ticks on 5 and 15 give 0x8020.
    gChosenImprovements |= 1u << n;
    gShownImprovement = -1;
    sum += GetImprovementCost(gDialog.stationId, n);
  }
  if (gChosenImprovements == 0) {
    // Nothing ticked and nothing shown (after a refusal): there is nothing to buy.
    if (gShownImprovement < 0 || gShownImprovement >= kStationImprovementTypeCount) return;
    // With no box ticked, OK or a double click takes the improvement being shown as the whole
    // choice.
    gChosenImprovements = 1u << gShownImprovement;
    sum = GetImprovementCost(gDialog.stationId, gShownImprovement);
  }
  // Cash exactly equal to the sum is enough. With gToolsEnabled set, cash is not checked at all.
  if (!gToolsEnabled && static_cast<f64>(sum) > GetLedgerValue(company, kCashAccount)) {
    gChosenImprovements = 0;
    ++gScreenUpdateLock;
    ListBox* list = List();
    // Moving the selection off and back takes two rows. Going through row 1 and then row 0
    // guarantees a real change whichever row was selected.
    if (list && list->itemCount > 1) {
      // Selecting another row and back shows the selection's improvement again.
      const i32 previous = list->selection;
      ++gQuietCount;
      list->Select(1, false);
      list->Select(0, false);
      list->Select(previous >= 0 ? previous : 0, false);
      --gQuietCount;
      Send(MSG_REDRAW, IMPROVE_INFO);
    }
    --gScreenUpdateLock;
    // The box comes after the lock is lowered, so that it can be drawn.
    ShowBox(TEXT_IMPROVEMENT_NO_CASH);
    return;
  }
  // Only a choice with one of the bigger sizes needs room. This comes after the cash check, so a
  // choice failing both reports the cash.
  if ((gChosenImprovements & (kMediumBit | kLargeBit)) && !BiggerBuildingFits(station, gChosenImprovements)) {
    gChosenImprovements = 0;
    ShowBox(TEXT_IMPROVEMENT_NO_FIT);
    return;
  }
  EndDialog(msg);
}

}  // namespace

// Priced for the local company and player in the station's territory. An unknown station costs 0.
i32 GetImprovementCost(i32 stationId, i32 n) {
  const Station* station = stationId > 0 ? GetStation(stationId) : nullptr;
  if (!station) return 0;
  return GetStationImprovementCost(n, gLocalCompanyId, gLocalPlayerId, station->territory);
}

i32 StationImprovementsDialog(i32 stationId) {
  // The results of an earlier dialog are wiped before the first return, so a dialog that never
  // opens leaves an empty mask and no ticks.
  gChosenImprovements = 0;
  memset(gImprovementTicks, 0, sizeof gImprovementTicks);
  gDialog = DialogState{};
  gDialog.stationId = stationId;
  const Station* station = DialogStation();
  if (!station) return 0;
  // Worked out once, before the window opens; the list is not refilled while the dialog runs.
  const u32 offered = OfferedImprovements(station);
  if (offered == 0) {
    ShowBox(TEXT_IMPROVEMENT_NONE);
    gDialog = DialogState{};
    return 0;
  }

  ++gScreenUpdateLock;
  gDialog.window = new Window(IMPROVE_WINDOW_X, IMPROVE_WINDOW_Y, "buildbuy.win");
  // The callbacks are installed before the rows are added, so that the rows get their tick boxes
  // and drawing from the start.
  Send(MSG_SET_CALLBACK, IMPROVE_LIST, reinterpret_cast<intptr_t>(&DrawImprovementRow));
  Send(MSG_SET_SELECT_CALLBACK, IMPROVE_LIST, reinterpret_cast<intptr_t>(&ShowImprovement));
  Send(MSG_SET_ROWCREATE_CALLBACK, IMPROVE_LIST, reinterpret_cast<intptr_t>(&CreateImprovementTick));
  Send(MSG_SET_ROWRELEASE_CALLBACK, IMPROVE_LIST, reinterpret_cast<intptr_t>(&RemoveImprovementTick));
  // Each row's value is its improvement number, since rows and numbers differ: if only 3 and 7 are
  // on offer, row 1 carries 7. The text is empty because the draw callback looks the name up.
  for (i32 n = 0; n < kStationImprovementTypeCount; ++n)
    if (offered & (1u << n)) gDialog.window->Send(MSG_ADD_ITEM, IMPROVE_LIST, reinterpret_cast<intptr_t>(""), n);
  ++gQuietCount;
  // Selecting the first row gives the picture and info panel something to show at once.
  Send(MSG_SELECT, IMPROVE_LIST, 0);
  --gQuietCount;
  Send(MSG_SET_CALLBACK, IMPROVE_INFO, reinterpret_cast<intptr_t>(&DrawImprovementInfo));
  --gScreenUpdateLock;

  // Returns once the handler has turned a message into MSG_END_MODAL. The station pointer taken
  // above must not be used from here on, as the game has run in the meantime.
  RunModal(gDialog.window, HandleStationImprovementsDialog, 1, 0, 1, 0);

  CloseWindow(gDialog.window);
  delete gDialog.window;
  gShownImprovement = -1;
  // Lowers the lock raised by EndDialog, now that the window is gone.
  if (gDialog.lockRaised) --gScreenUpdateLock;
  gDialog = DialogState{};
  return gChosenImprovements != 0 ? 1 : 0;
}

int HandleStationImprovementsDialog(Window*, InputEvent* msg) {
  // The game goes on under the dialog, one step for each message handled. The station or company
  // may vanish in that step, so both are looked up again before the message is acted on.
  if (gGameStepHook) gGameStepHook();
  if (!DialogStation() || !LocalCompany()) {
    gChosenImprovements = 0;
    EndDialog(msg);
    return 0;
  }
  const i32 id = msg->id;
  if (msg->type == MSG_COMMAND && id >= IMPROVE_TICK_FIRST && id < IMPROVE_TICK_FIRST + kStationImprovementTypeCount) {
    // Tick boxes carry the id IMPROVE_TICK_FIRST plus the improvement number, so subtracting gives
    // the number back; the message's a is the new state.
    TickImprovement(id - IMPROVE_TICK_FIRST, static_cast<i32>(msg->a));
  } else if ((msg->type == MSG_COMMAND && id == IMPROVE_LIST) || (msg->type == MSG_CLICK && id == IMPROVE_OK)) {
    CheckPurchase(msg);
  } else if (msg->type == MSG_CLICK && id == IMPROVE_CANCEL) {
    gChosenImprovements = 0;
    EndDialog(msg);
  }
  return 0;
}

void ShowImprovement(i32, i32 value) {
  const StationImprovementType* row = GetStationImprovementType(value);
  // An unknown value clears the shown improvement, and the info panel then draws nothing.
  gShownImprovement = row ? value : -1;
  if (row) {
    // The bank is named by the code with its trailing blanks cut.
    char code[sizeof row->code + 1];
    // The code field may fill all its bytes without a closing zero, so the copy is limited to the
    // field's size.
    snprintf(code, sizeof code, "%.*s", static_cast<int>(sizeof row->code), row->code);
    // Trims from the end only: a code "ABC  " gives the bank "bmABC.imb".
    for (size_t k = strlen(code); k > 0 && code[k - 1] == ' '; --k) code[k - 1] = '\0';
    char bank[32];
    snprintf(bank, sizeof bank, "bm%s.imb", code);
    Send(MSG_SET_IMAGE, IMPROVE_PICTURE, reinterpret_cast<intptr_t>(bank));
  }
  Send(MSG_REDRAW, IMPROVE_INFO);
}

void DrawImprovementRow(i32 listId, i32, const char*, i32 improvement, i32 x, i32 y, i32 width, i32 height,
                        i32 selected) {
  // Measuring and animation passes draw nothing.
  if (gMeasureOnly || gAnimationPass) return;
  const Control* list = gDialog.window ? gDialog.window->FindControl(listId) : nullptr;
  if (!list || !GetStationImprovementType(improvement)) return;
  // The shown improvement's row is framed, beside its tick box.
  if (selected)
    DrawRectFrame(&gScreen, x + IMPROVE_TICK_WIDTH, y, width - IMPROVE_TICK_WIDTH, height, 1,
                  RgbToPixel(kSelectionFrame[0], kSelectionFrame[1], kSelectionFrame[2]), 0, 0, 0, 0, 0);
  // The name starts 22 to the right, clear of the tick box, and stops 10 short of the row's right
  // edge. In a row at x 0 with width 200 it covers 22 to 189.
  const i32 left = x + 22, top = y + 5, w = width - 32, h = 12;
  DrawText(list->font, &gScreen, GetText(TEXT_IMPROVEMENT_NAMES + improvement), left, top, w, h, list->rec.textColour,
           TEXT_LEFT, TEXT_VALIGN_CENTRE, 1, left, top, left + w - 1, top + h - 1, 1);
}

void CreateImprovementTick(ListBox* list, i32, i32 value, i32 x, i32 y, i32, i32) {
  if (!list || !list->window || value < 0 || value >= kStationImprovementTypeCount) return;
  ToggleButtonLayout record{};
  // The id comes from the improvement and not the row, so the handler and TickImprovement can
  // reach the box wherever it stands in the list.
  record.head = ControlAt(IMPROVE_TICK_FIRST + value, x, y, IMPROVE_TICK_WIDTH, IMPROVE_TICK_HEIGHT);
  record.head.type = CTRL_TOGGLE;
  record.imageX = 3;
  record.imageY = 3;
  record.offFrame = 0;
  record.onFrame = 1;
  // A box created again for a row takes up the tick it had before.
  record.isOn = gImprovementTicks[value];
  ControlTexts texts;
  texts.bankName = "buildbuy.imb";
  texts.statusText = GetText(TEXT_IMPROVEMENT_TICK);
  texts.parent = list;
  list->window->AddControl(new ToggleButton(record, texts, ""));
}

void RemoveImprovementTick(ListBox* list, i32, i32 value) {
  if (!list || !list->window) return;
  // Only the control goes; the tick stays in gImprovementTicks and still counts towards the sum.
  list->window->RemoveControls(IMPROVE_TICK_FIRST + value, IMPROVE_TICK_FIRST + value, list);
}

// Returns 1 when a text was written. Otherwise it returns 0, with out left as an empty string if
// it has any room.
i32 FormatImprovementPrices(char* out, i32 capacity) {
  if (capacity <= 0) return 0;
  out[0] = '\0';
  const i32 n = gShownImprovement;
  if (n < 0 || n >= kStationImprovementTypeCount || gGameState.ToolsOption) return 0;
  char price[64], cash[64] = "", ticked[64];
  FormatMoney(price, sizeof price, static_cast<f64>(RoundToThousand(GetImprovementCost(gDialog.stationId, n))), MONEY_WHOLE,
              kMoneyWidth);
  // Cash is cut to whole thousands and not rounded, so a positive balance is not overstated:
  // 12,999 shows as 12,000. Without a company the text stays empty.
  if (const Company* company = LocalCompany())
    FormatMoney(cash, sizeof cash, std::trunc(GetLedgerValue(company, kCashAccount) / 1000) * 1000, MONEY_WHOLE,
                kMoneyWidth);
  // The sum is rounded once, after adding: two costs of 1,400 show as 3,000, although each alone
  // shows as 1,000.
  FormatMoney(ticked, sizeof ticked, static_cast<f64>(RoundToThousand(TickedSum())), MONEY_WHOLE, kMoneyWidth);
  bool otherTicked = false;
  for (i32 k = 0; k < kStationImprovementTypeCount; ++k)
    if (gImprovementTicks[k] && k != n) otherTicked = true;
  // The total appears only when an improvement other than the shown one is ticked. If the shown
  // one is the only tick, the total would just repeat its price.
  if (otherTicked)
    FormatText(out, capacity, GetText(TEXT_IMPROVEMENT_PRICES), price, ticked, cash);
  else
    FormatText(out, capacity, GetText(TEXT_IMPROVEMENT_PRICE), price, cash);
  return 1;
}

void DrawImprovementInfo(i32 id, i32, i32, i32, i32 x, i32 y, i32 width, i32, i32) {
  if (gMeasureOnly || gAnimationPass) return;
  // After a refused purchase this may be -1, and the panel then stays without text.
  const i32 improvement = gShownImprovement;
  const Control* info = gDialog.window ? gDialog.window->FindControl(id) : nullptr;
  if (!info || !GetStationImprovementType(improvement)) return;
  char text[kTextSize];
  FormatText(text, sizeof text, "%1\n\n%2", GetText(TEXT_IMPROVEMENT_NAMES + improvement),
             GetText(TEXT_IMPROVEMENT_DESCRIPTIONS + improvement));
  const i32 w = width - 52, h = 173;
  DrawText(info->font, &gScreen, text, x + 26, y + 220, w, h, info->rec.textColour, TEXT_LEFT, 1, 1, x + 26, y + 220,
           x + 26 + w - 1, y + 220 + h - 1, 1);
  // The text buffer is used again for the prices, which is possible because the description has
  // been drawn by now.
  if (FormatImprovementPrices(text, sizeof text))
    DrawText(info->font, &gScreen, text, x + 26, y + 360, w, h, info->rec.textColour, TEXT_LEFT, 1, 1, x + 26, y + 360,
             x + 26 + w - 1, y + 360 + h - 1, 1);
}
