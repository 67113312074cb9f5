// The in-game screen's handler: see main_screen.h.
#include "screens/main_screen.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "byte_order.h"
#include "truncate.h"
#include "engine/fatal_exit.h"
#include "engine/frame_pacing.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "gui/button.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/list_box.h"
#include "gui/map_view.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "scenario/cargo_overlay.h"
#include "scenario/editor_services.h"
#include "scenario/map_tool_actions.h"
#include "scenario/scenario_text.h"
#include "scenario/settings_dialog.h"
#include "scenario/track_drag.h"
#include "scenario/undo.h"
#include "screens/file_options.h"
#include "screens/found_company.h"
#include "screens/main_lists.h"
#include "screens/notice_services.h"
#include "screens/screen_manager.h"
#include "screens/settings_dialog.h"
#include "screens/status_fields.h"
#include "sim/cargo_types.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/local_selection.h"
#include "sim/message_history.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_incidents.h"
#include "world/building.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/projection.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

// Turns the in-game screen's input events into actions. HandleMainScreen offers each event to the
// open tool panel first, then sends it by type to the key, click, command or idle handlers, which
// return 0 for an event they have dealt with and 1 for one they leave; idle ticks return 1 in
// every case. Tool buttons arrive as clicks after their highlight has changed, so the highlight
// decides between selecting and dropping a tool. List rows arrive as commands, and the handler
// copies the gMainList... value into the matching gSelected... id before it opens a detail screen.
// Idle ticks drive the tutorial hints from the stamps in gTutorialTimers.
ViewBookmark gViewBookmarks[VIEW_BOOKMARK_COUNT];
// Zero until the first store, which clears the whole table; GoToViewBookmark does nothing while it
// is zero.
i32 gViewBookmarksValid = 0;
// One of the conditions of TutorialStartDue: the tutorial's opening events need it nonzero.
i32 gGameWasLoaded = 0;
// Tick stamps of the hint timers; 0 means that a timer is not running.
TutorialTimers gTutorialTimers = {};

namespace {

enum : i32 {
  // Keys as the media library delivers them.
  KEY_ESC = 27,
  KEY_UP = 273,
  KEY_DOWN = 274,
  KEY_RIGHT = 275,
  KEY_LEFT = 276,
  KEY_F5 = 286,
  KEY_F12 = 293,
  // The base is subtracted from the key code, so F12 is slot 293 - 282 = 11. The bookmark
  // functions wrap the slot into the table.
  KEY_BOOKMARK_BASE = 282,  // F5 is slot 4
  MOD_SHIFT = INPUT_RIGHT_SHIFT | INPUT_LEFT_SHIFT,
  MOD_CTRL = INPUT_CTRL,
  DOUBLE_CLICK = 2,  // c of a list's double click (an item clicked again: 1)
  SCROLL_STEP = 60,
  SCROLL_STEP_CTRL = 180,

  // Texts.
  TEXT_NOT_ALLOWED = 23,
  TEXT_TRACK_NO_COMPANY = 337,
  TEXT_TRACK_NO_CASH = 338,
  TEXT_BULLDOZE_NO_COMPANY = 339,
  TEXT_STATION_NO_COMPANY = 340,
  TEXT_STATION_NO_CASH = 341,
  TEXT_TRAIN_NO_COMPANY = 342,
  TEXT_QUIT = 358,
  TEXT_EDITOR_YEAR = 416,
  TEXT_NO_TRAIN = 2342,
  TEXT_FIND_CITY = 2866,
  TEXT_NO_CITY = 2867,
  STYLE_TELL = 1,
  STYLE_YES_NO = 3,
  STYLE_EDIT = 5,
  BUTTON_YES = 102,
  CITY_NAME_MAX = 30,
  YEAR_DIGITS = 4,

  // Sound-table rows.
  SOUND_TAB = 18,    // "tab__61m.raw"
  SOUND_RADIO = 37,  // "radio61m.raw"
  SOUND_LOCK_ON = 100,   // "LOCKC61m.raw"
  SOUND_LOCK_OFF = 101,  // "LOCKO61m.raw"

  // Controls.
  BUTTON_LAND = 201,
  BUTTON_PAINT = 202,
  BUTTON_FILL = 203,
  BUTTON_TREES = 204,
  BUTTON_TERRITORY = 205,
  BUTTON_TRACK = 206,
  BUTTON_BULLDOZE = 207,
  BUTTON_STATION = 208,
  BUTTON_RIVER = 209,
  BUTTON_UNDO = 210,
  BUTTON_SCENARIO = 211,
  BUTTON_BUY_TRAIN = 212,
  BUTTON_STOCK = 213,
  BUTTON_SETTINGS = 214,
  BUTTON_FILE = 215,
  BUTTON_ROTATE_LEFT = 216,
  BUTTON_ROTATE_RIGHT = 217,
  BUTTON_ZOOM_OUT = 218,
  BUTTON_ZOOM_IN = 219,
  BUTTON_LIST_SCREEN = 220,
  BUTTON_OVERVIEW = 221,
  BUTTON_LIST_SIZE = 222,
  CONTROL_MOVIE = 251,
  CONTROL_REPORT = 265,
  CONTROL_RESTING = 274,
  CONTROL_DATE = 266,
  CONTROL_MONEY = 267,
  CONTROL_LOCK = 270,
  CONTROL_TAB_STATIONS = 257,
  CONTROL_TAB_PLAYERS = 260,
  CONTROL_TURN_3 = 282,
  CONTROL_TURN_1 = 284,
  OVERLAY_ALL_ON = 3603,
  OVERLAY_ALL_OFF = 3604,
  OVERLAY_CELL_FIRST = 3701,
  OVERLAY_CELL_LAST = 3799,
  RUN_MODE_LAST = 8998,
  LOCK_FRAME_ON = 1,
  LOCK_FRAME_OFF = 2,

  // Tool kinds.
  TOOL_NONE = 0,
  TOOL_RIVER = 15,

