// The map size dialog: see map_size_dialog.h.
#include "screens/map_size_dialog.h"

#include <algorithm>

#include "engine/language.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/edit_field.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/scroll_bar.h"
#include "gui/window.h"
#include "screens/screen_services.h"
#include "world/map_cell.h"

// Lets the user set two sizes with sliders and hands them back with the button pressed. AskMapSize
// seeds the two chosen values from the current map and opens a message box, which has
// BuildMapSizeDialog add the rows. From then on a moved slider calls StepMapSize, which stores the
// new value and has ShowMapSizeValues rewrite both number fields. Slider positions count from 0
// and sizes from 50, so each crossing between them adds or subtracts MAP_SIZE_MIN.
i32 gChosenMapWidth = MAP_SIZE_MIN;
i32 gChosenMapHeight = MAP_SIZE_MIN;

namespace {

constexpr i32 kFieldWidth = 75;
constexpr i32 kFieldHeight = 37;
constexpr i32 kBarWidth = 232;
constexpr i32 kCaptionStyle = 3;  // right-aligned
constexpr i32 kValueStyle = 2;    // left-aligned
constexpr i32 kExtraHeight = 110;
constexpr i32 kFirstRowAboveEnd = 85;  // the rows stand this far above the room's end
constexpr i32 kRowStep = 40;
constexpr i32 kStyleTwoButtons = 3;

// Set while the box is being built and cleared when it has returned; StepMapSize gets just the
// bar, so it finds the window here.
Window* gMapSizeWindow = nullptr;

void AddField(Window* window, i32 id, i32 x, i32 y, i32 style, const char* text) {
  EditFieldLayout record{};
  record.head = ControlAt(id, x, y, kFieldWidth, kFieldHeight);
  record.head.type = CTRL_EDITFIELD;
  record.head.textStyle1 = static_cast<u8>(style);
  record.maxLength = EDIT_MAX_LENGTH;
  window->AddControl(new EditField(record, ControlTexts{}, text));
}

}  // namespace

int AskMapSize(i32* width, i32* height) {
  // Clamping keeps the first slider position in range: a map width of 0 starts at 50, one of 640
  // at 500. The casts give std::clamp one common type.
  gChosenMapWidth = std::clamp(gMapWidth, static_cast<i32>(MAP_SIZE_MIN), static_cast<i32>(MAP_SIZE_MAX));
  gChosenMapHeight = std::clamp(gMapHeight, static_cast<i32>(MAP_SIZE_MIN), static_cast<i32>(MAP_SIZE_MAX));
  const int button = MessageBox(GetText(359), kStyleTwoButtons, -1, -1, nullptr, 0, kExtraHeight, BuildMapSizeDialog,
                                nullptr, 0, 0);
  gMapSizeWindow = nullptr;
  *width = gChosenMapWidth;
  *height = gChosenMapHeight;
  return button;
}

void BuildMapSizeDialog(Window* window, i32 x, i32 y, i32, i32 height) {
  gMapSizeWindow = window;
  for (i32 i = 0; i < 2; ++i) {
    // With y = 100 and height = 200 the rows stand at 215 and 255. The ids of bars and value
    // fields follow each other, so adding i picks the row.
    const i32 rowY = y + height - kFirstRowAboveEnd + kRowStep * i;
    AddSlider(window, MAP_SIZE_WIDTH_BAR + i, x + 82, rowY, kBarWidth, MAP_SIZE_POSITIONS, MAP_SIZE_PAGE_STEP,
              StepMapSize);
    const i32 value = i == 0 ? gChosenMapWidth : gChosenMapHeight;
    // The bar takes a position, not a size: a width of 200 is position 150, and the last of the
    // 451 positions, 450, is 500 cells.
    window->Send(MSG_SELECT, MAP_SIZE_WIDTH_BAR + i, value - MAP_SIZE_MIN, 0);
    // The captions share id 0 because nothing addresses them later; the value fields need their
    // own ids for MSG_SET_CAPTION.
    AddField(window, 0, x, rowY - 5, kCaptionStyle, GetText(i == 0 ? 444 : 445));
    AddField(window, MAP_SIZE_WIDTH_VALUE + i, x + 330, rowY - 5, kValueStyle, "");
  }
  ShowMapSizeValues(window);
  window->Send(MSG_SET_CAPTION, MB_BUTTON_FIRST, reinterpret_cast<intptr_t>(GetText(446)), 0);
  window->Send(MSG_SET_CAPTION, MB_BUTTON_SECOND, reinterpret_cast<intptr_t>(GetText(447)), 0);
}

void StepMapSize(ScrollBar* bar, i32 position) {
  if (!bar) return;
  if (bar->rec.id == MAP_SIZE_WIDTH_BAR) {
    gChosenMapWidth = position + MAP_SIZE_MIN;
  } else if (bar->rec.id == MAP_SIZE_HEIGHT_BAR) {
    gChosenMapHeight = position + MAP_SIZE_MIN;
  } else {
    // A bar with another id changes neither value and causes no refresh.
    return;
  }
  if (gMapSizeWindow) ShowMapSizeValues(gMapSizeWindow);
}

void ShowMapSizeValues(Window* window) {
  char text[32];
  FormatNumber(text, sizeof text, gChosenMapWidth, NUMBER_WHOLE, 20, 1);
  window->Send(MSG_SET_CAPTION, MAP_SIZE_WIDTH_VALUE, reinterpret_cast<intptr_t>(text), 0);
  FormatNumber(text, sizeof text, gChosenMapHeight, NUMBER_WHOLE, 20, 1);
  window->Send(MSG_SET_CAPTION, MAP_SIZE_HEIGHT_VALUE, reinterpret_cast<intptr_t>(text), 0);
}
