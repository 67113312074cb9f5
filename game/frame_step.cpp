// The frame step and game-time pacing.
#include "game/frame_step.h"

#include <algorithm>
#include <cstdlib>

#include "engine/geometry.h"
#include "engine/image_draw.h"
#include "engine/input_queue.h"
#include "game_date.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/surface.h"
#include "game/game_main.h"
#include "game/notifications.h"
#include "gui/control.h"
#include "gui/gui_hooks.h"
#include "gui/list_box.h"
#include "gui/map_view.h"
#include "gui/messages.h"
#include "gui/movie_player.h"
#include "gui/window_manager.h"
#include "mapview/map_renderer.h"
#include "mapview/viewport.h"
#include "net/session.h"
#include "screens/screen_services.h"
#include "sim/command_batch.h"
#include "sim/company.h"
#include "sim/game_clock.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/local_selection.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "world/map_cell.h"
#include "world/world_pools.h"

// Nonzero while ProcessElapsedTime runs. A nested call then returns at once, and StepForRedraw
// only updates the screen.
i32 gStepRunning = 0;
// The step milliseconds added up so far; gTickBaseMs is the part already turned into animation
// ticks, and the difference is carried to the next step.
i32 gTickAccumMs = 0;
i32 gTickBaseMs = 0;

namespace {

enum : i32 {
  STEP_INTERVAL_MS = 100,
  MAX_STEP_MS = 1000,
  TICK_MS = 100,
  MAP_TICK_MINUTES = 600,
  VIEW_SETTLE_MS = 2000,
  TRAIN_DETAIL_REDRAW_MS = 3000,
  MAIN_LIST_REDRAW_MS = 1000,
  REDRAW_CLOCK_NUDGE_MS = 300,
  REDRAW_CLOCK_WINDOW_MS = 1999,
  BELL_CONTROL_ID = 505,
  BELL_VOLUME = 70,
  BELL_PERIOD_TICKS = 40,
  BELL_A_TICK = 15,
  BELL_B_TICK = 35,
  PANEL_MOVIE_ID = 251,
  PANEL_MAP_VIEW_ID = 254,
  PANEL_MOVIE = 1,
  PANEL_TRAIN = 2,
  PANEL_STATION = 3,
  PANEL_RESTING = 5,
  PANEL_TRIP_REPORT = 6,
  PANEL_MESSAGE = 7,
  PANEL_FALLBACK_MS = 5000,
  PANEL_INCIDENT_FALLBACK_MS = 12000,
  PANEL_REPORT_FALLBACK_MS = 9000,
  FRAME_RING = 10,
  FRAME_RATE_TEXT = 66,
  AMBIENT_CHECK_MS = 1000,
  AMBIENT_QUIET_MS = 65000,
  AMBIENT_AFTER_CHANGE_MS = 30000,
  CAMPAIGN_SCROLL_CENTRE = 701,
  MAIN_LIST_STATIONS = 313,
  MAIN_LIST_TRAINS = 317,
  MAIN_LIST_COMPANIES = 321,
  MAIN_LIST_PLAYERS = 325,
};

// Sound table rows of the timed sounds.
enum : int {
  SOUND_TRAIN_IN = 76,
  SOUND_BELL_A = 81,
  SOUND_BELL_B = 82,
  SOUND_HAWK = 87,
  SOUND_ROOSTER = 98,
  SOUND_GEESE = 102,
  SOUND_JUNGLE = 103,
  SOUND_PIGEON = 105,
  SOUND_FLY_BY = 124,
};

// Frame-rate meter: a call counter and, every tenth call, the tick count and
// the accumulated step milliseconds.
i32 sFrameCount = 0;
u32 sFrameTicks[FRAME_RING] = {};
i32 sFrameMs[FRAME_RING] = {};

u32 sAmbientCheckTime = 0;
u32 sLastAmbientTime = 0;
i32 sBellTick = 0;
u32 sTrainDetailRedrawTime = 0;
u32 sMainListRedrawTime = 0;

// Milliseconds from `since` to `now`; negative while `since` lies ahead.
i32 MsSince(u32 now, u32 since) { return static_cast<i32>(now - since); }

i32 Pref(i32 Preferences::*field) { return gPreferences ? gPreferences->*field : 0; }

bool GameExists() { return gGameState.GameExists != 0; }
bool InSession() { return CountHumanPlayers() > 1; }
bool SetupOrCampaign() { return gScreenMode == SCREEN_SETUP || gScreenMode == SCREEN_CAMPAIGN; }

void PlayRow(int row, int volume) {
  const SoundDesc* sound = GetSoundTableRow(row);
  if (sound) PlaySound(sound, 0, volume, 0, 0);
}

void InvalidateControl(i32 id) {
  if (Control* c = FindControl(id)) c->Invalidate();
}

void StepPanelMovie() {
  Control* c = FindControl(PANEL_MOVIE_ID);
  if (c && c->rec.type == CTRL_MOVIE) static_cast<MoviePlayer*>(c)->Step(1);
}

// The game minutes this step may add, before the client's pacing.
i32 StepMinutes(i32 ms) {
  // Setup, campaign and a busy command queue stop the clock; in single play an open dialog does so
  // too, unless clockRunsUnderDialogs is set. The result is only an allowance: ProcessElapsedTime
  // decides whether it is spent.
  if (SetupOrCampaign() || gCommandQueueBusy) return 0;
  if (!Pref(&Preferences::clockRunsUnderDialogs) && !InSession() && gModalDepth > 0) return 0;
  i32 minutes = GameMinutesForMs(ms);
  if (!InSession()) return minutes;
  // A client paces itself against the host's grant: far behind it jumps,
  // somewhat behind it speeds up, and it never runs past the grant.
  const i64 granted = GetGrantedMinute(0);
  const i64 current = gGameState.Minute;
  i64 m = minutes;
  // ratio is the lag in seconds of game time, counting this step. If a second is 60 minutes, m is
  // 6 and the grant is 354 ahead, ratio is 6 and m becomes 6 * 6 / 3 = 12. With the grant 894
  // ahead, ratio is 15 and m jumps to 894.
  const i64 ahead = m + (granted - current);
  if (ahead > 0) {
    const i32 second = GameMinutesForMs(1000);
    const f64 ratio = second > 0 ? static_cast<f64>(ahead) / second : 0;
    if (second <= 0 || ratio > 10) {
      m = granted - current;
    } else if (ratio > 3) {
      m = static_cast<i64>(static_cast<f64>(m) * ratio / 3);
    }
  }
  if (gCommandCatchUpMinute > current + m && granted != 0) m = gCommandCatchUpMinute - current;
  // The cap comes last, so neither the speed-up nor gCommandCatchUpMinute can pass the grant. If
  // the grant lies behind the clock the result is negative, and ProcessElapsedTime does not
  // advance the clock for it.
  if (current + m > granted) m = granted - current;
  return static_cast<i32>(m);
}

// The main list panel's list, once a second.
void RedrawMainList() {
  static const i32 kListIds[4] = {MAIN_LIST_STATIONS, MAIN_LIST_TRAINS, MAIN_LIST_PLAYERS, MAIN_LIST_COMPANIES};
  if (gMainListMode < 0 || gMainListMode > 3) return;
  Control* c = FindControl(kListIds[gMainListMode]);
  if (c && gMainListMode == 1 && c->rec.type == CTRL_LISTBOX) {
    // The train rows recompute their revenue estimate when drawn.
    ListBox* list = static_cast<ListBox*>(c);
    for (i32 row = 0; row < list->visibleRows; ++row) {
      if (Train* t = GetTrain(list->GetValue(list->topItem + row))) t->revenueEstimateMinute = 0;
    }
  }
  if (c) c->Invalidate();
  ShowStatusDate();
  ShowStatusMoney();
}

bool TrainHasIncident(const Train* t) { return t->brokenDown || t->wrecked || t->halted; }

// In single play, a mouse press or a speed key waiting in the input queue.
bool SinglePressWaits() {
  if (InSession()) return false;
  PumpInput();
  return PressWaits();
}

// The step's minutes one day end at a time, which crosses each day end as one
// call over all of them would, the input pumped before each: a press or
// speed key waiting ends the step's clock there, so that Pause stops a
// clock that a slow step advances by weeks, and a press is answered before
// the world moves further from the frame the player saw.
void AdvanceClockUntilPress(i32 minutes) {
  while (minutes > 0 && !SinglePressWaits()) {
    const GameDate date = gGameState.Date;
    // With a day of 1440 minutes, 1500 minutes from 23:50 go as slices of 10, 1440 and 50. The
    // lower bound of 1 keeps the loop moving, and the date is read afresh each round.
    const i32 toNextDay = MINUTES_PER_DAY - (date.hour * MINUTES_PER_HOUR + date.minute);
    const i32 slice = std::clamp(toNextDay, 1, minutes);
    AdvanceGameClock(static_cast<u32>(slice));
    minutes -= slice;
  }
}

}  // namespace

