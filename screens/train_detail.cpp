// The train detail screen: see train_detail.h.
#include "screens/train_detail.h"

#include <cmath>

#include "engine/image_bank.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "mapview/overview_draw.h"
#include "screens/notice_services.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "screens/station_cargo_list.h"
#include "screens/train_row.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/train.h"
#include "sim/train_costs.h"
#include "world/world_pools.h"

// Shows one train of the local company, found afresh from gSelectedTrainId through GetDetailTrain,
// and turns input into posted game commands. SetDetailTrain switches trains: it commits pending
// edits, releases the old controls, changes the id, then rebuilds and refreshes. Building picks
// the artwork, sound and lever area by the engine's power kind and fills the stop list and the
// train row. HandleTrainDetailScreen offers a message to the stop list and the car page first,
// handles the rest itself and rebuilds the row every two seconds or so. The order in
// SetDetailTrain matters because the commit and release steps still need the old selection.
i32 gTrainDetailPage = 0;
i32 gSelectedStopIndex = -1;
i32 gTrainStatsYearOffset = 0;
i32 gCargoListStation = -1;
i32 gTrainDetailLoopSound = 0;
i32 gTrainRowRefreshTime = 0;
i32 gNewTrainSchedulePending = 0;

// Indexed by power kind, as is kPowerKindLooks below. The first lever is taller than wide and is
// read by height; the other two are read by width. SpeedLeverSetting and the control's placing in
// ShowPowerKind share these numbers, so picture and pointer agree.
const LeverRect gSpeedLeverRects[TD_POWER_KINDS] = {{445, 7, 50, 158}, {92, 224, 195, 56}, {85, 210, 194, 69}};

const PowerKindLook kPowerKindLooks[TD_POWER_KINDS] = {
    {"td_steam.imb", "tds_oil.imb", "tds_sand.imb", "tds_thro.imb", "tds_thdi.imb", 35},
    {"td_diese.imb", "tdd_oil.imb", "tdd_sand.imb", "tdd_thro.imb", "tdd_thdi.imb", 94},
    {"td_elect.imb", "tde_oil.imb", "tde_sand.imb", "tde_thro.imb", "tde_thdi.imb", 99},
};

