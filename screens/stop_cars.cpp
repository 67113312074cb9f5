// The stop car page of the train detail screen: see stop_cars.h.
#include "screens/stop_cars.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/image_bank.h"
#include "engine/language.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/strings.h"
#include "gui/edit_field.h"
#include "gui/hot_spot.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/info_popups.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "screens/train_detail.h"
#include "screens/train_schedule.h"
#include "sim/availability.h"
#include "sim/cargo_types.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/train_schedule.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

// Edits the cars a train is to carry from a stop, on a page of the train detail window. Opening
// page 1 copies the selected stop into gStopEditBuffer, draws its cars as a row and lays out a
// grid of the cargoes on offer. Clicks on the grid or the row change the buffer alone and rebuild
// the row; going from page 1 to page 0 posts the buffer as one command. Commands and clicks enter
// through HandleStopCarMessage. Controls are numbered base plus slot, so a hot spot's id gives
// back its slot by subtraction.
TrainStop gStopEditBuffer{};
// Read when the cars are posted: nonzero sends SC_ALL_STOPS in place of the selected stop's index.
// SetTrainDetailPage does not reset it, so the choice carries over from one edit to the next.
i32 gApplyCarsToAllStops = 0;
// The cargo behind each grid slot, filled by PlaceGroup. Entries past the last placed slot may be
// left from an earlier grid, so read it only for a slot that has a hot spot.
i32 gCarChoiceCargo[SC_SLOTS] = {};
i32 gHoverCarChoice = -1;
i32 gHoverConsistCar = -1;
// Above zero while SetTrainDetailPage runs. As a count it stays right when a switch is started
// inside another.
i32 gPageSwitchDepth = 0;