  // The command of a train's running mode: train id at 12, mode at 14.
  CMD_SET_TRAIN_MODE_SIZE = 15,
  RUN_MODES = 4,

  // Panel movies after buying a steam, a diesel or an electric train.
  MOVIE_STEAM = 7,
  MOVIE_DIESEL = 8,
  MOVIE_ELECTRIC = 9,

  // The tutorial.
  TUTORIAL_YEAR = 1870,
  TUTORIAL_LAST_MONTH = 2,
  TUTORIAL_MAP_SIDE = 300,
  TUTORIAL_PLAYERS = 2,
  TUTORIAL_FLAG = 61,  // the EngineAvailable byte the tutorial's events read
  HINT_START = 1,
  HINT_WAIT = 2,
  HINT_TOOLS_SEEN = 3,
  HINT_COMPANY = 4,
  HINT_TRACK = 5,
  HINT_STATION = 6,
  HINT_STATION_SCREEN = 7,
  HINT_TWO_STATIONS = 8,
  HINT_TRAINS_RUN = 10,
  HINT_LOW_CASH = 14,
  HINT_PLAYED_A_WHILE = 15,
  HINT_SANDBOX = 16,
  HINT_INDUSTRY = 17,
  HINT_EDITOR = 18,
  HINT_WAIT_MS = 30000,
  HINT_STATION_MS = 10000,
  HINT_TRAINS_MS = 300000,
  HINT_CASH_MS = 10000,
  TEN_MINUTES_MS = 600000,
  TRACK_HINT_CELLS = 5,
  LOW_CASH = 200000,
  CLICK_ANIMATION_MS = 50,
};

Window* MainWindow() { return GetScreenWindow(SCREEN_MAIN); }

// Gives null when the window or the control is absent. Callers that need a Button or a ListBox use
// dynamic_cast on the result, which passes the null through.
Control* MainControl(i32 id) {
  Window* window = MainWindow();
  return window ? window->FindControl(id) : nullptr;
}

// The type is tested before the cast because static_cast would accept any other kind of control
// unnoticed. Null means there is no view, and callers then skip their action.
Viewport* MainView() {
  Control* control = FindMainMapView();
  return control && control->rec.type == CTRL_MAPVIEW ? &static_cast<MapView*>(control)->view : nullptr;
}

void Update() { UpdateScreen(1, 0); }

void Tell(i32 mainScreenText) { MessageBox(GetText(mainScreenText), STYLE_TELL, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); }

// A refused tool button: its highlight cleared, the reason shown.
int Refuse(i32 button, i32 text) {
  // The click has already lit the tool button. Left lit, it would go dark on the next click, and
  // HandleClick would drop the tool instead of trying to select it again.
  if (Button* b = dynamic_cast<Button*>(MainControl(button))) b->Unhighlight();
  Tell(text);
  // 0 marks the click as handled, so callers can return Refuse(...) directly.
  return 0;
}

bool Allowed(i32 rule) { return gGameState.RuleFlags[rule] != 0; }

// A balance of exactly 0 counts as no cash. The pointer goes on unchecked, so SelectTool tests the
// company for null first.
bool HasCash(const Company* company) { return GetLedgerValue(company, 0) > 0; }

// A missing control counts as dark.
bool Highlighted(i32 id) {
  const Control* control = MainControl(id);
  return control && (control->flags & CTRLF_HIGHLIGHT);
}

void DropTool() { SetMapTool(TOOL_NONE, 0, -1, -1, -1, -1); }

// The unsigned subtraction survives a wrap of the tick counter: now = 5 and since = 0xFFFFFFFB
// give 10. The signed result holds for spans below 2^31 ms, about 24 days.
i32 Elapsed(u32 now, u32 since) { return static_cast<i32>(now - since); }

// Press, hold, release: the button shows a click the key made.
void AnimateClick(i32 id) {
  Button* button = dynamic_cast<Button*>(MainControl(id));
  if (!button) return;
  InputEvent msg = {};
  button->Press(&msg);
  UpdateScreen(1, 0);
  // Holds the button down for 50 ms before the release; the caller waits through it.
  PlatformDelay(CLICK_ANIMATION_MS);
  button->FinishClick(&msg);
}

// ---- The speed slider ----

int SlideSpeed(const InputEvent* msg) {
  // Higher on the track is faster, one step per 2.6 pixels from 5 pixels below its top. At 14
  // pixels from there 14 / 2.6 = 5.38 is cut to 5, giving speed 5. A drag can run past the ends,
  // as 30 pixels give 10 - 11 = -1, so the result is clamped to 0..10.
  i32 speed = 10 - TruncateToI32(static_cast<f64>(msg->y - GetSpeedTrackTop() - 5) / 2.6);
  if (speed < 0) speed = 0;
  if (speed > 10) speed = 10;
  // The speed is not written here but posted as a command, and only when it differs, so a drag
  // within one step posts nothing.
  if (speed != gGameState.Speed) PostGameSpeedCommand(speed);
  return 0;
}

// True while the track control holds the press; it lets HandleMainScreen treat mouse moves as a
// slider drag.
bool SliderPressed() {
  const Control* track = MainControl(SPEED_TRACK_CONTROL);
  return track && (track->flags & CTRLF_PRESSED);
}

// ---- Keys ----

void Scroll(i32 dx, i32 dy) {
  if (Viewport* view = MainView()) ScrollViewport(view, dx, dy);
  if (gStepForRedrawHook) gStepForRedrawHook(0);
}

// "6".."0": the overview tool in view n, or closed when it shows view n.
void OverviewKey(i32 n) {
  // Every branch must reach the decrement below, which comes before Update, so none may return
  // early.
  ++gScreenUpdateLock;
  if (Highlighted(BUTTON_OVERVIEW)) {
    // The tool is already open on another view: only the view changes, and the button stays lit
    // without a click animation.
    if (n != gMapTool.subType) {
      Control::PlayControlSound(SOUND_RADIO);
      SetMapTool(MAP_TOOL_OVERVIEW, 0, n, -1, -1, -1);
    } else {
      AnimateClick(BUTTON_OVERVIEW);
      DropTool();
    }
  } else {
    // The wanted view is put into the tool's remembered option before the tool opens, because the
    // SetMapTool call below passes -1 instead of a view.
    gToolOptionMemory[gMapToolKinds[MAP_TOOL_OVERVIEW].slot][0] = static_cast<i8>(n);
    AnimateClick(BUTTON_OVERVIEW);
    SetMapTool(MAP_TOOL_OVERVIEW, 0, -1, -1, -1, -1);
  }
  --gScreenUpdateLock;
  Update();
}

// Ctrl+"b", "c", "r", "t" on the train selected in the list panel.
int TrainKey(i32 key) {
  const bool incident = key != 't';
  // The three incident keys do nothing, without a message, when more than one human plays.
  // Following a train with "t" stays possible.
  if (incident && CountHumanPlayers() > 1) return 0;
  if (gMainListTrain <= 0) {
    Tell(TEXT_NO_TRAIN);
    return 0;
  }
  Train* train = GetTrain(gMainListTrain);
  if (key == 't') {
    // Only the id is stored, so this key does not need the train pointer that the incident keys
    // check for null.
    gFollowedTrainId = gMainListTrain;
    return 0;
  }
  if (!train) return 0;
  if (key == 'b') BreakDownTrain(train, 0);
  if (key == 'c') CrashTrain(train, 0);
  if (key == 'r') RobTrain(train, 0);
  return 0;
}

// Finds the row of the list mode now showing and opens the detail screen of that list's selection.
// The key is consumed even when nothing is selected.
int DetailKey() {
  struct Row {
    i32 mode;
    i32* selection;
    i32* selected;
    i32 screen;
  };
  const Row rows[] = {
      {0, &gMainListStation, &gSelectedStationId, SCREEN_STATION_DETAIL},
      {1, &gMainListTrain, &gSelectedTrainId, SCREEN_TRAIN_DETAIL},
      {2, &gMainListPlayer, &gSelectedPlayerId, SCREEN_PLAYER_DETAIL},
      {3, &gMainListCompany, &gSelectedCompanyId, SCREEN_COMPANY_DETAIL},
  };
  for (const Row& row : rows) {
    // Negative selections are skipped: -1 and -2 are special rows without a detail screen.
    if (row.mode != gMainListMode || *row.selection < 0) continue;
    *row.selected = *row.selection;
    // The selected id is stored before the screen changes, so it is in place when the detail
    // screen opens.
    ChangeScreenMode(row.screen, 1);
  }
  return 0;
}

// Compares without regard to case, so "new" matches "Newtown". A name shorter than the typed text
// fails at its terminator, and an empty typed text would match every name, which is why FindCity
// excludes it. The casts to unsigned char are needed because tolower is undefined for negative
// values other than EOF.
bool BeginsWith(const char* name, const char* typed) {
  for (size_t i = 0; typed[i]; ++i)
    if (!name[i] || std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(typed[i])))
      return false;
  return true;
}

