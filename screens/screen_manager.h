// The screen manager: exactly one full-screen game screen shows at a time.
//
// gScreenMode (screen_services.h) names it. Each mode 1..12 has one window
// slot, filled by the mode's create function at its first show: the mode's
// shared image banks acquired, its layout loaded, the window layered but not
// yet shown. ChangeScreenMode leaves the old screen (its exit steps; its
// window closed and destroyed and its banks released, but the main window
// only hidden; its loop sound stopped) and enters the new one (palette,
// window created when missing, selection repaired, refilled and shown,
// sandbox groups, loop sound, music, ticker colour), all under
// gScreenUpdateLock, with one repaint at the end when the caller asks.
//
// Without a running window manager (the headless runner, tests of the model)
// ChangeScreenMode runs only its state steps: the session and the game flags
// when the setup screen comes, the followed train, and the mode itself.
#pragma once

#include "fvn_types.h"

class Font;
class Window;
class Control;

// The window of a mode 1..12, null while it does not exist or for any other value.
Window* GetScreenWindow(i32 mode);
// The list screens' four row backgrounds, pictures firstCard + i (i 0..3) of
// the mode's window, turned with the list: frame (topItem + i) mod 4 + 2, so
// that each row keeps its own. A card whose row holds no item of list
// `listId` is hidden: an empty card would read as a row with nothing in it.
// A negative topItem takes the list's own (the fills' call, after the rows changed).
void TurnListCards(i32 mode, i32 listId, i32 firstCard, i32 topItem);

// The detail buttons of the screens: the detail screen of the selected
// train or station when it is the local company's, else of the company's
// first; of the selected company when it is active, else of the first active
// one. Without one, a message box tells so (texts 349, 348, 336).
void ShowSelectedTrainDetail();
void ShowSelectedStationDetail();
void ShowSelectedCompanyDetail();

// The entering and leaving halves of a mode change; only ChangeScreenMode calls them.
void ShowScreen(i32 mode);
void CloseScreen(i32 mode);

// The create functions, called by ShowScreen while the mode's slot is empty:
// each acquires its mode's shared banks, loads the layout and fills the slot.
void CreateMainWindow();
void CreateStationDetailWindow();
void CreateTrainDetailWindow();
void CreateCompanyDetailWindow();
void CreatePlayerDetailWindow();
void CreateStationListWindow();
void CreateTrainListWindow();
void CreateCompanyListWindow();
void CreatePlayerListWindow();
void CreateStockDetailWindow();
void CreateSetupWindow();
void CreateCampaignWindow();

// The campaign screen's text fonts (fonts 5 and 8), held while its window exists.
extern Font* gCampaignFonts[2];

// What the screen manager needs of the game's start-up and frame step, which
// lie above it; GameInit fills them (InstallGameHooks). Unset, the disc is not
// asked for, the ambient timer is left alone and the panel's view not moved.
struct ScreenHooks {
  int (*requireScenarioDisc)(int disc);  // 1 when the campaign's files are there
  void (*resetAmbientSoundTimer)();
  void (*updateInfoPanelView)();  // the info panel's small view onto its object
  // Centres a map view control on a cell (x not -1), else a station, else a train.
  void (*centreViewOnObject)(Control* mapView, i32 trainId, i32 stationId, i32 x, i32 y);
};
extern ScreenHooks gScreenHooks;