namespace {

// Control ids, frames, text numbers and layout in pixels. The grid's five columns of 99 run from x
// 496 to 991, and a label of 91 starting at 500 leaves 4 pixels free on both sides of its slot.
enum : i32 {
  SHOWN_BIT = 1,
  ENABLED_BIT = 2,
  PAGE_BUTTON = 720,
  BACK = 721,
  CARS_FROM_LIST = 722,
  STATION_CAPTION = 723,
  ALL_STOPS_RADIO = 725,
  THIS_STOP_RADIO = 726,
  ALL_STOPS_LABEL = 727,
  THIS_STOP_LABEL = 728,
  APPLY = 729,
  PAGE_TITLE = 718,
  HEADING_A = 735,
  HEADING_B = 719,
  CLEAR = 714,
  DONE = 715,
  CANCEL = 716,
  FRAME_PAGE_1 = 9,
  FRAME_PAGE_0 = 8,
  FRAME_ON = 7,
  FRAME_OFF = 6,
  TEXT_PAGE_TITLE = 140,
  TEXT_STATION_CAPTION = 141,
  TEXT_HEADING_A = 142,
  TEXT_HEADING_B = 143,
  TEXT_SIX_CARS = 2913,
  TEXT_ONE_DINER = 2315,
  TEXT_ONE_CABOOSE = 2314,
  TEXT_NO_CARS_RULE = 2868,
  TEXT_WAYPOINT_NO_CARS = 3349,
  SOUND_RADIO = 37,     // "radio61m.raw"
  SOUND_CAR_ADDED = 36,  // "cargo61m.raw"
  SOUND_CAR_REMOVED = 88,  // "cargr61m.raw"
  EDITED_X = 502,
  EDITED_Y = 76,
  EDITED_SPOT_Y = 112,
  EDITED_SPOT_H = 32,
  COLUMNS = 5,
  SLOT_W = 99,
  GRID_X = 496,
  LABEL_X = 500,
  LABEL_W = 91,
  LABEL_H = 20,
  PICTURE_UP = 30,
  LABEL_DOWN = 31,
  GROUP_GAP = 30,
  HEADING_A_UP = 21,
  HEADING_B_UP = 20,
  LIT_WHILE_HOVERED = 1,
  LIT_ALWAYS = 64,
  HOVER_TEXT_COLOUR = 1,
  CARGO_GROUPED = 42,
  LAST_LOADED_CARGO = 43,
  CARGO_COUNT = 46,
};

constexpr const char* kCarBank = "side10_7.imb";

Window* DetailWindow() { return GetTrainDetailWindow(); }

void Send(i32 type, i32 id, intptr_t a = 0) { SendTrainDetail(type, id, a); }

void SetCaption(i32 id, const char* text) { Send(MSG_SET_CAPTION, id, reinterpret_cast<intptr_t>(text)); }

const char* CargoName(i32 cargo) { return GetText(gCargoNameTexts[cargo]); }

void Play(i32 row) { PlaySound(&gSoundTable[row], 0, 100, 0, 0); }

const TrainStop* SelectedStop(const Train* train) { return GetTrainStop(train, gSelectedStopIndex); }

bool IsWaypointStop(const TrainStop& stop) { return (stop.flags & STOP_FLAG_WAYPOINT) != 0; }

// The picture frame of the car type that carries the cargo, -1 none.
i32 CarPicture(i32 cargo) {
  const i32 carType = FindCarTypeForCargo(cargo);
  // A car type outside the table also gives -1, which ImageWidth turns into a width of 0.
  return carType >= 0 && carType < kCarTypeCount ? static_cast<i16>(gCarTypes[carType].picture) : -1;
}

i32 ImageWidth(const Control* c, i32 frame) {
  ImageEntry* entry = c->bank && frame >= 0 ? c->bank->GetEntry(frame) : nullptr;
  return entry ? GetImageRight(entry, 0) : 0;
}

Picture* AddPicture(Window* window, i32 id, i32 x, i32 y, i32 frame, u32 style) {
  // The size is left at 0 by 0. The window gets the new control, and the callers keep using the
  // returned pointer to correct its x or hide it.
  PictureLayout record{};
  record.head = ControlAt(id, x, y, 0, 0);
  record.head.type = CTRL_PICTURE;
  record.head.group = TD_CARS_GROUP;
  record.head.style = style;
  record.frame = static_cast<i16>(frame);
  record.imageFlags = 3;
  auto* p = new Picture(record, ControlTexts{nullptr, nullptr, kCarBank, nullptr});
  window->AddControl(p);
  return p;
}

void AddCargoSpot(Window* window, i32 id, i32 x, i32 y, i32 w, i32 h, i32 cargo, HoverStateCallback hover) {
  HotSpotLayout record{};
  record.head = ControlAt(id, x, y, w, h);
  record.head.type = CTRL_HOTSPOT;
  record.head.group = TD_CARS_GROUP;
  record.head.objectKind = INFO_CARGO;
  record.head.objectId = static_cast<u16>(cargo);
  // The title is a temporary string that lives until the end of this statement, so the pointer
  // passed here must not be used after it.
  auto* spot = new HotSpot(record, ControlTexts{StopCarTitle(cargo).c_str(), nullptr, nullptr, nullptr});
  spot->hoverStateCallback = hover;
  window->AddControl(spot);
}

void RemoveRange(i32 low, i32 high) {
  // Both ends are included, which is why callers pass base + count - 1.
  if (Window* w = DetailWindow()) w->RemoveControls(low, high, nullptr);
}

// Places one group of the grid from slot k on; the number placed.
i32 PlaceGroup(Window* window, const std::vector<i32>& cargoes, i32 top, i32 height, i32 start, i32* k) {
  // n counts within this group and gives column and row; *k runs on across both groups and gives
  // the control ids. If group A placed 7 cargoes, group B starts with id offset 7 but at column 0,
  // row 0.
  i32 n = 0;
  for (i32 cargo : cargoes) {
    // The id ranges and gCarChoiceCargo have SC_SLOTS entries, so cargoes beyond that are left
    // out.
    if (*k >= SC_SLOTS) break;
    const i32 column = n % COLUMNS, row = n / COLUMNS;
    const i32 frame = CarPicture(cargo);
    // The slot's hot spot takes the presses, also where the car's picture reaches into it.
    Picture* p = AddPicture(window, SC_CHOICE_PICTURE + *k, 0, height * row + start + top - PICTURE_UP, frame,
                            static_cast<u32>(LIT_WHILE_HOVERED) | CTRL_STYLE_NO_CLICK);
    // The width is known only once the picture has its bank, so x is set afterwards to centre the
    // car. A car 61 wide in column 2 gets (99 - 61) / 2 + 198 + 496 = 713.
    p->rec.x = static_cast<i16>((SLOT_W - ImageWidth(p, frame)) / 2 + SLOT_W * column + GRID_X);
    EditFieldLayout label{};
    label.head = ControlAt(SC_CHOICE_LABEL + *k, SLOT_W * column + LABEL_X, height * row + start + top + LABEL_DOWN,
                           LABEL_W, LABEL_H);
    label.head.type = CTRL_EDITFIELD;
    label.head.group = TD_CARS_GROUP;
    label.head.textStyle1 = 0;
    label.head.textStyle2 = gLanguage == LANGUAGE_GERMAN ? 0 : 1;
    window->AddControl(new EditField(label, ControlTexts{}, CargoName(cargo)));
    // The spot is as wide and high as the grid cell, so neighbouring spots meet without a gap.
    AddCargoSpot(window, SC_CHOICE_SPOT + *k, SLOT_W * column + GRID_X, top + start + height * row + 1, SLOT_W, height,
                 cargo, &HoverCarChoice);
    gCarChoiceCargo[*k] = cargo;
    ++*k;
    ++n;
  }
  return n;
}

void BuildCarChoiceGrid(const TrainStop& stop) {
  Window* window = DetailWindow();
  if (!window) return;
  // A waypoint has no station, and with a null station every offered cargo lands in group B.
  const CarChoiceGrid grid = OfferedCargoes(IsWaypointStop(stop) ? nullptr : GetStation(stop.station));
  // Division rounded up, with at least one row: 5 cargoes give 1 row, 6 give 2, and an empty group
  // still gives -1 / 5 + 1 = 1.
  auto rowsOf = [](size_t count) { return (static_cast<i32>(count) - 1) / COLUMNS + 1; };
  i32 top = 0, height = 0;
  CarChoiceRows(rowsOf(grid.groupA.size()) + rowsOf(grid.groupB.size()), &top, &height);
  Send(MSG_SET_Y, HEADING_A, top - HEADING_A_UP);
  i32 k = 0;
  const i32 placedA = PlaceGroup(window, grid.groupA, top, height, 0, &k);
  const i32 startB = GROUP_GAP + (placedA / COLUMNS + 1) * height;
  Send(MSG_SET_Y, HEADING_B, top + startB - HEADING_B_UP);
  PlaceGroup(window, grid.groupB, top, height, startB, &k);
}

// Lights slot `now` (-1 none) in place of *lit.
void MoveHighlight(i32* lit, i32 now, i32 pictureBase, i32 labelBase) {
  Window* window = DetailWindow();
  // Without this test, hovering the same slot again would switch it off and on and ask for a
  // redraw each time.
  if (!window || *lit == now) return;
  auto light = [&](i32 slot, bool on) {
    if (slot < 0) return;
    if (Control* p = window->FindControl(pictureBase + slot)) {
      p->rec.style = on ? p->rec.style | LIT_ALWAYS : p->rec.style & ~static_cast<u32>(LIT_ALWAYS);
      p->Invalidate();
    }
    // A labelBase of 0 means the slots have no labels, as in the row of edited cars.
    if (Control* label = labelBase ? window->FindControl(labelBase + slot) : nullptr) {
      label->rec.textColour = on ? HOVER_TEXT_COLOUR : 0;
      label->Invalidate();
    }
  };
  light(*lit, false);
  light(now, true);
  *lit = now;
  gRedrawPending[0] = 1;
}

void HoverSlot(i32* lit, i32 slot, i32 entering, i32 pictureBase, i32 labelBase) {
  if (entering) MoveHighlight(lit, slot, pictureBase, labelBase);
  else if (slot == *lit) MoveHighlight(lit, -1, pictureBase, labelBase);
}

}  // namespace

