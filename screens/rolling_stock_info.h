// Pop-ups of rolling stock: a running train (its consist, next stop, speed,
// expected revenue and weight), and the data sheet of an engine or
// a car type, which the car pop-up also opens for one car.
//
// The sheet is one draw routine, DrawEngineSpecs, shared with the buy train
// window: the pop-up draws it compact (ShowCarTypeInfo sets the layout), the
// window clears gSpecsCompact and draws it wide in its own picture control.
// Its pictures come from the car type's and its tender's "cr1" banks, held
// between LoadCarTypeImages and FreeCarTypeImages (apart from the map's
// counted car images); the speed table's car weight is a setting of its own
// that SetDefaultCarWeight and SetSpeedTableCarWeight change.
//
// Every pop-up follows the call convention of the right-click help and is
// modal; its object lives in a slot (-1 when closed) that the callbacks read.
#pragma once

#include <string>

#include "fvn_types.h"
#include "screens/info_popups.h"  // ShowTrainInfo, ShowCarInfo, ShowCarTypeInfo

class Window;
struct Train;

enum : i32 {
  TRAIN_INFO_PICTURE = 114,
  CAR_TYPE_INFO_PICTURE = 111,
  BUY_TRAIN_SPECS_PICTURE = 1707,
  TRAIN_INFO_HEIGHT = 103,
  TRAIN_INFO_TIMEOUT_MS = 6000,
  ENGINE_INFO_HEIGHT = 380,
  CAR_INFO_HEIGHT = 400,
};

// The train shown by the open train pop-up, -1 when none.
extern i32 gTrainInfoId;
// The car type whose pictures are loaded (-1 none) and its tender's (-1 none).
extern i32 gSpecsCarType;
extern i32 gSpecsTenderType;
// The car weight of the speed table.
extern i32 gSpecsCarWeight;
// The sheet's layout: compact in the pop-up, wide in the buy train window.
extern i32 gSpecsCompact;

void BuildTrainInfoPopup(Window* window, i32 x, i32 y, i32 width, i32 height);
void DrawTrainInfo(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
// The train pop-up's title: the name, or text 200 with the train's number
// when the name is shorter than 2 characters, then its status.
std::string TrainInfoTitle(const Train& train);

void BuildCarTypeInfoPopup(Window* window, i32 x, i32 y, i32 width, i32 height);
// The car type a pop-up of car type t shows: a tender's engine, else t.
i32 ShownCarType(i32 carType);

// Loads the pictures of car type t (and of its model's tender); t out of the
// table loads nothing. FreeCarTypeImages releases them; both may be called
// again at any time.
void LoadCarTypeImages(i32 carType);
void FreeCarTypeImages();
// The speed table's car weight, then controls 1707 and 111 are redrawn.
void SetSpeedTableCarWeight(i32 weight);
// The weight of the current year: 10 before 1830, then 20, 30, 40 and 50
// from 1850, 1880 and 1910.
void SetDefaultCarWeight();
i32 DefaultCarWeight(i32 year);

// The sheet of gSpecsCarType, as the draw callback of a picture control.
void DrawEngineSpecs(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
// The sheet's text of a car (class 2) or of an engine's upper lines.
std::string CarSpecsText(i32 carType);
std::string EngineSpecsText(i32 model, bool compact);
// The speed table cell of model m pulling `cars` cars of the table's car
// weight on grade step g (0..3: 0, 2, 4, 6 percent), as shown.
i32 SpeedTableCell(i32 model, i32 cars, i32 gradeStep);
// Where the sheet's two pictures go (x, y of each), in the layout's box.
struct SpecsPictures {
  i32 boxX, boxY, boxWidth, boxHeight;
  i32 carX, carY;
  i32 tenderX, tenderY;
};
SpecsPictures PlaceSpecsPictures(bool compact, i32 x, i32 y, i32 width, i32 length, i32 tenderLength);
// The running-cost factors of a scenario level 0..2 (other levels as 1).
f64 FuelFactor(i32 level);
f64 UpkeepFactor(i32 level);
// The language text of a car carrying cargo c (0..45) on the sheet.
i32 CarCargoNameText(i32 cargo);
// A car's title: text 138 with the car name of its cargo (0..45), the first
// letter upper-cased.
std::string CargoCarTitle(i32 cargo);
// The title of a car type's car.
std::string CarTypeTitle(i32 carType);