// Commands and ambient sounds are served on each call, but time passes only when a step is due.
// Two times are kept apart: gLastStepTime paces the step and its animation, gClockStepTime the
// game clock, so the picture can move on while the clock is held.
void GameStep() {
  IdlePump();
  PlayAmbientSounds();
  ProcessCommandQueue();
  if (gStepSuspendCount) return;
  const i32 interval = gMovieActive ? 0 : STEP_INTERVAL_MS;
  ExpireTickerLines(0);
  if (gScreenMode == SCREEN_SETUP) BroadcastPing();
  const u32 now = PlatformTicks();
  const bool due = (GameExists() && MsSince(now, gLastStepTime) > interval) || SetupOrCampaign() || gForceStep;
  // gHoldSteps outweighs gForceStep, which stays set and takes effect at the first step after the
  // hold ends.
  if (!due || gHoldSteps) {
    UpdateScreen(1, 0);
    return;
  }
  // Zero means no step has been taken yet. Starting from now - 1 makes the first step 1 ms long
  // instead of counting from zero.
  if (gClockStepTime == 0 || gLastStepTime == 0) gClockStepTime = gLastStepTime = now - 1;
  // StepForRedraw may put gClockStepTime ahead of now; the difference is then negative and the
  // clock waits, unless the step is forced.
  const bool clockMayRun = (GameExists() && MsSince(now, gClockStepTime) > interval) || gForceStep;
  if (clockMayRun) gClockStepTime = now;
  if (MsSince(now, gLastStepTime) <= 0) gLastStepTime = now - 1;
  gForceStep = 0;
  i32 elapsed = MsSince(now, gLastStepTime);
  if (elapsed > MAX_STEP_MS) elapsed = MAX_STEP_MS;
  if (!GameExists() && elapsed > STEP_INTERVAL_MS) elapsed = STEP_INTERVAL_MS;
  gLastStepTime = now;
  gGameState.FrameMs = elapsed;
  gGameState.ElapsedMs += elapsed;
  ProcessElapsedTime(elapsed, !clockMayRun);
  UpdateTrainSounds(0, 0);
  if (gModalDepth > 0 && FindControl(BELL_CONTROL_ID)) {
    // More than 100 ticks behind, as when the control has just appeared, the bells start from the
    // present tick; otherwise at most the last 11 ticks are replayed. The two bell ticks are 20
    // apart in a period of 40, so a catch-up rings one bell at most.
    if (gAnimTick - sBellTick > 100) sBellTick = gAnimTick;
    if (gAnimTick - sBellTick > 9) sBellTick = gAnimTick - 10;
    for (; sBellTick <= gAnimTick; ++sBellTick) {
      const i32 phase = ((sBellTick % BELL_PERIOD_TICKS) + BELL_PERIOD_TICKS) % BELL_PERIOD_TICKS;
      if (phase == BELL_B_TICK) PlayRow(SOUND_BELL_B, BELL_VOLUME);
      if (phase == BELL_A_TICK) PlayRow(SOUND_BELL_A, BELL_VOLUME);
    }
  }
  IdlePump();
}