int FindCity() {
  char typed[CITY_NAME_MAX + 1] = "";
  AskYesNo(GetText(TEXT_FIND_CITY), STYLE_EDIT, typed, CITY_NAME_MAX, 0);
  // Terminates the text at the limit whatever the dialog left in the last byte.
  typed[CITY_NAME_MAX] = 0;
  if (typed[0]) {
    // Two passes over the same index give a matching PLACE_KIND_CITY precedence over a
    // PLACE_KIND_FIXED one, even when the latter has the lower index. Within a pass the first
    // match wins.
    for (const u8 kind : {PLACE_KIND_CITY, PLACE_KIND_FIXED}) {
      for (i32 n = 0; const City* city = GetCityByIndex(n); ++n) {
        if (city->placeKind != kind) continue;
        // The buffer is zeroed and one byte longer than the name field, so the copy is terminated
        // even when the name fills the field.
        char name[CITY_NAME_BYTES + 1] = {};
        memcpy(name, city->name, CITY_NAME_BYTES);
        if (!BeginsWith(name, typed)) continue;
        if (gScreenHooks.centreViewOnObject) gScreenHooks.centreViewOnObject(FindMainMapView(), 0, 0, city->centreX, city->centreY);
        return 0;
      }
    }
  }
  // An empty entry ends here too, with the same message as a name that matches nothing.
  Tell(TEXT_NO_CITY);
  return 0;
}

// The plain-terrain (grid) or the cell-grid display option flipped and saved.
void ToggleDisplayOption(bool cellGrid) {
  if (!gPreferences) return;
  if (cellGrid)
    gPreferences->option64 = !gPreferences->option64;
  else
    gPreferences->gridLines = !gPreferences->gridLines;
  SavePreferences();
  RedrawControlsOfType(CTRL_MAPVIEW, -1, 0, 0, 0);
  Update();
}

