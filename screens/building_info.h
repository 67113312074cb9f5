// The building pop-up: what an industry or other building makes and takes
// under this year's production rows, who owns it and what it earns, and,
// where the scenario allows, the local company's offer to buy or sell it. In
// the map editor, under the scenario's production rule flag, it edits the
// building's own production byte instead.
//
// Every pop-up is modal: ShowBuildingInfo (declared with the notifications'
// services) returns when its box closes. The building shown lives in a slot
// read by the callbacks while the box is open; nested pop-ups share the
// title font (font 5), loaded by the first and freed after the last.
#pragma once

#include "fvn_types.h"
#include "screens/notice_services.h"  // ShowBuildingInfo
#include "screens/screen_services.h"  // IsRecipeAvailable

class Window;
struct Building;
struct InputEvent;
struct RecipeRow;

enum : i32 {
  BUILDING_BUY_BUTTON = 129,
  BUILDING_SELL_BUTTON = 130,
  BUILDING_EDITOR_SWITCH = 135,
  BUILDING_EDITOR_COUNT = 136,
  BUILDING_INFO_PICTURE = 107,
  BUILDING_INFO_SEVERAL_HUMANS_MS = 8000,
};

// The building shown by the open pop-up, -1 when none is open.
extern i32 gBuildingInfoId;
// The title font while a building pop-up is open, else null.
extern class Font* gBuildingTitleFont;

// The callbacks of the pop-up's box: its controls under the text, its
// messages (buy 129, sell 130, the editor's switch 135 and count field 136).
void BuildBuildingInfoPopup(Window* window, i32 x, i32 y, i32 width, i32 height);
int HandleBuildingInfo(Window* window, InputEvent* msg);
// The draw callback of the production picture (control 107).
void DrawBuildingInfo(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
// A cargo's car picture (count - 1 small ones piled over it) and its name,
// in the box; no picture for a cargo no car type carries this year.
void DrawCargoIcons(i32 cargo, i32 count, i32 x, i32 y, i32 width, i32 height);

// The rows of the building's kind that apply now, in the order the pop-up
// shows them: producers and two-input consumers first, then the other
// consumers. producer: some row has an output; consumer: some has none.
struct BuildingRows {
  RecipeRow* rows[4];
  i32 count = 0;
  bool producer = false;
  bool consumer = false;
};
BuildingRows GetAvailableBuildingRows(const Building& building);
// The profitability level 0..5 of a building's profitability value (text 2466 + level).
i32 ProfitabilityLevel(i32 value);
// The content height the pop-up reserves below its text.
i32 BuildingInfoHeight(const BuildingRows& rows, bool ownership);
// Whether the pop-up shows the ownership section: purchase allowed, economy
// level 2 (taken as 2 in the editor), industries may be bought in this
// scenario, and the building's kind is one that may be bought.
bool ShowsBuildingOwnership(const Building& building, i32 allowPurchase);
// The editor's count field: the byte with its low 7 bits set from the text
// (below 0 gives 0, 128 or more 127; bit 7 kept), or the byte unchanged when
// the text is not a number.
u8 ApplyProductionCount(u8 production, const char* text);