CarChoiceGrid OfferedCargoes(const Station* station) {
  CarChoiceGrid grid;
  const bool secondRecipes = gScenarioSettings.recipeSet == 1;
  for (i32 c = 0; c < CARGO_COUNT; ++c) {
    if (gGameState.Date.year < gCargoTypes[c].firstYear || !gGameState.CargoInUse[c]) continue;
    // With the second recipe set, a cargo shown as another one is skipped, so cargoes sharing a
    // display type appear once.
    if (secondRecipes && GetCargoDisplayType(c) != c) continue;
    // The range test comes first because the station's supply flags are read only up to cargo 43;
    // higher cargoes never count as supplied.
    const bool supplied = station && c <= LAST_LOADED_CARGO && station->supplyFlags[c] != 0;
    // Under the second recipe set, cargo 42 joins group A at any station, supplied or not.
    const bool groupA = station && (supplied || (secondRecipes && c == CARGO_GROUPED));
    (groupA ? grid.groupA : grid.groupB).push_back(c);
  }
  // Alphabetical by name without case; equal names by cargo number.
  auto byName = [](i32 a, i32 b) {
    // The names come from the language texts, so the order changes with the language. std::sort
    // does not keep equal elements in order, hence the tie-break by number.
    const i32 order = strcasecmp(CargoName(a), CargoName(b));
    return order != 0 ? order < 0 : a < b;
  };
  std::sort(grid.groupA.begin(), grid.groupA.end(), byName);
  std::sort(grid.groupB.begin(), grid.groupB.end(), byName);
  return grid;
}

