// The campaign screen (mode 12): a panorama 3072 pixels wide seen through the
// 1024-pixel screen, with three columns of six chapters. The player selects a
// chapter in a column, sees its preview, start year and three options, picks
// an option and plays the chapter; a narrator speaks short cues (windowed
// movies) when the screen opens, after a far scroll and while the player is
// idle; on the first campaign 15 pieces of a broken-glass picture can be
// uncovered, each with a cue.
//
// The campaign's progress lives in gNewGameOptions (the medals, the chapter
// played last, its outcome, the glass pieces); this module reads it within
// its ranges and writes only the fields a start or a glass piece changes.
// Controls 36000..36299 are built at run time for the columns in view and
// rebuilt on every scroll change; the window's own background pictures
// 4701/4702 and scroll hot spots 4703/4704 get their callbacks here.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

struct ScenarioSettings;
struct SoundDesc;

struct CampaignRect {
  i32 x, y, w, h;
};

enum : i32 {
  CAMPAIGN_COLUMNS = 3,
  CAMPAIGN_COLUMN_ROWS = 6,
  CAMPAIGN_SCROLL_MAX = 2047,
  CAMPAIGN_SCROLL_STEP = 128,
  CAMPAIGN_GLASS_PIECES = 15,
  // Controls of the layout file.
  CAMPAIGN_BACKGROUND_TOP = 4701,
  CAMPAIGN_BACKGROUND_BOTTOM = 4702,
  CAMPAIGN_SCROLL_LEFT = 4703,
  CAMPAIGN_SCROLL_RIGHT = 4704,
  // Controls made at run time (+ column c, row p, piece i).
  CAMPAIGN_FIRST_CONTROL = 36000,
  CAMPAIGN_PREVIEW = 36000,      // + c
  CAMPAIGN_OPTION = 36003,       // + c + 3k, option k
  CAMPAIGN_PLAY_LABEL = 36012,   // + c
  CAMPAIGN_PLAY_SPOT = 36015,    // + c
  CAMPAIGN_OPTION_GROUP = 36018, // + c
  CAMPAIGN_GLASS_FRAME = 36021,  // + c
  CAMPAIGN_YEAR = 36027,         // + c
  CAMPAIGN_BACK_LABEL = 36030,   // + c
  CAMPAIGN_BACK_SPOT = 36033,    // + c
  CAMPAIGN_ROW_SPOT = 36100,     // + p
  CAMPAIGN_ROW_BUTTON = 36120,   // + p
  CAMPAIGN_BANNER = 36150,
  CAMPAIGN_GLASS_SPOT = 36160,   // + i
  CAMPAIGN_GLASS_PIECE = 36180,  // + i
  CAMPAIGN_LAST_CONTROL = 36299,
  // Narration cues and movies (rows of the movie table).
  CUE_GLASS_FIRST = 50,
  CUE_EARLY_IDLE = 56,
  CUE_LOOKED_RIGHT = 57,
  CUE_LOOKED_LEFT = 58,
  CUE_CONSOLATION_1 = 59,
  CUE_CONSOLATION_2 = 60,
  CUE_WOKEN = 61,
  CUE_SNORE = 62,
  CUE_WAIT_FIRST = 101,
  CUE_INTRO_FIRST_CAMPAIGN = 33,   // + the chapter played last
  CUE_INTRO_SECOND_CAMPAIGN = 84,
  MOVIE_CHAPTER_FIRST_CAMPAIGN = 13,  // + the row
  MOVIE_CHAPTER_SECOND_CAMPAIGN = 64,
};

// Where the columns and the back labels stand on the panorama (world
// coordinates), by layout: 0 the first campaign's, 1 the second's. A
// column's controls reach CAMPAIGN_COLUMN_WIDTH to its right and
// CAMPAIGN_COLUMN_HEIGHT down.
constexpr i32 kCampaignColumnX[2][CAMPAIGN_COLUMNS] = {{309, 1290, 2329}, {85, 1136, 2278}};
constexpr i32 kCampaignColumnY[2] = {193, 228};
constexpr i32 CAMPAIGN_COLUMN_WIDTH = 439, CAMPAIGN_COLUMN_HEIGHT = 378;
constexpr CampaignRect kCampaignBackLabels[2][CAMPAIGN_COLUMNS] = {
    {{404, 119, 108, 33}, {1360, 114, 108, 33}, {2413, 119, 108, 33}},
    {{137, 622, 68, 30}, {1217, 622, 68, 30}, {2849, 622, 68, 30}}};
