// The calendar pass: the queued notifications and the calendar walk.
#include "game/notifications.h"

#include <cstdio>
#include <cstring>

#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/strings.h"
#include "gui/dialogs.h"
#include "gui/message_box.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "scenario/map_tool.h"
#include "screens/notice_services.h"
#include "screens/screen_services.h"
#include "sim/availability.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/station_improvements.h"
#include "sim/train.h"
#include "world/city.h"
#include "world/world_pools.h"

namespace {

// The NOTICE values are the codes ShowNotification switches on, the MS values are milliseconds,
// and the TEXT values are indexes for GetText, some of them the first of a run.
enum : i32 {
  NOTICE_BOX = 0,
  NOTICE_BUILDING = 1,
  NOTICE_MAP_POINT = 2,
  NOTICE_TRAIN_NAME = 3,
  NOTICE_EVENT_BOX = 4,
  NOTICE_NEW_ENGINE = 5,
  NOTICE_NEW_TRAIN_OFFER = 6,
  BOX_STYLE_OK = 1,
  BOX_STYLE_YES_NO = 3,
  BOX_FIRST_BUTTON = 102,
  SESSION_BOX_MS = 8000,
  IMPROVEMENT_BOX_MS = 5000,
  TRAIN_NAME_MS = 15000,
  TRAIN_NAME_CHARS = 30,
  TEXT_NEW_IMPROVEMENT = 67,
  TEXT_TRAIN_NAME_PROMPT = 68,
  TEXT_NEW_ENGINE = 409,
  TEXT_TRAIN_NAME_SUFFIXES = 1181,
  TRAIN_NAME_SUFFIX_COUNT = 5,
  TEXT_NEW_TRAIN_OFFER = 2900,
  PANEL_MOVIE_STEAM = 7,
  TRAIN_FLAG_NAMED = 0x04,
  ENGINE_MODEL_COUNT = 66,
};

// Set for the whole pass. Boxes shown by the pass can let the game step run again, and this keeps
// a second pass from starting inside the first.
i32 sWalkRunning = 0;

// The era stories of the newspaper, each in February of its year.
struct EraStory {
  // headline and body are text numbers, looked up only when the story's year comes.
  i32 year, headline, body;
};
constexpr EraStory kEraStories[] = {{1840, 410, 411}, {1880, 412, 413}, {1920, 2309, 2310}, {1958, 2311, 2312}};

// More than one human player. Notices then get a time limit, and the year-end report is left out.
bool InSession() { return CountHumanPlayers() > 1; }

// Waiting loses nothing: the last walked date stays as it was, so the next pass that may run
// catches up on the months between.
bool WalkMustWait() {
  return sWalkRunning || gTrackDragActive || gModalDepth > 0 || gScreenUpdateLock > 0 || gEditorMode ||
         gGameState.ToolsOption || gScreenMode == SCREEN_SETUP || gScreenMode == SCREEN_CAMPAIGN ||
         (gMousePointer && gMousePointer->dragMode);
}

void RunQueue() {
  // Each is taken off before it is shown: what is queued meanwhile comes in this walk.
  while (NotificationNode* node = TakeNotification()) {
    // A result of 1 hands the node to KeepLastNotification; otherwise it is freed here. Either way
    // the queue no longer owns it.
    if (ShowNotification(node) == 1) {
      KeepLastNotification(node);
    } else {
      FreeNotification(node);
    }
  }
}

void ShowPendingNews() {
  while (gGameState.NewsPending) {
    // The flag is cleared only once no story is found, so stories added while a newspaper is open
    // are picked up as well.
    const i32 story = FindOldestNewsStory(1);
    if (!story) {
      gGameState.NewsPending = 0;
    } else {
      ShowNewspaper(story);
    }
  }
}

void AnnounceMonth(i32 year, i32 month) {
  // January brings the report, except in the starting year, in a session, or when the preference
  // is 2. Missing preferences do not suppress it. The announcements switch is tested afterwards
  // and so does not affect the report.
  if (month == 1 && year != gGameState.StartDate.year && !(gPreferences && gPreferences->yearEndReport == 2) &&
      !InSession())
    ShowYearEndReport();
  if (AreCalendarAnnouncementsOff()) return;
  if (month == 9) {
    // Blank rows of the table are never offered, so never announced.
    for (i32 i = 0; i < kStationImprovementTypeCount; ++i)
      if (gStationImprovementTypes[i].enabled && gStationImprovementTypes[i].firstYear == year) AnnounceImprovement(i);
  } else if (month == 2) {
    for (const EraStory& story : kEraStories)
      if (story.year == year) AddNewsStory(GetText(story.headline), GetText(story.body), -1);
  } else if (month == 6) {
    // Runs after this pass has emptied the queue, so the engine notices queued here wait for the
    // next pass.
    AnnounceNewEngines();
  }
}

// Every month after the last walk up to today's. A stored walk after today
// (the clock was set back) walks nothing.
void WalkCalendar() {
  const GameDate last = gGameState.LastAnnouncedDate;
  const GameDate today = gGameState.Date;
  const i32 todayKey = today.year * 12 + (today.month - 1);
  // Months are numbered year * 12 + month - 1, and the walk starts one past the last. From
  // November 1850 (22210) to February 1851 (22213) it visits 22211 to 22213, which decode to
  // December, January and February. Within the same month the start lies beyond the end and
  // nothing runs.
  i32 key = last.year * 12 + (last.month - 1) + 1;
  for (; key <= todayKey; ++key) AnnounceMonth(key / 12, key % 12 + 1);
}

}  // namespace

