// The stop list of the train detail screen: see train_schedule.h.
#include "screens/train_schedule.h"

#include <cctype>
#include <cstring>

#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/button.h"
#include "gui/edit_field.h"
#include "gui/hot_spot.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/overview_map.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "mapview/overview_draw.h"
#include "screens/info_popups.h"
#include "screens/rolling_stock_info.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "screens/stop_cars.h"
#include "screens/train_detail.h"
#include "screens/train_row.h"
#include "sim/availability.h"
#include "sim/cargo_types.h"
#include "sim/game_command.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"

// Runs the stop list of the train detail screen: fills it, builds and draws its rows, answers
// clicks on them and adds stops dragged from the overview map. Edits are not made on the train
// here; they are posted as game commands, and the Note functions bring the list in line once a
// stop or rule has changed. Row control ids are a base plus the stop index, which RowStop undoes.
// Selection, page and edit buffer are shared globals, so the order in which they change matters.
// Screen locks, quiet counts and key blocks are counters that must be raised and lowered in pairs.
i32 gStopListReady = 1;
// The value -1 means there is no row to scroll back to.
i32 gStopListTopRowSave = -1;
// One drag at a time is held here: BeginStopDrag sets the source, TrackStopInsertPosition moves
// the row, and DropStop uses both and resets them.
StopDrag gStopDrag;
// A count, not a flag; while it is above 0, DropStop ends the drag without posting a stop.
i32 gDragCancelled = 0;