// Returns 1 for a key it leaves. The function keys are settled first, and Ctrl wins over Shift
// when both are held. For the other keys only Ctrl is tested, so Shift does not change them.
int HandleKey(const InputEvent* msg) {
  const i32 key = static_cast<i32>(msg->a);
  const bool ctrl = (msg->c & MOD_CTRL) != 0, shift = (msg->c & MOD_SHIFT) != 0;
  if (key >= KEY_F5 && key <= KEY_F12) {
    if (ctrl) {
      StoreViewBookmark(key - KEY_BOOKMARK_BASE);
      return 0;
    }
    if (shift) {
      GoToViewBookmark(key - KEY_BOOKMARK_BASE);
      return 0;
    }
    return 1;
  }
  if (!ctrl) {
    switch (key) {
      // "6" to "9" are views 0 to 3, and "0", which follows "9" on the keyboard, is view 4.
      case '6': case '7': case '8': case '9': OverviewKey(key - '6'); return 0;
      case '0': OverviewKey(4); return 0;
      case 'd': return DetailKey();
      case 'g': ToggleDisplayOption(false); return 0;
      case 'q':
        AskToQuitGame();
        return 0;
      case KEY_UP: Scroll(0, -SCROLL_STEP); return 0;
      case KEY_DOWN: Scroll(0, SCROLL_STEP); return 0;
      case KEY_LEFT: Scroll(-SCROLL_STEP, 0); return 0;
      case KEY_RIGHT: Scroll(SCROLL_STEP, 0); return 0;
      default: return 1;
    }
  }
  switch (key) {
    case 'b': case 'c': case 'r': case 't': return TrainKey(key);
    case 'f': return FindCity();
    // The scenario's texts for translation, in the editor only.
    case 'e':
      // Outside the editor the key is left rather than consumed.
      if (!gEditorMode) return 1;
      ExportScenarioText();
      return 0;
    case 'i':
      if (!gEditorMode) return 1;
      ImportScenarioText(1);
      return 0;
    case 'p': ToggleDisplayOption(true); return 0;
    case 's': PromptSaveGame(); return 0;
    case 'l': PromptLoadGame(); return 0;
    case KEY_UP: Scroll(0, -SCROLL_STEP_CTRL); return 0;
    case KEY_DOWN: Scroll(0, SCROLL_STEP_CTRL); return 0;
    case KEY_LEFT: Scroll(-SCROLL_STEP_CTRL, 0); return 0;
    case KEY_RIGHT: Scroll(SCROLL_STEP_CTRL, 0); return 0;
    default: return 1;
  }
}

// Esc with the lay-track tool: a drag in progress is cancelled, else the tool dropped.
int HandleKeyUp(const InputEvent* msg) {
  if (msg->a != KEY_ESC || gMapTool.kind != MAP_TOOL_TRACK) return 1;
  if (gTrackDragActive) {
    CancelMapTool();
    // With the flag cleared, the release of the mouse button that follows does not finish the
    // cancelled drag.
    gTrackDragActive = 0;
  } else {
    DropTool();
  }
  return 0;
}

// ---- Buttons ----

void SetCargoOverlayAll(u8 on) {
  for (i32 c = 0; c < 44; ++c) {
    // The test is strict: a cargo with firstYear 1900 becomes available in 1901.
    const bool available = gGameState.CargoInUse[c] && gGameState.Date.year > gCargoTypes[c].firstYear;
    // Unavailable cargoes are switched off even when all are switched on, so no overlay of theirs
    // stays set.
    gGameState.CargoOverlayShown[c] = available ? on : 0;
  }
  RefreshCargoOverlayButtons();
  Update();
}

int BuyTrain() {
  if (!Allowed(RULE_TRAINS)) return Refuse(BUTTON_BUY_TRAIN, TEXT_NOT_ALLOWED);
  if (!GetLocalCompany()) return Refuse(BUTTON_BUY_TRAIN, TEXT_TRAIN_NO_COMPANY);
  // A movie plays only when the window returns nonzero. Power kind 0 gives steam, 1 diesel, and
  // any other value electric.
  if (ShowBuyTrainWindow(0, 0))
    PlayPanelMovie(gLastBoughtPowerKind == 0 ? MOVIE_STEAM : gLastBoughtPowerKind == 1 ? MOVIE_DIESEL : MOVIE_ELECTRIC);
  return 0;
}

// A tool button that the click left latched.
int SelectTool(i32 id) {
  const Company* company = GetLocalCompany();
  switch (id) {
    // The terrain buttons do not follow the order of the tools: ids 201 to 204 take the offsets 2,
    // 0, 1 and 3, so the tool cannot be computed from the id.
    case BUTTON_LAND: SetMapTool(MAP_TOOL_GROUP_FIRST + 2, 0, -1, -1, -1, -1); break;
    case BUTTON_PAINT: SetMapTool(MAP_TOOL_GROUP_FIRST + 0, 0, -1, -1, -1, -1); break;
    case BUTTON_FILL: SetMapTool(MAP_TOOL_GROUP_FIRST + 1, 0, -1, -1, -1, -1); break;
    case BUTTON_TREES: SetMapTool(MAP_TOOL_GROUP_FIRST + 3, 0, -1, -1, -1, -1); break;
    case BUTTON_TERRITORY: SetMapTool(MAP_TOOL_TERRITORY, 0, -1, -1, -1, -1); break;
    case BUTTON_TRACK:
      // The checks run from the rule to the company to the cash, and the first that fails gives
      // the reason shown. gToolsEnabled waives the cash but not the company; stations follow the
      // same order.
      if (!Allowed(RULE_TRACK)) return Refuse(id, TEXT_NOT_ALLOWED);
      if (!company) return Refuse(id, TEXT_TRACK_NO_COMPANY);
      if (!gToolsEnabled && !HasCash(company)) return Refuse(id, TEXT_TRACK_NO_CASH);
      SetMapTool(MAP_TOOL_TRACK, 1, -1, -1, -1, -1);
      break;
    case BUTTON_BULLDOZE:
      if (!Allowed(RULE_BULLDOZE)) return Refuse(id, TEXT_NOT_ALLOWED);
      // Here gToolsEnabled waives the company as well, and cash is not tested at all.
      if (!company && !gToolsEnabled) return Refuse(id, TEXT_BULLDOZE_NO_COMPANY);
      SetMapTool(MAP_TOOL_BULLDOZE, 0, -1, -1, -1, -1);
      break;
    case BUTTON_STATION:
      if (!Allowed(RULE_STATIONS)) return Refuse(id, TEXT_NOT_ALLOWED);
      if (!company) return Refuse(id, TEXT_STATION_NO_COMPANY);
      if (!gToolsEnabled && !HasCash(company)) return Refuse(id, TEXT_STATION_NO_CASH);
      SetMapTool(MAP_TOOL_STATION, 0, -1, -1, -1, -1);
      // The player has found the tool without help, so ShowHints need not wait to point it out.
      MarkTutorialHintSeen(HINT_STATION);
      break;
    case BUTTON_RIVER: SetMapTool(TOOL_RIVER, 0, -1, -1, -1, -1); break;
    case BUTTON_OVERVIEW: SetMapTool(MAP_TOOL_OVERVIEW, 0, -1, -1, -1, -1); break;
    default: return 1;
  }
  return 0;
}

