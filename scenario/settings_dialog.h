// The scenario settings dialog ("mapset.win"): in the map editor, everything
// of a scenario that is not on the map, one page at a time.
//
// The layout holds only the frame: the page list on the left, OK, Cancel and
// an empty picture. Choosing a page removes the controls of the page before
// (ids 33501..33899) and builds the new one from the stored values, so a page
// always shows what is stored. Every page control reports to one procedure,
// HandleScenarioSettingsDialog, which writes the value straight into its
// place: the scenario header handed to OpenScenarioSettings, the game-state
// availability tables and robbers, the active players and the events. Cancel
// restores only the header (from a copy taken at opening); both OK and
// Cancel recompute the cargo-in-use flags, and the scenario's recipe is put
// into force once the window is gone.
#pragma once

#include "engine/text_layout.h"
#include "fvn_types.h"
#include "input_event.h"

class ScrollBar;
class Window;
struct ScenarioSettings;

// Page types: the value of each page-list item (type 1 has no page).
enum : i32 {
  SETPAGE_GENERAL = 0,
  SETPAGE_EVENTS = 2,
  SETPAGE_PLAYERS = 3,
  SETPAGE_PERSONALITIES = 4,
  SETPAGE_MANAGERS = 5,
  SETPAGE_ECONOMY = 6,
  SETPAGE_ENGINES = 7,
  SETPAGE_BUILDING_KINDS = 8,
  SETPAGE_FEATURES = 9,
  SETPAGE_OPTIONS = 10,
  SETPAGE_RECIPE = 11,
  SETPAGE_ROBBERS = 12,
  SETPAGE_RUNNING_COSTS = 13,
  SETPAGE_OPPONENTS = 14,
};

enum : i32 {
  SCENSET_X = 130,
  SCENSET_Y = 98,
  SCENSET_PAGE_LIST = 3501,
  SCENSET_OK = 3505,
  SCENSET_CANCEL = 3506,
  SCENSET_PICTURE = 3507,
  // The page rectangle every builder gets, in window coordinates.
  SCENSET_PAGE_X = 309,
  SCENSET_PAGE_Y = 44,
  SCENSET_PAGE_WIDTH = 389,
  SCENSET_PAGE_HEIGHT = 405,
  // Page controls; 33501 and 33522 serve several pages.
  SCENSET_FIRST_PAGE_ID = 33501,
  SCENSET_LAST_PAGE_ID = 33899,
  SCENSET_HEADING = 33501,
  SCENSET_DECORATION = 33522,
  // Per-row toggles of the availability lists: base + row, 100 ids each.
  SCENSET_FEATURE_TOGGLES = 35100,
  SCENSET_ENGINE_TOGGLES = 35200,
  SCENSET_MANAGER_TOGGLES = 35300,
  SCENSET_PERSONALITY_TOGGLES = 35400,
  SCENSET_TOGGLE_RANGE = 100,
};

// The dialog's state, valid while it is open.
struct SettingsEditorState {
  ScenarioSettings* record = nullptr;  // the record being edited; null when closed
  ScenarioSettings* backup = nullptr;  // a heap copy taken at opening, for Cancel
  Window* window = nullptr;
  i32 buildingKind = 0;   // chosen on the building kinds page
  i32 currentPlayer = 0;  // id of the seat the players page shows
  i32 engineGuard = 0, personalityGuard = 0, managerGuard = 0;  // the availability lists' refreshes
  i32 playersGuard = 0;   // raised while the players page refreshes
};
extern SettingsEditorState gSettingsEditor;

// Runs the dialog on the record (always gScenarioSettings in the game); 1
// when it was closed with OK, 0 with Cancel.
i32 OpenScenarioSettings(ScenarioSettings* record);
// The modal procedure: the frame step first, then the page controls'
// actions; OK and Cancel end the loop (1), everything else is consumed (0).
int HandleScenarioSettingsDialog(Window* window, InputEvent* msg);
// The page list's selection callback: builds the page of that type in place
// of the one shown. A type without a page builds nothing.
void ShowScenarioSettingsPage(i32 item, i32 pageType);

// The page-building conventions, every control a top-level control of the
// dialog window at (x, y) of the window. Null window pointer: nothing.
// A label: a text that cannot be edited.
void AddPageLabel(i32 id, i32 x, i32 y, i32 width, i32 height, const char* text, i32 justification = TEXT_LEFT);
// A number or text entry on its frame picture ("trainbuy.imb" frame `frame`
// at (frameX, frameY)), the field (width x height) at (x, y).
void AddPageEntry(i32 id, i32 frameId, i32 frame, i32 frameX, i32 frameY, i32 x, i32 y, i32 width, i32 height,
                  i32 maxLength, const char* text, const char* statusText);
// A check box with its caption: the face of "trainbuy.imb" frames 9 and 10
// with the caption on it, or the small box of the game's dialogs beside it.
enum PageCheckLook : i32 { PAGE_CHECK_FACE, PAGE_CHECK_SMALL };
void AddPageCheckBox(i32 id, i32 x, i32 y, i32 width, i32 height, const char* caption, const char* statusText,
                     bool on, PageCheckLook look = PAGE_CHECK_FACE);
// A radio button of the toggle group ("trndbut.imb" frames 6 and 7), its
// caption from captionX in (-1: just right of the button's picture).
void AddPageRadio(i32 id, i32 group, i32 x, i32 y, i32 width, i32 height, const char* caption,
                  const char* statusText, bool on, i32 captionX = -1);
// A push button ("trainbuy.imb" frames 14 and 15) in the control group (0 none).
void AddPageButton(i32 id, i32 group, i32 x, i32 y, i32 width, i32 height, const char* caption,
                   const char* statusText);
// Sets the caption of a page control.
void SetPageCaption(i32 id, const char* text);
// The text of a page's edit field ("" when there is none).
const char* GetPageEntryText(i32 id);
// An entry's number: sign and digits read in 64 bits, saturating, then
// clamped to low..high; text that is no number reads as 0 before clamping.
i64 ReadPageEntry(i32 id, i64 low, i64 high);
// A one-button message box with the text.
void ShowPageRefusal(const char* text);
