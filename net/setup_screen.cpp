// The setup screen: its state, its pages and its message handler. See
// setup_screen.h; the displays are in setup_displays.cpp.
#include "net/setup_screen.h"

#include <cstdio>
#include <cstring>

#include "engine/cd_music.h"
#include "engine/engine_core.h"
#include "engine/fatal_exit.h"
#include "engine/engine_state.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/sound.h"
#include "gui/button.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "net/game_setup.h"
#include "net/seats.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "screens/credits.h"
#include "screens/file_list.h"
#include "screens/file_requester.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/game_command.h"
#include "sim/local_selection.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/world_create.h"

namespace {

// Page numbers, control ids and text ids share this one enum. The page numbers are also row
// indexes into kPages, and the range tests in IsLobbyPage and SetSetupPage count on their order,
// so a new page needs a row at its own index and another look at those tests.
enum : i32 {
  PAGE_MENU = 1,
  PAGE_SINGLE = 2,
  PAGE_NEW_GAME = 3,
  PAGE_LOAD_GAME = 4,
  PAGE_MULTIPLAYER = 5,
  PAGE_CONNECTED = 6,
  PAGE_LOBBY = 7,
  PAGE_LOBBY_SCENARIOS = 8,
  PAGE_LOBBY_GAMES = 9,
  PAGE_LOBBY_DIFFICULTY = 10,
  PAGE_EDITOR = 11,
  PAGE_NEW_MAP = 12,
  PAGE_EDIT_SCENARIO = 13,
  PAGE_CHOOSE_SCENARIO = 14,
  PAGE_DIFFICULTY = 15,
  PAGE_CAMPAIGN_GAMES = 16,
  PAGE_CAMPAIGN_START = 17,
  PAGE_CAMPAIGN = 18,
  // Controls.
  LEAVE_SESSION = 3131,
  JOIN = 3132,
  HOST = 3133,
  SEARCH = 3134,
  SINGLE_PLAY = 3135,
  MULTIPLAYER = 3136,
  MAP_EDITOR = 3137,
  HIGH_SCORES = 3138,
  CREDITS = 3139,
  QUIT = 3140,
  NEW_MAP = 3143,
  EDIT_SCENARIO = 3144,
  NETWORK_HELP = 3145,
  FIRST_CONNECTION = 3146,  // 3146..3149: connection kinds 2..5
  LAST_CONNECTION = 3149,
  DIFFICULTY_PANEL = 3150,
  CHOOSE_FILE = 3151,
  QUICK_HOST = 3152,
  QUICK_JOIN = 3153,
  PANEL_KEEP = 3154,
  PANEL_CANCEL = 3155,
  CAMPAIGN = 3156,
  CAMPAIGN_GAME = 3157,
  NEW_GAME = 3158,
  LOAD_GAME = 3159,
  FIRST_CAMPAIGN_START = 3160,  // 3160..3162: new-game options 0..2
  LAST_CAMPAIGN_START = 3162,
  FIRST_CAMPAIGN_CHOICE = 3163,
  SECOND_CAMPAIGN_CHOICE = 3164,  // the campaign that needs the game CD
  CAMPAIGN_START_EXTRA = 3166,
  LAST_SETUP_BUTTON = 3199,
  ADD_OPPONENT = 3201,
  REMOVE_OPPONENT = 3202,
  FIRST_PRESET_INDICATOR = 3205,
  // The id's distance from this one is the preset that HandleCommand posts, so 3210 to 3214 give
  // presets 0 to 4. The indicators from 3205 run in step with the buttons.
  FIRST_PRESET_BUTTON = 3210,
  LAST_PRESET_BUTTON = 3214,
  SEND_CHAT = 3225,
  EDIT_PROFILE = 3229,
  LIST_NOTE = 3235,        // with the scenario list at its place, hidden on pages 8 and 14
  MOVED_PLATE = 3236,      // shown on pages 8 and 14, where the scenario list has moved
  MOVED_NOTE = 3275,
  FIRST_Y_TOGGLE = 3242,   // 3242..3244: difficulty setting Y 0..2
  LAST_Y_TOGGLE = 3244,
  GERMAN_PLATE = 3265,
  FIRST_X_TOGGLE = 3266,   // 3266..3268: difficulty setting X 0..2
  LAST_X_TOGGLE = 3268,
  SCENARIO_TOGGLE = 3278,  // 3278 and 3280 choose scenarios, 3279 and 3281 saved games
  GAMES_TOGGLE = 3279,
  LAST_LIST_TOGGLE = 3281,
  GERMAN_LABEL = 3292,
  CAMPAIGN_PICTURE = 3293,
  CAMPAIGN_FRAME = 21,     // + the campaign choice
  FILEREQ_LIST_ID = 401,
  LAYOUT_SHIFT = 511,      // how far pages 8 and 14 move the scenario list
  HINT_DELAY_MS = 3600,
  HINT_WELCOME = 0,
  HINT_PLAYED_A_WHILE = 15,
  // Texts.
  TEXT_NO_SESSIONS = 374,
  TEXT_NO_SESSION_CHOSEN = 375,
  TEXT_NETWORK_HELP = 376,
  TEXT_NO_SCENARIO = 377,
  TEXT_NO_MORE_OPPONENTS = 379,
  TEXT_NO_FEWER_OPPONENTS = 380,
  TEXT_NOT_ALL_READY = 2216,
  TEXT_VERSION = 2413,
  TEXT_NEEDS_CD = 3413,
  // The new-game options' byte set by 3166, and the word that keeps a
  // campaign game on the campaign screen while it is 0.
  OPTIONS_EXTRA_BYTE = 62,
};

constexpr const char* kVersion = "1.54c";

// The screen's whole state, reset by both BuildSetupScreen and FreeSetupScreen. Two members stand
// for counts held elsewhere: hasDeferred holds one gScreenUpdateLock, and a nonzero pendingToggle
// holds one gScreenUpdateLock and one gQuietCount. Whoever clears either member must give back its
// counts exactly once.
struct SetupScreenState {
  i32 built = 0;
  i32 page = 0;
  i32 scenarioMissing = 0;
  i32 listToggle = 1;     // 1 scenarios, 0 saved games
  i32 layoutMoved = 0;
  i32 hasDeferred = 0;
  // A button click that arrived while a requester or box was running. It means something only
  // while hasDeferred is set, and a later click replaces it.
  InputEvent deferred = {};
  i32 pendingToggle = 0;  // 3278..3281, 0 none
  i32 campaignChoice = 0;  // 1 for 3163, 0 for 3164
  // PANEL_CANCEL takes only the preset, the option bits and the two revenue levels back from this
  // copy. Everything else in the running record stays as it is then.
  GameSetup kept = {};    // the record when the difficulty panel opened
  // Tells whether firstIdleTick has been taken. A separate flag is needed because 0 is a possible
  // tick value.
  i32 idleSeen = 0;
  u32 firstIdleTick = 0;
};
SetupScreenState gSetup;

// The groups each page shows and the latched buttons that keep their
// highlight (the lobby pages add the connection kind's group and button).
struct PageRow {
  // Unused entries are zero. Page 10 fills all eight groups, and pages 15 and 17 fill all five
  // latches, so one more entry in those rows needs a larger array.
  i32 groups[8];
  i32 kept[5];
};
// Indexed directly by page number, with an empty row 0 because pages start at 1. For example, row
// 4 shows groups 3100, 3101 and 3104 and leaves 3135 and 3159 highlighted, the two buttons that
// led there.
const PageRow kPages[SETUP_PAGE_COUNT + 1] = {
    {{}, {}},
    {{3100}, {}},
    {{3100, 3101}, {3135}},
    {{3100, 3101, 3106, 3118, 3122}, {3135, 3158}},
    {{3100, 3101, 3104}, {3135, 3159}},
    {{3100, 3102}, {3136}},
    {{3100, 3102, 3107}, {3136}},
    {{3100, 3102, 3106, 3111, 3119, 3122}, {3136}},
    {{3100, 3102, 3105, 3106, 3111, 3119, 3122}, {3136, 3151}},
    {{3100, 3102, 3106, 3111, 3119, 3122, 3124}, {3136, 3151}},
    {{3100, 3102, 3106, 3111, 3119, 3120, 3121, 3122}, {3136, 3150}},
    {{3100, 3103}, {3137}},
    {{3100, 3103}, {3137, 3143}},
    {{3100, 3103, 3105}, {3137, 3144}},
    {{3100, 3101, 3105, 3106, 3118, 3122}, {3135, 3151, 3158}},
    {{3100, 3101, 3106, 3118, 3120, 3121, 3122}, {3135, 3150, 3158, 3163, 3164}},
    {{3100, 3101, 3123}, {3135, 3157}},
    {{3100, 3101, 3125, 3126}, {3135, 3156, 3158, 3163, 3164}},
    {{3100, 3101, 3126}, {3135, 3156, 3158}},
};

// What page 7 hides for a saved game and shows for a scenario.
constexpr i32 kScenarioOnly[] = {3288, 3289, 3290, 3291, 3233, 3263, 3283, 3284, 3285, 3286, 3287, 3258, 3259, 3260,
                                 3261, 3262, 3210, 3211, 3212, 3213, 3214, 3203, 3150, 3201, 3202};
// The groups that hold a file list. UseSetupListGroup restores the ids of one and clears those of
// the other three, so a group added to the screen for another list belongs here too.
constexpr i32 kListGroups[] = {SETUP_GROUP_GAME_LIST, SETUP_GROUP_SCENARIO_LIST, SETUP_GROUP_CAMPAIGN_LIST,
                               SETUP_GROUP_LOBBY_LIST};

Window* SetupWindow() { return GetScreenWindow(SCREEN_SETUP); }

// The handler goes on only while the screen and its window are still there:
// a game's start, the editor or the campaign screen may have replaced it.
bool Gone() { return gScreenMode != SCREEN_SETUP || !SetupWindow() || !gSetup.built; }

void Send(i32 type, i32 id, intptr_t a = 0, intptr_t b = 0) {
  if (Window* window = SetupWindow()) window->Send(type, id, a, b);
}

// Null when the window or the control is missing. Callers put dynamic_cast straight around it,
// which passes a null on, so a single test covers a missing window, a missing control and one of
// the wrong type.
Control* Find(i32 id) {
  Window* window = SetupWindow();
  return window ? window->FindControl(id) : nullptr;
}

bool InSession() { return gSessionOpen != 0; }

void ShowGroup(i32 group, bool shown) { Send(shown ? MSG_SHOW_GROUP : MSG_HIDE_GROUP, group, 1); }
void ShowControl(i32 id, bool shown) { Send(shown ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, id, CTRLF_SHOWN); }

// The click handlers use this to tell a latched button switched on from one switched off. It has
// to be read before SetSetupPage, because the page change releases the buttons that the new page
// doesn't keep.
bool Highlighted(i32 id) {
  const Control* c = Find(id);
  return c && (c->flags & CTRLF_HIGHLIGHT);
}
void Release(i32 id) {
  if (Button* b = dynamic_cast<Button*>(Find(id))) b->Unhighlight();
}
void Latch(i32 id) {
  if (Control* c = Find(id)) c->SetFlags(CTRLF_HIGHLIGHT, 0, 0);
}

// The handler's refusals and notes, in one-button boxes.
void Say(i32 setupText) { MessageBox(GetText(setupText), 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); }

// Outside a session the kind is 0, which falls outside the 2 to 5 tests below, so no connection
// group or button is picked then.
i32 CurrentKind() { return InSession() ? GetTransportKind() : 0; }

bool IsLobbyPage(i32 page) { return page >= PAGE_CONNECTED && page <= PAGE_LOBBY_DIFFICULTY; }

// The groups of the page, and the kind's groups on the lobby pages.
bool PageShowsGroup(i32 page, i32 group) {
  for (i32 g : kPages[page].groups)
    if (g == group) return true;
  if (!IsLobbyPage(page)) return false;
  const i32 kind = CurrentKind();
  // Each connection kind has its own group: kind 3, for example, gives 3114 + 3 - 2 = 3115. Page 6
  // adds shared groups below, so kind 2 shows 3108, 3109 and 3114 there, while kind 4 shows 3110
  // and 3116.
  if (kind >= 2 && kind <= 5 && group == 3114 + kind - 2) return true;
  if (page != PAGE_CONNECTED) return false;
  return (group == 3108 && kind == 2) || (group == 3109 && (kind == 2 || kind == 3)) ||
         (group == 3110 && (kind == 4 || kind == 5));
}

bool PageKeepsLatch(i32 page, i32 id) {
  for (i32 k : kPages[page].kept)
    if (k == id) return true;
  const i32 kind = CurrentKind();
  // The open connection's button stays lit on pages 6 to 10: kind 3 keeps 3146 + 3 - 2 = 3147. The
  // table can't hold this, since it depends on the session and not on the page.
  return IsLobbyPage(page) && kind >= 2 && kind <= 5 && id == FIRST_CONNECTION + kind - 2;
}

void MoveControl(i32 id, i32 dx) { Send(MSG_MOVE_BY, id, dx, 0); }

// Step 2 of a page change: pages 8 and 14 put the scenario list on the left,
// leaving its note and plate where they are; every other page puts it back.
void ArrangeScenarioList(i32 page) {
  const bool moves = page == PAGE_LOBBY_SCENARIOS || page == PAGE_CHOOSE_SCENARIO;
  if (moves) {
    // The moves are relative, so layoutMoved must match where the controls really stand. Without
    // this test, going from one moved page to another would shift the list by 511 a second time.
    if (gSetup.layoutMoved) return;
    Send(MSG_MOVE_GROUP, SETUP_GROUP_SCENARIO_LIST, -LAYOUT_SHIFT, 0);
    // The group has just gone 511 to the left, and these three go 511 to the right, which cancels
    // the shift for them. The way back below uses the same pair of moves with the signs turned
    // round.
    for (i32 id : {MOVED_PLATE, LIST_NOTE, MOVED_NOTE}) MoveControl(id, LAYOUT_SHIFT);
    ShowControl(MOVED_NOTE, true);
    ShowControl(MOVED_PLATE, true);
    ShowControl(LIST_NOTE, false);
    gSetup.layoutMoved = 1;
    return;
  }
  if (page == PAGE_EDIT_SCENARIO) {
    ShowControl(MOVED_PLATE, false);
    ShowControl(MOVED_NOTE, false);
  }
  if (!gSetup.layoutMoved) return;
  Send(MSG_MOVE_GROUP, SETUP_GROUP_SCENARIO_LIST, LAYOUT_SHIFT, 0);
  for (i32 id : {MOVED_PLATE, LIST_NOTE, MOVED_NOTE}) MoveControl(id, -LAYOUT_SHIFT);
  ShowControl(MOVED_PLATE, false);
  ShowControl(LIST_NOTE, true);
  gSetup.layoutMoved = 0;
}

void ShowPageGroups(i32 page) {
  const bool tools = gGameSetup.options & SETUP_OPTION_TOOLS;
  for (i32 group = SETUP_GROUP_FIRST; group <= SETUP_GROUP_LAST; ++group) {
    bool shown = PageShowsGroup(page, group);
    // While the tools bit is set, these two groups stay hidden on whatever page would show them.
    // The bit is read from the game record at each page change, so toggling it needs
    // RefreshDifficultyControls or a new page to show.
    if (tools && (group == SETUP_GROUP_OPTIONS || group == SETUP_GROUP_DIFFICULTY)) shown = false;
    ShowGroup(group, shown);
  }
  // Walks the whole button range instead of remembering what was lit, so the highlights after a
  // page change depend only on the page and the connection kind. A button that should stay down
  // must be in the page's kept list or be latched again afterwards.
  for (i32 id = SETUP_START; id <= LAST_SETUP_BUTTON; ++id)
    if (!PageKeepsLatch(page, id)) Release(id);
}

// Page 7 without a pending toggle: a saved game has no difficulty to choose.
void ShowScenarioControls() {
  const bool savedGame = gGameSetup.fileKind == SETUP_FILE_SAVED_GAME;
  // Only hides: for a scenario the indicators are left as they are, while the controls in
  // kScenarioOnly are set either way.
  if (savedGame)
    for (i32 k = 0; k <= PRESET_CUSTOM; ++k) ShowControl(FIRST_PRESET_INDICATOR + k, false);
  for (i32 id : kScenarioOnly) ShowControl(id, !savedGame);
}

i32 LobbyOrNewGamePage() { return InSession() ? PAGE_LOBBY : PAGE_NEW_GAME; }

// The message becomes the end of the running modal loop with `result`.
void EndModal(InputEvent* msg, i32 result) {
  *msg = InputEvent{};
  msg->type = MSG_END_MODAL;
  msg->id = result;
}

// Runs a requester of a kind in this window; 1 with the chosen file's name in stem.
int RunSetupRequester(i32 kind, char* stem) {
  char title[FILE_LIST_NAME_SIZE] = "";
  // Emptied first so that the caller has a terminated string even when nothing is chosen. The
  // requester runs its own message loop, during which HandleSetupScreen is entered again, so each
  // caller tests Gone() before it goes on.
  stem[0] = '\0';
  return RunFileRequester(kind, stem, title);
}

// Loads a saved game chosen on a single machine: a campaign game first needs
// its scenarios' disc and, until it has left the campaign screen, goes back there.
void LoadChosenGame(const char* stem) {
  ScenarioSettings header;
  NewGameOptions options;
  char name[FILE_LIST_NAME_SIZE + 8];
  bool read = false;
  // The .gm2 name is tried first and .gam only if that header can't be read. When neither can be
  // read, header and options are not looked at, and the stem goes on to LoadGame as an ordinary
  // game.
  for (const char* extension : {".gm2", ".gam"}) {
    snprintf(name, sizeof name, "%s%s", stem, extension);
    if ((read = ReadGameFileHeader(name, &header, &options) != 0)) break;
  }
  if (read && header.campaignGame) {
    // Without a hook the disc counts as present. The call may have let the screen be replaced, so
    // Gone() is tested before its answer is used.
    const int disc = gScreenHooks.requireScenarioDisc ? gScreenHooks.requireScenarioDisc(options.campaignNumber) : 1;
    if (Gone()) return;
    if (!disc) {
      SetSetupPage(PAGE_SINGLE);
      return;
    }
    // Such a game isn't loaded here. Its options are handed over through gNewGameOptions, which
    // must be set before the mode change because the campaign screen takes over from there.
    if (options.chapterSaved == 0) {
      gNewGameOptions = options;
      ChangeScreenMode(SCREEN_CAMPAIGN, 0);
      return;
    }
  }
  if (gMousePointer) gMousePointer->PushBusy();
  SetEditorMode(0);
  LoadGame(stem, 0);
  gGameWasLoaded = 1;
  if (gIdleHook) gIdleHook();
  StartCdMusic(1);
  if (gMousePointer) gMousePointer->PopBusy();
}

// The choice of button 3151 (also after a pending toggle): a scenario or, in
// a session with the list toggle on saved games, a saved game for the lobby.
void ChooseGameFile() {
  // Seeds the requester with the year set now. The requester may step it, and the result goes out
  // with the file choice at the end.
  gRequesterStartYear = gGameSetup.startYear;
  UseSetupListGroup(SETUP_GROUP_SCENARIO_LIST);
  const bool games = gSetup.listToggle == 0;
  if (InSession()) {
    if (games) UseSetupListGroup(SETUP_GROUP_LOBBY_LIST);
    SetSetupPage(games ? PAGE_LOBBY_GAMES : PAGE_LOBBY_SCENARIOS);
    ShowListToggles();
  } else {
    SetSetupPage(PAGE_CHOOSE_SCENARIO);
  }
  Send(MSG_SET_CAPTION, SETUP_TITLE, reinterpret_cast<intptr_t>(""));
  char stem[FILE_LIST_NAME_SIZE];
  const int chosen = RunSetupRequester(games ? FILEREQ_SETUP_GAME_DETAILS : FILEREQ_SETUP_SCENARIO, stem);
  if (Gone()) return;
  // The page is put back before the choice is looked at, so cancelling and choosing both leave the
  // list. If a click or a list toggle ended the requester, SetSetupPage ignores this call and the
  // waiting input decides the next page.
  SetSetupPage(LobbyOrNewGamePage());
  if (!chosen) {
    ShowGameTitle();
    return;
  }
  PostLobbyFileChoice(stem, games ? 1 : 0, gRequesterStartYear);
  // Works the queue now instead of leaving the posted choice for the next idle message.
  ProcessCommandQueue();
}

// The choice of button 3159: a saved game to load, or in a session one for the lobby.
void ChooseSavedGame() {
  UseSetupListGroup(SETUP_GROUP_GAME_LIST);
  if (InSession()) {
    UseSetupListGroup(SETUP_GROUP_LOBBY_LIST);
    SetSetupPage(PAGE_LOBBY_GAMES);
  } else {
    SetSetupPage(PAGE_LOAD_GAME);
  }
  ShowListToggles();
  char stem[FILE_LIST_NAME_SIZE];
  // Taken before the requester runs, because the session can end while it is open. The answer is
  // then treated as the kind of choice that was asked for: a game for the lobby, or one to load on
  // this machine.
  const bool session = InSession();
  const int chosen = RunSetupRequester(session ? FILEREQ_SETUP_GAME_DETAILS : FILEREQ_SETUP_GAME, stem);
  if (Gone()) return;
  if (session) {
    SetSetupPage(PAGE_LOBBY);
    if (chosen) {
      PostLobbyFileChoice(stem, 1, gRequesterStartYear);
      ProcessCommandQueue();
    }
    return;
  }
  if (!chosen) {
    SetSetupPage(PAGE_SINGLE);
    return;
  }
  LoadChosenGame(stem);
}

// Runs from the idle message, once the requester that the toggle cancelled has returned. Pressing
// 3279 with scenarios listed, for example, ends that requester with a cancel; the next idle pass
// sets listToggle to 0 and opens the saved games. A toggle for the list already in use opens
// nothing.
void ApplyPendingToggle() {
  const i32 toggle = gSetup.pendingToggle;
  // Must be cleared before the choosers run, since SetSetupPage refuses every page while a toggle
  // is pending. The two counts given back below are those HandleCommand took.
  gSetup.pendingToggle = 0;
  --gScreenUpdateLock;
  --gQuietCount;
  const bool scenarios = toggle == SCENARIO_TOGGLE || toggle == SCENARIO_TOGGLE + 2;
  if (scenarios && gSetup.listToggle == 0) {
    gSetup.listToggle = 1;
    ChooseGameFile();
  } else if (!scenarios && gSetup.listToggle == 1) {
    gSetup.listToggle = 0;
    ChooseSavedGame();
  }
}

void ShowHints() {
  const u32 now = PlatformTicks();
  if (!gSetup.idleSeen) {
    gSetup.idleSeen = 1;
    gSetup.firstIdleTick = now;
  }
  // Unsigned subtraction keeps the delay right when the tick counter wraps: from 0xFFFFFF00 to
  // 0x00000D10 is 256 + 3344 = 3600 ms, and the hints may show. This function doesn't remember
  // which hints were shown; it calls for them on each later idle pass.
  if (now - gSetup.firstIdleTick < HINT_DELAY_MS) return;
  ShowTutorialHint(HINT_WELCOME);
  if (Gone()) return;
  if (gPreferences && gPreferences->option531) ShowTutorialHint(HINT_PLAYED_A_WHILE);
}

void HandleCommand(InputEvent* msg) {
  const i32 id = msg->id;
  if (id >= FIRST_PRESET_BUTTON && id <= LAST_PRESET_BUTTON) {
    const u8 preset = static_cast<u8>(id - FIRST_PRESET_BUTTON);
    // The preset is posted, not written to gGameSetup here, so it takes effect when the command
    // queue is worked, at the latest from an idle message.
    PostLobbyCommand(CMD_LOBBY_SET_PRESET, &preset, 1);
  } else if (id == SETUP_SEAT_LIST) {
    Say(TEXT_NETWORK_HELP);
  } else if (id == SETUP_SESSION_LIST) {
    const ListBox* list = dynamic_cast<ListBox*>(Find(SETUP_SESSION_LIST));
    if (list && list->selection >= 0) JoinAndShow(list->GetValue(list->selection));
  } else if (id == SETUP_ADDRESS_FIELD) {
    const EditField* field = dynamic_cast<EditField*>(Find(SETUP_ADDRESS_FIELD));
    char address[SETUP_ADDRESS_MAX + 1];
    snprintf(address, sizeof address, "%s", field ? field->text : "");
    // The old session has to go before a new one is opened with the typed address. Kind 2 is the
    // one that uses an address, as in HandleConnection.
    CloseSession();
    if (OpenSession(2, address) && !Gone()) FindAndListSessions();
  } else if (id == SETUP_CHAT_FIELD) {
    SendLobbyChat();
  } else if (id == SETUP_NAME_FIELD) {
    const EditField* field = dynamic_cast<EditField*>(Find(SETUP_NAME_FIELD));
    // An empty name is ignored, so the stored player name stays.
    if (field && field->text[0] && gPreferences) {
      snprintf(gPreferences->playerName, SETUP_NAME_MAX + 1, "%s", field->text);
      SavePreferences();
    }
  } else if (id >= FIRST_Y_TOGGLE && id <= LAST_Y_TOGGLE) {
    // The command carries all four settings at once, so the three that don't change are filled in
    // from their current values. Button 3243, for example, posts Y = 1 with the present X and both
    // revenue levels.
    PostLobbyOptions(GetSetupDifficultyX(), id - FIRST_Y_TOGGLE, gGameSetup.humanRevenueLevel,
                     gGameSetup.computerRevenueLevel);
  } else if (id >= FIRST_X_TOGGLE && id <= LAST_X_TOGGLE) {
    PostLobbyOptions(id - FIRST_X_TOGGLE, GetSetupDifficultyY(), gGameSetup.humanRevenueLevel,
                     gGameSetup.computerRevenueLevel);
  } else if (id == SETUP_TOOLS_TOGGLE) {
    // Changed directly and not posted, unlike the settings above, because this bit belongs to this
    // machine alone.
    gGameSetup.options = static_cast<u8>(gGameSetup.options ^ SETUP_OPTION_TOOLS);
    RefreshDifficultyControls();
  } else if (id >= SCENARIO_TOGGLE && id <= LAST_LIST_TOGGLE) {
    // The counts are taken only for the first toggle. If another arrives before the idle pass, it
    // just replaces the id, and ApplyPendingToggle still gives back one of each.
    if (!gSetup.pendingToggle) {
      ++gScreenUpdateLock;
      ++gQuietCount;
    }
    gSetup.pendingToggle = id;
    EndModal(msg, FILEREQ_CANCEL);
  } else if (id >= SETUP_READY_SPOT && id <= SETUP_SEAT_SPOT_LAST) {
    SeatClick(id - SETUP_READY_SPOT);
  }
}

// 3135, 3136 and 3137: the main menu's latched choices.
void HandleMenuChoice(i32 id) {
  // The click has already changed the button's highlight. When the player stays in the session,
  // the button is released again so that it doesn't claim a page that wasn't opened.
  if (!ConfirmLeaveSession()) {
    if (!Gone()) Release(id);
    return;
  }
  if (Gone()) return;
  const bool on = Highlighted(id);
  if (id == SINGLE_PLAY) {
    SetSetupPage(on ? PAGE_SINGLE : PAGE_MENU);
  } else if (id == MAP_EDITOR) {
    SetSetupPage(on ? PAGE_EDITOR : PAGE_MENU);
  } else if (!on) {
    SetSetupPage(PAGE_MENU);
  } else if (gSetup.scenarioMissing) {
    Say(TEXT_NO_SCENARIO);
    if (!Gone()) SetSetupPage(PAGE_MENU);
  } else {
    SetSetupPage(PAGE_MULTIPLAYER);
    // Entering multiplayer opens the first connection as if its button had been clicked. The latch
    // must come after SetSetupPage, which would release it, and before the click, because
    // HandleConnection takes an unlit button as switched off.
    Latch(FIRST_CONNECTION);
    InputEvent click{};
    click.type = MSG_CLICK;
    click.id = FIRST_CONNECTION;
    click.source = Find(FIRST_CONNECTION);
    DispatchMessage(&click);
  }
}

void HandleConnection(i32 id) {
  const i32 kind = id - FIRST_CONNECTION + 2;
  // The lit button was clicked off. Leaving goes back to page 5, which also closes the session; if
  // the player refuses, the highlight is put back to match the connection that is still open.
  if (!Highlighted(id)) {
    const int leave = ConfirmLeaveSession();
    if (Gone()) return;
    if (leave)
      SetSetupPage(PAGE_MULTIPLAYER);
    else
      Latch(id);
    return;
  }
  const int leave = ConfirmLeaveSession();
  if (Gone()) return;
  int opened = 0;
  if (leave) {
    char address[SETUP_ADDRESS_MAX + 1] = "";
    if (kind == 2) {
      const EditField* field = dynamic_cast<EditField*>(Find(SETUP_ADDRESS_FIELD));
      snprintf(address, sizeof address, "%s", field ? field->text : "");
    }
    opened = OpenSession(kind, address);
    if (Gone()) return;
  }
  // opened is still 0 both when the player refused to leave the old session and when the new one
  // failed to open. In either case the page stays and only the clicked button goes dark.
  if (!opened) {
    Release(id);
    return;
  }
  SetSetupPage(PAGE_CONNECTED);
  if (kind == 2 || kind == 3) FindAndListSessions();
}

void HandleCampaignChoice(i32 id) {
  gSetup.campaignChoice = id == FIRST_CAMPAIGN_CHOICE ? 1 : 0;
  Send(MSG_SET_FRAME, CAMPAIGN_PICTURE, CAMPAIGN_FRAME + gSetup.campaignChoice);
  if (!Highlighted(id)) {
    SetSetupPage(PAGE_CAMPAIGN);
    return;
  }
  // Only one campaign can be chosen, but pages 15 and 17 keep both latches in kPages, so the page
  // change won't release the other button. It has to be done here.
  Release(id == FIRST_CAMPAIGN_CHOICE ? SECOND_CAMPAIGN_CHOICE : FIRST_CAMPAIGN_CHOICE);
  if (id == SECOND_CAMPAIGN_CHOICE && gCdDriveIndex < 0) {
    Release(id);
    Say(TEXT_NEEDS_CD);
    return;
  }
  const int disc =
      gScreenHooks.requireScenarioDisc ? gScreenHooks.requireScenarioDisc(gSetup.campaignChoice) : 1;
  if (Gone()) return;
  SetSetupPage(disc ? PAGE_CAMPAIGN_START : PAGE_SINGLE);
}

void HandleClick(i32 id) {
  switch (id) {
    case SETUP_START:
      if (AllReadyMarks()) {
        PostLobbyCommand(CMD_LOBBY_START_GAME, nullptr, 0);
        ProcessCommandQueue();
      } else {
        Say(TEXT_NOT_ALL_READY);
      }
      return;
    case LEAVE_SESSION:
      if (ConfirmLeaveSession() && !Gone()) SetSetupPage(InSession() ? PAGE_MULTIPLAYER : PAGE_SINGLE);
      return;
    case JOIN: {
      const ListBox* list = dynamic_cast<ListBox*>(Find(SETUP_SESSION_LIST));
      if (!list || list->itemCount == 0) {
        Say(TEXT_NO_SESSIONS);
      } else if (list->selection < 0) {
        Say(TEXT_NO_SESSION_CHOSEN);
      } else {
        // Read out before joining, since a failed join makes JoinAndShow rebuild the list and the
        // selection may then stand on another session.
        const i32 session = list->GetValue(list->selection);
        if (gMousePointer) gMousePointer->PushBusy();
        JoinAndShow(session);
        if (gMousePointer) gMousePointer->PopBusy();
      }
      return;
    }
    case HOST: HostGame(); return;
    case SEARCH: FindAndListSessions(); return;
    case SINGLE_PLAY:
    case MULTIPLAYER:
    case MAP_EDITOR: HandleMenuChoice(id); return;
    case HIGH_SCORES:
    case CREDITS:
    case QUIT: {
      const int leave = ConfirmLeaveSession();
      if (Gone()) return;
      if (!leave) {
        Release(id);
      } else if (id == HIGH_SCORES) {
        SetSetupPage(PAGE_MENU);
        ShowHighScores(0, 0, 0, 0);
      } else if (id == CREDITS) {
        ShowCredits();
      } else {
        FatalExit(nullptr);
      }
      return;
    }
    case NEW_MAP: {
      SetSetupPage(PAGE_NEW_MAP);
      i32 width = 0, height = 0;
      const int button = AskMapSize(&width, &height);
      if (Gone()) return;
      // Only the second button of the size dialog leads to the height map question; otherwise the
      // map is created with import 0.
      const int import = button == MB_BUTTON_SECOND ? PromptHeightMapImport() : 0;
      if (Gone()) return;
      CreateNewMap(width, height, import);
      return;
    }
    case EDIT_SCENARIO: {
      if (!Highlighted(id)) {
        SetSetupPage(PAGE_EDITOR);
        return;
      }
      gRequesterStartYear = gGameSetup.startYear;
      UseSetupListGroup(SETUP_GROUP_SCENARIO_LIST);
      SetSetupPage(PAGE_EDIT_SCENARIO);
      char stem[FILE_LIST_NAME_SIZE];
      const int chosen = RunSetupRequester(FILEREQ_SETUP_EDITOR_SCENARIO, stem);
      if (Gone()) return;
      if (!chosen) {
        SetSetupPage(PAGE_EDITOR);
        return;
      }
      if (gMousePointer) gMousePointer->PushBusy();
      SetEditorMode(1);
      LoadScenario(stem);
      StartCdMusic(1);
      if (gMousePointer) gMousePointer->PopBusy();
      return;
    }
    case DIFFICULTY_PANEL:
      if (Highlighted(id)) {
        // The copy must be taken before the panel's controls can change anything; PANEL_CANCEL
        // restores from it.
        gSetup.kept = gGameSetup;
        SetSetupPage(InSession() ? PAGE_LOBBY_DIFFICULTY : PAGE_DIFFICULTY);
      } else {
        SetSetupPage(LobbyOrNewGamePage());
      }
      return;
    case CHOOSE_FILE:
      if (Highlighted(id))
        ChooseGameFile();
      else
        SetSetupPage(LobbyOrNewGamePage());
      return;
    case QUICK_HOST:
    case QUICK_JOIN: QuickHostOrJoin(id == QUICK_HOST); return;
    case PANEL_CANCEL: {
      const GameSetup& kept = gSetup.kept;
      gGameSetup.preset = kept.preset;
      // The options byte packs X in its low bits, Y from SETUP_OPTION_Y_SHIFT up, and the tools
      // bit. X and Y are unpacked and set here, and the next statement restores the tools bit
      // alone without touching the rest. After that, cancelling leaves the panel the same way as
      // keeping.
      SetSetupDifficulty(kept.options & SETUP_SETTING_MASK, (kept.options >> SETUP_OPTION_Y_SHIFT) & SETUP_SETTING_MASK);
      gGameSetup.options = static_cast<u8>((gGameSetup.options & ~SETUP_OPTION_TOOLS) | (kept.options & SETUP_OPTION_TOOLS));
      gGameSetup.humanRevenueLevel = kept.humanRevenueLevel;
      gGameSetup.computerRevenueLevel = kept.computerRevenueLevel;
      RefreshDifficultyControls();
      if (Gone()) return;
      [[fallthrough]];
    }
    case PANEL_KEEP:
      // Goes by the page the panel was opened on, not by whether a session is open.
      SetSetupPage(gSetup.page == PAGE_LOBBY_DIFFICULTY ? PAGE_LOBBY : PAGE_NEW_GAME);
      return;
    case CAMPAIGN: SetSetupPage(Highlighted(id) ? PAGE_CAMPAIGN : PAGE_SINGLE); return;
    case CAMPAIGN_GAME: {
      if (!Highlighted(id)) {
        SetSetupPage(PAGE_SINGLE);
        return;
      }
      // An earlier click is still waiting for an idle message. SetSetupPage would refuse the page,
      // so the requester must not open over the wrong one. LOAD_GAME has the same test.
      if (gSetup.hasDeferred) return;
      UseSetupListGroup(SETUP_GROUP_CAMPAIGN_LIST);
      SetSetupPage(PAGE_CAMPAIGN_GAMES);
      char stem[FILE_LIST_NAME_SIZE];
      const int chosen = RunSetupRequester(FILEREQ_SETUP_CAMPAIGN_GAME, stem);
      if (Gone()) return;
      if (!chosen)
        SetSetupPage(PAGE_SINGLE);
      else
        LoadChosenGame(stem);
      return;
    }
    case NEW_GAME:
      if (gSetup.scenarioMissing) {
        Say(TEXT_NO_SCENARIO);
        if (!Gone()) SetSetupPage(PAGE_SINGLE);
        return;
      }
      if (Highlighted(id)) {
        RefreshSeatList();
        SetSetupPage(PAGE_NEW_GAME);
      } else {
        SetSetupPage(PAGE_SINGLE);
      }
      return;
    case LOAD_GAME:
      if (!Highlighted(id))
        SetSetupPage(PAGE_SINGLE);
      else if (!gSetup.hasDeferred)
        ChooseSavedGame();
      return;
    case CAMPAIGN_START_EXTRA:
    case FIRST_CAMPAIGN_START:
    case FIRST_CAMPAIGN_START + 1:
    case LAST_CAMPAIGN_START: {
      const i32 choice = id == CAMPAIGN_START_EXTRA ? 0 : id - FIRST_CAMPAIGN_START;
      InitNewGameOptions(choice, gSetup.campaignChoice);
      // Written after InitNewGameOptions, which sets up the record for option 0. The byte is
      // reached by its offset, so a change to the layout of the options record before it would
      // make this hit another member.
      if (id == CAMPAIGN_START_EXTRA) reinterpret_cast<u8*>(&gNewGameOptions)[OPTIONS_EXTRA_BYTE] = 1;
      ChangeScreenMode(SCREEN_CAMPAIGN, 0);
      return;
    }
    case FIRST_CAMPAIGN_CHOICE:
    case SECOND_CAMPAIGN_CHOICE: HandleCampaignChoice(id); return;
    case ADD_OPPONENT:
    case REMOVE_OPPONENT: {
      const i8 delta = id == ADD_OPPONENT ? 1 : -1;
      // The limits are tested on the count as it would be after the step, so the command is posted
      // only for a number of opponents that fits. The payload is one signed byte, 1 or -1.
      if (FitsPlayerLimits(CountHumanPlayers(), gGameSetup.opponents + delta)) {
        PostLobbyCommand(CMD_LOBBY_CHANGE_AI_COUNT, &delta, 1);
        ProcessCommandQueue();
      } else {
        Say(id == ADD_OPPONENT ? TEXT_NO_MORE_OPPONENTS : TEXT_NO_FEWER_OPPONENTS);
      }
      return;
    }
    case SEND_CHAT: SendLobbyChat(); return;
    case FILEREQ_YEAR_LATER:
    case FILEREQ_YEAR_EARLIER:
      // Outside the file lists (whose requester steps its own year) the
      // buttons step the chosen file's start year, within its bounds.
      if (gModalDepth == 0 && !InSession() && gGameSetup.title[0]) {
        const i32 year = GetSetupStartYear();
        const i32 next = StepStartYearWithin(year, gScenarioSettings.earliestStartYear,
                                             gScenarioSettings.latestStartYear, id);
        if (Gone()) return;
        gGameSetup.startYear = static_cast<i16>(next);
        ShowGameTitle();
      }
      return;
    case EDIT_PROFILE:
      if (EditPlayerProfile(0) && !Gone()) ShowProfile();
      return;
    default:
      if (id >= FIRST_CONNECTION && id <= LAST_CONNECTION) HandleConnection(id);
      return;
  }
}

}  // namespace

