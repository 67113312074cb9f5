// The setup screen (screen mode 11): the main menu, single play, the
// campaign choice, the map editor's entry and the multiplayer lobby, in one
// window ("setup.win") whose controls lie in groups 3100..3126.
//
// A page (1..18, SetSetupPage) decides which groups show and which latched
// buttons keep their highlight. HandleSetupScreen turns the player's clicks
// into pages, into file requesters run inside this window (kinds 4..8, whose
// list controls lie in groups 3104, 3105, 3123 and 3124; only the group in
// use keeps its ids), into lobby commands (net/game_setup.h) and into the
// start of a game, the editor or the campaign screen. A click on another
// setup button while a requester runs ends the requester and is replayed at
// the next idle message. The displays of the chosen file, the profile, the
// difficulty and the seats (net/setup_displays.cpp) are refreshed by the
// lobby commands as they run; the session list, hosting, joining, the chat
// and the seat rows' hot spots belong to the lobby (net/setup_lists.cpp).
//
// The screen manager builds the screen on entry (BuildSetupScreen), routes
// its messages here and frees it on leaving (FreeSetupScreen). Starting a
// game or the editor leaves the screen from inside the handler: after the
// command queue, a dialog or a world's start the handler goes on only while
// the screen and its window still exist.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class ListBox;
class ScrollBar;

// Control ids of the setup window that more than one module names.
enum : i32 {
  SETUP_GROUP_MENU = 3100,         // the main menu, shown on every page
  SETUP_GROUP_FIRST = 3100,
  SETUP_GROUP_LAST = 3126,
  SETUP_GROUP_GAME_LIST = 3104,    // the requester's saved games (kind 4)
  SETUP_GROUP_SCENARIO_LIST = 3105,  // scenarios (kinds 5 and 7), moved left on pages 8 and 14
  SETUP_GROUP_OPTIONS = 3121,      // the difficulty settings, hidden with option bit 6
  SETUP_GROUP_DIFFICULTY = 3122,   // the presets and the rating, hidden with option bit 6
  SETUP_GROUP_CAMPAIGN_LIST = 3123,  // campaign games (kind 6)
  SETUP_GROUP_LOBBY_LIST = 3124,   // saved games in a session (kind 8)
  SETUP_START = 3130,
  SETUP_SEAT_LIST = 3216,
  SETUP_SESSION_LIST = 3217,
  SETUP_OWN_ADDRESS = 3218,
  SETUP_ADDRESS_FIELD = 3220,
  SETUP_CHAT_FIELD = 3224,
  SETUP_NAME_FIELD = 3227,
  SETUP_PORTRAIT = 3232,
  SETUP_OPPONENTS = 3233,
  SETUP_TITLE = 3234,
  SETUP_HUMAN_LEVEL_BAR = 3248,
  SETUP_HUMAN_LEVEL_TEXT = 3249,
  SETUP_COMPUTER_LEVEL_BAR = 3250,
  SETUP_COMPUTER_LEVEL_TEXT = 3251,
  SETUP_TOOLS_TOGGLE = 3269,
  SETUP_VERSION = 3276,
  SETUP_SEAT_SPOT_FIRST = 36300,   // the seat rows' hot spots, 36300..36549
  SETUP_SEAT_SPOT_LAST = 36549,
  SETUP_READY_SPOT = 36500,        // the ready-mark column, 36500 + row
  SETUP_PAGE_COUNT = 18,
  SETUP_HUMAN_ROW = 0x8000,        // a seat-list value: human index + this; a computer's is its index
  SETUP_NAME_MAX = 30,             // the profile's name field: 30 characters and its NUL
  SETUP_ADDRESS_MAX = 60,          // an address typed to search for sessions
};

// Screen state, for the displays and the tests that drive the screen (the page
// is GetSetupPage's, net/session.h): whether the screen is built (from its
// build until it is freed), whether the default-scenario search found nothing,
// which list the lobby's toggles show (1 scenarios, 0 saved games), whether
// pages 8 and 14 have moved the scenario list, whether a click waits to be
// replayed and whether a list toggle waits to be applied.
i32 IsSetupScreenBuilt();
i32 IsSetupScenarioMissing();
i32 GetSetupListToggle();
i32 IsSetupLayoutMoved();
i32 HasDeferredSetupClick();
i32 HasPendingSetupToggle();

// Makes `group` (3104, 3105, 3123 or 3124) the list group whose controls carry
// their ids, so that the file requester's messages reach it; the other three
// lose theirs.
void UseSetupListGroup(i32 group);

// The displays of the screen (each does nothing while the screen is not built).
void ShowProfile();       // portrait 3232 and name 3227 from the preferences' profile
void ShowListToggles();   // toggles 3278/3279 and 3280/3281 as the list toggle says
// 1 when the player may leave the session: at once with at most one human,
// else after text 187 is answered with the first button.
int ConfirmLeaveSession();
// The seat list's row drawing (ListRowDrawCallback): the row's image (15 a
// human, 14 a computer), the frame around the local player's row (every human
// row with fewer than two humans), and the seat's personality's name (text
// 2700 when the row has no seat); in a session a human's row shows instead
// the file status, the name, the memory size, the round trip and the ready mark.
void DrawSeatRow(i32 listId, i32 item, const char* text, i32 value, i32 x, i32 y, i32 width, i32 height,
                 i32 selected);
// The revenue level scroll bars' change callback: lobby command 7 with the
// moved level and the other values as they are.
void RevenueLevelScrolled(ScrollBar* bar, i32 position);

// The lobby on the setup screen (net/setup_lists.cpp): the session list,
// hosting and joining, the chat and the seat rows' hot spots.
// Searches and fills list 3217, a row per session (value: its id); the
// session selected before stays selected when found again, else the first row.
void FindAndListSessions();
// Joins a listed session: page 7 on success, else the sessions listed again.
void JoinAndShow(i32 sessionId);
// Asks first when hosting already (text 373), then for the session's name
// (text 517; at most 27 characters, kept in the preferences) and hosts; page
// 7 on success. A cancelled box ends it.
void HostGame();
// Hosts "FVN_Host" and waits for a second human, or searches until a session
// is joined; Escape ends either wait (text 4593 on the status line), which
// stops hosting or searching and shows page 5. Page 7 once together.
void QuickHostOrJoin(i32 host);
// Sends the text of field 3224 (at most 900 characters) to every player and
// empties the field; the line shows in list 3223 when its own copy arrives.
void SendLobbyChat();
// A click on row `row`'s ready mark: this machine's row toggles its mark
// (lobby command 8, "horse61m.raw") while the players fit the file, else
// text 2213; another player's row gives text 2212.
void SeatClick(i32 row);
// The seat list's row callbacks: in a session six hot spots over a human
// row (ids 36300..36549 + the row, each with its status-line text), removed
// again when the row goes.
void CreateSeatRowSpots(ListBox* list, i32 item, i32 value, i32 x, i32 y, i32 width, i32 height);
void ReleaseSeatRowSpots(ListBox* list, i32 item, i32 value);
