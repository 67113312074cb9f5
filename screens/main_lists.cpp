// The in-game screen's list panel: see main_lists.h.
#include "screens/main_lists.h"

#include "engine/language.h"
#include "engine/sound.h"
#include "engine/strings.h"
#include "gui/list_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "scenario/editor_services.h"
#include "scenario/tool_panels.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_costs.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

// Fills and switches the main screen's four lists and remembers which object is selected in each.
// Fills walk the world's records and send one item per object to a list control; row clicks run
// back through the select functions, which store the id here and may open the object in the info
// panel. Lists are addressed by control id, so the size change exchanges ids between two sets of
// controls and the other functions keep working on the visible set. Changes made in several steps
// hold the screen update lock and finish with one update.
i32 gMainListMode = 0;
i32 gMainListStation = 0;
i32 gMainListTrain = 0;
i32 gMainListCompany = 0;
i32 gMainListPlayer = 0;
i32 gMainListLarge = 0;

namespace {

enum : i32 {
  LIST_COUNT = 4,
  TAB_PICTURE = 256,
  SIZE_BUTTON = 222,
  SMALL_SET_PICTURE = 330,
  LARGE_SET_FIRST = 337,
  LARGE_SET_SECOND = 338,
  SIZE_BUTTON_X = 290,
  SIZE_BUTTON_Y_LARGE = 112,
  SIZE_BUTTON_Y_SMALL = 511,
  SIZE_FRAMES_LARGE = 2,  // normal, then pressed
  SIZE_FRAMES_SMALL = 4,
  TAB_FRAME_SANDBOX = 4,  // + mode, for the station and train tabs
  PAGE_BIT = 1,
  TRAIN_PAGE_GROUP = 301,
  RUN_MODE_BANK_FRAME = 2,  // + mode
  RUN_MODE_STYLE = 1,
  RUN_MODE_COUNT = 4,
  TEXT_RUN_MODE_HINT = 185,
  TEXT_RUN_MODE_HELP = 4715,  // the running-mode button's right-click help
  TRAIN_LIST_SCREEN_LIST = 1301,
  OVERVIEW_TOOL = 17,
  OVERVIEW_COMPANY_TRACK = 4,
  ONE_ID = 0xFFF0,  // Window::RemoveControls: the first id only
};

// The shown lists by mode, and the pages that show them.
constexpr i32 kListOfMode[LIST_COUNT] = {MAIN_LIST_STATIONS, MAIN_LIST_TRAINS, MAIN_LIST_PLAYERS, MAIN_LIST_COMPANIES};
// Indexed by mode like kListOfMode, so the two must keep the same order. Players are mode 2 and
// companies mode 3, the reverse of their order in kLists.
constexpr i32 kPageOfMode[LIST_COUNT] = {297, 301, 309, 305};
// The lists in the order the size change handles them.
constexpr i32 kLists[LIST_COUNT] = {MAIN_LIST_STATIONS, MAIN_LIST_TRAINS, MAIN_LIST_COMPANIES, MAIN_LIST_PLAYERS};
// The names of the running orders 0 stop, 1 slow, 2 normal, 3 express.
constexpr i32 kRunModeTexts[RUN_MODE_COUNT] = {1109, 1112, 1110, 1111};

// Null when no control has the id or when it is some other type; the type test is what makes the
// cast valid.
ListBox* FindList(i32 id) {
  Control* c = FindControl(id);
  return c && c->rec.type == CTRL_LISTBOX ? static_cast<ListBox*>(c) : nullptr;
}

void Send(i32 type, i32 id, intptr_t a, intptr_t b = 0) { SendGuiMessage(type, id, a, b); }

// The value identifies the row: the row drawers look the object up by it and ignore the text.
void AddItem(i32 list, i32 value) { Send(MSG_ADD_ITEM, list, reinterpret_cast<intptr_t>(""), value); }

// A refill: the list emptied, the values added, one screen update.
template <typename Each>
void FillList(i32 list, Each each) {
  // Both are counters because fills nest: SetMainListSize runs four of them inside its own lock,
  // and the counts must still be raised when each one returns.
  ++gScreenUpdateLock;
  ++gQuietCount;
  Send(MSG_CLEAR_ITEMS, list, 0);
  each([list](i32 value) { AddItem(list, value); });
  --gQuietCount;
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

// The value becomes the list's selection, shown in the info panel by `show`
// (when given) and selected quietly in the list, with one screen update.
void SelectInList(i32 list, i32* selection, i32 value, void (*show)(i32)) {
  ++gScreenUpdateLock;
  *selection = value;
  // The selection is already stored, so code reached from here sees the new value. The panel
  // changes before the quiet count rises, which covers only the message to the list.
  if (show) show(value);
  ++gQuietCount;
  Send(MSG_SELECT_VALUE_ALT, list, value);
  --gQuietCount;
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

// Without the test for a positive company id, a station with owner 0 would count as local while
// the local company id is 0.
bool IsLocalStation(const Station* s) { return s && !s->removed && gLocalCompanyId > 0 && s->owner == gLocalCompanyId; }

// Id 0 stands for no selection and is turned away before the lookup.
bool IsPlacedTrain(i32 id) {
  const Train* t = id > 0 ? GetTrain(id) : nullptr;
  return t && t->onMap;
}

// The found-company row: founding is allowed and the local player may found (another) company.
bool OffersFounding() {
  // The first rule switches founding off for everyone. With it on and the second rule off, a local
  // player who has founded one company gets no row, while one who has founded none, or a missing
  // local player, does.
  if (!gGameState.RuleFlags[RULE_FOUND_COMPANY]) return false;
  const Player* local = GetLocalPlayer();
  return gGameState.RuleFlags[RULE_FOUND_MORE_COMPANIES] || !local || local->companiesFounded == 0;
}

void ShowControl(i32 id, bool shown) { Send(shown ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, id, CTRLF_SHOWN); }

}  // namespace

void FillMainStationList() {
  FillList(MAIN_LIST_STATIONS, [](auto add) {
    // The walk ends at the first null; a station marked as removed is passed over by the filter
    // and does not end it.
    for (i32 n = 0; const Station* s = GetStationByIndex(n); ++n)
      if (IsLocalStation(s)) add(s->id);
  });
}

void FillMainTrainList() {
  // Trains off the map are listed too; only the info panel asks for a placed train.
  FillList(MAIN_LIST_TRAINS, [](auto add) {
    for (i32 n = 0; const Train* t = GetTrainByIndex(n); ++n)
      if (gLocalCompanyId > 0 && t->company == gLocalCompanyId) add(t->id);
  });
}

void FillMainCompanyList() {
  FillList(MAIN_LIST_COMPANIES, [](auto add) {
    const i32 count = CountActiveCompanies();
    for (i32 n = 0; n < count; ++n)
      if (const Company* c = GetActiveCompany(n)) add(c->id);
    // DrawCompanyListRow tests for this value before it looks up a company, so it must never equal
    // a real company's id.
    if (OffersFounding()) add(FOUND_COMPANY_ROW);
  });
}

void FillMainPlayerList() {
  FillList(MAIN_LIST_PLAYERS, [](auto add) {
    const i32 count = CountActivePlayers();
    for (i32 n = 0; n < count; ++n)
      if (const Player* p = GetActivePlayer(n)) add(p->id);
    if (gEditorMode) {
      add(ADD_PLAYER_ROW);
      add(NEXT_LOCAL_PLAYER_ROW);
    }
  });
}

void AddMainStationListItem(i32 stationId, i32) { AddItem(MAIN_LIST_STATIONS, stationId); }

void AddMainListTrainRow(i32 trainId, i32) { AddItem(MAIN_LIST_TRAINS, trainId); }

void RedrawMainTrainList() { Send(MSG_REDRAW, MAIN_LIST_TRAINS, 0); }

// Works on the list of the current mode only, and itself neither stores the selection nor opens
// the info panel, unlike the functions below.
void SelectMainListRow(i32 value) {
  if (gMainListMode < 0 || gMainListMode >= LIST_COUNT) return;
  ++gQuietCount;
  Send(MSG_SELECT_VALUE, kListOfMode[gMainListMode], value);
  --gQuietCount;
}

// Selecting the same station again is not skipped, so a repeated click brings its info panel back
// after the panel has shown something else.
void SelectMainListStation(i32 id) {
  SelectInList(MAIN_LIST_STATIONS, &gMainListStation, id, [](i32 station) {
    if (station > 0) SetInfoPanelMode(PANEL_MODE_STATION, station, 0, 0);
  });
}

// A train off the map becomes the selection but leaves the info panel alone. Id 0 clears the
// selection in the same way, as ForgetTrainOnScreens does.
void SelectMainListTrain(i32 id) {
  SelectInList(MAIN_LIST_TRAINS, &gMainListTrain, id, [](i32 train) {
    if (IsPlacedTrain(train)) SetInfoPanelMode(PANEL_MODE_TRAIN, train, 0, 0);
  });
}

// No panel belongs to this selection, so choosing the current company again has nothing to do and
// returns without a screen update.
void SelectMainListCompany(i32 id) {
  if (id != gMainListCompany) SelectInList(MAIN_LIST_COMPANIES, &gMainListCompany, id, nullptr);
}

void SelectMainListPlayer(i32 id) {
  if (id != gMainListPlayer) SelectInList(MAIN_LIST_PLAYERS, &gMainListPlayer, id, nullptr);
}

void HandleStationRowClick(i32 item, i32 value) {
  if (item >= 0) SelectMainListStation(value);
}

void HandleTrainRowClick(i32 item, i32 value) {
  if (item >= 0) SelectMainListTrain(value);
}

void HandleCompanyRowClick(i32 item, i32 value) {
  if (item >= 0 && value > 0) SelectMainListCompany(value);
}

void HandlePlayerRowClick(i32 item, i32 value) {
  if (item >= 0) SelectMainListPlayer(value);
}

void SelectOverviewCompany(i32 item, i32 value) {
  if (item >= 0 && value > 0) SetMapTool(OVERVIEW_TOOL, 0, OVERVIEW_COMPANY_TRACK, value, -1, -1);
}

void ShowMainListPage(i32 mode) {
  if (mode < 0 || mode >= LIST_COUNT) return;
  // All four pages are hidden, the wanted one included, so at most one is up afterwards whichever
  // was shown before.
  for (i32 page : kPageOfMode) Send(MSG_HIDE_GROUP, page, PAGE_BIT);
  const bool sandbox = gGameState.ToolsOption || gScenarioSettings.listMode;
  // In a sandbox game mode 1 gives frame 5, otherwise frame 1; modes 2 and 3 use their own number
  // in both cases.
  const i32 frame = mode <= 1 && sandbox ? TAB_FRAME_SANDBOX + mode : mode;
  Send(MSG_SET_FRAME, TAB_PICTURE, frame);
  // A tool panel lies over the list's rows and would cut every one of them at
  // its edge: the page waits under it until the panel goes.
  if (!gToolPanelWindow) Send(MSG_SHOW_GROUP, kPageOfMode[mode], PAGE_BIT);
}

void SetMainListMode(i32 mode, i32 force) {
  if (mode < 0 || mode >= LIST_COUNT) return;
  if (mode == gMainListMode && !force) return;
  ++gScreenUpdateLock;
  // Stored before the test for the window, so that the choice survives the early return.
  gMainListMode = mode;
  if (!FindControl(MAIN_LIST_STATIONS)) {
    // No main window yet: it shows the mode when it comes.
    --gScreenUpdateLock;
    return;
  }
  ShowMainListPage(mode);
  // The remembered station or train may have gone since it was selected, so it is looked up again
  // before the panel opens on it. The player and company modes leave the panel as it is.
  if (mode == 0 && gMainListStation > 0 && GetStation(gMainListStation))
    SetInfoPanelMode(PANEL_MODE_STATION, gMainListStation, 0, 0);
  if (mode == 1 && IsPlacedTrain(gMainListTrain)) SetInfoPanelMode(PANEL_MODE_TRAIN, gMainListTrain, 0, 0);
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void SetMainListSize(i32 large) {
  large = large ? 1 : 0;
  if (large == gMainListLarge) return;
  ListBox* shown[LIST_COUNT];
  ListBox* hidden[LIST_COUNT];
  // All eight lists must exist before anything is touched. If one is missing, the function leaves
  // with the size unchanged, and a later call can try again.
  for (i32 k = 0; k < LIST_COUNT; ++k) {
    shown[k] = FindList(kLists[k]);
    hidden[k] = FindList(kLists[k] + MAIN_LIST_LARGE_OFFSET);
    if (!shown[k] || !hidden[k]) return;
  }
  ++gScreenUpdateLock;
  ++gQuietCount;
  i32 selected[LIST_COUNT];
  for (i32 k = 0; k < LIST_COUNT; ++k) {
    // Saved first, because the lists are emptied here and refilled below.
    selected[k] = shown[k]->selection;
    shown[k]->Clear();
  }
  // The shown set is the large one when its trains list has more rows than the small layout's.
  const i32 shownRows = shown[1]->visibleRows;
  // Index 1 is the trains list only through the order of kLists; reordering that table would
  // measure another list.
  if ((!large && shownRows > MAIN_LIST_SMALL_ROWS) || (large && shownRows <= MAIN_LIST_SMALL_ROWS)) {
    for (i32 k = 0; k < LIST_COUNT; ++k) {
      shown[k]->ClearFlags(CTRLF_SHOWN);
      hidden[k]->SetFlags(CTRLF_SHOWN, 0, 0);
      // Until the next line both controls carry the large id, so nothing may look a list up by id
      // in between; the pointers found earlier avoid that.
      shown[k]->rec.id = static_cast<u16>(kLists[k] + MAIN_LIST_LARGE_OFFSET);
      hidden[k]->rec.id = static_cast<u16>(kLists[k]);
    }
  }
  // The fills address the lists by their base ids, so they must follow the exchange to reach the
  // set that has just become visible.
  FillMainStationList();
  FillMainTrainList();
  FillMainCompanyList();
  FillMainPlayerList();
  // After an exchange the pointers named hidden are the lists now on screen.
  for (i32 k = 0; k < LIST_COUNT; ++k) hidden[k]->SelectAndUpdate(selected[k]);
  gMainListLarge = large;
  ShowControl(LARGE_SET_FIRST, large);
  ShowControl(LARGE_SET_SECOND, large);
  ShowControl(SMALL_SET_PICTURE, !large);
  Send(MSG_MOVE_TO, SIZE_BUTTON, SIZE_BUTTON_X, large ? SIZE_BUTTON_Y_LARGE : SIZE_BUTTON_Y_SMALL);
  // The large layout uses frame 2 and pressed frame 3, the small one frames 4 and 5.
  const i32 frames = large ? SIZE_FRAMES_LARGE : SIZE_FRAMES_SMALL;
  Send(MSG_SET_BUTTON_FRAME, SIZE_BUTTON, frames);
  Send(MSG_SET_BUTTON_PRESSED_FRAME, SIZE_BUTTON, frames + 1);
  --gQuietCount;
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

// A mode outside 0 to 3 never indexes the name table; the hint still follows on the second line.
void FormatRunModeStatus(i32 mode, char* out, i32 capacity) {
  const char* name = mode >= 0 && mode < RUN_MODE_COUNT ? GetText(kRunModeTexts[mode]) : "";
  FormatText(out, capacity, "%s\n%s", name, GetText(TEXT_RUN_MODE_HINT));
}

void ShowTrainRowTooltip(ListBox* list, i32 item, i32 trainId, i32 x, i32 y, i32, i32) {
  const Train* train = GetTrain(trainId);
  Window* window = list ? list->window : nullptr;
  if (!train || !window) return;
  PictureLayout record{};
  // The id is built from the row number, and HideTrainRowTooltip and ShowMainListTrainRunMode find
  // the button again by the same sum.
  record.head = ControlAt(RUN_MODE_BUTTON_FIRST + item, x + 5, y + 5, 0, 0);
  record.head.group = TRAIN_PAGE_GROUP;
  record.head.style = RUN_MODE_STYLE;
  // Running order 3, express, gives frame 5.
  record.frame = static_cast<i16>(train->runMode + RUN_MODE_BANK_FRAME);
  char status[256];
  FormatRunModeStatus(train->runMode, status, sizeof status);
  window->AddControl(new Picture(record, ControlTexts{status, GetText(TEXT_RUN_MODE_HELP), "mwlist.imb", list}));
}

void HideTrainRowTooltip(ListBox* list, i32 item, i32) {
  if (list && list->window) list->window->RemoveControls(RUN_MODE_BUTTON_FIRST + item, ONE_ID, list);
}

// Changes a button already standing on the train's row, using the mode passed in and not the one
// stored in the train.
void ShowMainListTrainRunMode(i32 trainId, i32 mode) {
  ListBox* list = FindList(MAIN_LIST_TRAINS);
  const i32 item = list ? list->FindValue(trainId) : -1;
  // A missing list leaves item at -1, so this test also keeps the null list from being read.
  if (item < 0 || !list->window) return;
  char status[256];
  FormatRunModeStatus(mode, status, sizeof status);
  list->window->Send(MSG_SET_STATUS_TEXT, RUN_MODE_BUTTON_FIRST + item, reinterpret_cast<intptr_t>(status), 0);
  list->window->Send(MSG_SET_FRAME, RUN_MODE_BUTTON_FIRST + item, mode + RUN_MODE_BANK_FRAME, 0);
}

void ForgetTrainOnScreens(i32 trainId) {
  // Worked out first, because the selected train id is cleared before the screen change that
  // depends on it.
  const bool detailShowsIt = gScreenMode == SCREEN_TRAIN_DETAIL && gSelectedTrainId == trainId;
  if (gFollowedTrainId == trainId) gFollowedTrainId = 0;
  if (gMainListTrain == trainId) SelectMainListTrain(0);
  if (gInfoPanelMode == PANEL_MODE_TRAIN && gInfoPanelObject == trainId) {
    gGameState.InfoPanelPinned = 0;
    SetInfoPanelMode(PANEL_MODE_RESTING, -1, 0, 0);
  }
  // Needs the train's record to be still there, so this function has to run before the record is
  // released.
  if (Train* train = GetTrain(trainId)) StopTrainSound(train);
  if (gSelectedTrainId == trainId) gSelectedTrainId = 0;
  // Comes after the ids are cleared, so code run by the screen change no longer finds this train
  // in them.
  if (detailShowsIt) ChangeScreenMode(SCREEN_MAIN, 1);
  if (gScreenMode == SCREEN_TRAIN_LIST) {
    if (ListBox* list = FindList(TRAIN_LIST_SCREEN_LIST))
      Send(MSG_REMOVE_ITEM, TRAIN_LIST_SCREEN_LIST, list->FindValue(trainId));
  }
}