// The range relies on the ids 201 to 209 staying consecutive; the overview button, 221, lies
// apart. An id accepted here needs its case in SelectTool.
bool IsToolButton(i32 id) { return (id >= BUTTON_LAND && id <= BUTTON_RIVER) || id == BUTTON_OVERVIEW; }

int HandleClick(InputEvent* msg) {
  const i32 id = msg->id;
  if (IsToolButton(id)) {
    // A latched tool button whose click left it dark drops the tool.
    if (!Highlighted(id)) {
      DropTool();
      return 0;
    }
    return SelectTool(id);
  }
  Viewport* view = MainView();
  switch (id) {
    case BUTTON_UNDO:
      // One button serves both ways: redo is reached only when there is nothing to undo.
      if (gUndoAvailable)
        UndoEdit();
      else if (gRedoAvailable)
        RedoEdit();
      return 0;
    case BUTTON_SCENARIO:
      OpenScenarioSettings(&gScenarioSettings);
      Update();
      return 0;
    case BUTTON_BUY_TRAIN: return BuyTrain();
    case BUTTON_STOCK:
      if (!Allowed(RULE_STOCK_MARKET)) return Refuse(id, TEXT_NOT_ALLOWED);
      ChangeScreenMode(SCREEN_STOCK_DETAIL, 1);
      return 0;
    case BUTTON_SETTINGS:
      ShowSettingsWindow();
      Update();
      return 0;
    case BUTTON_FILE: ShowFileOptions(); return 0;
    case BUTTON_ROTATE_LEFT:
    case BUTTON_ROTATE_RIGHT:
      // The rotate buttons turn by one step, left as 1 and right as -1.
      if (view) RotateViewport(view, id == BUTTON_ROTATE_LEFT ? 1 : -1);
      Update();
      return 0;
    case BUTTON_ZOOM_OUT:
    case BUTTON_ZOOM_IN:
      if (view) ZoomViewport(view, id == BUTTON_ZOOM_OUT ? -1 : 1);
      Update();
      return 0;
    case BUTTON_LIST_SCREEN: {
      static const i32 kListScreens[4] = {SCREEN_STATION_LIST, SCREEN_TRAIN_LIST, SCREEN_PLAYER_LIST,
                                          SCREEN_COMPANY_LIST};
      // The table is indexed by list mode, where 2 is the players and 3 the companies. The range
      // test keeps any other mode from reading outside it.
      if (gMainListMode >= 0 && gMainListMode < 4) ChangeScreenMode(kListScreens[gMainListMode], 1);
      return 0;
    }
    case BUTTON_LIST_SIZE: SetMainListSize(!gMainListLarge); return 0;
    case MAIN_VIEW_CONTROL:
      // A drag can end here or at MSG_LBUTTONUP in HandleMainScreen. Both test gTrackDragActive,
      // so a click without a drag finishes nothing.
      if (gTrackDragActive) FinishTrackDrag(msg);
      return 0;
    case OVERLAY_ALL_ON:
    case OVERLAY_ALL_OFF: SetCargoOverlayAll(id == OVERLAY_ALL_ON ? CARGO_OVERLAY_ON : 0); return 0;
    default: return 1;
  }
}

// ---- Controls ----

void PostTrainMode(i32 item) {
  const ListBox* list = dynamic_cast<const ListBox*>(MainControl(MAIN_LIST_TRAINS));
  // The item comes from the button's id, so it is checked against the list's present count before
  // a value is read.
  if (!list || item < 0 || item >= list->itemCount) return;
  const Train* train = GetTrain(list->GetValue(item));
  if (!train) return;
  u8 command[CMD_SET_TRAIN_MODE_SIZE];
  InitGameCommand(command, CMD_SET_TRAIN_MODE, CMD_SET_TRAIN_MODE_SIZE);
  // The id travels as 16 bits, so train ids must stay below 65536.
  StoreLe16(command + 12, static_cast<u16>(train->id));
  // The modes go round 0, 1, 2, 3 and back to 0, as (3 + 1) % 4 = 0. The train itself is not
  // changed here; the new mode exists only in the posted command.
  command[14] = static_cast<u8>((train->runMode + 1) % RUN_MODES);
  PostGameCommand(command);
}

void NextHistoryMessage() {
  // A negative index starts at message 0, any other steps on by one. With 3 messages, index 2
  // leads to 3, which is not below the count, and the panel goes back to its default mode. An
  // empty history does so at once.
  const i32 index = gShownHistoryIndex < 0 ? 0 : gShownHistoryIndex + 1;
  if (index < gHistoryCount)
    ShowHistoryMessage(index);
  else
    SetInfoPanelMode(PANEL_MODE_DEFAULT, -1, 0, 0);
}

// Ctrl+click on the main view: the clicked point becomes the view's centre.
int CentreOnClick(const InputEvent* msg) {
  Control* control = FindMainMapView();
  Viewport* view = MainView();
  if (!control || !view) return 0;
  // Scrolls by the distance from the view's centre to the click. For a view 1024 wide at screen
  // left 0, a click at x = 600 scrolls by 600 - 512 - 0 = 88. The vertical centre is a fixed
  // offset from the control's top, not half its height.
  ScrollViewport(view, msg->x - control->rec.width / 2 - control->ScreenLeft(),
                 msg->y - (control->ScreenTop() + MAIN_VIEW_CENTRE_Y));
  Update();
  return 0;
}

