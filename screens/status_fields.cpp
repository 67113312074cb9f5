// The in-game screen's status fields and the main view's size: see status_fields.h.
#include "screens/status_fields.h"

#include <cstdio>

#include "engine/engine_state.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "gui/messages.h"
#include "gui/window_manager.h"
#include "mapview/map_renderer.h"
#include "mapview/viewport.h"
#include "scenario/editor_services.h"
#include "sim/command_batch.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/player.h"
#include "truncate.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  DATE_CONTROL = 266,
  MONEY_CONTROL = 267,
  TEXT_LINE_BREAK = 1,
  TEXT_DATE_START_YEAR = 2892,
  MONEY_WIDTH = 10,
  SCREEN_WIDTH = 1024,
  TRACK_TOP_EDITOR = 80,
  TRACK_TOP_TOOLS = 222,
  TRACK_TOP_PLAY = 370,
  KNOB_OFFSET = 2,
  FULL_SPEED = 10,
  GAME_TIME_DAY = 3,   // FormatGameTime: day and month
  GAME_TIME_HOUR = 4,  // the time of day
  DATE_MONTH_YEAR = 1,
};

// Speed 10 adds nothing and speed 0 adds 26.01, so the knob travels 26 pixels in all.
constexpr f64 kKnobStep = 2.601;  // pixels per step of speed

// Both edges count, so a width is right - left + 1: row 1 is 950 - 73 + 1 = 878 wide and 447 - 20
// + 1 = 428 high, while row 0 is 1024 by 508.
constexpr MainViewRect kMainViewSizes[MAIN_VIEW_SIZES] = {
    {0, 0, 1023, 507}, {73, 20, 950, 447}, {113, 40, 910, 437}, {153, 60, 870, 427}, {193, 80, 830, 417},
};

// Without preferences the answer is 0, the largest view.
i32 StoredViewSize() { return gPreferences ? gPreferences->mainViewLayout : 0; }

void SetCaption(i32 id, const char* text) { SendGuiMessage(MSG_SET_CAPTION, id, reinterpret_cast<intptr_t>(text), 0); }

}  // namespace

MainViewRect GetMainViewRect(i32 size) { return kMainViewSizes[size >= 0 && size < MAIN_VIEW_SIZES ? size : 0]; }

// The editor is tested first, so ToolsOption has no influence on the track there.
i32 GetSpeedTrackTop() {
  if (gEditorMode) return TRACK_TOP_EDITOR;
  return gGameState.ToolsOption ? TRACK_TOP_TOOLS : TRACK_TOP_PLAY;
}

// A higher speed gives a smaller y. In play without the tools, speed 4 gives 6 x 2.601 = 15.606,
// cut to 15, and so 370 + 2 + 15 = 387.
i32 GetSpeedKnobY(i32 speed) {
  return GetSpeedTrackTop() + KNOB_OFFSET + TruncateToI32(static_cast<f64>(FULL_SPEED - speed) * kKnobStep);
}

void DrawMainViewFrame(i32, i32, i32, i32, i32 x, i32 y, i32 w, i32 h, i32) {
  const i32 size = StoredViewSize();
  // Size 0 leaves no border to blank, and a stored size outside the table must not index it. The
  // measuring, animation and quick redraw passes leave the border alone.
  if (size <= 0 || size >= MAIN_VIEW_SIZES || gMeasureOnly || gAnimationPass || gQuickMapRedraw) return;
  if (gScreen.width != SCREEN_WIDTH) return;
  const MainViewRect r = kMainViewSizes[size];
  // The table's edges are taken relative to the picture's corner. The top and bottom strips run
  // the full width; the side strips fill the rows between them, starting one row below the top
  // strip.
  ClearRect(&gScreen, x, y, x + w - 1, y + r.top);
  ClearRect(&gScreen, x, y + r.bottom, x + w - 1, y + h - 1);
  ClearRect(&gScreen, x, y + r.top + 1, x + r.left, y + r.bottom);
  ClearRect(&gScreen, x + r.right, y + r.top + 1, x + w - 1, y + r.bottom);
}

