// The train row of the train screens: see train_row.h.
#include "screens/train_row.h"

#include <string>

#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/language.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/button.h"
#include "gui/list_box.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "screens/info_popups.h"
#include "screens/main_lists.h"
#include "screens/rolling_stock_info.h"
#include "screens/screen_services.h"
#include "screens/train_detail.h"
#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/train.h"
#include "sim/train_costs.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

// Builds, removes and draws one train row for a list box. The create callback adds car pictures, a
// frame and buttons to the list's window as controls, while the draw callback paints the text
// straight onto the screen surface. Control ids combine a base with the row number, and the
// release callback works out the same ids again to remove them, so the two must change together.
// The year columns are drawn from the current date less gTrainStatsYearOffset.
enum : i32 {
  CAR_BANK_X = 10,
  CAR_Y = -48,      // the car pictures' frames lie lower, in the row's top band
  CAR_OVERLAP = 3,  // each car stands this much into the one before
  FRAME_PICTURE = 6,
  ROW_BUTTON_RIGHT = 75,
  FRAME_RIGHT = 77,
  SELL_Y = 54,
  REPLACE_Y = 94,
  FRAME_Y = 52,
  ROW_BUTTON_W = 60,
  ROW_BUTTON_H = 25,
  ROW_BUTTON_UP = 10,
  ROW_BUTTON_DOWN = 11,
  NEWER_X = 645,
  OLDER_X = 821,
  YEAR_BUTTON_Y = 38,
  NEWER_UP = 12,
  NEWER_DOWN = 13,
  OLDER_UP = 14,
  OLDER_DOWN = 15,
  TEXT_SELL = 427,
  TEXT_SELL_HINT = 428,
  TEXT_REPLACE = 429,
  TEXT_REPLACE_HINT = 430,
  TEXT_NEWER_HINT = 431,
  TEXT_OLDER_HINT = 432,
  TEXT_LINE_BREAK = 1,
  TEXT_LIFETIME = 54,
  TEXT_TOTAL = 139,
  TEXT_FIRST_EARNING = 984,  // 984..987, the four earnings kinds
  NO_ENGINE = 255,
  JUSTIFY_LEFT = 2,
  JUSTIFY_RIGHT = 3,
  ALIGN_TOP = 1,
  DESCRIPTION_X = 13,
  TEXT_Y = 43,
  DESCRIPTION_HEIGHT = 80,
  LABELS_X = 303,
  LABELS_W = 180,
  LIFETIME_X = 493,
  COLUMN_W = 100,
  YEAR_X = 603,
  YEAR_STEP = 110,
  WARNINGS_RIGHT = 4,
  WARNINGS_Y = 16,
  YEAR_COLUMNS = 2,
  ONE_ID = 0xFFF0,  // Window::RemoveControls: the first id only
  DESCRIPTION_SIZE = 1024,
};

constexpr const char* kCarBank = "side15_1.imb";
constexpr const char* kButtonBank = "trndbut.imb";
constexpr const char* kFrameBank = "trainlst.imb";

// Gives null for an index outside the car type table, so callers test the result instead of the
// range.
const CarType* CarTypeOf(i32 carType) {
  return carType >= 0 && carType < kCarTypeCount ? &gCarTypes[carType] : nullptr;
}

// A width of 0 asks for the size of the picture in frame `up`, and the height passed is then
// ignored. The size can only be set once the button exists, because its bank is read through the
// button. If the bank or the entry is missing, the button keeps its zero size.
void AddButton(Window* window, ListBox* list, i32 id, i32 x, i32 y, i32 w, i32 h, i32 up, i32 down,
               const char* caption, i32 hintText) {
  ButtonLayout record{};
  record.head = ControlAt(id, x, y, w, h);
  record.head.type = CTRL_BUTTON;
  record.normalFrame = static_cast<i16>(up);
  record.pressedFrame = static_cast<i16>(down);
  ControlTexts texts{GetText(hintText), nullptr, kButtonBank, list};
  auto* button = new Button(record, texts, caption);
  // The year buttons take the size of their picture.
  if (w == 0 && button->bank) {
    ImageEntry* entry = button->bank->GetEntry(up);
    if (entry) {
      button->rec.width = static_cast<i16>(GetImageRight(entry, 0));
      button->rec.height = static_cast<i16>(GetImageBottom(entry, 0));
    }
  }
  window->AddControl(button);
}

// One money line of a column: "[C6]" before a negative amount.
void AppendMoney(std::string* column, i32 value) {
  char money[64];
  FormatMoney(money, sizeof money, value, MONEY_WHOLE, 10);
  char line[96];
  FormatText(line, sizeof line, "{%s%s}\n", value < 0 ? "[C6]" : "", money);
  column->append(line);
}