namespace {

constexpr f64 kFull = 100;

// The two command sizes count from byte 0: the payload begins at byte 12 with two bytes of train
// id, and the speed command adds one byte for the setting.
enum : i32 {
  SHOWN_BIT = 1,
  ENABLED_BIT = 2,
  SHOWN_AND_ENABLED = 3,
  HINT_TRAIN_SCREEN = 9,
  ESCAPE = 27,
  SPEED_BYTES = 15,
  TRAIN_BYTES = 14,
};

Window* DetailWindow() { return GetTrainDetailWindow(); }

void Send(i32 type, i32 id, intptr_t a = 0, intptr_t b = 0) { SendTrainDetail(type, id, a, b); }

// The cast drops the function's signature, so the message type alone tells the receiver how to
// call it; a callback paired with the wrong message would still compile.
template <typename F>
void SendFunction(i32 type, i32 id, F* function) {
  Send(type, id, reinterpret_cast<intptr_t>(function));
}

// The type is checked before the cast, so a missing window, a missing control or one of another
// kind all give null.
ListBox* RowList() {
  Window* w = DetailWindow();
  Control* c = w ? w->FindControl(TD_ROW_LIST) : nullptr;
  return c && c->rec.type == CTRL_LISTBOX ? static_cast<ListBox*>(c) : nullptr;
}

// The window of the screen whose train row list shows, with that list's id.
Window* RowWindow(i32* listId) {
  if (gScreenMode == SCREEN_TRAIN_DETAIL) {
    *listId = TD_ROW_LIST;
    return DetailWindow();
  }
  if (gScreenMode == SCREEN_TRAIN_LIST) {
    *listId = TR_LIST_SCREEN_LIST;
    return GetScreenWindow(SCREEN_TRAIN_LIST);
  }
  return nullptr;
}

// Gives 0 without a window, control or image bank, which GaugeFrame turns into frame 0.
i32 BankFrames(i32 id) {
  Window* w = DetailWindow();
  const Control* c = w ? w->FindControl(id) : nullptr;
  return c && c->bank ? c->bank->entryCount : 0;
}

void PostTrainCommand(i32 type, i32 train) {
  u8 command[TRAIN_BYTES] = {};
  InitGameCommand(command, type, sizeof command);
  // The id goes low byte first: train 300 is stored as 44, 1.
  command[12] = static_cast<u8>(train);
  command[13] = static_cast<u8>(train >> 8);
  PostGameCommand(command);
}

void MoveLever(InputEvent* msg) {
  const Train* train = GetDetailTrain();
  if (!train) return;
  u8 command[SPEED_BYTES] = {};
  InitGameCommand(command, CMD_SET_TRAIN_SPEED_SETTING, sizeof command);
  command[12] = static_cast<u8>(train->id);
  command[13] = static_cast<u8>(train->id >> 8);
  // The setting is clamped to 0..100, so it fits the single byte.
  command[14] = static_cast<u8>(SpeedLeverSetting(GetTrainPowerKind(train), msg->x, msg->y));
  PostGameCommand(command);
  UpdateTrainGauges();
}

// Tells a drag of the lever from a plain mouse move: HandleTrainDetailScreen posts a new setting
// for each move while this holds.
bool LeverPressed() {
  Window* w = DetailWindow();
  const Control* c = w ? w->FindControl(TD_LEVER) : nullptr;
  return c && (c->flags & CTRLF_PRESSED);
}

void UpdateLoopSound(i32 kind) {
  const i32 loop = kPowerKindLooks[kind].loopSound;
  // Returning here lets the loop play on without a restart when the next train has the same kind
  // of engine.
  if (loop == gTrainDetailLoopSound) return;
  if (const SoundDesc* old = GetSoundTableRow(gTrainDetailLoopSound)) StopSound(old);
  gTrainDetailLoopSound = loop;
  if (const SoundDesc* sound = GetSoundTableRow(loop)) PlaySound(sound, 1, TD_LOOP_VOLUME, -1, 0);
}

void ShowPowerKind(const Train* train) {
  const i32 kind = GetTrainPowerKind(train);
  const PowerKindLook& look = kPowerKindLooks[kind];
  UpdateLoopSound(kind);
  // Frames go back to 0 before the banks change. UpdateTrainGauges, which BuildTrainDetailWindow
  // calls later, sets the real ones from the new banks' frame counts.
  for (i32 id : {TD_SAND, TD_OIL, TD_THROTTLE, TD_THROTTLE_DISPLAY}) Send(MSG_SET_FRAME, id, 0);
  // All three background controls get this kind's picture, but only the group belonging to the
  // kind is shown below.
  for (i32 i = 0; i < TD_POWER_KINDS; ++i)
    Send(MSG_SET_IMAGE_IF_CHANGED, TD_FIRST_BACKGROUND + i, reinterpret_cast<intptr_t>(look.background));
  Send(MSG_SET_IMAGE_IF_CHANGED, TD_SAND, reinterpret_cast<intptr_t>(look.sand));
  Send(MSG_SET_IMAGE_IF_CHANGED, TD_OIL, reinterpret_cast<intptr_t>(look.oil));
  Send(MSG_SET_IMAGE_IF_CHANGED, TD_THROTTLE, reinterpret_cast<intptr_t>(look.throttle));
  Send(MSG_SET_IMAGE_IF_CHANGED, TD_THROTTLE_DISPLAY, reinterpret_cast<intptr_t>(look.throttleDisplay));
  for (i32 i = 0; i < TD_POWER_KINDS; ++i)
    Send(i == kind ? MSG_SHOW_GROUP : MSG_HIDE_GROUP, TD_FIRST_KIND_GROUP + i, SHOWN_BIT);
  // The water gauge is shown for steam engines only.
  Send(kind == POWER_STEAM ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, TD_WATER, SHOWN_BIT);
  Send(MSG_SET_FLAGS, TD_THROTTLE_DISPLAY, SHOWN_BIT);
  const LeverRect& lever = gSpeedLeverRects[kind];
  Send(MSG_MOVE_TO, TD_LEVER, lever.x, lever.y);
  Send(MSG_SET_WIDTH, TD_LEVER, lever.w);
  Send(MSG_SET_HEIGHT, TD_LEVER, lever.h);
  // With the rule off the lever is hidden and disabled, so it cannot be used to post a speed.
  if (!gGameState.RuleFlags[RULE_SPEED_LEVER]) Send(MSG_CLEAR_FLAGS, TD_LEVER, SHOWN_AND_ENABLED);
  else Send(MSG_SET_FLAGS, TD_LEVER, SHOWN_AND_ENABLED);
}

void FillStops(const Train* train) {
  Send(MSG_CLEAR_ITEMS, TD_STOP_LIST);
  SendFunction(MSG_SET_SELECT_CALLBACK, TD_STOP_LIST, &OnStopSelected);
  SendFunction(MSG_SET_HOVERSTATE_CALLBACK, TD_STOP_LIST, &TrackStopInsertPosition);
  SendFunction(MSG_SET_CALLBACK, TD_STOP_LIST, &DrawStopRow);
  SendFunction(MSG_SET_ROWCREATE_CALLBACK, TD_STOP_LIST, &CreateStopRowControls);
  SendFunction(MSG_SET_ROWRELEASE_CALLBACK, TD_STOP_LIST, &ReleaseStopRowControls);
  // Each row carries its stop index as the item's value and no text, the drawing being left to
  // DrawStopRow. The callbacks are set above, so they are in place when the first row is added.
  for (i32 s = 0; s < train->stopCount; ++s) Send(MSG_ADD_ITEM, TD_STOP_LIST, reinterpret_cast<intptr_t>(""), s);
  ++gQuietCount;
  // A train without stops selects -1, whatever its currentStop holds.
  const i32 current = train->stopCount > 0 ? train->currentStop : -1;
  Send(MSG_SELECT, TD_STOP_LIST, current < 0 ? -1 : current);
  --gQuietCount;
}

void CreateDetailRow(const Train* train) {
  ListBox* list = RowList();
  if (!list) return;
  // Only the row's drawing is the list's: the screen makes the row's controls at its fixed place.
  SendFunction(MSG_SET_CALLBACK, TD_ROW_LIST, &DrawTrainListEntry);
  Send(MSG_CLEAR_ITEMS, TD_ROW_LIST);
  Send(MSG_ADD_ITEM, TD_ROW_LIST, reinterpret_cast<intptr_t>(""), train->id);
  CreateTrainRowControls(list, 0, train->id, TD_ROW_X, TD_ROW_Y, TD_ROW_W, TD_ROW_H);
}

}  // namespace

