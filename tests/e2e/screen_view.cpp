// The screens' program for the end-to-end scripts: the real game's modules,
// display and main loop, started as the game starts them but without the
// splash, on a screen mode of the script's choice, driven by lines on
// standard input and answering with one flushed line each.
//
//   screen_view screen [--game NAME | --editor W H | --editor-scenario NAME]
//                      [--mode N] [--save NAME] [--news] [--year-end]
//       loads "games/NAME.gm2" of the preferences folder ("refused" and
//       status 1 when the game refuses it), or makes the editor's new W x H
//       map as the setup screen's new-map button does, or opens the scenario
//       "maps/NAME" in the editor as its edit-scenario page does ("refused"
//       likewise), changes to mode N (1
//       with a game or a map, 11 without; 2..10 need a game) and runs the
//       main loop. Without --news no newspaper opens by itself (the idle
//       pump clears the game's news flag before the calendar walk sees it).
//       Without --year-end the year-end book opens neither by itself (in
//       January) nor by its hot key.
//       Lines:
//         story HEADLINE | TEXT   AddNewsStory as the simulation adds one:
//                    "story ID"
//         mode N     ChangeScreenMode (N, 1)
//         requester KIND   RunFileRequester (KIND, 0..10): "chosen NAME" (and
//                    " TITLE" when the kind returns one), or "cancelled"
//         campaign N   a new campaign N (0 or 1) and its screen (mode 12)
//         credits    ShowCredits; "credits done" when they end
//         hiscore [TABLE ROW]   ShowHighScores, with that row highlighted
//                    when given; "hiscore closed" when it ends
//         mapsize    AskMapSize: "mapsize BUTTON WIDTH HEIGHT"
//         improvements STATION   StationImprovementsDialog (STATION): "chosen
//                    0xBITS" (the chosen bits in hex), or "none"
//         where ID   "at ID X Y W H": the shown control ID of the topmost
//                    shown window holding one, on the 1024 x 768 screen; else
//                    "none ID". Answered at once, also while a dialog is open.
//         box ID     "box ID X Y W H": that window's own rectangle; likewise
//                    answered at once
//         shot PATH  writes the drawing surface as it is now (a binary PPM
//                    picture) to PATH: "shot PATH", or "shot refused PATH";
//                    answered at once, also while a dialog is open
//         modal      "modal DEPTH": how many modal loops run; at once
//         depth      "depth 8" at the 256-colour display, else "depth 16"; at once
//         end ID     ends the innermost modal loop with result ID, as its
//                    window's own button would: "end ID"; at once
//         key CODE   a press and release of the key CODE (the media
//                    library's key number): "key CODE"; at once
//         book       the year-end book, whatever the month: "book closed"
//         detail station|train|company   the selected one's detail screen,
//                    as the list panel's detail button opens it
//         notice TEXT   a queued plain notice shown by the calendar walk:
//                    "notice done"
//         point-notice X Y TEXT   a queued map-point notice of cell (X, Y)
//                    (a city's reward offer) shown by the calendar walk:
//                    "notice done"
//         question N [ARG]   a question box (style 3) of text N, ARG for
//                    its "%1": "question RESULT"
//         engine MODEL  the new-engine pop-up of the model: "engine done"
//         announce N    the box of the new station improvement N:
//                    "announce done"
//         tips       the start-up tips from their next one: "tips done"
//         territory N   "territory ID PRICE NAME" of the Nth territory in use
//                    (PRICE its first base price), or "territory none"
//         list N     SetMainListMode (N, 0), as the list tabs do; "list M"
//                    with the list mode then shown
//         building ID   the building's pop-up as the map tool's click opens
//                    it (not held, purchase allowed); "building ANSWER"
//                    with the id of what closed it (129 bought, 130 sold)
//         cartype N [held]   the car type pop-up of row N, centred (held:
//                    the help box); "cartype ANSWER" when it closes
//         station-popup [held], train-popup [held]   the pop-up of the
//                    selected station or train (as "detail" leaves them),
//                    centred: "station-popup ANSWER", "train-popup ANSWER"
//         panel      "panel MODE OBJECT" of the info panel; while its small
//                    view shows, then "centre X Y", the map cell under the
//                    view's centre, and for a train "cars X,Y ..." with the
//                    cells of its cars on the map
//         caption ID "caption ID TEXT": the text of the edit field or the
//                    caption of the button ID of the topmost shown window
//                    holding one; else "none ID"
//         banks FIRST LAST   "banks FIRST LAST" and " ID=BANK" for each
//                    control FIRST..LAST that exists and names an image bank
//         fileopt    ShowFileOptions, as button 215 opens it: "saved NAME" or
//                    "loaded NAME" for the game it saved or loaded, else
//                    "fileopt BUTTON" with the button that closed it
//         settings   ShowSettingsWindow, as button 214 opens it: "settings
//                    RESULT" when it closes
//         scenario-settings   OpenScenarioSettings on the scenario header, as
//                    button 211 opens it: "ok" or "cancelled" when it closes
//         event-editor ID   OpenEventEditor on the scenario event of the id:
//                    "ok" or "cancelled" when it closes, "none" without one
//         tool KIND [SUB PARAM COUNT EXTRA]   SetMapTool (KIND, forced,
//                    the values or -1): "tool KIND SUB PARAM COUNT EXTRA
//                    PANEL" with the tool then current and its panel
//         buy-train  ShowBuyTrainWindow (0, 0), as the in-game button 212
//                    opens it: "bought" when it posted a purchase, else "none"
//         found-company   ShowNewCompanyDialog for founding, as the company
//                    list's founding row opens it: "posted" or "none"
//         undo       button 210's choice: UndoEdit with an Undo snapshot,
//                    else RedoEdit with a Redo one: "undo WHAT FRAME on|off",
//                    WHAT undone, redone or none, then the button's normal
//                    frame and whether it is enabled
//         marker STATION   "marker STATION X Y": the screen point of the
//                    station's marker on the shown overview 703 (the middle
//                    of the points that pick it), or "marker STATION none"
//         map-press X Y   the button pressed on the main map view at that
//                    screen point, as the in-game screen handler passes it
//                    to the map tool (a drag of the land tool runs until the
//                    real pointer's button is released): "press X Y" with
//                    the cell under the point, or "press none", said as the
//                    press goes to the tool
//         map-point X Y   "point SX SY", the screen point over the middle
//                    of cell (X, Y) in the main map view, or "point none"
//                    when that point does not pick the cell
//         map-move X Y   a pointer move there to the tool's hover (the left
//                    button held while a track drag runs): "move HX HY" with
//                    the tool's hover cell then
//         map-release X Y   the release there, ending a track drag: "release
//                    DRAG" with the drag flag after it
//         city ID    the city settings dialog on city ID: "kept" or
//                    "cancelled" ("none ID" without such a city)
//         quit       (or the end of the input) saves with --save ("saved
//                    NAME", or "save refused" and status 1) and ends.
//       Any other line prints "unknown LINE". Lines but those answered at once
//       run between passes of the main loop, outside any modal loop. "screen
//       N" is printed at the start and whenever the mode has changed after a
//       pass or a line.
//   screen_view dialogs     the small dialogs (screen_view_dialogs.cpp)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "engine/engine_state.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "game/game_main.h"
#include "game/notifications.h"
#include "engine/preferences.h"
#include "gui/dialogs.h"
#include "gui/button.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/map_view.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "mapview/overview_draw.h"
#include "mapview/viewport.h"
#include "scenario/editor_mode.h"
#include "scenario/city_settings.h"
#include "scenario/event_editor.h"
#include "scenario/map_tool.h"
#include "scenario/map_tool_actions.h"
#include "scenario/track_drag.h"
#include "scenario/settings_dialog.h"
#include "scenario/tool_panels.h"
#include "scenario/undo.h"
#include "screens/building_info.h"
#include "screens/info_popups.h"
#include "screens/rolling_stock_info.h"
#include "screens/credits.h"
#include "screens/file_list.h"
#include "screens/file_options.h"
#include "screens/file_requester.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "screens/settings_dialog.h"
#include "screens/buy_train.h"
#include "screens/station_improvements.h"
#include "sim/game_state.h"
#include "sim/train.h"
#include "world/saved_game.h"
#include "world/city.h"
#include "world/scenario_settings.h"
#include "world/world_create.h"
#include "world/world_engine.h"
#include "world/territory.h"
#include "world/world_pools.h"
#include "game_start.h"
#include "screen_view.h"

