// The small dialogs on the message box (declared in gui/dialogs.h).
#include "gui/dialogs.h"

#include <cstring>
#include <vector>

#include "engine/language.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/sound.h"
#include "engine/strings.h"
#include "engine/text_layout.h"
#include "gui/button.h"
#include "gui/layout_file.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/overview_map.h"
#include "gui/picture.h"
#include "gui/scroll_bar.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "mapview/overview_draw.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "truncate.h"
#include "world/building.h"
#include "world/map_cell.h"
#include "world/world_pools.h"

// Builds small modal dialogs by handing MessageBox a build callback that adds controls to the
// box's window while it opens. What a callback cannot receive as an argument is left in file state
// first: gChooser for the list, gMapPoint for the marker. The Add helpers fill a zeroed layout
// record, set its head through ControlAt and give the new control to the window, which owns it
// from then on. The tips and hints boxes also pass a filter that writes their toggle into
// gPreferences and saves it, while gTipsShown and gLastHintTicks last only for the run.
i32 gTipsShown = 0;
u32 gLastHintTicks = 0;

namespace {

// The hints and the tips are blocks of consecutive texts, so an index is simply added to the base:
// hint 18 is text 2438 and tip 8 is text 2448.
enum : i32 {
  kTextMapPointStatus = 455,
  kTextTipsToggle = 2404,
  kTextTipsToggleStatus = 2405,
  kTextNextTip = 2406,
  kTextTipsTitle = 2407,
  kTextHintsToggle = 2408,
  kTextHintsToggleStatus = 2409,
  kTextHintTitle = 2410,
  kTextHints = 2420,  // + hint 0..18
  kTextTips = 2440,   // + tip 0..8
  kTextWidth = 379,   // the box's text width
  kChooserRoom = 230,
  kChooserFrame = 13,
  kMapPointRoom = 180,
  kMapPointMs = 4000,
  kOverviewFrame = 21,
  kOverviewCorner = 22,
  kMarkerFrame = 0,
  kPassiveStyle = CTRL_STYLE_NO_CLICK | CTRL_STYLE_NO_HOVER,
  kToggleRoom = 55,
  kToggleHeight = 35,
  kToggleSound = 37,  // "radio61m.raw"
  kTipMinHeight = 199,
  kImageLayers = 3,
  kKeyEsc = 27,
  kStyleOk = 1,
  kStyleOkCancel = 2,
  kTutorialMapSide = 300,
  kTutorialPlayers = 2,
  kTutorialFirstYear = 1870,
  kTutorialLastYear = 1871,
};

constexpr const char* kListFrameBank = "trainbuy.imb";
constexpr const char* kListBank = "tbbuillb.imb";
constexpr const char* kMarkerBank = "statnsym.imb";
constexpr const char* kFrameBank = "eagled.imb";

// The open chooser; a chooser opened from inside another restores it.
struct Chooser {
  const char* title = "";
  i32 count = 0;
  const char* const* texts = nullptr;
  // A negative value means no preselected item; the first row is selected instead.
  i32 initialValue = -1;
  // Belongs to the caller and is written while the box is open, so it must stay valid until
  // ChooseFromList returns.
  i32* result = nullptr;
  i32 sorted = 0;
  // Measured once before the box opens, so that the room requested and the positions of the
  // controls rest on the same number.
  i32 titleHeight = 0;
} gChooser;

// The cell to mark. It is read only while the panel is being built, so unlike the chooser it needs
// no restoring when the box closes.
struct MapPoint {
  i32 x = 0, y = 0;
} gMapPoint;

// A tutorial building the fingerprint looks for: its id and centre cell.
struct TutorialBuilding {
  i32 id;
  i16 centreX, centreY;
};
// Both must stand at their exact centres. Once either is gone, the game no longer counts as the
// tutorial.
constexpr TutorialBuilding kTutorialBuildings[] = {{138, 228, 204}, {139, 229, 209}};

// Turns a null entry into an empty text, so sorting and adding items always get a string. The
// index must be below gChooser.count.
const char* ItemText(i32 i) {
  const char* text = gChooser.texts ? gChooser.texts[i] : nullptr;
  return text ? text : "";
}

// Item indices in the order they are listed: as given, or by repeatedly
// taking the smallest text not yet taken (the earlier one on ties).
std::vector<i32> ListOrder() {
  // The result maps rows to indices in the caller's array: Rome, bern, Oslo sorted gives 1, 2, 0.
  std::vector<i32> order;
  const i32 n = gChooser.count;
  order.reserve(static_cast<size_t>(n));
  if (!gChooser.sorted) {
    for (i32 i = 0; i < n; ++i) order.push_back(i);
    return order;
  }
  std::vector<bool> taken(static_cast<size_t>(n), false);
  for (i32 k = 0; k < n; ++k) {
    i32 best = -1;
    for (i32 i = 0; i < n; ++i) {
      if (taken[static_cast<size_t>(i)]) continue;
      // The strict comparison keeps the earlier of two equal texts. At least one item is still
      // untaken in each round, so best is a valid index after the loop.
      if (best < 0 || LessNoCase(ItemText(i), ItemText(best))) best = i;
    }
    taken[static_cast<size_t>(best)] = true;
    order.push_back(best);
  }
  return order;
}


// "{[C1]title}", a blank line and the body: the title in colour 1.
void FormatTitled(char* dest, i32 capacity, const char* title, const char* body) {
  FormatText(dest, capacity, "{%s%s}\n\n%s", "[C1]", title, body);
}

// Line breaks make every tip box at least as high as the tallest tip; the
// padding stops when the buffer is full, also when measuring gives no height.
void PadTip(char* text, i32 capacity) {
  MessageFont font;
  size_t length = strlen(text);
  // One byte is kept for the terminator: with a capacity of 10 the last line break goes to index 8
  // and the zero to index 9. The text is measured again after each added break, and padding ends
  // at the first height above 199.
  while (length + 1 < static_cast<size_t>(capacity) &&
         MeasureTextHeight(font.font, text, kTextWidth, nullptr) <= kTipMinHeight) {
    text[length++] = '\n';
    text[length] = '\0';
  }
}

// The on/off toggle of the tips or hints box over its bottom edge.
struct ToggleOption {
  i32 id;
  const char* caption;
  const char* status;
  i32 isOn;
};

void AddOptionToggle(Window* window, i32 left, i32 top, i32 width, i32 height, const ToggleOption& option) {
  // Leaves 20 pixels free on both sides. With a width of 379 the toggle is 339 wide and its
  // caption, which starts at 33, may take 306.
  const i32 w = width - 40;
  ToggleButtonLayout record{};
  record.head = ControlAt(option.id, left + 20, top + height - kToggleHeight, w, kToggleHeight);
  record.head.type = CTRL_TOGGLE;
  record.head.textStyle1 = 2;  // left-justified
  record.head.pressSound = kToggleSound;
  record.imageX = 3;
  record.imageY = 6;
  record.offFrame = CHECK_BOX_OFF_FRAME;
  record.onFrame = CHECK_BOX_ON_FRAME;
  record.textX = 33;
  record.textY = 0;
  record.textMaxWidth = w - 33;
  record.textMaxHeight = kToggleHeight;
  record.isOn = option.isOn ? 1 : 0;
  ControlTexts texts;
  texts.bankName = kCheckBoxBank;
  texts.statusText = option.status;
  window->AddControl(new ToggleButton(record, texts, option.caption));
}

// The toggle's MSG_COMMAND stores its state into the option and saves it.
// (The options lie unaligned in the packed record: set by value.)
int StoreToggle(InputEvent* msg, i32 id, void (*store)(Preferences* prefs, i32 on)) {
  // Any other message gives 1 and changes nothing. The toggle's own command gives 0 even when
  // there are no preferences to write to.
  if (msg->type != MSG_COMMAND || msg->id != id) return 1;
  if (gPreferences) {
    store(gPreferences, msg->a ? 1 : 0);
    SavePreferences();
  }
  return 0;
}

bool TutorialBuildingStands(const TutorialBuilding& t) {
  // The pool and the slot are checked before the building is fetched, because this can run in a
  // game where the id is not in use.
  if (!gBuildingPool || !gBuildingPool->IsUsed(t.id)) return false;
  const Building* b = GetBuilding(t.id);
  if (!b) return false;
  const i16 x = b->centreX, y = b->centreY;
  return x == t.centreX && y == t.centreY;
}

// Recognises the tutorial by its traits: one human among two active players, a 300 x 300 map, the
// years 1870 to 1871 and both listed buildings. Changing the tutorial's map or start means
// changing these constants too.
bool IsTutorialGame() {
  const i32 year = gGameState.Date.year;
  if (CountHumanPlayers() != 1 || gMapWidth != kTutorialMapSide || gMapHeight != kTutorialMapSide ||
      CountActivePlayers() != kTutorialPlayers || year < kTutorialFirstYear || year > kTutorialLastYear)
    return false;
  for (const TutorialBuilding& t : kTutorialBuildings)
    if (!TutorialBuildingStands(t)) return false;
  return true;
}

// The caller must already have checked that gPreferences exists and that n is in 0..18.
bool HintRecorded(i32 n) { return gPreferences->hintsShown[n] != 0; }

}  // namespace