void SetMainViewLayout(i32) {
  // Every caller has stored the size in the preferences: the stored one is used.
  if (gScreen.width != SCREEN_WIDTH) return;
  const MainViewRect r = GetMainViewRect(StoredViewSize());
  const i32 width = r.right - r.left + 1, height = r.bottom - r.top + 1;
  // The lock holds back drawing until the viewport and the control agree on the new rectangle; the
  // update after it shows both at once.
  ++gScreenUpdateLock;
  // From 1024 by 508 to 878 by 428 the differences are -146 and -80, halved to -73 and -40, so the
  // origin moves 73 right and 40 down. The shift rounds an odd negative difference downward, where
  // a division would round toward zero.
  if (Viewport* view = GetMainMapViewState()) {
    // The centre stays: the origin moves by half the change, rounded down.
    SetViewportRect(view, view->originX - ((width - view->width) >> 1), view->originY - ((height - view->height) >> 1),
                    width, height);
  }
  SendGuiMessage(MSG_SET_X, MAIN_VIEW_CONTROL, r.left, 0);
  SendGuiMessage(MSG_SET_Y, MAIN_VIEW_CONTROL, r.top, 0);
  SendGuiMessage(MSG_SET_WIDTH, MAIN_VIEW_CONTROL, width, 0);
  SendGuiMessage(MSG_SET_HEIGHT, MAIN_VIEW_CONTROL, height, 0);
  --gScreenUpdateLock;
  UpdateScreen(1, 1);
}

void ShowStatusDate() {
  const GameState& g = gGameState;
  char caption[160] = "", status[256] = "";
  // In a static world the status text stays empty, and sending it below replaces a start year
  // shown earlier.
  if (gScenarioSettings.staticWorld) {
    // One game year is one calendar day: the day, and the hour the date stands for.
    char day[64], hour[64];
    const i32 dayOfYear = gScenarioSettings.dayOfYear;
    FormatGameTime(day, sizeof day, g.StartDate.year, g.StartDate.month, g.StartDate.day, g.Date, GAME_TIME_DAY,
                   dayOfYear);
    FormatGameTime(hour, sizeof hour, g.StartDate.year, g.StartDate.month, g.StartDate.day, g.Date, GAME_TIME_HOUR,
                   dayOfYear);
    snprintf(caption, sizeof caption, "%s\n[n1]%s", day, hour);
  } else {
    FormatDate(caption, sizeof caption, g.Date, DATE_MONTH_YEAR);
    char year[16];
    snprintf(year, sizeof year, "%d", g.StartDate.year);
    FormatText(status, sizeof status, GetText(TEXT_DATE_START_YEAR), year);
  }
  SendGuiMessage(MSG_SET_STATUS_TEXT, DATE_CONTROL, reinterpret_cast<intptr_t>(status), 0);
  SetCaption(DATE_CONTROL, caption);
}

void ShowStatusMoney() {
  // The caption starts empty and is sent on every path, so hidden money, or a missing player or
  // company, blanks the field instead of leaving an old amount.
  char caption[128] = "", money[64];
  if (gGameState.ToolsOption || gScenarioSettings.listMode) {
    // The scenario hides money.
  } else if (gGameState.StatusShowsPlayerCash) {
    if (const Player* player = GetLocalPlayer())
      snprintf(caption, sizeof caption, "[C4]%s",
               FormatMoney(money, sizeof money, player->cash, MONEY_THOUSANDS, MONEY_WIDTH));
  } else if (const Company* company = GetLocalCompany()) {
    FormatMoney(caption, sizeof caption, GetLedgerValue(company, ACCT_CASH), MONEY_THOUSANDS, MONEY_WIDTH);
  }
  // The synch debug switch of a session shows the game minute beside the granted one.
  if (gDisplaySettings && gDisplaySettings->debugSynch && CountHumanPlayers() > 1) {
    // Both figures drop the last digit and keep at most four: minute 1234567 becomes 123456 and
    // shows as 3456.
    snprintf(caption, sizeof caption, "[n1]%d%s%d", gGameState.Minute / 10 % 10000, GetText(TEXT_LINE_BREAK),
             GetGrantedMinute(1) / 10 % 10000);
  }
  SetCaption(MONEY_CONTROL, caption);
}

void ShowViewRotation() {
  const Viewport* view = GetMainMapViewState();
  if (!view) return;
  // Each rotation owns five frames in a row: rotation 2 puts frames 10 to 14 on controls 280 to
  // 284. The mask keeps the rotation within 0 to 3.
  for (i32 i = 0; i < COMPASS_PIECES; ++i)
    SendGuiMessage(MSG_SET_FRAME, COMPASS_FIRST + i, (view->rotation & 3) * COMPASS_PIECES + i, 0);
}

void ShowGameSpeed() {
  // Redrawn before and after the move, so that both the place the knob leaves and the one it
  // reaches are painted.
  SendGuiMessage(MSG_REDRAW, SPEED_KNOB_CONTROL, 0, 0);
  SendGuiMessage(MSG_SET_Y, SPEED_KNOB_CONTROL, GetSpeedKnobY(gGameState.Speed), 0);
  SendGuiMessage(MSG_REDRAW, SPEED_KNOB_CONTROL, 0, 0);
  // The track is placed again with every speed change because its top depends on the editor and
  // tools switches, as the knob's does.
  SendGuiMessage(MSG_SET_Y, SPEED_TRACK_CONTROL, GetSpeedTrackTop(), 0);
}