// Runs in a fixed order: measure what the animations change, redraw, advance the clock, redraw
// again, then show the frame. keepClock leaves out only the clock advance. gScreenUpdateLock stays
// raised until the drawing is done.
void ProcessElapsedTime(i32 ms, i32 keepClock) {
  if (gStepRunning) return;
  ++gScreenUpdateLock;
  gStepRunning = 1;
  const i32 minutes = StepMinutes(ms);
  const bool mainScreen = gScreenMode == SCREEN_MAIN;
  bool far = false, near = false;
  if (mainScreen) {
    if (Viewport* view = GetMainMapViewState()) {
      const i32 level = 7 - view->zoom;
      // The two can hold together, and near then wins in the tests below: with limits far 3 and
      // near 5, level 4 is both, and the map is still redrawn.
      far = level > Pref(&Preferences::farViewLimit);
      near = level <= Pref(&Preferences::nearViewLimit);
    }
  }
  ResetChangedArea();
  gMeasureOnly = 1;
  gClipToChangedArea = 0;

  const u32 now = PlatformTicks();
  if (gAmbientUpdatePending || gViewChangeTime != 0) {
    UpdateAmbientSounds(0, 0);
    if (gViewChangeTime != 0 && MsSince(now, gViewChangeTime) > VIEW_SETTLE_MS) {
      if (Pref(&Preferences::invalidateAfterViewChange)) InvalidateControl(gMainMapViewId);
      gViewChangeTime = 0;
    }
  }

  gTickAccumMs += ms;
  // If the accumulator has fallen below the base, the base follows it, so that ticks cannot turn
  // negative.
  if (gTickBaseMs > gTickAccumMs) gTickBaseMs = gTickAccumMs;
  // 250 ms over the base gives 2 ticks and moves the base by 200; the other 50 ms wait for the
  // next step.
  const i32 ticks = (gTickAccumMs - gTickBaseMs) / TICK_MS;
  gTickBaseMs += ticks * TICK_MS;
  const i32 minute = gGameState.Minute;
  // Counts the 600-minute marks crossed: from minute 1190, 20 minutes give 1210 / 600 - 1190 / 600
  // = 1. The sum is 64-bit so it cannot overflow.
  const i32 mapTicks = static_cast<i32>((static_cast<i64>(minute) + minutes) / MAP_TICK_MINUTES) - minute / MAP_TICK_MINUTES;

  if (gMovieActive || ticks > 0 || (mapTicks > 0 && mainScreen)) {
    const bool suspend = far || (minutes == 0 && mapTicks == 0 && !Pref(&Preferences::clockRunsUnderDialogs));
    if (suspend) ++gMapDrawSuspend;
    // Two measuring passes: each animated image whose frame differs between
    // the old and the new tick widens the changed area at both places.
    gAnimationPass = 1;
    gPrevAnimTick = gAnimTick + ticks;
    gPrevMapAnimTick = gMapAnimTick + mapTicks;
    RepaintAllWindows();
    gPrevAnimTick = gAnimTick;
    gPrevMapAnimTick = gMapAnimTick;
    // The counters move between the passes. With gAnimTick 40 and 2 ticks, the first pass sees 40
    // with previous 42, the second 42 with previous 40, so advancing them earlier would leave the
    // old frame unmeasured.
    gAnimTick += ticks;
    gMapAnimTick += mapTicks;
    RepaintAllWindows();
    gAnimationPass = 0;
    gPrevAnimTick = 0;
    gPrevMapAnimTick = 0;
    if (suspend) --gMapDrawSuspend;
  }
  gMeasureOnly = 0;
  IdlePump();
  if (gChangedArea.left <= gChangedArea.right && gChangedArea.top <= gChangedArea.bottom)
    InvalidateRect(gChangedArea.left, gChangedArea.top, gChangedArea.right, gChangedArea.bottom);

  if (Pref(&Preferences::clockRunsUnderDialogs) || InSession() || (mainScreen && gModalDepth == 0)) {
    if (!far || near) {
      gQuickMapRedraw = 1;
      if (mainScreen || far) RedrawMapViews();
    }
    if (gScreenMode == SCREEN_TRAIN_DETAIL && MsSince(now, sTrainDetailRedrawTime) >= TRAIN_DETAIL_REDRAW_MS) {
      sTrainDetailRedrawTime = now;
      for (i32 id : {703, 780, 717}) SendGuiMessage(MSG_REDRAW, id, 0, 0);
    }
    if (minutes > 0 && !keepClock) {
      // The clock runs with quick redraw off. The old value is put back, not 1, because a far view
      // that is not near leaves it unraised.
      const i32 quick = gQuickMapRedraw;
      gQuickMapRedraw = 0;
      AdvanceClockUntilPress(minutes);
      gQuickMapRedraw = quick;
    }
    if (mainScreen && (!far || near)) RedrawMapViews();
    gQuickMapRedraw = 0;
    IdlePump();
    UpdateInfoPanelView();
    if (mainScreen && MsSince(now, sMainListRedrawTime) >= MAIN_LIST_REDRAW_MS) {
      sMainListRedrawTime = now;
      RedrawMainList();
    }
  }

  UpdateFrameRate();
  IdlePump();
  --gScreenUpdateLock;
  // A waiting press is answered against the frame on the screen: the new one follows it.
  if (!SinglePressWaits()) UpdateScreen(1, 0);
  IdlePump();
  // Still under gStepRunning, so a step started from a calendar event returns at once.
  ProcessCalendarEvents();
  gStepRunning = 0;
}