// The info panel's station or train at (512, 243) of the main view.
void CentreOnPanelObject() {
  Viewport* view = MainView();
  if (!view) return;
  i32 x = -1, y = -1;
  if (gInfoPanelMode == PANEL_MODE_STATION) {
    const Station* station = GetStation(gInfoPanelObject);
    const Building* building = station ? GetBuilding(station->building) : nullptr;
    // A station or building that is gone leaves the view where it is; the train branch does the
    // same for a missing train or car.
    if (!building) return;
    x = building->anchorX;
    y = building->anchorY;
  } else if (gInfoPanelMode == PANEL_MODE_TRAIN) {
    const Train* train = GetTrain(gInfoPanelObject);
    // A train is located by the cell of its first car.
    const TrainCar* car = train ? GetTrainCar(train->firstCar) : nullptr;
    if (!car) return;
    x = car->cellX;
    y = car->cellY;
  } else {
    return;
  }
  ProjectedQuad quad;
  // The same masked rotation, 0..3, must go to both projection calls, or the point would be taken
  // from a quad of another orientation.
  const i32 rotation = view->rotation & 3;
  if (!GetCellQuad(rotation, x, y, &quad)) return;
  i32 px = 0, py = 0;
  ProjectRotatedQuadPoint(rotation, &quad, 32, 32, &px, &py);
  // Projected coordinates are those of zoom 7, and each zoom step down halves them: at zoom 6 px =
  // 4000 becomes 2000. The zoom must not exceed 7, since a negative shift is undefined. Taking off
  // the centre turns the object's position into the view's origin.
  const i32 shift = 7 - view->zoom;
  SetViewportOrigin(view, (px >> shift) - MAIN_VIEW_CENTRE_X, (py >> shift) - MAIN_VIEW_CENTRE_Y);
}

void TogglePanelLock() {
  const i32 pinned = !gGameState.InfoPanelPinned;
  gGameState.InfoPanelPinned = pinned;
  Control::PlayControlSound(pinned ? SOUND_LOCK_ON : SOUND_LOCK_OFF);
  SendGuiMessage(MSG_SET_FRAME, CONTROL_LOCK, pinned ? LOCK_FRAME_ON : LOCK_FRAME_OFF, 0);
  // Set on locking and unlocking alike, so time counted from this stamp starts over at the toggle.
  gInfoPanelTime = PlatformTicks();
}

// The editor's player list: a new player from the first personality, or the next one made local.
void PlayerRowDoubleClick(i32 value) {
  if (value == ADD_PLAYER_ROW) {
    const PersonalityProfile& row = gPersonalities[0];
    const std::string name = GetText(row.nameText), biography = GetText(row.biographyText);
    // The list is refilled only when a player was really created.
    if (CreatePlayer(row.portrait, name.c_str(), biography.c_str(), 0)) FillMainPlayerList();
    return;
  }
  if (value == NEXT_LOCAL_PLAYER_ROW) {
    const auto list = gGameState.gActivePlayers;
    const i32 count = list.count;
    // Also keeps the modulo below from dividing by zero.
    if (count <= 0) return;
    i32 at = -1;
    for (i32 i = 0; i < count; ++i)
      if (list.ids[i] == gLocalPlayerId) at = i;
    // Goes round the active players: with 3 of them, the last gives (2 + 1) % 3 = 0, the first
    // again. When the local player is not in the list, at stays -1 and the first one is chosen.
    SelectLocalPlayer(list.ids[(at + 1) % count]);
    return;
  }
  ChangeScreenMode(SCREEN_PLAYER_DETAIL, 1);
}

// A station or train row: a double click opens its detail screen, a click shows it in the info panel.
int OpenOrShow(bool doubleClick, i32 screen, i32 panelMode, i32 object) {
  // The detail screen gets no object here, so the caller must have stored the selected id already;
  // the object argument serves the info panel only.
  if (doubleClick)
    ChangeScreenMode(screen, 1);
  else
    SetInfoPanelMode(panelMode, object, 0, 0);
  return 0;
}

int HandleCommand(InputEvent* msg) {
  const i32 id = msg->id;
  // The field c is read in two ways below: as click flags for the lists and as modifier keys for
  // the main view.
  const bool doubleClick = (msg->c & DOUBLE_CLICK) != 0;
  // The ids 7000 to 8998 stand for the items 0 to 1998 of the train list.
  if (id >= RUN_MODE_BUTTON_FIRST && id <= RUN_MODE_LAST) {
    PostTrainMode(id - RUN_MODE_BUTTON_FIRST);
    return 0;
  }
  // The ids 3701 to 3799 give the overlay cells 0 to 98. The all-on and all-off buttons lie
  // outside this range and are handled as clicks.
  if (id >= OVERLAY_CELL_FIRST && id <= OVERLAY_CELL_LAST) {
    ToggleCargoOverlay(id - OVERLAY_CELL_FIRST);
    Update();
    return 0;
  }
  Viewport* view = MainView();
  switch (id) {
    case CONTROL_MOVIE:
    case CONTROL_REPORT:
    case CONTROL_RESTING: NextHistoryMessage(); return 0;
    case MAIN_VIEW_CONTROL:
      if (msg->c & MOD_CTRL) return CentreOnClick(msg);
      HandleMapToolClick(msg);
      return 0;
    case PANEL_VIEW_CONTROL: CentreOnPanelObject(); return 0;
    case CONTROL_TAB_STATIONS: SetMainListMode(0, 0); return 0;
    case CONTROL_TAB_STATIONS + 1: SetMainListMode(1, 0); return 0;
    // The tabs run stations, trains, companies, players, while the list modes number the players 2
    // and the companies 3, so the last two are crossed.
    case CONTROL_TAB_STATIONS + 2: SetMainListMode(3, 0); return 0;
    case CONTROL_TAB_PLAYERS: SetMainListMode(2, 0); return 0;
    case CONTROL_DATE:
      // Outside the editor the date is consumed without effect.
      if (gEditorMode) PromptEditorYear();
      return 0;
    case CONTROL_MONEY:
      gGameState.StatusShowsPlayerCash = !gGameState.StatusShowsPlayerCash;
      ShowStatusMoney();
      Update();
      return 0;
    case OVERVIEW_MAP_CONTROL: UpdateAmbientSounds(0, 0); return 0;
    case CONTROL_LOCK: TogglePanelLock(); return 0;
    case CONTROL_TURN_3:
    case CONTROL_TURN_3 + 1:
    case CONTROL_TURN_1:
      // The turn falls as the id rises: 282 gives 3 steps, 283 gives 2 and 284 gives 1. The three
      // ids must stay consecutive.
      if (view) RotateViewport(view, CONTROL_TURN_3 + 3 - id);
      Control::PlayControlSound(SOUND_TAB);
      Update();
      return 0;
    case MAIN_LIST_STATIONS:
      gSelectedStationId = gMainListStation;
      return OpenOrShow(doubleClick, SCREEN_STATION_DETAIL, PANEL_MODE_STATION, gMainListStation);
    case MAIN_LIST_TRAINS:
      gSelectedTrainId = gMainListTrain;
      return OpenOrShow(doubleClick, SCREEN_TRAIN_DETAIL, PANEL_MODE_TRAIN, gMainListTrain);
    case MAIN_LIST_COMPANIES:
      gSelectedCompanyId = gMainListCompany;
      if (doubleClick) {
        // The row's value comes with the event in b; the found-company row has no company to show
        // and opens the dialog instead.
        if (msg->b == FOUND_COMPANY_ROW)
          ShowNewCompanyDialog(0);
        else
          ChangeScreenMode(SCREEN_COMPANY_DETAIL, 1);
      }
      return 0;
    case MAIN_LIST_PLAYERS:
      gSelectedPlayerId = gMainListPlayer;
      if (doubleClick) PlayerRowDoubleClick(static_cast<i32>(msg->b));
      return 0;
    // Sets the speed from the point clicked; while the track stays pressed, mouse moves reach
    // SlideSpeed through HandleMainScreen.
    case SPEED_TRACK_CONTROL: return SlideSpeed(msg);
    default: return 1;
  }
}