// The game the file options saved or loaded: SaveGame and LoadGame are
// wrapped at link time and note their names while a "fileopt" line runs.
namespace {
bool gWatchFiles = false;
std::string gSavedName, gLoadedName;
}  // namespace

extern "C" {
int __real__Z8SaveGamePKci(const char* name, int inMemory);
int __real__Z8LoadGamePKci(const char* name, int transfer);
int __wrap__Z8SaveGamePKci(const char* name, int inMemory) {
  const int result = __real__Z8SaveGamePKci(name, inMemory);
  if (gWatchFiles && result == 0 && !inMemory) gSavedName = name;
  return result;
}
int __wrap__Z8LoadGamePKci(const char* name, int transfer) {
  const int result = __real__Z8LoadGamePKci(name, transfer);
  if (gWatchFiles && result) gLoadedName = name;
  return result;
}
}

// The year-end book opens only with --year-end: the calendar would open it
// over the other screens' checks in every January the fixture's clock
// passes. ShowYearEndReport is wrapped at link time.
namespace {
bool gYearEndOpens = false;
}  // namespace

extern "C" {
void __real__Z17ShowYearEndReportv();
void __wrap__Z17ShowYearEndReportv() {
  if (gYearEndOpens) __real__Z17ShowYearEndReportv();
}
}