// Refreshes the screen outside the normal pace in one of three ways: the screen alone when there
// is no game or a step is running, a forced step when InvalidateMapViewRect reports something, and
// otherwise the panel movie and the screen.
void StepForRedraw(i32 holdMs) {
  const u32 now = PlatformTicks();
  const bool single = !InSession();
  if (!GameExists() || gStepRunning) {
    UpdateScreen(1, 0);
  } else if (InvalidateMapViewRect()) {
    ++gScreenUpdateLock;
    if (single && MsSince(gClockStepTime, gPrevClockStepTime) <= REDRAW_CLOCK_WINDOW_MS) {
      gClockStepTime -= REDRAW_CLOCK_NUDGE_MS;
      if (MsSince(gClockStepTime, gPrevClockStepTime) < 0) gClockStepTime = gPrevClockStepTime;
    }
    gForceStep = 1;
    GameStep();
    --gScreenUpdateLock;
    UpdateScreen(1, 0);
    gPrevClockStepTime = gClockStepTime;
    gClockStepTime = PlatformTicks();
  } else {
    StepPanelMovie();
    UpdateScreen(1, 0);
    gPrevClockStepTime = gClockStepTime;
    // The clock then waits: with the usual 100 ms interval it next runs more than 400 ms from now,
    // while animation steps go on.
    if (single) gClockStepTime = now + REDRAW_CLOCK_NUDGE_MS;
  }
  // Overrides what the branches above set; a holdMs of 500 keeps the clock still for just over 600
  // ms, unless a step is forced.
  if (holdMs != 0 && single) gClockStepTime = now + static_cast<u32>(holdMs);
}