// ---- Idle ticks ----

bool TutorialStartDue() {
  // All conditions must hold in the same tick, and gPreferences is tested before it is read.
  // HandleIdle sets tutorialEventsDone, so the start does not come due again.
  return gPreferences && gPreferences->tutorialEventsDone == 0 && gGameState.Date.year == TUTORIAL_YEAR &&
         gGameState.Date.month <= TUTORIAL_LAST_MONTH && gMapWidth == TUTORIAL_MAP_SIDE &&
         gMapHeight == TUTORIAL_MAP_SIDE && CountActivePlayers() == TUTORIAL_PLAYERS && CountHumanPlayers() == 1 &&
         gGameWasLoaded;
}

// Reads gPreferences without a test; ShowHints returns before the first call when it is null.
bool Seen(i32 hint) { return gPreferences->hintsShown[hint] != 0; }

// Called again on later ticks, it keeps a running stamp. A clock reading of 0 is stored as 1,
// because 0 would look like a timer not started.
void StartTimer(u32* stamp, u32 now) {
  if (*stamp == 0) *stamp = now ? now : 1;
}

// A timer that was not started does not pass, however late it is.
bool Passed(u32 stamp, u32 now, i32 ms) { return stamp != 0 && Elapsed(now, stamp) > ms; }

// The tutorial's hints; false when the tick ends here (editor, sandbox).
bool ShowHints() {
  // With hints off or a dialog open the tick still goes on to the startup tips, hence true.
  if (!gPreferences || !gPreferences->showHints || gModalDepth != 0) return true;
  if (gEditorMode) {
    ShowTutorialHint(HINT_EDITOR);
    return false;
  }
  if (gGameState.ToolsOption) {
    ShowTutorialHint(HINT_SANDBOX);
    return false;
  }
  const Company* company = GetLocalCompany();
  if (gGameState.DifficultyLevel != 0 && Seen(HINT_PLAYED_A_WHILE)) ShowTutorialHint(HINT_INDUSTRY);
  u32 now = PlatformTicks();
  StartTimer(&gTutorialTimers.playStart, now);
  ShowTutorialHint(HINT_START);
  // The clock is read again so that time spent in the hint above does not count towards the wait
  // of the next one.
  now = PlatformTicks();
  StartTimer(&gTutorialTimers.hint2, now);
  if (Passed(gTutorialTimers.hint2, now, HINT_WAIT_MS)) ShowTutorialHint(HINT_WAIT);
  if (Seen(HINT_WAIT) && Seen(HINT_TOOLS_SEEN) && company) {
    if (!Seen(HINT_COMPANY)) {
      // The branches exclude each other, so at most one of these three hints is offered in a tick,
      // the company hint before the other two.
      ShowTutorialHint(HINT_COMPANY);
    } else if (!Seen(HINT_TRACK) && gMapTool.kind == MAP_TOOL_TRACK && company->trackCells > TRACK_HINT_CELLS) {
      ShowTutorialHint(HINT_TRACK);
    } else if (gMapTool.kind == TOOL_NONE && !Seen(HINT_STATION)) {
      now = PlatformTicks();
      // The stamp is not reset when a tool is taken up, so the 10 seconds count from the first
      // tick that came here without a tool.
      StartTimer(&gTutorialTimers.hint6, now);
      if (Passed(gTutorialTimers.hint6, now, HINT_STATION_MS)) ShowTutorialHint(HINT_STATION);
    }
  }
  if (Seen(HINT_STATION_SCREEN) && company && company->stationCount > 1) {
    ShowTutorialHint(HINT_TWO_STATIONS);
    // Starts the five-minute wait for the trains hint; until there are two stations that timer
    // stays at 0 and cannot pass.
    StartTimer(&gTutorialTimers.hint10, PlatformTicks());
  }
  now = PlatformTicks();
  if (Passed(gTutorialTimers.hint10, now, HINT_TRAINS_MS)) ShowTutorialHint(HINT_TRAINS_RUN);
  // The flag is saved once, after ten minutes of play; the test for 0 keeps later ticks from
  // saving the preferences again.
  if (Passed(gTutorialTimers.playStart, now, TEN_MINUTES_MS) && gPreferences->option531 == 0) {
    gPreferences->option531 = 1;
    SavePreferences();
  }
  company = GetLocalCompany();
  // Waits until more than 10 seconds have passed since gLastHintTicks, so the cash hint does not
  // follow directly on another.
  if (company && Elapsed(PlatformTicks(), gLastHintTicks) > HINT_CASH_MS && GetLedgerValue(company, 0) < static_cast<f64>(LOW_CASH))
    ShowTutorialHint(HINT_LOW_CASH);
  return true;
}