void CarChoiceRows(i32 rows, i32* top, i32* height) {
  // Ordered by falling row count, because the first entry whose count is reached wins: 7 rows give
  // top 166 and height 38, and 12 rows use the entry for 9. The last entry takes whatever is below
  // 6.
  const struct {
    i32 rows, top, height;
  } kRows[] = {{9, 157, 33}, {8, 161, 34}, {7, 166, 38}, {6, 176, 42}, {0, 191, 45}};
  for (const auto& r : kRows) {
    if (rows < r.rows) continue;
    *top = r.top;
    *height = r.height;
    return;
  }
}

void SetTrainDetailPage(i32 page, i32 force) {
  if (page == gTrainDetailPage && !force) return;
  const Train* train = GetDetailTrain();
  if (page == 1 && !SelectedStop(train)) return;
  // A forced call may redraw page 1 over itself, so the old grid must go before BuildCarChoiceGrid
  // adds controls with the same ids.
  if (gTrainDetailPage == 1 || force) {
    RemoveRange(SC_CHOICE_PICTURE, SC_CHOICE_PICTURE + SC_SLOTS - 1);
    RemoveRange(SC_CHOICE_LABEL, SC_CHOICE_LABEL + SC_SLOTS - 1);
    RemoveRange(SC_CHOICE_SPOT, SC_CHOICE_SPOT + SC_SLOTS - 1);
  }
  gHoverCarChoice = gHoverConsistCar = -1;
  // The lock is a count. LoadStopIntoEditBuffer raises and lowers it again inside this call, so
  // every raise needs its own matching decrement.
  ++gScreenUpdateLock;
  ++gPageSwitchDepth;
  // Must run before the page number changes and before the buffer is loaded again. Only going from
  // page 1 to page 0 posts; a forced redraw of page 1 reloads the stop and drops unposted edits.
  if (gTrainDetailPage == 1 && page == 0) PostStopCars();
  // Set before the loading below, since BuildConsistEditRow reads it to decide whether the new
  // controls are visible.
  gTrainDetailPage = page;
  InvalidateScreen();
  Send(MSG_SET_FRAME, PAGE_BUTTON, page == 1 ? FRAME_PAGE_1 : FRAME_PAGE_0);
  Send(page == 0 ? MSG_SHOW_GROUP : MSG_HIDE_GROUP, TD_OVERVIEW_GROUP, SHOWN_BIT);
  Send(page == 1 ? MSG_SHOW_GROUP : MSG_HIDE_GROUP, TD_CARS_GROUP, SHOWN_BIT);
  if (page == 1) {
    LoadStopIntoEditBuffer();
    const TrainStop* stop = SelectedStop(train);
    const Station* station = stop && !IsWaypointStop(*stop) ? GetStation(stop->station) : nullptr;
    // The station's name may fill its array without a terminating zero, so its length is bounded
    // by the array size.
    const std::string name = station ? std::string(station->name, strnlen(station->name, sizeof station->name)) : "";
    SetCaption(TD_STOP_NAME, name.c_str());
    SetCaption(STATION_CAPTION, GetText(TEXT_STATION_CAPTION));
    SetCaption(HEADING_A, GetText(TEXT_HEADING_A));
    SetCaption(HEADING_B, GetText(TEXT_HEADING_B));
    if (stop) BuildCarChoiceGrid(*stop);
  } else {
    ShowTrainRowInTrainDetail();
  }
  UpdateStopButtons();
  RefreshStopListRows();
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
  --gPageSwitchDepth;
}