namespace {

enum : i32 {
  SHOWN_BIT = 1,
  ENABLED_BIT = 2,
  SOUND_BUTTON = 1,  // "buttu61m.raw"
  SOUND_STOP_ADDED = 83,  // "adds161m.raw"
  RULE_BYTES = 16,
  STOP_BYTES = 15,
  TEXT_NO_CARS_RULE = 2868,
  TEXT_NO_WAIT_RULE = 2869,
  TEXT_WAYPOINT_NO_CARS = 3349,
  TEXT_REMOVE = 422,
  TEXT_REMOVE_HINT = 423,
  TEXT_CURRENT_HINT = 424,
  TEXT_OTHER_HINT = 425,
  TEXT_ON_TRACK = 426,
  TEXT_NOT_ON_TRACK = 2313,
  TEXT_FIRST_LOAD_HINT = 3305,  // 3305..3308 by load rule
  TEXT_FIRST_WAIT_HINT = 1114,  // 1114..1116 by wait rule
  TEXT_GROUPED_CARGO = 3348,
  FRAME_CURRENT = 2,
  FRAME_OTHER = 3,
  FRAME_ROW_BACKGROUND = 5,
  FRAME_FIRST_WAIT = 6,
  FRAME_FIRST_LOAD = 25,
  LOAD_X = 298,
  LOAD_Y = 42,
  LOAD_W = 34,
  LOAD_H = 19,
  REMOVE_RIGHT = 65,
  REMOVE_Y = 37,
  BUTTON_W = 60,
  BUTTON_H = 25,
  BUTTON_UP = 10,
  BUTTON_DOWN = 11,
  WAIT_RIGHT = 23,
  WAIT_Y = 3,
  CAR_X = 3,
  CAR_Y = -28,
  EDITED_CAR_Y = -8,
  EDITED_LAYERS = 4,
  CAR_OVERLAP = 2,  // each car stands this much into the one before
  NEXT_Y = 46,
  LABEL_Y = 51,
  LABEL_W = 96,
  LABEL_H = 12,
  LABEL_STYLE = 4096,
  BACKGROUND_Y = 30,
  TITLE_X = 100,
  TITLE_Y = 23,
  TITLE_MARGIN = 200,
  JUSTIFY_LEFT = 2,
  ALIGN_TOP = 1,
  PALETTE_SLOT = 16,
  LAYERS = 3,
  NO_PICTURE = -1,
  WAIT_RULES = 3,
  CARGO_GROUPED = 42,  // stands for the grouped cargoes
};

constexpr const char* kTrainSymbols = "tdmisc.imb";
constexpr const char* kButtonBank = "trndbut.imb";
constexpr const char* kStopCarBank = "side08_2.imb";

Window* DetailWindow() { return GetTrainDetailWindow(); }

void Send(i32 type, i32 id, intptr_t a = 0) { SendTrainDetail(type, id, a); }

// The type is checked before the cast, so a missing window, a missing control and a control of
// another kind all give null.
ListBox* StopList() {
  Window* w = DetailWindow();
  Control* c = w ? w->FindControl(TD_STOP_LIST) : nullptr;
  return c && c->rec.type == CTRL_LISTBOX ? static_cast<ListBox*>(c) : nullptr;
}

i32 LoadRule(const TrainStop& stop) { return (stop.flags >> STOP_LOAD_RULE_SHIFT) & 3; }
// Two bits can hold 0 to 3 although only three wait rules are cycled through, so users of this
// value must cope with a 3.
i32 WaitRule(const TrainStop& stop) { return (stop.flags >> STOP_WAIT_RULE_SHIFT) & 3; }
bool IsWaypointStop(const TrainStop& stop) { return (stop.flags & STOP_FLAG_WAYPOINT) != 0; }

void PlayButton() { PlaySound(&gSoundTable[SOUND_BUTTON], 0, 100, 0, 0); }


// A command on one stop of the train: train id, stop index and, for the rule
// commands, the rule byte.
void PostStopCommand(i32 type, i32 train, i32 stop, i32 rule = -1) {
  u8 command[RULE_BYTES] = {};
  // The buffer fits the longer command. A negative rule means the command has none, and the size
  // given to InitGameCommand drops to 15.
  const i32 size = rule < 0 ? STOP_BYTES : RULE_BYTES;
  InitGameCommand(command, type, size);
  command[12] = static_cast<u8>(train);
  command[13] = static_cast<u8>(train >> 8);
  // Only one byte carries the stop index, so it must stay below 256. For train 300 and stop 2,
  // bytes 12 to 14 are 44, 1 and 2.
  command[14] = static_cast<u8>(stop);
  if (rule >= 0) command[15] = static_cast<u8>(rule);
  PostGameCommand(command);
}

HotSpot* NewHotSpot(ListBox* list, i32 id, i32 x, i32 y, i32 w, i32 h, const char* status) {
  HotSpotLayout record{};
  record.head = ControlAt(id, x, y, w, h);
  record.head.type = CTRL_HOTSPOT;
  return new HotSpot(record, ControlTexts{status, nullptr, nullptr, list});
}

// Car pictures of a car list from x + 3 to the right, each of the car type
// for its display cargo: the stop's stored cars, or the edited ones.
void AddStopCars(Window* window, ListBox* list, const TrainStop& cars, i32 base, i32 x, i32 y, i32 layers) {
  i32 carX = x + CAR_X;
  // At most six cars are shown, whatever count the stop holds.
  const i32 count = cars.carCount < 6 ? cars.carCount : 6;
  for (i32 i = 0; i < count; ++i) {
    // The stored cargo is first turned into its display type, and that picks the car type whose
    // picture is shown. The title and the info popup use the display type too, so they agree with
    // the picture.
    const i32 cargo = GetCargoDisplayType(cars.carTypes[i]);
    const i32 carType = FindCarTypeForCargo(cargo);
    const i32 picture = carType >= 0 && carType < kCarTypeCount ? static_cast<i16>(gCarTypes[carType].picture) : -1;
    // A car without a picture takes no room, but its number i is still used up, so the ids can
    // have gaps.
    if (picture < 0) continue;
    Picture* p = NewPicture(list, base + TS_CAR_STEP * i, carX, y, kStopCarBank, picture, layers,
                            StopCarTitle(cargo).c_str());
    p->rec.objectKind = INFO_CARGO;
    p->rec.objectId = static_cast<u16>(cargo);
    ImageEntry* entry = p->bank ? p->bank->GetEntry(picture) : nullptr;
    window->AddControl(p);
    // A picture 30 wide moves the next car by 28. The stop's car order is thus the order from left
    // to right.
    if (entry) carX += GetImageRight(entry, 0) - CAR_OVERLAP;
  }
}

}  // namespace