int HandleIdle() {
  if (TutorialStartDue()) {
    gGameState.EngineAvailable[TUTORIAL_FLAG] = 1;
    // Marked and saved before the events fire, so an idle tick handled during them would not start
    // them again.
    gPreferences->tutorialEventsDone = 1;
    SavePreferences();
    // A counter, not a flag: each increment needs its decrement after the events have fired.
    ++gSuppressEventEffects;
    FireEvents(TRIGGER_BRIEFING);
    --gSuppressEventEffects;
    return 1;
  }
  // In the editor and the sandbox the tick ends here when hints are on, without the startup tips.
  if (!ShowHints()) return 1;
  ShowStartupTips();
  return 1;
}

}  // namespace

// ---- Bookmarks and the year prompt ----

void StoreViewBookmark(i32 n) {
  // The table is cleared on the first store only; clearing it later would lose the other slots.
  if (!gViewBookmarksValid) {
    for (ViewBookmark& slot : gViewBookmarks) slot = ViewBookmark{};
    gViewBookmarksValid = 1;
  }
  const Viewport* view = MainView();
  if (!view) return;
  // The double modulo keeps the index in the table for negative n too: -1 gives the last slot.
  ViewBookmark& slot = gViewBookmarks[((n % VIEW_BOOKMARK_COUNT) + VIEW_BOOKMARK_COUNT) % VIEW_BOOKMARK_COUNT];
  // The leading 1 marks the slot as used, which GoToViewBookmark tests before it jumps.
  slot = {1, view->originX, view->originY, view->rotation, view->zoom};
}

void GoToViewBookmark(i32 n) {
  const ViewBookmark& slot = gViewBookmarks[((n % VIEW_BOOKMARK_COUNT) + VIEW_BOOKMARK_COUNT) % VIEW_BOOKMARK_COUNT];
  Viewport* view = MainView();
  if (!gViewBookmarksValid || !slot.used || !view) return;
  ++gScreenUpdateLock;
  // Rotation and zoom are set before the origin, because the origin is measured in the pixels of a
  // given rotation and zoom.
  SetViewportRotation(view, slot.rotation & 3);
  // A stored zoom outside the permitted range is passed over, and the view keeps its present one.
  if (slot.zoom >= VIEW_ZOOM_MIN && slot.zoom <= VIEW_ZOOM_MAX) SetViewportZoom(view, slot.zoom);
  SetViewportOrigin(view, slot.originX, slot.originY);
  --gScreenUpdateLock;
  Update();
}

void PromptEditorYear() {
  if (!gEditorMode) return;
  char year[YEAR_DIGITS + 1];
  // The modulo keeps the year within the four digits that the buffer and the dialog hold.
  snprintf(year, sizeof year, "%d", static_cast<i32>(gGameState.Date.year) % 10000);
  AskYesNo(GetText(TEXT_EDITOR_YEAR), STYLE_EDIT, year, YEAR_DIGITS, 0);
  year[YEAR_DIGITS] = 0;
  char* end = nullptr;
  const long value = strtol(year, &end, 10);
  // Refuses an entry without digits, one with anything after the number, such as "18x0", and a
  // year outside 1800..9999. The date then stays as it was, without a message.
  if (end == year || *end || value < 1800 || value > 9999) return;
  SetGameDate(PackGameDate(static_cast<i32>(value), 1, 1, 0, 0));
  InvalidateScreen();
  UpdateScreen(1, 1);
}

// ---- Quitting ----

i32 QuitAsksFirst() { return gScreenMode >= SCREEN_MAIN && gScreenMode <= SCREEN_STOCK_DETAIL ? 1 : 0; }

void AskToQuitGame() {
  // The window closed again while its question stands: the question answers it.
  static bool asking = false;
  if (asking) return;
  asking = true;
  const bool quit =
      MessageBox(GetText(TEXT_QUIT), STYLE_YES_NO, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0) == BUTTON_YES;
  // Cleared once the answer is in, so that after a "no" the question can be asked again.
  asking = false;
  if (quit) FatalExit(nullptr);
}

// ---- The handler ----

int HandleMainScreen(InputEvent* msg) {
  if (gToolPanelWindow && HandleToolPanelButton(msg) == 0) return 0;
  switch (msg->type) {
    case MSG_NONE: return HandleIdle();
    case MSG_LBUTTONUP:
      // Only a track drag needs the bare release; otherwise it is left.
      if (!gTrackDragActive) return 1;
      FinishTrackDrag(msg);
      return 0;
    case MSG_MOUSEMOVE:
      if (msg->id == MAIN_VIEW_CONTROL) {
        // The hover is worked out only when no further event waits, so a burst of moves costs one
        // update, at the latest position.
        if (PeekEvent().type == MSG_NONE) UpdateMapToolHover(msg);
      } else {
        CancelMapTool();
      }
      // Tested wherever the pointer is, so a slider drag goes on when the mouse slips off the
      // track.
      if (SliderPressed()) return SlideSpeed(msg);
      return 1;
    case MSG_KEYDOWN: return HandleKey(msg);
    case MSG_KEYUP: return HandleKeyUp(msg);
    case MSG_CLICK: return HandleClick(msg);
    case MSG_COMMAND:
    case MSG_ITEM_CLICK: return HandleCommand(msg);
    default: return 1;
  }
}