namespace {

constexpr const char* kUsage =
    "usage: screen_view screen [--game NAME | --editor W H | --editor-scenario NAME] [--mode N] [--save NAME] [--news] [--year-end] | screen_view dialogs\n";

EngineHook gGameIdle = nullptr;  // the game's own idle pump, run first
bool gNewsOpens = false;         // --news: the calendar may open the newspaper
std::string gPartial;            // input read up to no line end yet
std::deque<std::string> gLines;  // lines waiting for the main loop
bool gInputEnded = false;
i32 gReportedMode = SCREEN_NONE - 1;

void Say(const std::string& line) {
  printf("%s\n", line.c_str());
  fflush(stdout);
}

// The text without a last word " held", and whether it had one.
std::string CutHeld(const std::string& text, i32* held) {
  const std::string word = " held";
  *held = text.size() > word.size() && text.compare(text.size() - word.size(), word.size(), word) == 0;
  return *held ? text.substr(0, text.size() - word.size()) : text;
}

bool ParseNumber(const std::string& text, i32* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = strtol(text.c_str(), &end, 10);
  if (*end || errno || v < -1000000 || v > 1000000) return false;
  *out = static_cast<i32>(v);
  return true;
}

std::string Rectangle(i32 x, i32 y, i32 w, i32 h) {
  return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h);
}

// "at ID X Y W H" for the shown control in the topmost shown window that
// holds one; with `window`, "box ID X Y W H" for that window.
void AnswerWhere(const std::string& argument, bool window) {
  i32 id = 0;
  if (!ParseNumber(argument, &id)) {
    Say((window ? "unknown box " : "unknown where ") + argument);
    return;
  }
  Window* top = gWindowList;
  while (top && top->next) top = top->next;
  for (Window* w = top; w; w = w->prev) {
    if (!w->shown) continue;
    for (Control* c = w->firstControl; c; c = c->next) {
      if (c->rec.id != id || !c->IsShown()) continue;
      if (window)
        Say("box " + std::to_string(id) + " " +
            Rectangle(w->rec.originX, w->rec.originY, w->rec.currentWidth, w->rec.currentHeight));
      else
        Say("at " + std::to_string(id) + " " + Rectangle(c->ScreenLeft(), c->ScreenTop(), c->rec.width, c->rec.height));
      return;
    }
  }
  Say("none " + std::to_string(id));
}

// The drawing surface as a binary PPM picture, each 5-bit component widened to 8 bits.
bool WriteScreenPicture(const std::string& path) {
  if (!gScreen.pixels || gScreen.width <= 0 || gScreen.height <= 0) return false;
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  fprintf(file, "P6\n%d %d\n255\n", gScreen.width, gScreen.height);
  const bool eightBit = (gScreen.flags & SURF_8BIT) != 0;
  std::string row(static_cast<size_t>(gScreen.width) * 3, '\0');
  bool written = true;
  for (i32 y = 0; y < gScreen.height && written; ++y) {
    for (i32 x = 0; x < gScreen.width; ++x) {
      const size_t at = static_cast<size_t>(y) * gScreen.width + x;
      const u16 pixel = eightBit ? static_cast<const u8*>(gScreen.pixels)[at] : static_cast<const u16*>(gScreen.pixels)[at];
      int rgb[3] = {0, 0, 0};
      PixelToRgb(pixel, &rgb[0], &rgb[1], &rgb[2]);
      for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<char>((rgb[c] << 3) | (rgb[c] >> 2));
    }
    written = fwrite(row.data(), 1, row.size(), file) == row.size();
  }
  return fclose(file) == 0 && written;
}