void AddPicture(Window* window, i32 id, i32 x, i32 y, const char* bank, i32 frame, u32 style, u16 colour) {
  PictureLayout record{};
  // Width and height stay 0 here, since the picture takes its size from the frame.
  record.head = ControlAt(id, x, y, 0, 0);
  record.head.type = CTRL_PICTURE;
  record.head.style = style;
  record.head.imageColour = colour;
  record.frame = static_cast<i16>(frame);
  record.imageFlags = kImageLayers;
  ControlTexts texts;
  texts.bankName = bank;
  window->AddControl(new Picture(record, texts));
}

void AddDialogText(Window* window, i32 id, i32 x, i32 y, i32 width, i32 height, const char* text, i32 maxLength,
                   i32 justification) {
  EditFieldLayout record{};
  record.head = ControlAt(id, x, y, width, height);
  record.head.type = CTRL_EDITFIELD;
  record.head.fontNumber = 2;
  record.head.textStyle1 = static_cast<u8>(justification);
  // One test on maxLength decides between field and label. A label gets EDIT_MAX_LENGTH rather
  // than 0 as its limit, so that its text still has room.
  record.editable = maxLength > 0 ? 1 : 0;
  record.keepText = maxLength > 0 ? 1 : 0;
  record.maxLength = maxLength > 0 ? maxLength : EDIT_MAX_LENGTH;
  window->AddControl(new EditField(record, ControlTexts{}, text));
}