void UpdateFrameRate() {
  if (sFrameCount % 10 == 0) {
    const i32 slot = (sFrameCount / 10) % FRAME_RING;
    const u32 now = PlatformTicks();
    const i32 accum = gGameState.ElapsedMs;
    if (Pref(&Preferences::showFrameRate)) {
      // Measures over the last 30 calls, three slots back: at call 120 slot is 2 and back is 9,
      // filled at call 90. Before call 30, slot 0 is used.
      const i32 back = sFrameCount < 30 ? 0 : (slot + FRAME_RING - 3) % FRAME_RING;
      const i32 frames = sFrameCount < 30 ? sFrameCount : 30;
      const f64 seconds = static_cast<f64>(now - sFrameTicks[back]) / 1000.0;
      // Nothing to show until time has passed since the slot measured against.
      if (seconds > 0) {
        char fps[32], rate[32], text[128];
        FormatNumber(fps, sizeof fps, frames / seconds, NUMBER_ONE_DECIMAL, 10, 1);
        FormatNumber(rate, sizeof rate, (accum - sFrameMs[back]) / seconds, NUMBER_WHOLE, 10, 1);
        FormatText(text, sizeof text, GetText(FRAME_RATE_TEXT), fps, rate);
        SetDebugText(text, 1);
      }
    }
    sFrameTicks[slot] = now;
    sFrameMs[slot] = accum;
  }
  ++sFrameCount;
}

