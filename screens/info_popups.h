// Right-click help: the toolkit's info and tooltip hooks, the description of
// the map cell under the pointer, the station pop-up, and the call
// convention every information pop-up follows.
//
// A right press on a control makes the toolkit call ShowInfoPopup with the
// point, the control id and the list row; it maps the control to a game
// object (the main lists' rows, a few screen controls, else the control's
// object tag) and opens that object's pop-up held. When it declines, the
// toolkit calls ShowTooltip with the control's help text.
//
// Pop-ups take (x, y, object id, held, text): held ones are help boxes
// (style 4, no buttons, closed by the release of the right button, never
// timed); plain ones have one button and close after their timeout (4000 ms
// unless the pop-up says otherwise) when boxes may time out. x = -1 centres
// the box. Every pop-up is modal and keeps its object in a slot (-1 when
// closed) that its callbacks read.
#pragma once

#include "engine/image_bank.h"  // ImageBox
#include "fvn_types.h"
#include "gui/message_box.h"
#include "screens/notice_services.h"  // ShowCarTypeInfo, ShowBuildingInfo
#include "screens/screen_services.h"  // ShowInfoPopup, ShowTooltip

class Window;

// Object tag kinds (ControlRecord objectKind; objectId names the object).
enum : i32 {
  INFO_STATION = 1,
  INFO_TRAIN = 2,
  INFO_COMPANY = 3,
  INFO_PLAYER = 4,
  INFO_CAR = 5,
  INFO_CAR_TYPE = 6,
  INFO_CARGO = 7,
  INFO_TERRITORY = 8,
};

enum : i32 {
  POPUP_PLAIN_TIMEOUT_MS = 4000,
  STATION_POPUP_HEIGHT = 360,
};

// Opens a pop-up box by the call convention: held, a help box; else style
// 1 with timeoutMs. Returns MessageBox's answer.
int ShowPopupBox(const char* text, i32 x, i32 y, i32 held, i32 extraHeight, MessageBoxDrawCallback build,
                 MessageBoxCallback handle, i32 timeoutMs);

// Adds a picture control covering the content rectangle that the pop-up's
// draw callback paints; nothing without a window.
void AddPopupPicture(Window* window, i32 id, i32 x, i32 y, i32 width, i32 height,
                     void (*draw)(i32, i32, i32, i32, i32, i32, i32, i32, i32));

// The right-click help of the main map view at the screen point: the
// pop-up of the object drawn there, else the description of the cell.
void DescribeMapCell(i32 x, i32 y);
// The description of cell (x, y) as the help shows it, into out.
void FormatCellDescription(char* out, i32 capacity, i32 cellX, i32 cellY);

// The station pop-up: the station's cargo list under the text.
int ShowStationInfo(i32 x, i32 y, i32 stationId, i32 held, const char* text);
void BuildStationInfoPopup(Window* window, i32 x, i32 y, i32 width, i32 height);
void DrawStationInfo(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
// The box the station pop-up lays its cargo list in, for its picture (x, y,
// width, height): widened by the list's pop-up margins; a held one's ends
// above the help box's gilt line.
ImageBox StationInfoListBox(i32 x, i32 y, i32 width, i32 height, bool held);
// The station shown by the open station pop-up, -1 when none.
extern i32 gStationInfoId;

// The other objects' pop-ups, by the same convention.
int ShowTrainInfo(i32 x, i32 y, i32 trainId, i32 held, const char* text);
int ShowCarInfo(i32 x, i32 y, i32 carId, i32 held, const char* text);
int ShowPlayerInfo(i32 x, i32 y, i32 playerId, i32 held, const char* text);
int ShowCompanyInfo(i32 x, i32 y, i32 companyId, i32 held, const char* text);
int ShowManagerInfo(i32 x, i32 y, i32 managerId, i32 held, const char* text);
int ShowCityInfo(i32 x, i32 y, i32 cityId, i32 held, const char* text);
int ShowTerritoryInfo(i32 x, i32 y, i32 territoryId, i32 held);