void AddStepButton(Window* window, i32 id, i32 x, i32 y, i32 normalFrame, i32 pressedFrame) {
  ButtonLayout record{};
  record.head = ControlAt(id, x, y, 34, 18);
  record.head.type = CTRL_BUTTON;
  record.normalFrame = static_cast<i16>(normalFrame);
  record.pressedFrame = static_cast<i16>(pressedFrame);
  ControlTexts texts;
  texts.bankName = "eagled.imb";
  window->AddControl(new Button(record, texts, ""));
}

// The head's width must be set before this call, as the columns are derived from it: at width 200
// the rows run from 4 to 180 and the scroll bar starts at 180.
void SetDialogListRows(ListBoxLayout* list, i32 rows, i32 rowsTop, i32 rowHeight, i32 rowGap) {
  list->visibleRows = rows;
  list->rowsLeft = 4;
  list->rowsTop = rowsTop;
  list->rowWidth = list->head.width - 24;
  list->rowHeight = rowHeight;
  list->rowGap = rowGap;
  list->scrollBarX = list->head.width - 20;
  list->itemAlign = 2;
  list->keyboardNavigation = 1;
}

void AddDialogDropDown(Window* window, const ControlRecord& head, i32 rows) {
  ListBoxLayout list{};
  list.head = head;
  // Set after the head is copied, so the caller need not fill in the type.
  list.head.type = CTRL_LISTBOX;
  list.visibleRows = rows;
  list.rowsLeft = 6;
  list.rowsTop = 6;
  // At width 200 the rows are 168 wide and end at 174, which leaves 26 pixels at the right.
  list.rowWidth = head.width - 32;
  list.itemAlign = 2;
  list.dropDown = 1;
  ControlTexts texts;
  texts.bankName = "trainbdl.imb";
  window->AddControl(new ListBox(list, texts));
}