void ShowSetupScreen() {
  gSetup.layoutMoved = 0;
  // A click still waiting is dropped along with its lock. It must be gone before SetSetupPage
  // below, which does nothing while one is held.
  if (gSetup.hasDeferred) --gScreenUpdateLock;
  gSetup.hasDeferred = 0;
  SelectPreset(1);
  ChangeScreenMode(SCREEN_SETUP, 0);
  SetSetupPage(PAGE_MENU);
  UpdateScreen(1, 0);
}

void BuildSetupScreen() {
  WriteLog("SS 1");
  // A new window: its controls stand where the layout puts them.
  gSetup = SetupScreenState{};
  // Must be set before anything that changes the page: SetSetupPage returns at once, and Gone() is
  // true, while the screen isn't built.
  gSetup.built = 1;
  ResetGameSetup();
  char stem[GAME_SETUP_STEM_SIZE];
  FindDefaultScenario(stem);
  // An empty stem means that no default scenario was found. Multiplayer and a new game are then
  // refused with a message.
  gSetup.scenarioMissing = stem[0] == '\0';
  gSetup.listToggle = 1;
  ShowListToggles();
  char version[64];
  FormatText(version, sizeof version, "[c7]%1 %2", GetText(TEXT_VERSION), kVersion);
  Send(MSG_SET_CAPTION, SETUP_VERSION, reinterpret_cast<intptr_t>(version));
  ShowProfile();
  // The callbacks travel as plain integers, so the compiler can't check them against what the list
  // and the bars expect. A changed signature has to be matched by hand on both sides.
  Send(MSG_SET_CALLBACK, SETUP_SEAT_LIST, reinterpret_cast<intptr_t>(&DrawSeatRow));
  Send(MSG_SET_ROWCREATE_CALLBACK, SETUP_SEAT_LIST, reinterpret_cast<intptr_t>(&CreateSeatRowSpots));
  Send(MSG_SET_ROWRELEASE_CALLBACK, SETUP_SEAT_LIST, reinterpret_cast<intptr_t>(&ReleaseSeatRowSpots));
  for (i32 bar : {SETUP_HUMAN_LEVEL_BAR, SETUP_COMPUTER_LEVEL_BAR})
    Send(MSG_SET_CHANGE_CALLBACK, bar, reinterpret_cast<intptr_t>(&RevenueLevelScrolled));
  Send(MSG_SET_FONT, SETUP_ADDRESS_FIELD, 1);
  Send(MSG_SET_FONT, SETUP_OWN_ADDRESS, 1);
  Control* label = Find(GERMAN_LABEL);
  // Makes room for the German text by growing label and plate 20 in height and moving them up 10,
  // which keeps their middle in place: a label at y 100 with height 26 goes to y 90 and height 46.
  // Testing for 26 skips a layout whose label has another height.
  if (gLanguage == LANGUAGE_GERMAN && label && label->rec.height == 26) {
    for (i32 id : {GERMAN_LABEL, GERMAN_PLATE}) {
      if (Control* c = Find(id)) {
        c->rec.y = static_cast<i16>(c->rec.y - 10);
        c->rec.height = static_cast<i16>(c->rec.height + 20);
      }
    }
  }
  Send(MSG_OR_STYLE, SETUP_CHAT_FIELD, EDIT_STYLE_TAB_ENDS);
  // The default scenario's summary, its stem and then the seats.
  if (!gSetup.scenarioMissing) SelectDefaultScenario();
  SelectPreset(0);
  // A screen is never without a page, also when entered by a mode change alone.
  SetSetupPage(PAGE_MENU);
  WriteLog("SS 2");
}