void UpdateInfoPanelView() {
  if (gScreenMode != SCREEN_MAIN) return;
  if (gFollowedTrainId) {
    if (Control* main = FindMainMapView()) CentreViewOnObject(main, gFollowedTrainId, 0, -1, -1);
  }
  const u32 now = PlatformTicks();
  const i32 age = MsSince(now, gInfoPanelTime);
  switch (gInfoPanelMode) {
    case PANEL_MOVIE:
      StepPanelMovie();
      break;
    case PANEL_TRAIN:
    case PANEL_STATION: {
      if (gGameState.InfoPanelPinned) break;
      const Train* train = gInfoPanelMode == PANEL_TRAIN ? GetTrain(gInfoPanelObject) : nullptr;
      const i32 limit = train && TrainHasIncident(train) ? PANEL_INCIDENT_FALLBACK_MS : PANEL_FALLBACK_MS;
      if (age > limit) {
        SetInfoPanelMode(PANEL_RESTING, -1, 0, 0);
      } else if (Control* small = FindControl(PANEL_MAP_VIEW_ID)) {
        if (gInfoPanelMode == PANEL_TRAIN)
          CentreViewOnObject(small, gInfoPanelObject, 0, -1, -1);
        else
          CentreViewOnObject(small, 0, gInfoPanelObject, -1, -1);
      }
      break;
    }
    case PANEL_TRIP_REPORT:
    case PANEL_MESSAGE:
      if (age > PANEL_REPORT_FALLBACK_MS) SetInfoPanelMode(PANEL_RESTING, -1, 0, 0);
      break;
    default:
      break;
  }
}

// Takes its target from the first of these that applies: a given point, the station, the train. An
// x of -1 means no point was given. u and v stay at 32 unless a car on the map supplies its own
// position in the cell.
void CentreViewOnObject(Control* mapView, i32 trainId, i32 stationId, i32 x, i32 y) {
  if (!mapView || mapView->rec.type != CTRL_MAPVIEW) return;
  Viewport* view = &static_cast<MapView*>(mapView)->view;
  bool found = false;
  i32 u = 32, v = 32;
  if (x != -1) {
    found = true;
  } else if (const Station* s = stationId ? GetStation(stationId) : nullptr) {
    x = s->x;
    y = s->y;
    found = true;
  } else if (const Train* t = trainId ? GetTrain(trainId) : nullptr) {
    found = true;
    if (t->onMap) {
      // The middle car that is on the map; a train in trouble shows its head.
      const TrainCar* car = GetTrainCar(t->firstCar);
      if (car && !TrainHasIncident(t)) {
        // Five cars give 2 moves, to the third car; four give 1, to the second. The walk stops
        // early at the last car on the map.
        for (i32 n = (CountTrainCars(t) - 1) / 2; n > 0; --n) {
          const TrainCar* next = car->nextCar ? GetTrainCar(car->nextCar) : nullptr;
          if (!next || !next->onMap) break;
          car = next;
        }
      }
      if (car) {
        x = car->cellX;
        y = car->cellY;
        u = car->subX;
        v = car->subY;
      } else {
        found = false;
      }
    } else {
      const Company* owner = GetCompany(t->company);
      i32 station = GetNextStopStationId(t);
      if (!station && owner) station = GetNextCompanyStation(owner, 0);
      if (const Station* s = station ? GetStation(station) : nullptr) {
        x = s->x;
        y = s->y;
      } else {
        x = gMapWidth / 2;
        y = gMapHeight / 2;
      }
    }
  }
  i32 px = 0, py = 0;
  if (found && gGuiHooks.projectCellPoint) {
    gGuiHooks.projectCellPoint(view, x, y, u, v, &px, &py);
    // Each zoom step below 7 halves the projected point: at zoom 5, 640 becomes 160.
    const i32 shift = 7 - view->zoom;
    px = shift >= 0 ? px >> shift : px;
    py = shift >= 0 ? py >> shift : py;
  }
  if (gGuiHooks.setViewportOrigin)
    gGuiHooks.setViewportOrigin(view, px - mapView->rec.width / 2, py - mapView->rec.height / 2);
}