void AddSlider(Window* window, i32 id, i32 x, i32 y, i32 width, i32 positions, i32 pageStep,
               void (*changeCallback)(ScrollBar* bar, i32 position)) {
  ScrollBarLayout bar{};
  bar.head = ControlAt(id, x, y, width, 16);
  bar.head.type = CTRL_SCROLLBAR;
  bar.positionCount = positions;
  bar.pageStep = pageStep;
  bar.horizontal = 1;
  bar.trackMarginX = 4;
  bar.trackMarginY = 6;
  ControlTexts texts;
  texts.bankName = "horsb_2.imb";
  window->AddControl(new ScrollBar(bar, texts));
  // The message finds the slider by its id, so it can be sent only after AddControl.
  if (changeCallback) window->Send(MSG_SET_CHANGE_CALLBACK, id, reinterpret_cast<intptr_t>(changeCallback), 0);
}

int ChooseFromList(const char* title, i32 style, i32 count, const char* const* texts, i32 initialValue,
                   i32* result, i32 sorted) {
  // MessageBox returns only when the box has closed, so the callbacks see this chooser's values
  // throughout. The copy puts back those of an enclosing chooser, whose list may still report
  // selections.
  const Chooser outer = gChooser;
  gChooser.title = title ? title : "";
  // Without texts, or with a negative count, the list is empty, and ListOrder never converts a
  // negative number to a size.
  gChooser.count = texts && count > 0 ? count : 0;
  gChooser.texts = texts;
  gChooser.initialValue = initialValue;
  gChooser.result = result;
  gChooser.sorted = sorted;
  {
    MessageFont font;
    gChooser.titleHeight = MeasureTextHeight(font.font, gChooser.title, kTextWidth, nullptr);
  }
  // The message text is empty because the title is added as a control of its own. Below the title
  // the list starts at 26 and is 193 high, so it ends at 219 of the 230 pixels of kChooserRoom.
  const int chosen = MessageBox("", style, -1, -1, nullptr, 0, gChooser.titleHeight + kChooserRoom, BuildListChooser,
                                nullptr, 0, 0);
  gChooser = outer;
  return chosen;
}

void BuildListChooser(Window* window, i32 left, i32 top, i32, i32) {
  const i32 titleHeight = gChooser.titleHeight;
  // Raised while the controls are added and lowered at the end; a return in between would leave
  // the screen locked.
  ++gScreenUpdateLock;
  EditFieldLayout title{};
  title.head = ControlAt(CHOOSER_TITLE_ID, left, top + 10, kTextWidth, titleHeight);
  title.head.type = CTRL_EDITFIELD;
  title.maxLength = static_cast<i32>(strnlen(gChooser.title, EDIT_MAX_LENGTH));
  window->AddControl(new EditField(title, ControlTexts{}, gChooser.title));

  AddPicture(window, 0, left + 30, top + titleHeight + 20, kListFrameBank, kChooserFrame, 0, IMAGE_COLOUR_NONE);

  ListBoxLayout list{};
  list.head = ControlAt(CHOOSER_LIST_ID, left + 36, top + titleHeight + 26, 329, 193);
  list.head.type = CTRL_LISTBOX;
  // Seven rows of 25 with six gaps of 2 take 187 of the list's 193 pixels. Changing one of these
  // numbers affects the frame picture and kChooserRoom as well.
  list.visibleRows = 7;
  list.rowsLeft = 2;
  list.rowsTop = 2;
  list.rowWidth = 293;
  list.rowHeight = 25;
  list.rowGap = 2;
  list.scrollBarX = 300;
  list.scrollMarginX = 7;
  list.scrollMarginY = 4;
  list.keyboardNavigation = 1;
  list.highlightByShade = 1;
  ControlTexts listTexts;
  listTexts.bankName = kListBank;
  window->AddControl(new ListBox(list, listTexts));
  // Each item carries its index in the caller's array as its value, so sorting does not alter what
  // is reported: if the order is 1, 2, 0, choosing the top row stores 1.
  for (i32 i : ListOrder()) window->Send(MSG_ADD_ITEM, CHOOSER_LIST_ID, reinterpret_cast<intptr_t>(ItemText(i)), i);

  // Installed before the first selection, so that this selection also reaches *result and the
  // caller has a value even if the player never touches the list.
  window->Send(MSG_SET_SELECT_CALLBACK, CHOOSER_LIST_ID, reinterpret_cast<intptr_t>(&SetListChoice), 0);
  ++gQuietCount;
  // MSG_SELECT_VALUE looks for the item's value, which is the original index, while MSG_SELECT
  // takes a row. The two differ as soon as the list is sorted.
  if (gChooser.initialValue >= 0)
    window->Send(MSG_SELECT_VALUE, CHOOSER_LIST_ID, gChooser.initialValue, 0);
  else
    window->Send(MSG_SELECT, CHOOSER_LIST_ID, 0, 0);
  --gQuietCount;
  --gScreenUpdateLock;
}