// A key's press and release, as the input translation posts them.
void PostKey(i32 code) {
  InputEvent event = {};
  event.type = MSG_KEYDOWN;
  event.a = code;
  event.b = code;
  PostEvent(&event);
  event.type = MSG_KEYUP;
  PostEvent(&event);
}

// The lines answered at once, also inside a modal loop; false for any other.
bool AnswerAtOnce(const std::string& line) {
  i32 value = 0;
  if (line.rfind("where ", 0) == 0) {
    AnswerWhere(line.substr(6), false);
  } else if (line.rfind("box ", 0) == 0) {
    AnswerWhere(line.substr(4), true);
  } else if (line.rfind("shot ", 0) == 0) {
    Say((WriteScreenPicture(line.substr(5)) ? "shot " : "shot refused ") + line.substr(5));
  } else if (line == "modal") {
    Say("modal " + std::to_string(gModalDepth));
  } else if (line == "depth") {
    Say(gEightBitMode ? "depth 8" : "depth 16");
  } else if (line.rfind("end ", 0) == 0 && ParseNumber(line.substr(4), &value)) {
    InputEvent event = {};
    event.type = MSG_END_MODAL;
    event.id = value;
    PostEvent(&event);
    Say(line);
  } else if (line.rfind("key ", 0) == 0 && ParseNumber(line.substr(4), &value)) {
    PostKey(value);
    Say(line);
  } else {
    return false;
  }
  return true;
}

// Takes what standard input holds now: the lines of AnswerAtOnce are
// answered at once, the others wait for the main loop.
void ReadInput() {
  char buffer[512];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0) gInputEnded = true;
    if (n <= 0) break;
    gPartial.append(buffer, static_cast<size_t>(n));
  }
  for (size_t end; (end = gPartial.find('\n')) != std::string::npos;) {
    std::string line = gPartial.substr(0, end);
    gPartial.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!AnswerAtOnce(line)) gLines.push_back(line);
  }
  if (gInputEnded && !gPartial.empty()) {
    gLines.push_back(gPartial);
    gPartial.clear();
  }
}

void ReadInputWhileIdle() {
  if (gGameIdle) gGameIdle();
  // Stories come as the game runs; the other screens' checks want no newspaper over them.
  if (!gNewsOpens) gGameState.NewsPending = 0;
  ReadInput();
}

void ReportMode() {
  if (gScreenMode == gReportedMode) return;
  gReportedMode = gScreenMode;
  Say("screen " + std::to_string(gScreenMode));
}

// The info panel's page and object, and where its small view looks.
void SayPanel() {
  std::string answer = "panel " + std::to_string(gInfoPanelMode) + " " + std::to_string(gInfoPanelObject);
  MapView* small = dynamic_cast<MapView*>(FindControl(PANEL_VIEW_CONTROL));
  i32 x = 0, y = 0;
  if (small && small->IsShown() &&
      PickCellAtScreen(&small->view, small->rec.width / 2, small->rec.height / 2, &x, &y, 0)) {
    answer += " centre " + std::to_string(x) + " " + std::to_string(y);
    if (const Train* train = gInfoPanelMode == PANEL_MODE_TRAIN ? GetTrain(gInfoPanelObject) : nullptr) {
      answer += " cars";
      for (i32 id : GetTrainCarIds(train)) {
        const TrainCar* car = GetTrainCar(id);
        if (car && car->onMap) answer += " " + std::to_string(car->cellX) + "," + std::to_string(car->cellY);
      }
    }
  }
  Say(answer);
}