// Right justification lines the amounts up at the column's right edge, x + w.
void DrawColumn(const std::string& text, i32 x, i32 y, i32 w) {
  DrawText(gUseFonts[1], &gScreen, text.c_str(), x, y, w, DESCRIPTION_HEIGHT, 0, JUSTIFY_RIGHT, ALIGN_TOP, 0, 0, 0,
           0, 0, 0);
}

}  // namespace

// Width and height are passed as 0. The caller still has to add the picture to a window, and may
// set its object kind and id before that.
Picture* NewPicture(ListBox* list, i32 id, i32 x, i32 y, const char* bank, i32 frame, i32 layers,
                    const char* status) {
  PictureLayout record{};
  record.head = ControlAt(id, x, y, 0, 0);
  record.head.type = CTRL_PICTURE;
  record.frame = static_cast<i16>(frame);
  record.imageFlags = layers;
  return new Picture(record, ControlTexts{status, nullptr, bank, list});
}

// The extra layer is chosen only for a car type that carries cargo and has a load of 0: such a car
// gives 7, the same car with a load of 1 gives 3. Dining cars, cabooses and types without cargo
// give 3 at any load, as do unknown types.
i32 TrainCarLayerFlags(i32 carType, i32 load) {
  const CarType* type = CarTypeOf(carType);
  if (gScenarioSettings.byte34558 || !type) return TR_PLAIN_LAYERS;
  const bool carries = type->cargo != CARGO_DINING && type->cargo != CARGO_CABOOSE && type->cargo != kCargoNone;
  return carries && load == 0 ? TR_NO_LOAD_LAYERS : TR_PLAIN_LAYERS;
}

// The text is emptied first, so an unknown car type or an engine model beyond the name table
// leaves an empty string. The capacity must therefore be at least 1.
void FormatTrainCarStatus(i32 carType, char* out, i32 capacity) {
  out[0] = 0;
  const CarType* type = CarTypeOf(carType);
  if (!type) return;
  if (type->engineModel != NO_ENGINE) {
    if (type->engineModel >= kEngineModelCount) return;
    const i32 modelName = gEngineNameTexts[type->engineModel];
    CopyTextBounded(out, GetText(modelName), capacity - 1);
    return;
  }
  CopyTextBounded(out, CarTypeTitle(carType).c_str(), capacity - 1);
}

// The number i counts only cars that got a picture, so skipped cars leave no gap in the ids or in
// the drawing. Row 3 gives its third pictured car the id 3 + 15000 + 2000 x 2 = 19003. The bases
// lie 2000 apart, so row numbers must stay below 2000 or the ids of one kind run into the next.
void CreateTrainRowControls(ListBox* list, i32 row, i32 trainId, i32 x, i32 y, i32 w, i32) {
  Window* window = list ? list->window : nullptr;
  const Train* train = trainId >= 1 ? GetTrain(trainId) : nullptr;
  if (!window || !train) return;
  i32 carX = x + CAR_BANK_X;
  i32 i = 0;
  for (i32 carId : GetTrainCarIds(train)) {
    // ReleaseTrainRowControls clears exactly this many car ids; a picture beyond them would stay
    // in the window.
    if (i >= TR_MOST_CARS) break;
    const TrainCar* car = GetTrainCar(carId);
    const CarType* type = car ? CarTypeOf(car->carType) : nullptr;
    if (!type) continue;
    const i32 picture = static_cast<i16>(type->picture);
    if (picture < 0) continue;  // a tender: no picture, no room
    char status[256];
    FormatTrainCarStatus(car->carType, status, sizeof status);
    Picture* p = NewPicture(list, row + TR_CAR_BASE + TR_CAR_STEP * i, carX, y + CAR_Y, kCarBank, picture,
                            TrainCarLayerFlags(car->carType, car->load), status);
    // Kind and id tie the picture to this one car, not to its type; they are set before the window
    // gets the control.
    p->rec.objectKind = INFO_CAR;
    p->rec.objectId = car->id;
    ImageEntry* entry = p->bank ? p->bank->GetEntry(picture) : nullptr;
    window->AddControl(p);
    // A picture 60 wide moves the next car 57 to the right. Without an entry the position stays,
    // and the next car is placed at the same x.
    if (entry) carX += GetImageRight(entry, 0) - CAR_OVERLAP;
    ++i;
  }
  window->AddControl(NewPicture(list, row + TR_FRAME_BASE, x + w - FRAME_RIGHT, y + FRAME_Y, kFrameBank,
                                FRAME_PICTURE, TR_PLAIN_LAYERS, nullptr));
  AddButton(window, list, row + TR_SELL_BASE, x + w - ROW_BUTTON_RIGHT, y + SELL_Y, ROW_BUTTON_W, ROW_BUTTON_H,
            ROW_BUTTON_UP, ROW_BUTTON_DOWN, GetText(TEXT_SELL), TEXT_SELL_HINT);
  AddButton(window, list, row + TR_REPLACE_BASE, x + w - ROW_BUTTON_RIGHT, y + REPLACE_Y, ROW_BUTTON_W,
            ROW_BUTTON_H, ROW_BUTTON_UP, ROW_BUTTON_DOWN, GetText(TEXT_REPLACE), TEXT_REPLACE_HINT);
  // The year buttons have fixed ids without a row number, so only one row should carry them: the
  // single row of the detail list, or the row whose y is below 100.
  const bool yearButtons = list->rec.id == TR_DETAIL_LIST || y < TR_TOP_ROW_BELOW;
  if (yearButtons && !gGameState.ToolsOption) {
    AddButton(window, list, TR_NEWER_YEAR, x + NEWER_X, y + YEAR_BUTTON_Y, 0, 0, NEWER_UP, NEWER_DOWN, nullptr,
              TEXT_NEWER_HINT);
    AddButton(window, list, TR_OLDER_YEAR, x + OLDER_X, y + YEAR_BUTTON_Y, 0, 0, OLDER_UP, OLDER_DOWN, nullptr,
              TEXT_OLDER_HINT);
    StepTrainStatsYear(0, 0);
  }
}