Window* GetTrainDetailWindow() { return GetScreenWindow(SCREEN_TRAIN_DETAIL); }

void SendTrainDetail(i32 type, i32 id, intptr_t a, intptr_t b) {
  if (Window* w = GetTrainDetailWindow()) w->Send(type, id, a, b);
}

// Looked up on each call rather than kept, so a train that is gone or has changed owner gives
// null. The test for a company above 0 keeps two zero ids from counting as a match.
Train* GetDetailTrain() {
  Train* train = gSelectedTrainId > 0 ? GetTrain(gSelectedTrainId) : nullptr;
  return train && train->company == gLocalCompanyId && gLocalCompanyId > 0 ? train : nullptr;
}

// An unknown model, or a kind beyond the tables, falls back to kind 0, so the look and lever
// tables are not read past their end.
i32 GetTrainPowerKind(const Train* train) {
  const i32 model = train ? GetTrainEngineModel(train) : -1;
  const i32 kind = model >= 0 && model < kEngineModelCount ? gEngineModels[model].powerKind : 0;
  return kind < TD_POWER_KINDS ? kind : 0;
}

void BuildTrainDetailWindow() {
  if (!DetailWindow()) return;
  ++gScreenUpdateLock;
  InvalidateScreen();
  gTrainStatsYearOffset = 0;
  ShowTrainRowInTrainDetail();
  Send(MSG_SHOW_GROUP, TD_OVERVIEW_GROUP, SHOWN_BIT);
  Send(MSG_HIDE_GROUP, TD_CARS_GROUP, SHOWN_BIT);
  // The page and selection are reset before FillStops sends its selection, so nothing set up by
  // that is wiped afterwards.
  gTrainDetailPage = 0;
  gSelectedStopIndex = -1;
  gCargoListStation = -1;
  if (const Train* train = GetDetailTrain()) {
    ShowPowerKind(train);
    SendFunction(MSG_SET_CALLBACK, TD_OVERVIEW, &DrawOverviewMap);
    SendFunction(MSG_SET_DRAW_CALLBACK, TD_OVERVIEW, &DrawOverviewDragImage);
    SendFunction(MSG_SET_CLICK_CALLBACK, TD_OVERVIEW, &DragOverviewObject);
    SendFunction(MSG_SET_HOVER_CALLBACK, TD_OVERVIEW, &HoverOverviewMap);
    SendFunction(MSG_SET_DRAGBEGIN_CALLBACK, TD_OVERVIEW, &BeginStopDrag);
    SendFunction(MSG_SET_DROP_CALLBACK, TD_OVERVIEW, &DropStop);
    SendFunction(MSG_SET_HOVERSTATE_CALLBACK, TD_OVERVIEW, &HoverOverviewInTrainDetail);
    FillStops(train);
    CreateDetailRow(train);
    SendFunction(MSG_SET_CALLBACK, TD_CARGO_LIST, &DrawStationCargoPicture);
    Send(MSG_CLEAR_FLAGS, TD_CARGO_LIST, SHOWN_BIT);
  } else {
    // Without a train the row goes and the stop buttons lose their enabled flag, except 709, which
    // is left alone.
    Send(MSG_CLEAR_ITEMS, TD_ROW_LIST);
    for (i32 id = TD_FIRST_STOP_BUTTON; id <= TD_LAST_STOP_BUTTON; ++id)
      if (id != TD_UNUSED_BUTTON) Send(MSG_CLEAR_FLAGS, id, ENABLED_BIT);
  }
  SetApplyCarsToAllStops(0, 0, 0);
  for (i32 id = TD_FIRST_MARKER; id <= TD_LAST_MARKER; ++id) Send(MSG_CLEAR_FLAGS, id, SHOWN_BIT);
  // The offset was set to 0 directly above, so the call would see no change; force makes it redraw
  // the row list all the same.
  StepTrainStatsYear(0, 1);
  UpdateTrainGauges();
  --gScreenUpdateLock;
}

