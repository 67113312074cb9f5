// The player detail screen (screen mode 5, "playrdtl.win"): the selected
// player (gSelectedPlayerId) as an open book of two spreads. The first
// spread shows the large portrait and name (left) and the money summary and
// biography (right); the second lists the player's holdings, twelve a page,
// the 24 largest at most.
//
// Each page is drawn into a white off-screen page, its columns lifted by the
// player book's curvature, and copied onto the screen with white left out.
// The page buttons (edit profile, turn back and on, set the cash) are made by
// DrawTabButton while a page draws, in the drawing contexts of the player
// book; turning a spread or showing another player removes them, and the
// next drawing makes them again. The portrait bank "bigpNN.imb" is held
// while the screen shows and replaced when the player changes.
#pragma once

#include "fvn_types.h"

struct Player;
struct Surface;

// Controls of "playrdtl.win" and the page controls made at run time.
enum : i32 {
  PD_LEFT_PAGE = 1001,
  PD_RIGHT_PAGE = 1002,
  PD_COMPANY = 1003,
  PD_STOCK = 1004,
  PD_FIRST_SPREAD_MARK = 1005,  // shown on the first spread only
  PD_STATION = 1072,
  PD_TRAIN = 1073,
  PD_COMPANY_TOO = 1074,
  PD_PREVIOUS = 1076,
  PD_NEXT = 1077,
  PD_MAIN = 1078,
  PD_LIST = 1079,
  PD_HOT_PROFILE = 1081,
  PD_HOT_PAGE_BACK = 2800,
  PD_HOT_PAGE_ON = 2801,
  PD_HOT_CASH = 2802,
  PD_HOT_LAST = 2899,
};

enum : i32 {
  PLAYER_PAGE_COLUMNS = 320,      // columns the curvature covers; wider ones stay flat
  PLAYER_HOLDINGS_PER_PAGE = 12,
  PLAYER_HOLDINGS_SHOWN = 24,
  PLAYER_PORTRAITS = 40,          // portraits 1..40
};

// The left page of the open spread: 0 or 2. Kept between visits.
extern i32 gPlayerBookPage;

// The pixels column c of the left (right) page is lifted; 0 from column 320 on.
i32 PlayerPageLift(i32 column, bool right);
// Lifts every column of a page surface by its side's curvature.
void BendPlayerPage(Surface* page, bool right);
// The portrait bank's name for a portrait ("bigp07.imb"); false for one outside 1..40.
bool PlayerPortraitBankName(i32 portrait, char* name, i32 size);

// Draw callbacks of 1001 and 1002 (picture draw callbacks, given the control's
// screen rectangle). Nothing in a measuring or animation pass.
void DrawPlayerBookLeftPage(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
void DrawPlayerBookRightPage(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
// Page `index` (0..3) of the selected player into a page surface whose
// top-left corner lies at (screenX, screenY) on the screen.
void DrawPlayerBookPage(Surface* surface, i32 screenX, i32 screenY, i32 width, i32 height, i32 index);

// Shows another player; the shown one again changes nothing.
void SelectDetailPlayer(i32 playerId);
// Opens the spread of `index` (0 or 2) with the page sound; the open one changes nothing.
void SetPlayerBookPage(i32 index);
// Redraws both pages and takes the selected player's portrait bank in place
// of the one held; the screen updated when asked.
void LoadPlayerPortraitBank(i32 update);
// Removes the page buttons, 1081 and 2800..2899, and their highlight.
void ClearPlayerPageControls();
// Hover callback of the page buttons: entering highlights the button,
// leaving it clears the highlight, and either redraws both pages; leaving
// another button changes nothing.
void OnPlayerTextButtonHover(i32 id, i32 alreadyHovered, i32 entering, i32 x, i32 y, i32 row, i32 column);
// The next player after `from` in pool order (the previous one for a
// negative direction), wrapping, skipping inactive players; 0 when none is
// found within 1001 steps.
i32 StepPlayer(i32 from, i32 direction);
// Sets the player's cash to the whole number typed (blanks around it
// allowed, within the i32 range); false, nothing changed, for other text.
bool SetPlayerCashFromText(Player* player, const char* text);