// The hot spots that take the back labels' clicks.
constexpr CampaignRect kCampaignBackSpots[2][CAMPAIGN_COLUMNS] = {
    {{358, 114, 172, 42}, {1315, 108, 172, 42}, {2373, 113, 172, 42}},
    {{137, 622, 68, 30}, {1217, 622, 68, 30}, {2849, 622, 68, 30}}};

// The screen's state while it is shown (valid from PrepareCampaignScreen to
// CloseCampaignScreen); times are platform ticks.
struct CampaignScreenState {
  i32 layout = 0;  // 0 the first campaign's look, 1 the second's
  i32 openingScroll = 0;
  i32 selection[CAMPAIGN_COLUMNS] = {-1, -1, -1};  // row, -1 none
  i32 option[CAMPAIGN_COLUMNS] = {};               // 0..2
  ScenarioSettings* header[CAMPAIGN_COLUMNS] = {}; // the selected rows' headers (owned)
  u32 openedAt = 0;
  u32 lastInputAt = 0;
  i32 introCueDone = 0;
  i32 longIdleCueDone = 0;
  i32 longIdleFlag = 0;  // the snore played: the next input wakes the narrator
  i32 glassCounter = -1;
  u32 glassCueAt = 0;    // 0 none
  i32 pendingScenario = -1;
  u32 lastScenarioClickAt = 0;
};
extern CampaignScreenState gCampaign;
// Kept for the whole run: the far-scroll and early idle cues played once
// each; the random waiting cue once until a chapter is played.
extern i32 gCampaignScrollCuePlayed;
extern i32 gCampaignEarlyCuePlayed;
extern i32 gCampaignRandomCuePlayed;

// The campaign number (0 or 1; any other counts as 1).
i32 GetCampaignNumber();
// The screen's loop sound, by campaign number.
const SoundDesc* CampaignLoopSound();
// Selects a row (or -1) in a column; reading the row's header ends the
// program (text 2939) when its file cannot be read.
void SelectCampaignScenario(i32 column, i32 row);
// Scroll position kept within 0..CAMPAIGN_SCROLL_MAX; the controls follow.
void ScrollCampaignTo(i32 position);
void ScrollCampaignBy(i32 delta);
// An input: restarts the idle time, and after the snore cue plays the waking one.
void NoteCampaignInput();
// Plays a row: its intro movie first (not in sandbox play), then
// StartCampaignScenario. Row -1 does nothing.
void PlayCampaignScenario(i32 row);
// Starts the pending row's scenario; nothing without one.
void StartCampaignScenario();
// Controls 36000..36299 for the columns in view (glass pieces only above scroll 1050).
void BuildCampaignControls();
void RebuildCampaignControls();

// Draw callbacks (the picture callback's arguments).
void DrawCampaignBackground(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
void DrawCampaignPreview(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
void DrawCampaignScenarioButton(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
// A header's preview scaled into the box: a picture scaled by 16.16 steps
// (0xFFFF leaves the screen pixel at 16 bits), or with sketch the 170 x 170
// sketch unscaled from the top-left corner. Without a header the box is
// cleared (no sketch) or left. Nothing for an empty box.
void DrawScaledHeaderPreview(const ScenarioSettings* header, i32 x, i32 y, i32 width, i32 height, i32 sketch);
// Repeat callback of the scroll hot spots: right by 128 when value2 is 2, else left.
void CampaignScrollRepeat(i32 value1, i32 value2, i32 count);
// Hover-state callback of the play and back hot spots: recolours their labels.
void HoverCampaignLabel(i32 id, i32 alreadyHover, i32 entering, i32 x, i32 y, i32 row, i32 column);