void ProcessCalendarEvents() {
  if (WalkMustWait()) return;
  sWalkRunning = 1;
  if (gCheckNewEngines) {
    // Cleared before the check, so a request raised meanwhile is kept for the next pass. Engines
    // found here are queued in time for RunQueue below.
    gCheckNewEngines = 0;
    AnnounceNewEngines();
  }
  RunQueue();
  ShowPendingNews();
  WalkCalendar();
  // Also moves back when the clock was set back, so the following months are walked again from
  // there.
  gGameState.LastAnnouncedDate = gGameState.Date;
  gGameState.CalendarMinute = gGameState.Minute;
  sWalkRunning = 0;
}

// Returns 1 when the node should be kept as the last notification, and 0 only for the train name
// prompt. An unknown type shows nothing but still returns 1.
int ShowNotification(NotificationNode* node) {
  switch (node->type) {
    case NOTICE_BOX:
    case NOTICE_EVENT_BOX:
      // The time limit is 0 in single play and 8000 ms in a session.
      MessageBox(node->text, BOX_STYLE_OK, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, InSession() ? SESSION_BOX_MS : 0);
      break;
    case NOTICE_BUILDING:
      ShowBuildingInfo(-1, -1, node->a, 0, node->text, 0);
      break;
    case NOTICE_MAP_POINT:
      ShowMapPointMessage(node->text, node->a, node->b);
      break;
    case NOTICE_TRAIN_NAME:
      // Here a is the train's number, b its id and c the station. It is not kept for repeating,
      // since each prompt advances the name suffix and renames the train.
      PromptTrainName(node->a, node->b, node->c);
      return 0;
    case NOTICE_NEW_ENGINE:
      ShowNewEngineNotice(node->a);
      break;
    case NOTICE_NEW_TRAIN_OFFER:
      // An offer meant for another company is dropped without a box.
      if (node->a != gLocalCompanyId) break;
      // The buying window opens only after the first button, and the movie plays only if that
      // window returns nonzero.
      if (MessageBox(GetText(TEXT_NEW_TRAIN_OFFER), BOX_STYLE_YES_NO, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0) ==
              BOX_FIRST_BUTTON &&
          ShowBuyTrainWindow(0, node->b)) {
        const i32 kind = gLastBoughtPowerKind;
        // Kind 0 gives movie 7, kind 1 gives 8 and any other kind 9.
        PlayPanelMovie(PANEL_MOVIE_STEAM + (kind == 0 ? 0 : kind == 1 ? 1 : 2));
      }
      break;
    default:
      break;
  }
  return 1;
}