void LoadStopIntoEditBuffer() {
  const TrainStop* stop = SelectedStop(GetDetailTrain());
  if (!stop) return;
  ++gScreenUpdateLock;
  InvalidateScreen();
  // Copies the whole stop; later edits touch this copy, not the train's stop.
  gStopEditBuffer = *stop;
  BuildConsistEditRow();
  if (!IsWaypointStop(*stop)) ShowStationCargoInTrainDetail(stop->station);
  SetCaption(PAGE_TITLE, GetText(TEXT_PAGE_TITLE));
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void BuildConsistEditRow() {
  Window* window = DetailWindow();
  if (!window) return;
  // The row is always rebuilt whole, because a car's x depends on the widths of all cars before
  // it.
  RemoveRange(SC_EDITED_PICTURE, SC_EDITED_PICTURE + SC_MOST_CARS - 1);
  RemoveRange(SC_EDITED_SPOT, SC_EDITED_SPOT + SC_MOST_CARS - 1);
  gHoverConsistCar = -1;
  Send(MSG_CLEAR_FLAGS, APPLY, ENABLED_BIT);
  const bool shown = gTrainDetailPage == 1;
  i32 x = EDITED_X;
  // Keeps the ids inside the range removed above, even if the stop holds a larger count.
  const i32 count = std::min<i32>(gStopEditBuffer.carCount, SC_MOST_CARS);
  for (i32 i = 0; i < count; ++i) {
    // Only the picture and hot spot use the display type. The buffer keeps the real cargo, and
    // that is what gets posted.
    const i32 cargo = GetCargoDisplayType(gStopEditBuffer.carTypes[i]);
    const i32 frame = CarPicture(cargo);
    Picture* p = AddPicture(window, SC_EDITED_PICTURE + i, x, EDITED_Y, frame, 0);
    const i32 width = ImageWidth(p, frame);
    AddCargoSpot(window, SC_EDITED_SPOT + i, x, EDITED_SPOT_Y, width, EDITED_SPOT_H, cargo, &HoverConsistCar);
    // The row can be built while page 0 is up; its controls then exist but stay hidden until the
    // group is shown.
    if (!shown) {
      p->visibility &= ~1u;
      if (Control* spot = window->FindControl(SC_EDITED_SPOT + i)) spot->visibility &= ~1u;
    }
    // Cars stand edge to edge: widths of 40 and 55 put the first three at x 502, 542 and 597.
    x += width;
  }
  RefreshStopListRows();
  UpdateScreen(1, 0);
}

void PostStopCars() {
  const Train* train = GetDetailTrain();
  if (!train || train->stopCount == 0 || !SelectedStop(train)) return;
  // Bytes 12 and 13 hold the train id, low byte first, byte 14 the stop, and the cars start at 15.
  // The size must grow with SC_MOST_CARS.
  u8 command[21] = {};
  InitGameCommand(command, CMD_SET_STOP_CARS, sizeof command);
  command[12] = static_cast<u8>(train->id);
  command[13] = static_cast<u8>(train->id >> 8);
  command[14] = static_cast<u8>(gApplyCarsToAllStops ? SC_ALL_STOPS : gSelectedStopIndex);
  // Every car slot is written. With three cars, bytes 15 to 17 carry cargoes and the rest the low
  // byte of SC_ALL_STOPS as filler.
  for (i32 i = 0; i < SC_MOST_CARS; ++i)
    command[15 + i] = i < gStopEditBuffer.carCount ? gStopEditBuffer.carTypes[i] : static_cast<u8>(SC_ALL_STOPS);
  // The executor spreads the consist on every machine alike.
  PostGameCommand(command);
}

void SetApplyCarsToAllStops(i32 on, i32 update, i32 withSound) {
  // The sound is tied to a real change, but the frames below are sent every time, so the call can
  // also set up the two buttons.
  if (on != gApplyCarsToAllStops && withSound) Play(SOUND_RADIO);
  gApplyCarsToAllStops = on;
  ++gScreenUpdateLock;
  RefreshStopListRows();
  Send(MSG_SET_FRAME, ALL_STOPS_RADIO, on ? FRAME_ON : FRAME_OFF);
  Send(MSG_SET_FRAME, THIS_STOP_RADIO, on ? FRAME_OFF : FRAME_ON);
  --gScreenUpdateLock;
  if (update) UpdateScreen(1, 0);
}

void HoverCarChoice(i32 id, i32, i32 entering, i32, i32, i32, i32) {
  HoverSlot(&gHoverCarChoice, id - SC_CHOICE_SPOT, entering, SC_CHOICE_PICTURE, SC_CHOICE_LABEL);
}

void HoverConsistCar(i32 id, i32, i32 entering, i32, i32, i32, i32) {
  HoverSlot(&gHoverConsistCar, id - SC_EDITED_SPOT, entering, SC_EDITED_PICTURE, 0);
}

bool AddEditedCar(i32 cargo) {
  TrainStop& b = gStopEditBuffer;
  // This test also keeps the writes at index carCount below within the array.
  if (b.carCount >= SC_MOST_CARS) {
    SetStatusText(GetText(TEXT_SIX_CARS), 1, 0, 0, -1);
    gRedrawPending[0] = 1;
    return false;
  }
  if (cargo == CARGO_DINING || cargo == CARGO_CABOOSE) {
    if (std::count(b.carTypes, b.carTypes + b.carCount, cargo) > 0) {
      RefuseStopEdit(cargo == CARGO_DINING ? TEXT_ONE_DINER : TEXT_ONE_CABOOSE);
      return false;
    }
  }
  // Without a caboose the search ends at carCount, and the new car is simply appended.
  const u8* caboose = std::find(b.carTypes, b.carTypes + b.carCount, CARGO_CABOOSE);
  const i32 j = static_cast<i32>(caboose - b.carTypes);
  if (j < b.carCount) {
    b.carTypes[b.carCount] = CARGO_CABOOSE;  // the caboose stays last
    // The new car takes the caboose's old place: adding coal to mail, caboose gives mail, coal,
    // caboose.
    b.carTypes[j] = static_cast<u8>(cargo);
  } else {
    b.carTypes[b.carCount] = static_cast<u8>(cargo);
  }
  ++b.carCount;
  Play(SOUND_CAR_ADDED);
  BuildConsistEditRow();
  return true;
}

namespace {

void RemoveEditedCar(i32 i) {
  TrainStop& b = gStopEditBuffer;
  if (i >= b.carCount) return;
  // Closes the gap by moving the later cars down one place. The ranges overlap, which std::copy
  // allows because the target starts before the source.
  std::copy(b.carTypes + i + 1, b.carTypes + b.carCount, b.carTypes + i);
  --b.carCount;
  b.carTypes[b.carCount] = STOP_CAR_NONE;
  Play(SOUND_CAR_REMOVED);
  BuildConsistEditRow();
}

int CarsFromList() {
  const TrainStop* stop = SelectedStop(GetDetailTrain());
  // The scenario's rule is tested before the waypoint, so its message is the one shown when both
  // apply.
  if (gScenarioSettings.byte34558) {
    RefuseStopEdit(TEXT_NO_CARS_RULE);
    return 1;
  }
  if (stop && IsWaypointStop(*stop)) {
    RefuseStopEdit(TEXT_WAYPOINT_NO_CARS);
    return 0;
  }
  SetTrainDetailPage(1, 0);
  return 1;
}

int StopCarCommand(i32 id) {
  // Returns -1 for an id that is not handled here; 0 or more becomes the message's result. The two
  // id ranges are tested before the single buttons.
  if (id >= SC_CHOICE_SPOT && id < SC_CHOICE_SPOT + SC_SLOTS) {
    AddEditedCar(gCarChoiceCargo[id - SC_CHOICE_SPOT]);
    return 0;
  }
  if (id >= SC_EDITED_SPOT && id < SC_EDITED_SPOT + SC_MOST_CARS) {
    RemoveEditedCar(id - SC_EDITED_SPOT);
    return 0;
  }
  switch (id) {
    // Flips between 0 and 1. Going back this way, or with BACK, posts the edit just as DONE does.
    case PAGE_BUTTON: SetTrainDetailPage(1 - gTrainDetailPage, 0); return 1;
    case BACK: SetTrainDetailPage(0, 0); return 1;
    case CARS_FROM_LIST: return CarsFromList();
    case ALL_STOPS_RADIO:
    case ALL_STOPS_LABEL: SetApplyCarsToAllStops(1, 1, 1); return 1;
    case THIS_STOP_RADIO:
    case THIS_STOP_LABEL: SetApplyCarsToAllStops(0, 1, 1); return 1;
    default: return -1;
  }
}

int StopCarClick(i32 id) {
  switch (id) {
    case TD_CARS: SetTrainDetailPage(1, 0); return 1;
    case CLEAR:
      // Empties only the buffer; the train's stop keeps its cars until the page is left and the
      // command is posted.
      if (gStopEditBuffer.carCount > 0) {
        gStopEditBuffer.carCount = 0;
        memset(gStopEditBuffer.carTypes, STOP_CAR_NONE, sizeof gStopEditBuffer.carTypes);
        BuildConsistEditRow();
      }
      return 1;
    // Leaving the page posts the edit: once.
    case DONE: SetTrainDetailPage(0, 0); return 1;
    case CANCEL:
      // The buffer is refilled before the switch below, because that switch posts whatever the
      // buffer holds.
      if (const TrainStop* stop = SelectedStop(GetDetailTrain())) gStopEditBuffer = *stop;
      BuildConsistEditRow();
      SetTrainDetailPage(0, 0);
      return 1;
    default: return -1;
  }
}

}  // namespace

bool HandleStopCarMessage(InputEvent* msg, int* result) {
  if (!GetDetailTrain()) return false;
  i32 r = -1;
  if (msg->type == MSG_COMMAND) r = StopCarCommand(msg->id);
  else if (msg->type == MSG_CLICK) r = StopCarClick(msg->id);
  // Returning false leaves *result untouched, so the caller can tell an unhandled message from one
  // whose result is 0.
  if (r < 0) return false;
  *result = r;
  return true;
}