void FreeSetupScreen() {
  // The chosen file's name stays: the game being started from the screen still reads it.
  if (gSetup.hasDeferred) --gScreenUpdateLock;
  // Gives back the counts that an unapplied toggle still holds; after the reset below nothing
  // would remember them. The reset also clears built, which makes Gone() true for any handler
  // still waiting inside a dialog.
  if (gSetup.pendingToggle) {
    --gScreenUpdateLock;
    --gQuietCount;
  }
  gSetup = SetupScreenState{};
}

i32 IsSetupScreenBuilt() { return gSetup.built; }
i32 GetSetupPage() { return gSetup.built ? gSetup.page : 0; }
i32 IsSetupScenarioMissing() { return gSetup.scenarioMissing; }
i32 GetSetupListToggle() { return gSetup.listToggle; }
i32 IsSetupLayoutMoved() { return gSetup.layoutMoved; }
i32 HasDeferredSetupClick() { return gSetup.hasDeferred; }
i32 HasPendingSetupToggle() { return gSetup.pendingToggle != 0; }

void UseSetupListGroup(i32 group) {
  for (i32 g : kListGroups) Send(g == group ? MSG_GROUP_RESTORE_IDS : MSG_GROUP_CLEAR_IDS, g);
}

void SetSetupPage(i32 page) {
  if (!gSetup.built || page < 1 || page > SETUP_PAGE_COUNT) return;
  // Lets waiting input win. When a click ends a requester, the code that ran the requester still
  // asks for its usual next page; that call is ignored here, and the idle message then handles the
  // click or the toggle.
  if (gSetup.pendingToggle || gSetup.hasDeferred) return;
  ++gScreenUpdateLock;
  gSetup.page = page;
  ArrangeScenarioList(page);
  // These two pages show the chosen game, so its title, rating and preset buttons are refreshed
  // before their groups appear.
  if (page == PAGE_NEW_GAME || page == PAGE_LOBBY) {
    ShowGameTitle();
    ShowDifficultyRating();
    RefreshPresetButtons();
  }
  // Start is enabled on pages 1 to 7, 11 to 13 and 16 to 18. The lobby's file and difficulty
  // pages, 8 to 10, and their single-machine counterparts, 14 and 15, disable it.
  const bool startable = page < PAGE_LOBBY_SCENARIOS || (page > PAGE_LOBBY_DIFFICULTY && page != PAGE_CHOOSE_SCENARIO &&
                                                         page != PAGE_DIFFICULTY);
  Send(startable ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, SETUP_START, CTRLF_ENABLED);
  // Any page outside 6 to 10 ends the session. This has to come before the groups and controls
  // below are set, because CurrentKind and InSession decide what they show.
  if (!IsLobbyPage(page)) CloseSession();
  ShowPageGroups(page);
  Send(MSG_CLEAR_ITEMS, FILEREQ_LIST_ID);
  if (CurrentKind() == 2) {
    char address[64];
    GetLocalIpText(address, sizeof address);
    Send(MSG_SET_CAPTION, SETUP_OWN_ADDRESS, reinterpret_cast<intptr_t>(address));
  }
  if (page == PAGE_LOBBY && !gSetup.pendingToggle) ShowScenarioControls();
  // A guest in a session can't choose the game; only the host, or a player outside a session, gets
  // the button.
  ShowControl(CHOOSE_FILE, !InSession() || IsSessionHost());
  ShowControl(SCENARIO_TOGGLE, page == PAGE_LOBBY_SCENARIOS);
  ShowControl(GAMES_TOGGLE, page == PAGE_LOBBY_SCENARIOS);
  // Option bit 6 is this machine's own: it has no effect in a session.
  ShowControl(SETUP_TOOLS_TOGGLE, !InSession());
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

int HandleSetupScreen(InputEvent* msg) {
  if (Gone()) return 1;
  // Once no modal loop is left, an idle message is turned into the stored click, which then runs
  // through the switch below like a fresh one. The lock goes back first, as the flag is cleared.
  if (msg->type == MSG_NONE && gModalDepth == 0 && gSetup.hasDeferred) {
    *msg = gSetup.deferred;
    gSetup.hasDeferred = 0;
    --gScreenUpdateLock;
  }
  // A setup button clicked during a modal loop can't be handled inside it, as its page change
  // would pull the screen from under the loop. The click is stored and the loop ended: Start ends
  // it with accept, so the marked file is taken before the game starts, and the other buttons end
  // it with cancel.
  if (gModalDepth > 0 && msg->type == MSG_CLICK && msg->id >= SETUP_START && msg->id <= LAST_SETUP_BUTTON) {
    if (!gSetup.hasDeferred) ++gScreenUpdateLock;
    // Copied before EndModal, which overwrites the message in place. The lock above is taken only
    // for the first stored click, so replacing one doesn't raise the count.
    gSetup.deferred = *msg;
    gSetup.hasDeferred = 1;
    EndModal(msg, msg->id == SETUP_START ? FILEREQ_ACCEPT : FILEREQ_CANCEL);
    return 1;
  }
  switch (msg->type) {
    case MSG_NONE:
      // The toggle comes before the hints and the queue. It may run a whole requester and even
      // load a game, so Gone() is tested before the idle work goes on.
      if (gSetup.pendingToggle) {
        ApplyPendingToggle();
        if (Gone()) return 1;
      }
      ShowHints();
      if (Gone()) return 1;
      ProcessCommandQueue();
      return 1;
    case MSG_KEYDOWN:
      // Tab and Return go to the chat field whenever it is shown, even without a click on it
      // first; the other keys do nothing here.
      if (msg->a == KEY_TAB || msg->a == KEY_RETURN) {
        EditField* chat = dynamic_cast<EditField*>(Find(SETUP_CHAT_FIELD));
        if (chat && chat->IsShown()) return chat->Activate(msg);
      }
      return 1;
    case MSG_COMMAND:
      HandleCommand(msg);
      return 1;
    case MSG_CLICK:
      HandleClick(msg->id);
      return 1;
    default:
      return 1;
  }
}
