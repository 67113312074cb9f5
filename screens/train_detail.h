// The train detail screen (screen mode 3, "traindtl.win"): the selected train
// of the local company with its train row (list 780), the supply gauges and
// speed lever of its engine's power kind, the overview map with its stops
// (703), the stop list (730) and, on the second page, one stop's cars. Every
// change is posted as a game command; the screen itself only displays.
#pragma once

#include <cstdint>

#include "fvn_types.h"
#include "input_event.h"
#include "screens/stop_cars.h"
#include "screens/train_schedule.h"

class ListBox;

enum : i32 {
  TD_OVERVIEW = 703,
  TD_STOP_BUTTON_A = 706,  // 706 and 707 need a selected stop, 708 the first page
  TD_STOP_BUTTON_B = 707,
  TD_STOP_BUTTON_C = 708,
  TD_CARS = 712,
  TD_STOP_NAME = 724,
  TD_FIRST_STOP_BUTTON = 706,  // 706..716 lose their enabled flag without a train
  TD_LAST_STOP_BUTTON = 716,
  TD_UNUSED_BUTTON = 709,
  TD_CARGO_LIST = 717,
  TD_STOP_LIST = 730,
  TD_FIRST_BACKGROUND = 739,  // 739..741
  TD_SAND = 742,
  TD_OIL = 743,
  TD_WATER = 744,
  TD_THROTTLE = 745,
  TD_LEVER = 746,
  TD_THROTTLE_DISPLAY = 747,
  TD_FIRST_KIND_GROUP = 748,  // 748..750 by power kind
  TD_STATION = 772,
  TD_COMPANY = 774,
  TD_PLAYER = 775,
  TD_PREVIOUS = 776,
  TD_NEXT = 777,
  TD_MAIN = 778,
  TD_TRAIN_LIST = 779,
  TD_ROW_LIST = 780,
  TD_OVERVIEW_GROUP = 791,
  TD_CARS_GROUP = 792,
  TD_FIRST_MARKER = 33001,  // 33001..33020, the stop drop markers
  TD_LAST_MARKER = 33020,
  TD_ROW_X = 26,
  TD_ROW_Y = 586,
  TD_ROW_W = 973,
  TD_ROW_H = 123,
  TD_ROW_REFRESH_MS = 2000,
  TD_LOOP_VOLUME = 50,
  TD_POWER_KINDS = 3,
};

struct LeverRect {
  i32 x, y, w, h;
};

// Screen state, reset by BuildTrainDetailWindow.
extern i32 gTrainDetailPage;       // 0 the overview page, 1 a stop's cars
extern i32 gSelectedStopIndex;     // -1 none
extern i32 gTrainStatsYearOffset;  // 0 or 1; shared with the train list
extern i32 gCargoListStation;      // the station picture 717 shows, -1 none
extern i32 gTrainDetailLoopSound;  // sound-table row of the engine loop, 0 none
extern i32 gTrainRowRefreshTime;   // tick of the row's last rebuild, 0 forces one
// Set by the buy-train executor for the local company's new train; leaving
// the screen then posts its replan once.
extern i32 gNewTrainSchedulePending;
extern const LeverRect gSpeedLeverRects[TD_POWER_KINDS];

// The power kind table: the bank names of 739..741, 742, 743, 745, 747 and
// the loop sound's sound-table row.
struct PowerKindLook {
  const char* background;
  const char* oil;
  const char* sand;
  const char* throttle;
  const char* throttleDisplay;
  i32 loopSound;
};
extern const PowerKindLook kPowerKindLooks[TD_POWER_KINDS];

// The screen's window (null while it does not exist) and a message to it.
class Window;
Window* GetTrainDetailWindow();
void SendTrainDetail(i32 type, i32 id, intptr_t a = 0, intptr_t b = 0);

// The shown train: gSelectedTrainId when it is in use and the local
// company's, else null.
struct Train;
Train* GetDetailTrain();
// The power kind (0..2) of the train's engine; 0 without one.
i32 GetTrainPowerKind(const Train* train);

void BuildTrainDetailWindow();
void SetDetailTrain(i32 ignored, i32 train, i32 force);
void RefreshTrainDetail(i32 update);
void CommitTrainDetailEdits();
void ReleaseTrainDetailControls();
void StepTrainStatsYear(i32 delta, i32 force);
void UpdateTrainGauges();
// The frame of a gauge showing the level (0..100) in a bank of n frames.
i32 GaugeFrame(f32 level, i32 frames);
// The lever's setting for a pointer at (x, y) over a lever of the kind.
i32 SpeedLeverSetting(i32 powerKind, i32 x, i32 y);
void RefreshTrainRowPeriodically();
int HandleTrainDetailScreen(InputEvent* msg);