// The row is ignored, since only the value still refers to the caller's array. The target is read
// from gChooser at each call, so it is that of the innermost open chooser.
void SetListChoice(i32, i32 value) {
  if (gChooser.result) *gChooser.result = value;
}

int ShowMapPointMessage(const char* text, i32 cellX, i32 cellY) {
  gMapPoint = MapPoint{cellX, cellY};
  return MessageBox(text, kStyleOk, -1, -1, nullptr, 0, kMapPointRoom, BuildMapPointPanel, nullptr, 0, kMapPointMs);
}

void BuildMapPointPanel(Window* window, i32 left, i32 top, i32 width, i32 height) {
  // Centres the overview in the area given: an area 180 high leaves 15 pixels above and below it.
  const i32 x = left + (width - MAP_POINT_SIDE) / 2, y = top + (height - MAP_POINT_SIDE) / 2;
  OverviewMapLayout record{};
  record.head = ControlAt(MAP_POINT_OVERVIEW_ID, x, y, MAP_POINT_SIDE, MAP_POINT_SIDE);
  record.head.type = CTRL_OVERVIEWMAP;
  ControlTexts texts;
  texts.statusText = GetText(kTextMapPointStatus);
  // The pointer is kept because the marker's place depends on the control's own area and scale
  // fields. The window owns the control once it is added.
  OverviewMap* overview = new OverviewMap(record, texts);
  window->AddControl(overview);
  window->Send(MSG_SET_CALLBACK, MAP_POINT_OVERVIEW_ID, reinterpret_cast<intptr_t>(&DrawOverviewMap), 0);

  // The cell's pixel: the cell plus the centring offset, times the 16.16 scale.
  const i32 px = TruncateToI32((gMapPoint.x - static_cast<double>(overview->areaLeft)) * overview->scaleX / 65536.0);
  const i32 py = TruncateToI32((gMapPoint.y - static_cast<double>(overview->areaTop)) * overview->scaleY / 65536.0);
  AddPicture(window, MAP_POINT_MARKER_ID, x + px - MAP_POINT_MARKER_HALF, y + py - MAP_POINT_MARKER_HALF, kMarkerBank,
             kMarkerFrame, kPassiveStyle, IMAGE_COLOUR_NONE);
  // The marker, frame and corner pictures all have the passive style, so they take neither clicks
  // nor hover from the overview they cover.
  AddPicture(window, MAP_POINT_FRAME_ID, x - 8, y - 7, kFrameBank, kOverviewFrame, kPassiveStyle, IMAGE_COLOUR_NONE);
  // Colour 0 is a real image colour here, unlike the 253 passed for the other two pictures, which
  // means none.
  AddPicture(window, MAP_POINT_CORNER_ID, x, y, kFrameBank, kOverviewCorner, kPassiveStyle, 0);
}

void ShowStartupTips() {
  // A raised lock returns before the flag is set, so a later call can still offer the tips. With
  // the tips turned off, the flag is set all the same and the run counts as done.
  if (gScreenUpdateLock > 0 || gTipsShown) return;
  gTipsShown = 1;
  if (!gPreferences || !gPreferences->showTips) return;
  for (;;) {
    const i32 counter = gPreferences->nextTip;
    // The second addition keeps the index in 0..8 even for a negative stored counter: -1 gives 8,
    // and 10 gives 1.
    const i32 index = (counter % TIP_COUNT + TIP_COUNT) % TIP_COUNT;
    // Starts again at 0 instead of overflowing. The new counter is saved before the box opens, so
    // a tip counts as shown however the box ends.
    gPreferences->nextTip = counter == INT32_MAX ? 0 : counter + 1;
    SavePreferences();
    char text[MB_TEXT_MAX + 1];
    FormatTitled(text, sizeof text, GetText(kTextTipsTitle), GetText(kTextTips + index));
    PadTip(text, sizeof text);
    // Only the second button goes round again for the next tip; any other result ends the loop.
    if (MessageBox(text, kStyleOkCancel, -1, -1, nullptr, 0, kToggleRoom, BuildTipsDialog, TipsDialogFilter, 0, 0) !=
        MB_BUTTON_SECOND)
      break;
  }
}