// "tool KIND [SUB PARAM COUNT EXTRA]": switches the map tool, forced.
void RunToolLine(const std::string& arguments) {
  i32 values[5] = {0, -1, -1, -1, -1};
  size_t n = 0, start = 0;
  while (start < arguments.size() && n < 5) {
    size_t end = arguments.find(' ', start);
    if (end == std::string::npos) end = arguments.size();
    if (!ParseNumber(arguments.substr(start, end - start), &values[n++])) return Say("unknown tool " + arguments);
    start = end + 1;
  }
  if (n == 0 || start < arguments.size()) return Say("unknown tool " + arguments);
  SetMapTool(values[0], 1, values[1], values[2], values[3], values[4]);
  Say("tool " + std::to_string(gMapTool.kind) + " " + std::to_string(gMapTool.subType) + " " +
      std::to_string(gMapTool.parameter) + " " + std::to_string(gMapTool.count) + " " + std::to_string(gMapTool.extra) +
      " " + std::to_string(gToolPanel));
}

// "undo": what button 210 does, and the button's look after it.
void RunUndoLine() {
  const char* what = gUndoAvailable ? "undone" : gRedoAvailable ? "redone" : "none";
  if (gUndoAvailable)
    UndoEdit();
  else if (gRedoAvailable)
    RedoEdit();
  const Control* control = FindControl(210);
  const auto* button = control && control->rec.type == CTRL_BUTTON ? static_cast<const Button*>(control) : nullptr;
  std::string answer = "undo ";
  answer += what;
  answer += ' ';
  answer += button ? std::to_string(button->normalFrame) : std::string("-");
  answer += button && (button->flags & CTRLF_ENABLED) ? " on" : " off";
  Say(answer);
}

// "marker STATION": where the pointer picks the station on overview 703.
void SayMarker(i32 station) {
  const Control* map = FindControl(OVERVIEW_TRAIN_DETAIL_ID);
  i64 sumX = 0, sumY = 0, hits = 0;
  if (map && map->IsShown() && station > 0) {
    for (i32 y = 0; y < map->rec.height; y += 3)
      for (i32 x = 0; x < map->rec.width; x += 3)
        if (FindOverviewObject(map->rec.id, x, y).object == station) {
          sumX += x;
          sumY += y;
          ++hits;
        }
  }
  std::string answer = "marker " + std::to_string(station);
  if (!hits) return Say(answer + " none");
  answer += ' ';
  answer += std::to_string(map->ScreenLeft() + sumX / hits);
  answer += ' ';
  answer += std::to_string(map->ScreenTop() + sumY / hits);
  Say(answer);
}

// "map-press", "map-move" and "map-release X Y": the main map view's events at a screen point.
void RunMapLine(const std::string& line) {
  const size_t space = line.find(' ');
  i32 x = 0, y = 0;
  MapView* view = dynamic_cast<MapView*>(FindMainMapView());
  if (space == std::string::npos || sscanf(line.c_str() + space + 1, "%d %d", &x, &y) != 2 || !view)
    return Say("unknown " + line);
  const std::string what = line.substr(0, space);
  if (what == "map-point") {
    i32 px = 0, py = 0, cellX = -1, cellY = -1;
    ProjectCellPoint(&view->view, x, y, 32, 32, &px, &py);
    const i32 shift = 7 - view->view.zoom;
    px = (px >> shift) - view->view.originX;
    py = (py >> shift) - view->view.originY;
    const bool picked = PickCellAtScreen(&view->view, px, py, &cellX, &cellY, 1) && cellX == x && cellY == y;
    return Say(picked ? "point " + std::to_string(px + view->ScreenLeft()) + " " + std::to_string(py + view->ScreenTop())
                      : std::string("point none"));
  }
  InputEvent event = {};
  event.id = view->rec.id;
  event.source = view;
  event.x = x;
  event.y = y;
  if (what == "map-press") {
    event.type = MSG_COMMAND;
    event.c = INPUT_LEFT_BUTTON;
    i32 cellX = -1, cellY = -1;
    const bool cell =
        PickCellAtScreen(&view->view, x - view->ScreenLeft(), y - view->ScreenTop(), &cellX, &cellY, 1);
    // Said first: a land drag then waits for the real pointer.
    Say(cell ? "press " + std::to_string(cellX) + " " + std::to_string(cellY) : std::string("press none"));
    HandleMapToolClick(&event);
  } else if (what == "map-move") {
    event.type = MSG_MOUSEMOVE;
    event.c = gTrackDragActive ? INPUT_LEFT_BUTTON : 0;
    UpdateMapToolHover(&event);
    Say("move " + std::to_string(gMapTool.hoverX) + " " + std::to_string(gMapTool.hoverY));
  } else if (what == "map-release") {
    event.type = MSG_LBUTTONUP;
    if (gTrackDragActive) FinishTrackDrag(&event);
    Say("release " + std::to_string(gTrackDragActive));
  } else {
    Say("unknown " + line);
  }
}

