// The settings dialog ("settings.win"): game speed, sound and music volume,
// the detail preset and levels, the main view size, the display, the map
// display and the game options, on three tabs.
//
// Every change is applied at once and saved with the preferences; the dialog
// has no undo. A refused display change shows its message and the controls
// are filled again from the records, so that they show what is in force.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class Window;

enum : i32 {
  SETTINGS_X = 130,
  SETTINGS_Y = 98,
  SETTINGS_TABS = 34900,
  SETTINGS_OK = 34901,
  SETTINGS_CANCEL = 34902,
  SETTINGS_GROUP_FIRST = 34903,  // groups 34903..34906; tab i shows 34903 + i
  SETTINGS_GROUP_LAST = 34906,
  SETTINGS_GROUP_DISPLAY = 34903,
  SETTINGS_GROUP_GAME = 34905,
  SETTINGS_SPEED = 34907,
  SETTINGS_SPEED_LABEL = 34908,
  SETTINGS_EFFECTS = 34909,
  SETTINGS_EFFECTS_LABEL = 34910,
  SETTINGS_MUSIC = 34911,
  SETTINGS_MUSIC_LABEL = 34912,
  SETTINGS_PRESET = 34913,
  SETTINGS_VIEW_SIZE_LABEL = 34930,
  SETTINGS_VIEW_SIZE = 34931,
  SETTINGS_DEPTH_16 = 34933,
  SETTINGS_DEPTH_256 = 34934,
  SETTINGS_GRID = 34935,
  SETTINGS_CLOCK = 34936,
  SETTINGS_WATER_ON = 34938,
  SETTINGS_WATER_OFF = 34939,
  SETTINGS_MAP_DISPLAY_2 = 34941,
  SETTINGS_MAP_DISPLAY_1 = 34942,
  SETTINGS_MAP_DISPLAY_0 = 34943,
  SETTINGS_FULL_SCREEN = 34944,
  SETTINGS_TIMED_BOXES = 34961,
  SETTINGS_POINTER = 34962,
  SETTINGS_INTRO = 34963,
  SETTINGS_CASH_SOUND = 34965,  // 34965..34967
  SETTINGS_TIPS = 34969,
  SETTINGS_HINTS = 34970,
  SETTINGS_YEAR_END = 34973,  // 34973..34975
  SETTINGS_PIXEL_FORMAT = 34978,  // 34978..34980
  SETTINGS_AUTOSAVE_NAME = 34981,
  SETTINGS_AUTOSAVE = 34982,
  SETTINGS_BANKRUPT_TRACK = 34983,
  SETTINGS_800 = 34986,
  SETTINGS_PAN = 34987,
  SETTINGS_EDGE_SCROLL = 34990,
  SETTINGS_HINT_COUNT = 19,
  // Texts.
  TEXT_NO_16_BIT = 390,
  TEXT_NO_256_COLOURS = 391,
  TEXT_NO_FULL_SCREEN = 392,
  TEXT_NO_WINDOW = 393,
  TEXT_SETTINGS_TAB = 1394,       // 1394..1396
  TEXT_DETAIL_LEVEL = 1399,       // 1399..1404: level -1..4
  TEXT_VIEW_SIZE = 1409,          // 1409..1413
  TEXT_DETAIL_PRESET = 1417,      // 1417..1422: custom, then presets 1..5
  TEXT_AUTOSAVE_NAME = 2901,
  TEXT_AUTOSAVE = 2902,           // the list's caption; its items 2903..2907
  TEXT_AUTOSAVE_CHOICE = 2903,
  TEXT_BANKRUPT_TRACK_OFF = 2914,
  TEXT_BANKRUPT_TRACK_ON = 2915,
  TEXT_NO_800 = 3427,
  TEXT_NO_1024 = 3428,
  TEXT_NO_PAN = 3431,
  TEXT_EDGE_SCROLL_OFF = 4000,
  TEXT_EDGE_SCROLL_ON = 4001,
};

extern Window* gSettingsWindow;   // only while the dialog runs
extern i32 gSettingsRefreshing;   // raised while the controls are filled from the records

// Runs the dialog; 1 unless it was closed with 34902.
i32 ShowSettingsWindow();
// Shows the group of tab `index` (0..2) and hides the others.
void HighlightSettingsTab(i32 index);
// The dialog's message procedure.
int HandleSettingsWindow(Window* window, InputEvent* msg);
// A slider of the dialog moved to `position`.
void ApplySettingsChoice(i32 control, i32 position);
// Fills every control from the records.
void ShowSettingsValues();