void SetDetailTrain(i32, i32 train, i32 force) {
  // Choosing the shown train again does nothing unless forced, which also spares its pending edits
  // from being posted early.
  if (train == gSelectedTrainId && !force) return;
  ++gScreenUpdateLock;
  // Runs while the selected id and the page still describe the old train. After either changed,
  // the cars would go unposted or be taken for another train's.
  CommitTrainDetailEdits();
  ReleaseTrainDetailControls();
  SetTrainDetailPage(0, 0);
  gSelectedTrainId = train;
  BuildTrainDetailWindow();
  if (gScreenMode == SCREEN_TRAIN_DETAIL) RefreshTrainDetail(0);
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void RefreshTrainDetail(i32 update) {
  InvalidateScreen();
  ++gScreenUpdateLock;
  const Train* train = GetDetailTrain();
  // The car page edits one stop, so it cannot stay open once the train or its last stop is gone.
  if (!train || train->stopCount == 0) SetTrainDetailPage(0, 0);
  FillTrainStopList(0, 1);
  StepTrainStatsYear(0, 0);
  UpdateTrainGauges();
  --gScreenUpdateLock;
  if (update) UpdateScreen(1, 0);
}

// Changes to other trains, or while another screen shows, need no work here.
void NoteTrainScheduleChanged(i32 trainId) {
  if (gScreenMode == SCREEN_TRAIN_DETAIL && trainId == gSelectedTrainId && GetDetailTrain()) RefreshTrainDetail(1);
}

void CommitTrainDetailEdits() {
  const Train* train = GetDetailTrain();
  if (!train) return;
  if (gTrainDetailPage == 1) PostStopCars();
  // Cleared once the command is posted, so leaving again does not replan twice. Without a shown
  // train the function has already returned and the flag stays set.
  if (gNewTrainSchedulePending) {
    // The executor copies the schedule into the shared clipboard.
    PostTrainCommand(CMD_REPLAN_TRAIN, train->id);
    gNewTrainSchedulePending = 0;
  }
}

void ReleaseTrainDetailControls() {
  CancelStopDrag();
  ReleaseTrainRowControls(RowList(), 0);
}

// Moves the shown year by delta and keeps it within 0..1 and, on the detail screen, not before the
// train was bought. In 1900 a train bought in 1899 turns an offset of 1 into 1900 - 1899 - 1 = 0.
// The train list has no single train, so only 0..1 applies there. The offset is updated even when
// there is no window to show it.
void StepTrainStatsYear(i32 delta, i32 force) {
  i32 listId = 0;
  Window* window = RowWindow(&listId);
  const i32 year = gGameState.Date.year;
  const Train* train = gScreenMode == SCREEN_TRAIN_DETAIL ? GetDetailTrain() : nullptr;
  i32 o = gTrainStatsYearOffset + delta;
  if (o > 1) o = 1;
  if (train && year - (o + 1) < train->yearBought) o = year - train->yearBought - 1;
  // Must come after the purchase limit, which gives -1 for a train bought this year.
  if (o < 0) o = 0;
  const bool changed = o != gTrainStatsYearOffset;
  gTrainStatsYearOffset = o;
  if (!window) return;
  if (changed || force) window->Send(MSG_REDRAW, listId, 0, 0);
  window->Send(o > 0 ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, TR_NEWER_YEAR, SHOWN_AND_ENABLED, 0);
  // Mirrors the limits above, so the older button is offered only when a step would really move:
  // in 1900 a train bought in 1898 may step back, one bought in 1899 may not.
  const bool noOlder = o > 0 || (train && train->yearBought >= year - o - 1);
  window->Send(noOlder ? MSG_CLEAR_FLAGS : MSG_SET_FLAGS, TR_OLDER_YEAR, SHOWN_AND_ENABLED, 0);
}

// Cuts the level to a whole number, scales it to the bank and cuts again. A level of 57.9 with 20
// frames gives 57 / 100 * 20 = 11.4, so frame 11; a level of 100 gives 20 and is held at the last
// frame, 19.
i32 GaugeFrame(f32 level, i32 frames) {
  if (frames <= 0) return 0;
  const f64 whole = std::trunc(static_cast<f64>(level));
  const f64 frame = std::trunc(whole / 100.0 * frames);
  if (!(frame >= 0)) return 0;  // also a level that is not a number
  return frame > frames - 1 ? frames - 1 : static_cast<i32>(frame);
}

i32 SpeedLeverSetting(i32 powerKind, i32 x, i32 y) {
  const LeverRect& lever = gSpeedLeverRects[powerKind >= 0 && powerKind < TD_POWER_KINDS ? powerKind : 0];
  // Steam reads upward from the bottom edge: y = 86 gives 100 - (86 - 7) * 100 / 158 = 50. The
  // others read from the left: for kind 1, x = 131 gives (131 - 92) * 100 / 195 = 20. A pointer
  // dragged outside the area is held at 0 or 100 below.
  const f64 setting = powerKind == POWER_STEAM ? kFull - static_cast<f64>(y - lever.y) * kFull / lever.h
                                               : static_cast<f64>(x - lever.x) * kFull / lever.w;
  if (setting < 0) return 0;
  if (setting > kFull) return static_cast<i32>(kFull);
  return static_cast<i32>(setting);
}

void UpdateTrainGauges() {
  const Train* train = GetDetailTrain();
  if (!DetailWindow()) return;
  if (train) {
    ++gScreenUpdateLock;
    const struct {
      i32 id;
      f32 level;
    } gauges[] = {{TD_SAND, train->gradeSupply},
                  {TD_OIL, train->wearSupply},
                  {TD_WATER, train->waterSupply},
                  {TD_THROTTLE, train->speedSetting},
                  {TD_THROTTLE_DISPLAY, train->speedSetting}};
    // Each gauge has its own bank, so the same level can give a different frame number in each, as
    // with the throttle and its display.
    for (const auto& g : gauges) Send(MSG_SET_FRAME, g.id, GaugeFrame(g.level, BankFrames(g.id)));
    --gScreenUpdateLock;
  }
  UpdateScreen(1, 0);
}

void RefreshTrainRowPeriodically() {
  const u32 now = PlatformTicks();
  // A time of 0 starts the wait from now, so the first rebuild comes 2000 ms later.
  if (gTrainRowRefreshTime == 0) gTrainRowRefreshTime = static_cast<i32>(now);
  if (now - static_cast<u32>(gTrainRowRefreshTime) < TD_ROW_REFRESH_MS) return;
  ++gScreenUpdateLock;
  // The old controls are released before new ones are made for the same row, and stay released
  // when there is no train.
  ReleaseTrainRowControls(RowList(), 0);
  if (const Train* train = GetDetailTrain())
    CreateTrainRowControls(RowList(), 0, train->id, TD_ROW_X, TD_ROW_Y, TD_ROW_W, TD_ROW_H);
  --gScreenUpdateLock;
  gTrainRowRefreshTime = static_cast<i32>(now);
}

namespace {

void StepTrain(bool forward) {
  const Company* company = GetLocalCompany();
  if (!company) return;
  const i32 t = forward ? GetNextCompanyTrain(company, gSelectedTrainId)
                        : GetPreviousCompanyTrain(company, gSelectedTrainId);
  // A result of 0 or less leaves the shown train as it is.
  if (t > 0) SetDetailTrain(t, t, 0);
}

}  // namespace

int HandleTrainDetailScreen(InputEvent* msg) {
  int stopListResult = 1;
  // The car page sees only messages the stop list did not take. A message taken by either ends
  // here, without the periodic row refresh at the bottom.
  if (HandleStopListMessage(msg, &stopListResult) || HandleStopCarMessage(msg, &stopListResult)) return stopListResult;
  switch (msg->type) {
    case MSG_NONE:
      ShowTutorialHint(HINT_TRAIN_SCREEN);
      break;
    case MSG_MOUSEMOVE:
      if (LeverPressed()) MoveLever(msg);
      break;
    case MSG_KEYDOWN:
      if (msg->a == ESCAPE) CancelStopDrag();
      break;
    case MSG_COMMAND:
      switch (msg->id) {
        case TD_LEVER: MoveLever(msg); return 1;
        case TD_STATION: ShowSelectedStationDetail(); return 1;
        case TD_COMPANY: ShowSelectedCompanyDetail(); return 1;
        case TD_PLAYER: ChangeScreenMode(SCREEN_PLAYER_DETAIL, 1); return 1;
        default: break;
      }
      break;
    case MSG_CLICK: {
      const i32 id = msg->id;
      if (id == TR_NEWER_YEAR || id == TR_OLDER_YEAR) {
        // The offset counts years back, so newer is -1 and older is +1.
        StepTrainStatsYear(id == TR_NEWER_YEAR ? -1 : 1, 0);
        return 0;
      }
      if (id == TD_PREVIOUS || id == TD_NEXT) {
        StepTrain(id == TD_NEXT);
        return 1;
      }
      if (id == TD_MAIN) {
        ChangeScreenMode(SCREEN_MAIN, 1);
        return 0;
      }
      if (id == TD_TRAIN_LIST) {
        // Leaving the screen posts a stop car edit (CommitTrainDetailEdits): once.
        ChangeScreenMode(SCREEN_TRAIN_LIST, 1);
        return 1;
      }
      const Train* train = GetDetailTrain();
      if (id >= TR_SELL_BASE && id <= TR_SELL_LAST) {
        // The train comes from the selection, not from the button's id; nothing is posted unless
        // the sale is confirmed.
        if (train && ConfirmSellTrain(train->id)) PostTrainCommand(CMD_SELL_TRAIN, train->id);
        return 0;
      }
      if (id >= TR_REPLACE_BASE && id <= TR_REPLACE_LAST) {
        if (train && CheckTrainCanTakeOrders(train->id)) ShowBuyTrainWindow(train->id, 0);
        return 0;
      }
      break;
    }
    default:
      break;
  }
  // Reached by the messages that break out of the switch, the idle MSG_NONE among them; branches
  // that return skip it.
  RefreshTrainRowPeriodically();
  return 1;
}