void PlayAmbientSounds() {
  const u32 now = PlatformTicks();
  const i32 sinceCheck = MsSince(now, sAmbientCheckTime);
  if (sinceCheck < AMBIENT_CHECK_MS) return;
  // After a check gap of 1000 ms only a draw of 0 passes, after 2500 ms draws of 0 to 2, so the
  // chance grows with the time since the last check.
  if (MsSince(now, sLastAmbientTime) > AMBIENT_QUIET_MS && LocalRandomRange(0, 300) * 1000 < sinceCheck) {
    switch (gScreenMode) {
      case SCREEN_MAIN: {
        const Viewport* view = GetMainMapViewState();
        const i32 level = view ? 7 - view->zoom : 0;
        if (gFarmSoundVolume && level <= 2) {
          PlayRow(SOUND_ROOSTER, gFarmSoundVolume);
        } else if (gJungleSoundVolume) {
          PlayRow(SOUND_JUNGLE, gJungleSoundVolume);
        } else {
          i32 volume = 0;
          switch (level) {
            case 2: volume = 40; break;
            case 3: volume = 70; break;
            case 4: volume = 100; break;
            case 5: volume = 30; break;
            default: break;
          }
          const i32 month = gGameState.Date.month;
          const bool geese = (month >= 3 && month <= 5) || (month >= 9 && month <= 11);
          if (volume) PlayRow(gAirportNearby ? SOUND_FLY_BY : geese ? SOUND_GEESE : SOUND_HAWK, volume);
        }
        // Set even if the volume came out 0, so a silent zoom level also starts a new quiet
        // period.
        sLastAmbientTime = now;
        break;
      }
      case SCREEN_COMPANY_DETAIL:
      case SCREEN_PLAYER_DETAIL:
      case SCREEN_STOCK_DETAIL:
        PlayRow(SOUND_TRAIN_IN, 90);
        sLastAmbientTime = now;
        break;
      case SCREEN_CAMPAIGN:
        if (gCampaignState != 1) {
          const i32 d = std::abs(gCampaignScroll - CAMPAIGN_SCROLL_CENTRE);
          i32 volume = 100 - d * 40 / 2048;
          if (d > 512) volume -= 10;
          if (volume < 25) volume = 25;
          PlayRow(SOUND_PIGEON, volume);
          // Lying 30 seconds ahead, this makes the next sound wait over 95 seconds instead of 65.
          sLastAmbientTime = now + AMBIENT_AFTER_CHANGE_MS;
        }
        break;
      default:
        break;
    }
  }
  sAmbientCheckTime = now;
}

void ResetAmbientSoundTimer() {
  const u32 now = PlatformTicks();
  sAmbientCheckTime = now;
  // Counts 30 seconds of quiet as already passed, so a sound can come after 35 seconds more.
  sLastAmbientTime = now - AMBIENT_AFTER_CHANGE_MS;
}