// Runs one waiting line; false for "quit".
bool RunLine(const std::string& line) {
  i32 mode = 0;
  if (line == "quit") return false;
  i32 kind = 0, row = 0, held = 0;
  if (line.rfind("mode ", 0) == 0 && ParseNumber(line.substr(5), &mode)) {
    ChangeScreenMode(mode, 1);
  } else if (line.rfind("list ", 0) == 0 && ParseNumber(line.substr(5), &mode)) {
    SetMainListMode(mode, 0);
    Say("list " + std::to_string(gMainListMode));
  } else if (line.rfind("marker ", 0) == 0 && ParseNumber(line.substr(7), &kind)) {
    SayMarker(kind);
  } else if (line == "panel") {
    SayPanel();
  } else if (line.rfind("requester ", 0) == 0 && ParseNumber(line.substr(10), &kind) && kind >= 0 &&
             kind < FILEREQ_KIND_COUNT) {
    char name[FILE_LIST_NAME_SIZE] = "", title[FILE_LIST_NAME_SIZE] = "";
    if (RunFileRequester(kind, name, title))
      Say(std::string("chosen ") + name + (*title ? std::string(" ") + title : ""));
    else
      Say("cancelled");
  } else if (line.rfind("tool ", 0) == 0) {
    RunToolLine(line.substr(5));
  } else if (line == "undo") {
    RunUndoLine();
  } else if (line.rfind("map-", 0) == 0) {
    RunMapLine(line);
  } else if (line.rfind("territory ", 0) == 0 && ParseNumber(line.substr(10), &kind)) {
    const Territory* found = nullptr;
    for (i32 n = 0, inUse = 0; const Territory* t = GetTerritoryByIndex(n); ++n)
      if (t->inUse && inUse++ == kind) found = t;
    if (!found) Say("territory none");
    else Say("territory " + std::to_string(found->id) + " " + std::to_string(found->rightPrice[0]) + " " + found->name);
  } else if (line.rfind("city ", 0) == 0 && ParseNumber(line.substr(5), &kind)) {
    City* city = GetCity(kind);
    if (!city) Say("none " + std::to_string(kind));
    else Say(OpenCitySettings(city) ? "kept" : "cancelled");
  } else if (line.rfind("campaign ", 0) == 0 && ParseNumber(line.substr(9), &kind) && (kind == 0 || kind == 1)) {
    InitNewGameOptions(0, kind);  // a new campaign; the screen prints its own "screen 12"
    ChangeScreenMode(SCREEN_CAMPAIGN, 0);
  } else if (line == "credits") {
    ShowCredits();
    Say("credits done");
  } else if (line == "hiscore") {
    ShowHighScores(0, 0, 0, 0);
    Say("hiscore closed");
  } else if (line.rfind("hiscore ", 0) == 0 && line.find(' ', 8) != std::string::npos &&
             ParseNumber(line.substr(8, line.find(' ', 8) - 8), &kind) &&
             ParseNumber(line.substr(line.find(' ', 8) + 1), &row)) {
    ShowHighScores(0, 1, kind, row);
    Say("hiscore closed");
  } else if (line == "mapsize") {
    i32 width = 0, height = 0;
    const i32 button = AskMapSize(&width, &height);
    std::string answer = "mapsize ";
    answer += std::to_string(button);
    answer += ' ';
    answer += std::to_string(width);
    answer += ' ';
    answer += std::to_string(height);
    Say(answer);
  } else if (line.rfind("caption ", 0) == 0 && ParseNumber(line.substr(8), &kind)) {
    const Control* field = FindControl(kind);
    const auto* edit = field && field->rec.type == CTRL_EDITFIELD ? static_cast<const EditField*>(field) : nullptr;
    const auto* button = field && field->rec.type == CTRL_BUTTON ? static_cast<const Button*>(field) : nullptr;
    if (edit) Say("caption " + std::to_string(kind) + " " + edit->text);
    else if (button) Say("caption " + std::to_string(kind) + " " + (button->caption ? button->caption : ""));
    else Say("none " + std::to_string(kind));
  } else if (line.rfind("banks ", 0) == 0 && sscanf(line.c_str() + 6, "%d %d", &kind, &mode) == 2) {
    // The image banks of the controls first..last that exist, as "id=name".
    std::string answer = line;
    for (i32 id = kind; id <= mode && id - kind < 1000; ++id)
      if (const Control* c = FindControl(id); c && c->bankName) answer += " " + std::to_string(id) + "=" + c->bankName;
    Say(answer);
  } else if (line.rfind("building ", 0) == 0 && ParseNumber(line.substr(9), &kind)) {
    // As the map tool's click opens it: not held, purchase allowed.
    Say("building " + std::to_string(ShowBuildingInfo(-1, -1, kind, 0, "", 1)));
  } else if (line.rfind("cartype ", 0) == 0 && ParseNumber(CutHeld(line.substr(8), &held), &kind)) {
    Say("cartype " + std::to_string(ShowCarTypeInfo(-1, -1, kind, held, "")));
  } else if (CutHeld(line, &held) == "station-popup") {
    Say("station-popup " + std::to_string(ShowStationInfo(-1, -1, gSelectedStationId, held, "")));
  } else if (CutHeld(line, &held) == "train-popup") {
    Say("train-popup " + std::to_string(ShowTrainInfo(-1, -1, gSelectedTrainId, held, "")));
  } else if (line.rfind("improvements ", 0) == 0 && ParseNumber(line.substr(13), &kind)) {
    const i32 chosen = StationImprovementsDialog(kind);
    char bits[32];
    snprintf(bits, sizeof bits, "0x%x", gChosenImprovements);
    Say(chosen ? std::string("chosen ") + bits : std::string("none"));
  } else if (line == "fileopt") {
    gSavedName.clear();
    gLoadedName.clear();
    gWatchFiles = true;
    const i32 button = ShowFileOptions();
    gWatchFiles = false;
    if (!gSavedName.empty()) Say("saved " + gSavedName);
    else if (!gLoadedName.empty()) Say("loaded " + gLoadedName);
    else Say("fileopt " + std::to_string(button));
  } else if (line == "settings") {
    Say("settings " + std::to_string(ShowSettingsWindow()));
  } else if (line == "scenario-settings") {
    Say(OpenScenarioSettings(&gScenarioSettings) ? "ok" : "cancelled");
  } else if (line.rfind("event-editor ", 0) == 0 && ParseNumber(line.substr(13), &kind)) {
    ScenarioEvent* event = GetScenarioEvent(kind);
    Say(!event ? "none" : OpenEventEditor(event) ? "ok" : "cancelled");
  } else if (line.rfind("story ", 0) == 0) {
    const size_t bar = line.find(" | ", 6);
    const std::string headline = line.substr(6, bar == std::string::npos ? std::string::npos : bar - 6);
    const std::string text = bar == std::string::npos ? "" : line.substr(bar + 3);
    Say("story " + std::to_string(AddNewsStory(headline.c_str(), text.c_str(), -1)));
  } else if (line.rfind("notice ", 0) == 0) {
    QueueNotification(line.substr(7).c_str(), 0, -1, -1, -1, -1);
    ProcessCalendarEvents();
    Say("notice done");
  } else if (line.rfind("point-notice ", 0) == 0 && sscanf(line.c_str() + 13, "%d %d %n", &kind, &mode, &held) >= 2) {
    // Type 2: a map-point notice, as a city's reward offer queues it.
    QueueNotification(line.substr(13 + static_cast<size_t>(held)).c_str(), 2, kind, mode, -1, -1);
    ProcessCalendarEvents();
    Say("notice done");
  } else if (line.rfind("question ", 0) == 0 && sscanf(line.c_str() + 9, "%d %n", &kind, &held) >= 1) {
    char text[MB_TEXT_MAX + 1];
    FormatText(text, sizeof text, GetText(kind), line.substr(9 + static_cast<size_t>(held)).c_str());
    Say("question " + std::to_string(MessageBox(text, 3, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0)));
  } else if (line.rfind("engine ", 0) == 0 && ParseNumber(line.substr(7), &kind)) {
    ShowNewEngineNotice(kind);
    Say("engine done");
  } else if (line.rfind("announce ", 0) == 0 && ParseNumber(line.substr(9), &kind)) {
    AnnounceImprovement(kind);
    Say("announce done");
  } else if (line == "tips") {
    if (gPreferences) gPreferences->showTips = 1;
    gTipsShown = 0;
    ShowStartupTips();
    Say("tips done");
  } else if (line == "detail station") {
    ShowSelectedStationDetail();
  } else if (line == "detail train") {
    ShowSelectedTrainDetail();
  } else if (line == "detail company") {
    ShowSelectedCompanyDetail();
  } else if (line == "book") {
    __real__Z17ShowYearEndReportv();
    Say("book closed");
  } else if (line == "buy-train") {
    Say(ShowBuyTrainWindow(0, 0) ? "bought" : "none");
  } else if (line == "found-company") {
    Say(ShowNewCompanyDialog(0) ? "posted" : "none");
  } else {
    Say("unknown " + line);
  }
  return true;
}