void BuildTipsDialog(Window* window, i32 left, i32 top, i32 width, i32 height) {
  AddOptionToggle(window, left, top, width, height,
                  {TIPS_TOGGLE_ID, GetText(kTextTipsToggle), GetText(kTextTipsToggleStatus),
                   gPreferences ? gPreferences->showTips : 0});
  // The box is opened with the OK and Cancel style, and its second button is turned into the one
  // for the next tip.
  window->Send(MSG_SET_CAPTION, MB_BUTTON_SECOND, reinterpret_cast<intptr_t>(GetText(kTextNextTip)), 0);
  window->Send(MSG_ADD_HOTKEY, MB_BUTTON_FIRST, kKeyEsc, 0);
  if (Button* next = dynamic_cast<Button*>(window->FindControl(MB_BUTTON_SECOND))) {
    // Drops every key the button already had, leaving N as its only one, while Esc is given to the
    // first button above. If the control is missing or is not a Button, the cast gives null and
    // this step is skipped.
    for (i16& key : next->hotKeys) key = 0;
    next->hotKeys[0] = KEY_N;
  }
}

int TipsDialogFilter(Window*, InputEvent* msg) {
  // The lambda captures nothing, so it converts to the plain function pointer that StoreToggle
  // takes.
  return StoreToggle(msg, TIPS_TOGGLE_ID, [](Preferences* prefs, i32 on) { prefs->showTips = on; });
}

void ShowTutorialHint(i32 n) {
  if (!gPreferences || n < 0 || n >= TUTORIAL_HINT_COUNT || !gPreferences->showHints || HintRecorded(n)) return;
  // On the setup screen a hint may show without a tutorial game; on other screens the running game
  // must match the fingerprint.
  if (gScreenMode != SCREEN_SETUP && !IsTutorialGame()) return;
  // Recorded before the box opens, so a second call for the same hint while it is open returns at
  // the first test.
  gPreferences->hintsShown[n] = 1;
  // Hint n is already recorded at this point, so the last outstanding hint makes this true and
  // turns the hints off.
  bool all = true;
  for (i32 i = 0; i < TUTORIAL_HINT_COUNT; ++i) all = all && HintRecorded(i);
  if (all) gPreferences->showHints = 0;
  // A hint also uses up the start-up tips of this run, so the two boxes do not follow each other.
  gTipsShown = 1;
  SavePreferences();
  char text[MB_TEXT_MAX + 1];
  FormatTitled(text, sizeof text, GetText(kTextHintTitle), GetText(kTextHints + n));
  MessageBox(text, kStyleOk, -1, -1, nullptr, 0, kToggleRoom, BuildHintDialog, HintDialogFilter, 0, 0);
  // Taken after MessageBox returns, so time spent reading the hint is not counted.
  gLastHintTicks = PlatformTicks();
}

// Applies neither the screen nor the tutorial test, and leaves showHints as it is even when it
// records the last hint.
void MarkTutorialHintSeen(i32 n) {
  if (!gPreferences || n < 0 || n >= TUTORIAL_HINT_COUNT || !gPreferences->showHints || HintRecorded(n)) return;
  gPreferences->hintsShown[n] = 1;
  SavePreferences();
}

void BuildHintDialog(Window* window, i32 left, i32 top, i32 width, i32 height) {
  // Without preferences the toggle is shown as off.
  AddOptionToggle(window, left, top, width, height,
                  {HINTS_TOGGLE_ID, GetText(kTextHintsToggle), GetText(kTextHintsToggleStatus),
                   gPreferences ? gPreferences->showHints : 0});
}

int HintDialogFilter(Window*, InputEvent* msg) {
  return StoreToggle(msg, HINTS_TOGGLE_ID, [](Preferences* prefs, i32 on) { prefs->showHints = on; });
}