void AnnounceImprovement(i32 improvement) {
  if (improvement < 0 || improvement >= kStationImprovementTypeCount) return;
  char text[MB_TEXT_MAX + 1];
  FormatText(text, sizeof text, "%s\n\n\n{%s%s}\n\n%s", GetText(TEXT_NEW_IMPROVEMENT), "[C1]",
             GetText(TEXT_IMPROVEMENT_NAMES + improvement), GetText(TEXT_IMPROVEMENT_DESCRIPTIONS + improvement));
  MessageBox(text, BOX_STYLE_OK, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, InSession() ? IMPROVEMENT_BOX_MS : 0);
}

void ShowNewEngineNotice(i32 model) {
  // The model number comes from a queued node, so it is checked before it indexes the table.
  if (model < 0 || model >= kEngineModelCount) return;
  char text[256];
  FormatText(text, sizeof text, "\n%s\n", GetText(TEXT_NEW_ENGINE));
  ShowCarTypeInfo(-1, -1, gEngineModels[model].engineCarType, 0, text);
}

void AnnounceNewEngines() {
  for (i32 model = 0; model < ENGINE_MODEL_COUNT; ++model) {
    // A model already marked, or not available to the local company, is skipped. Marking it after
    // queuing gives each model one notice.
    if (gGameState.EngineAvailable[model] || !IsEngineAvailable(model, gLocalCompanyId)) continue;
    QueueNotification("", NOTICE_NEW_ENGINE, model, -1, -1, -1);
    gGameState.EngineAvailable[model] = 1;
  }
}

void PromptTrainName(i32 number, i32 trainId, i32 stationId) {
  Train* train = GetTrain(trainId);
  // The train may have gone between queuing and showing; then nothing is asked and the suffix does
  // not advance.
  if (!train) return;
  char digits[32], prompt[256];
  FormatNumber(digits, sizeof digits, number, NUMBER_WHOLE, 12, 1);
  FormatText(prompt, sizeof prompt, GetText(TEXT_TRAIN_NAME_PROMPT), digits);
  train->flags |= TRAIN_FLAG_NAMED;

  const char* base = "";
  // The base name is that of the city nearest the station, else the station's own, and stays empty
  // when there is no such station.
  if (const Station* station = GetStation(stationId)) {
    const City* city = GetCity(FindNearestCity(station->x, station->y));
    base = city ? city->name : station->name;
  }
  // The counter cycles through five suffixes: a value of 7 leaves remainder 2 and picks text 1183.
  // It wraps from 65535 to 0, both with remainder 0, so the first suffix then comes twice in a
  // row.
  const char* suffix = GetText(TEXT_TRAIN_NAME_SUFFIXES + gGameState.TrainNameSuffix % TRAIN_NAME_SUFFIX_COUNT);
  gGameState.TrainNameSuffix = static_cast<u16>(gGameState.TrainNameSuffix + 1);

  char proposal[TRAIN_NAME_CHARS + 1];
  // Italian puts the suffix before the place name; the other languages put it after.
  if (gLanguage == LANGUAGE_ITALIAN)
    FormatText(proposal, sizeof proposal, "%1 %2", suffix, base);
  else
    FormatText(proposal, sizeof proposal, "%1 %2", base, suffix);
  // The buffer holds the proposal on entry and is edited in place. The result is not looked at, so
  // whatever the buffer holds afterwards becomes the name.
  AskYesNo(prompt, MB_STYLE_EDIT, proposal, TRAIN_NAME_CHARS, TRAIN_NAME_MS);
  snprintf(train->name, sizeof train->name, "%s", proposal);
}