int RunScreen(int argc, char** argv) {
  std::string game, save, scenario;
  i32 mode = 0, mapWidth = 0, mapHeight = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--news") {
      gNewsOpens = true;
      continue;
    }
    if (option == "--year-end") {
      gYearEndOpens = true;
      continue;
    }
    if (i + 1 >= argc) return fputs(kUsage, stderr), 2;
    const std::string value = argv[++i];
    if (option == "--editor") {
      if (i + 1 >= argc || !ParseNumber(value, &mapWidth) || !ParseNumber(argv[++i], &mapHeight) || mapWidth < 1 ||
          mapHeight < 1)
        return fputs(kUsage, stderr), 2;
    } else if (option == "--editor-scenario") {
      scenario = value;
    } else if (option == "--game") {
      game = value;
    } else if (option == "--save") {
      save = value;
    } else if (option == "--mode" && ParseNumber(value, &mode) && mode >= 1 && mode <= SCREEN_MODE_COUNT) {
    } else {
      return fputs(kUsage, stderr), 2;
    }
  }
  if (!game.empty() + !scenario.empty() + (mapWidth > 0) > 1) return fputs(kUsage, stderr), 2;
  if (mode == 0) mode = game.empty() && scenario.empty() && !mapWidth ? SCREEN_SETUP : SCREEN_MAIN;
  if (game.empty() && mode >= SCREEN_STATION_DETAIL && mode <= SCREEN_STOCK_DETAIL) return fputs(kUsage, stderr), 2;

  char program[] = "screen_view";
  char* args[] = {program, nullptr};
  if (!StartGameForTest(1, args)) return 1;
  fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  gGameIdle = gIdleHook;
  gIdleHook = ReadInputWhileIdle;
  if (!scenario.empty()) SetEditorMode(1);
  if ((!game.empty() && !LoadGame(game.c_str(), 0)) || (!scenario.empty() && !LoadScenario(scenario.c_str()))) {
    Say("refused");
    gIdleHook = gGameIdle;
    GameShutdown();
    return 1;
  }
  if (mapWidth) CreateNewMap(mapWidth, mapHeight, 0);
  ChangeScreenMode(mode, 1);
  ReportMode();
  for (bool running = true; running;) {
    RunMainLoopPass();
    ReportMode();
    ReadInput();
    while (running && !gLines.empty() && gModalDepth == 0) {
      const std::string line = gLines.front();
      gLines.pop_front();
      running = RunLine(line);
      ReportMode();
    }
    if (gInputEnded && gLines.empty()) running = false;
    if (running && gLines.empty()) usleep(2000);
  }
  gIdleHook = gGameIdle;
  int status = 0;
  if (!save.empty()) {
    if (SaveGame(save.c_str(), 0) == 0) {
      Say("saved " + save);
    } else {
      Say("save refused");
      status = 1;
    }
  }
  GameShutdown();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && !strcmp(argv[1], "screen")) return RunScreen(argc - 2, argv + 2);
  if (argc == 2 && !strcmp(argv[1], "dialogs")) return RunDialogs();
  fputs(kUsage, stderr);
  return 2;
}