void RefuseStopEdit(i32 stopRefusal) {
  MessageBox(GetText(stopRefusal), 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
}

std::string StopCarTitle(i32 cargo) {
  std::string title = CargoCarTitle(cargo);
  if (cargo == CARGO_GROUPED) title += GetText(TEXT_GROUPED_CARGO);
  return title;
}

// A waypoint has no name of its own and is titled by its place in the schedule, counted from 1:
// index 2 shows as 3. Its title therefore changes when an earlier stop is added or removed. A
// missing stop or station gives an empty string.
std::string StopTitle(const Train* train, i32 a) {
  const TrainStop* stop = GetTrainStop(train, a);
  if (!stop) return "";
  if (IsWaypointStop(*stop)) {
    char number[32], title[256];
    FormatNumber(number, sizeof number, a + 1, NUMBER_WHOLE, sizeof number - 1, 1);
    FormatText(title, sizeof title, "%1 %2", GetText(TEXT_TRACK_POINT), number);
    return title;
  }
  const Station* station = GetStation(stop->station);
  // The length is bounded by the field, because a name that fills it completely has no terminating
  // zero.
  return station ? std::string(station->name, strnlen(station->name, sizeof station->name)) : "";
}

// The old selection is read before the list is cleared. If nothing was selected, the first stop is
// taken. With keepSelection the row is selected again when it still exists, and for a row that was
// selected before, gStopListReady is 0 meanwhile, so that OnStopSelected does not treat the refill
// as a choice by the player.
void FillTrainStopList(i32 update, i32 keepSelection) {
  ListBox* list = StopList();
  if (!list) return;
  const Train* train = GetDetailTrain();
  const i32 count = train ? train->stopCount : 0;
  i32 s = list->selection;
  if (s == -1 && count > 0) s = 0;
  else if (keepSelection && s < count) gStopListReady = 0;
  list->Clear();
  for (i32 a = 0; a < count; ++a) list->AddItem("", a);
  list->UpdateScrollBar();
  list->RefreshRowControls();
  if (keepSelection && s < count) {
    ++gQuietCount;
    list->Select(s, false);
    --gQuietCount;
  }
  gStopListReady = 1;
  gSelectedStopIndex = s;
  list->Invalidate();
  if (update) UpdateScreen(1, 0);
}

// Moves the detail page along with the selection. On page 1 a waypoint sends the player back to
// page 0, while another stop keeps the page and loads its own cars. On other pages only the index
// changes.
void OnStopSelected(i32 a, i32) {
  // Choosing the same stop again must not post its edit or reload the buffer, and calls made
  // during a refill are ignored.
  if (a == gSelectedStopIndex || !gStopListReady) return;
  const Train* train = GetDetailTrain();
  const std::string caption = a < 0 ? "" : StopTitle(train, a);
  Send(MSG_SET_CAPTION, TD_STOP_NAME, reinterpret_cast<intptr_t>(caption.c_str()));
  const TrainStop* stop = GetTrainStop(train, a);
  if (gTrainDetailPage == 1 && stop && IsWaypointStop(*stop)) {
    // Leaving the page posts the edit of the stop it showed: once, and for that stop.
    SetTrainDetailPage(0, 1);
    gSelectedStopIndex = a;
  } else if (gTrainDetailPage == 1) {
    // The edit is posted while gSelectedStopIndex still names the stop being left. Moving the
    // index first would tie the old stop's cars to the new one.
    PostStopCars();
    gSelectedStopIndex = a;
    if (stop) {
      SetTrainDetailPage(1, 1);
      LoadStopIntoEditBuffer();
    }
  } else {
    gSelectedStopIndex = a;
  }
  UpdateStopButtons();
}

void RefreshStopListRows() {
  if (ListBox* list = StopList()) list->RefreshRowControls();
}

// Raises the screen lock, so each call needs one RestoreStopListTopRow after it, even when there
// is no list.
void SaveStopListTopRow() {
  ++gScreenUpdateLock;
  const ListBox* list = StopList();
  gStopListTopRowSave = list ? list->topItem : -1;
}

void RestoreStopListTopRow() {
  ListBox* list = StopList();
  // The scroll is put back while the screen is still locked, so the list is not shown at another
  // position in between.
  if (list && gStopListTopRowSave >= 0) list->ScrollTo(gStopListTopRowSave, false);
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void UpdateStopButtons() {
  const Train* train = GetDetailTrain();
  // The index is checked against the current stop count, because removing a stop can leave it past
  // the end.
  const bool selected = train && gSelectedStopIndex >= 0 && gSelectedStopIndex < train->stopCount;
  Send(MSG_SET_FLAGS, TD_PREVIOUS, ENABLED_BIT);
  Send(MSG_SET_FLAGS, TD_NEXT, ENABLED_BIT);
  Send(selected ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, TD_STOP_BUTTON_A, ENABLED_BIT);
  Send(selected ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, TD_STOP_BUTTON_B, ENABLED_BIT);
  // The cars button needs both a selected stop and page 0; the last button below needs only page
  // 0, so it also works for a train without stops.
  Send(selected && gTrainDetailPage == 0 ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, TD_CARS, ENABLED_BIT);
  Send(gTrainDetailPage == 0 ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, TD_STOP_BUTTON_C, ENABLED_BIT);
}

void DrawStopRow(i32, i32 a, const char*, i32, i32 x, i32 y, i32 w, i32 h, i32) {
  ImageBank* bank = gSharedBanks[BANK_TRAIN_SYMBOLS];
  if (ImageEntry* entry = bank ? bank->GetEntry(FRAME_ROW_BACKGROUND) : nullptr)
    DrawImage(entry, &gScreen, x, y + BACKGROUND_Y, 1, x, y, x + w - 1, y + h - 1, PALETTE_SLOT, 0, LAYERS, 0);
  const std::string title = StopTitle(GetDetailTrain(), a);
  DrawText(gUseFonts[1], &gScreen, title.c_str(), x + TITLE_X, y + TITLE_Y, w - TITLE_MARGIN, h, 0, JUSTIFY_LEFT,
           ALIGN_TOP, 0, 0, 0, 0, 0, 0);
}

// A station row gets the load, wait and car controls; a waypoint row gets only its hot spot, the
// remove button and the next-stop picture, plus the label if it is current.
void CreateStopRowControls(ListBox* list, i32, i32 a, i32 x, i32 y, i32 w, i32 h) {
  Window* window = list ? list->window : nullptr;
  const Train* train = GetDetailTrain();
  const TrainStop* found = GetTrainStop(train, a);
  // Ids of later stops would fall into the next control's range.
  if (!window || !found || a >= TS_ROWS_WITH_CONTROLS) return;
  const TrainStop stop = *found;
  const bool station = !IsWaypointStop(stop);
  HotSpot* row = NewHotSpot(list, TS_ROW_BASE + a, x, y, w, h, nullptr);
  if (station) {
    row->rec.objectKind = INFO_STATION;
    row->rec.objectId = stop.station;
  }
  window->AddControl(row);
  if (station) {
    const i32 load = LoadRule(stop), wait = WaitRule(stop);
    window->AddControl(
        NewPicture(list, TS_LOAD_BASE + a, x + LOAD_X, y + LOAD_Y, kTrainSymbols, FRAME_FIRST_LOAD + load, LAYERS, nullptr));
    // The hot spot lies over the load picture and has its own id. RowCommand answers to the hot
    // spot's id and not to the picture's, so the two must keep the same position.
    window->AddControl(NewHotSpot(list, TS_LOAD_SPOT_BASE + a, x + LOAD_X, y + LOAD_Y, LOAD_W, LOAD_H,
                                  GetText(TEXT_FIRST_LOAD_HINT + load)));
    // A stored wait rule of 3 has no hint of its own and gets the first one, since 1114 + 3 would
    // be a text outside the three wait hints.
    const i32 waitHint = TEXT_FIRST_WAIT_HINT + (wait < WAIT_RULES ? wait : 0);
    window->AddControl(NewPicture(list, TS_WAIT_BASE + a, x + w - WAIT_RIGHT, y + WAIT_Y, kTrainSymbols,
                                  FRAME_FIRST_WAIT + wait, LAYERS, GetText(waitHint)));
    // The stored cars stand 20 above the edited ones and use another id base, so both sets can
    // exist in one row. With gApplyCarsToAllStops set, station rows show the edit buffer whether
    // or not they are selected.
    AddStopCars(window, list, stop, TS_CAR_BASE + a, x, y + CAR_Y, 0);
    // The page's edit, over the stored cars.
    if (gTrainDetailPage == 1 && (a == gSelectedStopIndex || gApplyCarsToAllStops))
      AddStopCars(window, list, gStopEditBuffer, TS_EDITED_CAR_BASE + a, x, y + EDITED_CAR_Y, EDITED_LAYERS);
  }
  ButtonLayout button{};
  button.head = ControlAt(TS_REMOVE_BASE + a, x + w - REMOVE_RIGHT, y + REMOVE_Y, BUTTON_W, BUTTON_H);
  button.head.type = CTRL_BUTTON;
  button.normalFrame = BUTTON_UP;
  button.pressedFrame = BUTTON_DOWN;
  window->AddControl(new Button(button, ControlTexts{GetText(TEXT_REMOVE_HINT), nullptr, kButtonBank, list},
                                GetText(TEXT_REMOVE)));
  const bool current = a == train->currentStop;
  window->AddControl(NewPicture(list, TS_NEXT_BASE + a, x, y + NEXT_Y, kTrainSymbols,
                                current ? FRAME_CURRENT : FRAME_OTHER, LAYERS,
                                GetText(current ? TEXT_CURRENT_HINT : TEXT_OTHER_HINT)));
  // The label has one fixed id, which works because only the row matching currentStop gets it. A
  // train without a head car is labelled as not on the track.
  if (current) {
    EditFieldLayout label{};
    label.head = ControlAt(TS_CURRENT_LABEL, x, y + LABEL_Y, LABEL_W, LABEL_H);
    label.head.type = CTRL_EDITFIELD;
    label.head.style = LABEL_STYLE;
    const TrainCar* head = GetTrainHead(train);
    const i32 trackText = head && head->onMap ? TEXT_ON_TRACK : TEXT_NOT_ON_TRACK;
    window->AddControl(new EditField(label, ControlTexts{nullptr, nullptr, nullptr, list}, GetText(trackText)));
  }
}

void ReleaseStopRowControls(ListBox* list, i32, i32) {
  // The id range is that of the whole list, not of the row passed in, so one release clears the
  // controls of all its rows. A new kind of row control needs an id inside this range.
  if (Window* window = list ? list->window : nullptr) window->RemoveControls(TS_ROW_IDS_FIRST, TS_ROW_IDS_LAST, list);
}

// The station is stored before the redraw is sent, so that the cargo list is drawn for the new
// one. The row list and the cargo list take turns: showing one hides the other.
void ShowStationCargoInTrainDetail(i32 station) {
  gCargoListStation = station;
  Send(MSG_CLEAR_FLAGS, TD_ROW_LIST, SHOWN_BIT);
  Send(MSG_SET_FLAGS, TD_CARGO_LIST, SHOWN_BIT);
  Send(MSG_REDRAW, TD_CARGO_LIST);
}

void ShowTrainRowInTrainDetail() {
  Send(MSG_SET_FLAGS, TD_ROW_LIST, SHOWN_BIT);
  Send(MSG_CLEAR_FLAGS, TD_CARGO_LIST, SHOWN_BIT);
}

namespace {

// The stop of a row control's id: the base it belongs to and a = id - base.
bool RowStop(i32 id, i32 base, i32* a) {
  // The range is half open, so bases must lie at least TS_ROWS_WITH_CONTROLS apart. On failure *a
  // is left as it was.
  if (id < base || id >= base + TS_ROWS_WITH_CONTROLS) return false;
  *a = id - base;
  return true;
}

// Returns -1 when the id belongs to none of these controls, otherwise the handler's result, 0 or
// 1. HandleStopListMessage relies on the negative value to pass the message on.
int RowCommand(i32 id, const Train* train) {
  i32 a = 0;
  if (RowStop(id, TS_ROW_BASE, &a)) {
    const ListBox* list = StopList();
    // Activating a row that is not selected only selects it; activating the selected row goes on
    // to the cars page or to a refusal.
    if (!list || a != list->selection) {
      Send(MSG_SELECT, TD_STOP_LIST, a);
      return 0;
    }
    const TrainStop* stop = GetTrainStop(train, a);
    if (gScenarioSettings.byte34558) RefuseStopEdit(TEXT_NO_CARS_RULE);
    else if (stop && IsWaypointStop(*stop)) RefuseStopEdit(TEXT_WAYPOINT_NO_CARS);
    else SetTrainDetailPage(1, 0);
    return 0;
  }
  if (RowStop(id, TS_LOAD_SPOT_BASE, &a)) {
    if (const TrainStop* stop = GetTrainStop(train, a)) {
      PlayButton();
      // The next rule is worked out from the stored one and wraps after 3: 0, 1, 2, 3, 0. The row
      // changes only when the rule does, not by this click.
      PostStopCommand(CMD_SET_STOP_LOAD_RULE, train->id, a, (LoadRule(*stop) + 1) & 3);
    }
    return 1;
  }
  if (RowStop(id, TS_NEXT_BASE, &a)) {
    // A refill of the list can change its top row, so the scroll position is saved around the
    // post.
    SaveStopListTopRow();
    PostStopCommand(CMD_SET_NEXT_STOP, train->id, a);
    RestoreStopListTopRow();
    return 0;
  }
  return -1;
}

int RowClick(i32 id, const Train* train) {
  i32 a = 0;
  if (RowStop(id, TS_REMOVE_BASE, &a)) {
    SaveStopListTopRow();
    PostStopCommand(CMD_REMOVE_STOP, train->id, a);
    RestoreStopListTopRow();
    return 0;
  }
  if (RowStop(id, TS_WAIT_BASE, &a)) {
    const TrainStop* stop = GetTrainStop(train, a);
    if (gScenarioSettings.byte34558) {
      RefuseStopEdit(TEXT_NO_WAIT_RULE);
    } else if (stop) {
      PlayButton();
      // Three rules are cycled here, so a remainder is used instead of a bit mask: 0, 1, 2, 0. A
      // stored 3 goes to (3 + 1) % 3 = 1.
      PostStopCommand(CMD_SET_STOP_WAIT, train->id, a, (WaitRule(*stop) + 1) % WAIT_RULES);
    }
    return 0;
  }
  return -1;
}

}  // namespace

// The list's own command is tested before the row controls and needs no train at this point.
// *result is written only when true is returned.
bool HandleStopListMessage(InputEvent* msg, int* result) {
  const Train* train = GetDetailTrain();
  i32 r = -1;
  if (msg->type == MSG_COMMAND && msg->id == TD_STOP_LIST) {
    SetTrainDetailPage(1, 0);
    r = 1;
  } else if (train && msg->type == MSG_COMMAND) {
    r = RowCommand(msg->id, train);
  } else if (train && msg->type == MSG_CLICK) {
    r = RowClick(msg->id, train);
  }
  if (r < 0) return false;
  *result = r;
  return true;
}

namespace {
// Also makes sure that the train and the list exist, which is why NoteTrainStopRemoved uses both
// without testing them.
bool ShowsTrain(i32 trainId) {
  return gScreenMode == SCREEN_TRAIN_DETAIL && trainId == gSelectedTrainId && GetDetailTrain() && StopList();
}
}  // namespace

void NoteTrainStopInserted(i32 trainId) {
  if (!ShowsTrain(trainId)) return;
  PlaySound(&gSoundTable[SOUND_STOP_ADDED], 0, 100, 0, 0);
  FillTrainStopList(0, 1);
  // Hides the whole range of insertion markers, so it does not matter which pair the drag had left
  // showing.
  for (i32 id = TD_FIRST_MARKER; id <= TD_LAST_MARKER; ++id) Send(MSG_CLEAR_FLAGS, id, SHOWN_BIT);
}

// Takes the row out and then settles the page. A train without stops goes back to page 0. If the
// edited stop itself was removed, the page is set again for the stop that moved into its place, or
// left when there is none.
void NoteTrainStopRemoved(i32 trainId, i32 index) {
  if (!ShowsTrain(trainId)) return;
  const Train* train = GetDetailTrain();
  ++gScreenUpdateLock;
  ListBox* list = StopList();
  // The executor's refresh may have refilled the list already.
  if (list->itemCount > train->stopCount && index < list->itemCount) {
    // With 5 items and 4 stops left, the row is still there and is removed. With 4 items and 4
    // stops, removing it would drop a row that belongs to another stop.
    list->RemoveItem(index);
    list->UpdateScrollBar();
    list->RefreshRowControls();
  }
  if (train->stopCount == 0) {
    SetTrainDetailPage(0, 0);
  } else if (gTrainDetailPage == 1 && index == gSelectedStopIndex) {
    // Removing the last of 5 stops leaves index 4 with a count of 4, so nothing is selected and
    // page 0 is shown; after removing index 2, index 2 is the stop that followed it.
    const bool selected = gSelectedStopIndex >= 0 && gSelectedStopIndex < train->stopCount;
    SetTrainDetailPage(selected ? 1 : 0, 1);
  }
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void NoteTrainStopRule(i32 trainId, i32, i32, i32) {
  if (ShowsTrain(trainId)) RefreshStopListRows();
}

void NoteTrainConsistSpread(i32 trainId) {
  // A page switch posting the edit spreads it itself: no refresh inside it.
  if (ShowsTrain(trainId) && gPageSwitchDepth == 0) SetTrainDetailPage(gTrainDetailPage, 1);
}

// ---- Adding a stop by a drag from the overview map ----

namespace {

// JUST_BEGUN lies far beyond the marker pairs, so that no marker belongs to it and the first
// tracking call sees a change.
enum : i32 {
  SOUND_DRAG_BEGIN = 84,  // "adds261m.raw"
  SOUND_MARKER_MOVED = 85,  // "adds361m.raw"
  MARKER_PAIRS = 10,
  JUST_BEGUN = 999,
  ADD_STOP_BYTES = 21,
  WAYPOINT_WORD_BIT = 0x8000,
  CELL_X_BITS = 0x7FFF,
};

OverviewMap* Overview() {
  Window* w = DetailWindow();
  Control* c = w ? w->FindControl(TD_OVERVIEW) : nullptr;
  return c && c->rec.type == CTRL_OVERVIEWMAP ? static_cast<OverviewMap*>(c) : nullptr;
}

// The pair of markers of an insertion before visible row p; beyond the
// layout's pairs there is none.
void ShowMarkerPair(i32 p, bool show) {
  if (p < 0 || p >= MARKER_PAIRS) return;
  // Each pair takes two neighbouring ids: row 3 uses the first marker's id plus 6 and plus 7.
  Send(show ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, TD_FIRST_MARKER + 2 * p, SHOWN_BIT);
  Send(show ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, TD_FIRST_MARKER + 2 * p + 1, SHOWN_BIT);
}

bool DraggingFromOverview() {
  return gMousePointer && gMousePointer->dragMode && gMousePointer->dragControlId == TD_OVERVIEW;
}

// For a map point the bounds are tested before the cell is read, and the cell must hold track. For
// a station, sources of 0 or less are never looked up, and a removed station is refused.
bool IsValidStopTarget(const StopDrag& drag) {
  if (drag.source == TS_MAP_POINT)
    return IsCellOnMap(drag.cellX, drag.cellY) && GetMapCell(drag.cellX, drag.cellY)->trackPiece != 0;
  const Station* station = drag.source > 0 ? GetStation(drag.source) : nullptr;
  return station && !station->removed;
}

// A stop is sent either as a station id with a zero cell, or as station 0 with a cell whose x word
// has its top bit set. Cell x 300 becomes 0x812C, stored as 0x2C and 0x81. Cell x must fit in 15
// bits, since higher bits are masked off.
void PostAddStop(const Train* train, i32 position, const StopDrag& drag) {
  u8 command[ADD_STOP_BYTES] = {};
  InitGameCommand(command, CMD_ADD_STOP, sizeof command);
  const bool point = drag.source == TS_MAP_POINT;
  const i32 station = point ? 0 : drag.source;
  const i32 word = point ? (drag.cellX & CELL_X_BITS) | WAYPOINT_WORD_BIT : 0;
  const i32 y = point ? drag.cellY : 0;
  command[12] = static_cast<u8>(train->id);
  command[13] = static_cast<u8>(train->id >> 8);
  command[14] = static_cast<u8>(position);
  command[15] = static_cast<u8>(station);
  command[16] = static_cast<u8>(station >> 8);
  command[17] = static_cast<u8>(word);
  command[18] = static_cast<u8>(word >> 8);
  command[19] = static_cast<u8>(y);
  command[20] = static_cast<u8>(y >> 8);
  PostGameCommand(command);
}

}  // namespace

// Starts the drag and opens what DropStop closes: one pending count and one key block. The cell is
// copied now, so later movement over the overview map does not change the dragged point.
void BeginStopDrag(i32, i32 object) {
  gStopDrag.source = object;
  gStopDrag.insertRow = JUST_BEGUN;
  if (object == TS_MAP_POINT) {
    if (const OverviewMap* overview = Overview()) {
      gStopDrag.cellX = overview->pointedX;
      gStopDrag.cellY = overview->pointedY;
    }
  }
  Send(MSG_SET_FLAGS, TD_STOP_LIST, CTRLF_DROPTARGET);
  PlaySound(&gSoundTable[SOUND_DRAG_BEGIN], 0, 100, 0, 0);
  ++gStopDrag.pending;
  // The quiet count keeps the marker sound from playing on top of the sound that starts the drag.
  ++gQuietCount;
  TrackStopInsertPosition(TD_STOP_LIST, 0, 0, -1, -1, -1, -1);
  --gQuietCount;
  ++gControlKeyBlock;
}

// Rows here are counted from the top visible one. While the pointer is not over a row, the last
// position is kept.
void TrackStopInsertPosition(i32, i32, i32 entering, i32, i32, i32 row, i32 half) {
  const ListBox* list = StopList();
  if (!list || !DraggingFromOverview()) return;
  i32 wanted = gStopDrag.insertRow;
  // The second half of a row means inserting after it: row 2 gives 3 for half 1, otherwise 2.
  if (entering && row >= 0) wanted = half == 1 ? row + 1 : row;
  // The last position is behind the final stop: 6 items with top item 2 give 4. This also turns
  // the starting value 999 into an insertion at the end.
  const i32 last = list->itemCount - list->topItem;
  if (wanted > last) wanted = last;
  if (wanted == gStopDrag.insertRow) return;
  ++gScreenUpdateLock;
  // ShowMarkerPair ignores positions outside its pairs, so the starting value needs no special
  // case here.
  ShowMarkerPair(gStopDrag.insertRow, false);
  ShowMarkerPair(wanted, true);
  gStopDrag.insertRow = wanted;
  if (!gQuietCount) PlaySound(&gSoundTable[SOUND_MARKER_MOVED], 0, 100, 0, 0);
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void DropStop(i32) {
  // Each drag is ended once; a second call finds nothing pending and must not lower the key block
  // again.
  if (gStopDrag.pending <= 0) return;
  --gStopDrag.pending;
  ++gScreenUpdateLock;
  InvalidateScreen();
  if (gStopDrag.insertRow >= 0) {
    if (gDragCancelled) {
      // No stop will be inserted, so NoteTrainStopInserted will not hide the markers for this
      // drag.
      ShowMarkerPair(gStopDrag.insertRow, false);
    } else {
      SaveStopListTopRow();
      const ListBox* list = StopList();
      const Train* train = GetDetailTrain();
      // The target is checked again at the drop, because the station may have been removed or the
      // track taken up during the drag. The visible row is then turned into a stop index by adding
      // the top item: row 1 with top item 3 inserts at 4.
      if (list && train && IsValidStopTarget(gStopDrag))
        PostAddStop(train, gStopDrag.insertRow + list->topItem, gStopDrag);
      RestoreStopListTopRow();
    }
  }
  gStopDrag.insertRow = -1;
  gStopDrag.source = -1;
  --gControlKeyBlock;
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void CancelStopDrag() {
  if (gStopDrag.pending <= 0) return;
  // The count must be raised before the drag ends, since DropStop reads it to tell a cancel from a
  // drop, and lowered only afterwards.
  ++gDragCancelled;
  if (OverviewMap* overview = Overview()) {
    overview->EndDrag();
  } else {
    // The window went first: end the drag here, so that the key block drops.
    if (gMousePointer) gMousePointer->SetDragImage(0, 0, 0, 0, 0, 0, 0);
    DropStop(TD_OVERVIEW);
  }
  --gDragCancelled;
}

void HoverOverviewInTrainDetail(i32, i32, i32 entering, i32, i32, i32, i32) {
  const OverviewMap* overview = Overview();
  const i32 object = overview ? overview->pointedId : -1;
  // Only a station shows its cargo. A map point, an empty place or leaving the map brings the
  // train row back.
  if (entering && object > 0 && object != TS_MAP_POINT) ShowStationCargoInTrainDetail(object);
  else ShowTrainRowInTrainDetail();
  gRedrawPending[0] = 1;
}