void ReleaseTrainRowControls(ListBox* list, i32 row, i32) {
  Window* window = list ? list->window : nullptr;
  if (window) {
    const i32 ids[] = {row + TR_SELL_BASE, row + TR_REPLACE_BASE, row + TR_FRAME_BASE, TR_NEWER_YEAR, TR_OLDER_YEAR};
    for (i32 id : ids) window->RemoveControls(id, ONE_ID, list);
    // The number of pictures made is not stored, so each possible car id is tried, whether or not
    // the row had that many cars.
    for (i32 i = 0; i < TR_MOST_CARS; ++i) window->RemoveControls(row + TR_CAR_BASE + TR_CAR_STEP * i, ONE_ID, list);
  }
  gTrainRowRefreshTime = 0;
}

// Text is drawn anew on each call and nothing is kept between calls. The warning symbols and the
// description come first, because they are shown even when the money columns are left out.
void DrawTrainListEntry(i32, i32, const char*, i32 trainId, i32 x, i32 y, i32 w, i32, i32) {
  if (trainId == -1) return;
  Train* train = GetTrain(trainId);
  if (!train) return;
  DrawTrainWarningSymbols(train, x + w - WARNINGS_RIGHT, y + WARNINGS_Y);
  char description[DESCRIPTION_SIZE];
  DescribeTrain(train, description, sizeof description);
  DrawText(gUseFonts[1], &gScreen, description, x + DESCRIPTION_X, y + TEXT_Y, w - 20, DESCRIPTION_HEIGHT, 0,
           JUSTIFY_LEFT, ALIGN_TOP, 0, 0, 0, 0, 0, 0);
  if (gGameState.ToolsOption || gScenarioSettings.listMode) return;

  // The labels start with a line break to leave room for the heading that tops the lifetime and
  // year columns; without it each label would stand one line above its amount.
  std::string labels = GetText(TEXT_LINE_BREAK);
  char line[256];
  for (i32 k = 0; k < TRAIN_STAT_COUNT; ++k) {
    FormatText(line, sizeof line, "%s:\n", GetText(TEXT_FIRST_EARNING + k));
    labels.append(line);
  }
  FormatText(line, sizeof line, "%s:", GetText(TEXT_TOTAL));
  labels.append(line);
  DrawColumn(labels, x + LABELS_X, y + TEXT_Y, LABELS_W);

  std::string lifetime = GetText(TEXT_LIFETIME);
  lifetime.append(GetText(TEXT_LINE_BREAK));
  // The amounts run through the same index k as the labels, with the total last, so a change of
  // order must be made in the labels and in both kinds of column.
  for (i32 k = 0; k < TRAIN_STAT_COUNT; ++k) AppendMoney(&lifetime, train->statsLifetime[k]);
  AppendMoney(&lifetime, GetTrainLifetimeTotal(train));
  DrawColumn(lifetime, x + LIFETIME_X, y + TEXT_Y, COLUMN_W);

  for (i32 i = 0; i < YEAR_COLUMNS; ++i) {
    // With the date in 1900 and an offset of 0 the columns show 1900 and 1899; with an offset of 2
    // they show 1898 and 1897.
    const i32 year = gGameState.Date.year - i - gTrainStatsYearOffset;
    // A year before the purchase leaves its column blank. The other column does not move, since x
    // depends on i alone: x + 603 or x + 713.
    if (year < train->yearBought) continue;
    char number[32];
    FormatNumber(number, sizeof number, year, 7, 10, 1);
    FormatText(line, sizeof line, "%s\n", number);
    std::string column = line;
    for (i32 k = 0; k < TRAIN_STAT_COUNT; ++k) AppendMoney(&column, GetTrainStatInYear(train, year, k));
    AppendMoney(&column, GetTrainYearTotal(train, year));
    DrawColumn(column, x + YEAR_X + YEAR_STEP * i, y + TEXT_Y, COLUMN_W);
  }
}
