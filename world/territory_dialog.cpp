// The territory properties dialog (declared in world/territory_dialog.h).
#include "world/territory_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/language.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "world/territory.h"
#include "world/world_pools.h"

namespace {

// Prices are in thousands, so kMaxPrice fits the record's i16. kLastPanelId ends the id range
// cleared on a rebuild: a panel control with a higher id would be added again each time.
enum : i32 {
  kTextTitle = 227,
  kTextParentOutOfRange = 2390,
  kTextParentNotTopLevel = 2391,
  kTextFirstStaysTopLevel = 2392,
  kTextHasChildren = 2393,
  kTextGoodwillHelp = 2394,
  kTextGoodwill = 2395,
  kTextParent = 2396,
  kTextChildOption = 2397,
  kTextSettings = 2398,
  kTextSettingsHeading = 2399,
  kTextRightOption = 2401,
  kTextPriceUnit = 2402,
  kTextDialog = 2403,
  kTextTopLevel = 2411,
  kTextRightName = 2452,       // + right, while the settings are shown
  kTextDefaultGrant = 2353,
  kPanelHeight = 410,
  kMaxPrice = 32000,
  kNameLength = TERRITORY_NAME_CAPACITY - 1,
  kFieldLength = 10,
  kFieldFont = 2,
  kFrameWide = 9,
  kFrameSmall = 24,
  kLastPanelId = 4500,
};

constexpr const char* kFrameBank = "eagled.imb";

// The one dialog open at a time.
struct DialogState {
  // Borrowed for the time the box is open: EditTerritory sets the territory and clears both
  // pointers, and BuildTerritoryDialog fills in the window and rectangle.
  Territory* territory = nullptr;
  Window* window = nullptr;
  i32 x = 0, y = 0, width = 0, height = 0;
} gDialog;

// A label is an edit field without the editable flag, its maximum length being that of its own
// text.
void AddText(Window* window, i32 id, i32 x, i32 y, i32 width, i32 height, const char* text, i32 style1, i32 style2) {
  EditFieldLayout record{};
  record.head = ControlAt(id, x, y, width, height);
  record.head.type = CTRL_EDITFIELD;
  record.head.textStyle1 = static_cast<u8>(style1);
  record.head.textStyle2 = static_cast<u8>(style2);
  record.maxLength = static_cast<i32>(strlen(text));
  window->AddControl(new EditField(record, ControlTexts{}, text));
}

// Fields sit inside a separately drawn frame, 4 in from its sides and 3 from its top and bottom,
// so an 80 by 31 frame takes a field 72 wide and 25 high. Move both together.
void AddField(Window* window, i32 id, i32 x, i32 y, i32 width, const char* text, i32 maxLength,
              const char* helpText = nullptr) {
  EditFieldLayout record{};
  record.head = ControlAt(id, x, y, width, 25);
  record.head.type = CTRL_EDITFIELD;
  record.head.fontNumber = kFieldFont;
  record.editable = 1;
  record.keepText = 1;
  record.maxLength = maxLength;
  ControlTexts texts;
  texts.helpText = helpText;
  window->AddControl(new EditField(record, texts, text));
}

void AddFrame(Window* window, i32 id, i32 x, i32 y, i32 width, i32 height, i32 frame) {
  PictureLayout record{};
  record.head = ControlAt(id, x, y, width, height);
  record.head.type = CTRL_PICTURE;
  record.frame = static_cast<i16>(frame);
  record.imageFlags = 3;
  ControlTexts texts;
  texts.bankName = kFrameBank;
  window->AddControl(new Picture(record, texts));
}

void AddToggle(Window* window, i32 id, i32 x, i32 y, i32 width, const char* caption, bool on) {
  ToggleButtonLayout record{};
  record.head = ControlAt(id, x, y, width, 30);
  record.head.type = CTRL_TOGGLE;
  record.head.textStyle1 = 2;
  record.imageY = 4;
  record.offFrame = CHECK_BOX_OFF_FRAME;
  record.onFrame = CHECK_BOX_ON_FRAME;
  record.textX = 28;
  record.textMaxWidth = width - 28;
  record.textMaxHeight = 30;
  ControlTexts texts;
  texts.bankName = kCheckBoxBank;
  window->AddControl(new ToggleButton(record, texts, caption));
  // Sent after AddControl, because the message finds the toggle by its id in the window.
  window->Send(MSG_SET_CHECK, id, on ? 1 : 0, 0);
}

std::string Number(i32 value) { return std::to_string(value); }

// The panel of the current record at the remembered rectangle, in table order.
void BuildPanel() {
  Window* w = gDialog.window;
  const Territory* t = gDialog.territory;
  const i32 x = gDialog.x, y = gDialog.y, width = gDialog.width;
  AddText(w, TERRITORY_DIALOG_TITLE, x, y + 5, width, 28, GetText(kTextTitle), 0, 4);
  AddFrame(w, TERRITORY_DIALOG_NAME_FRAME, 100, y + 33, 337, 31, kFrameWide);
  // The length is bounded in case all 30 characters are used. The temporary string lives only
  // until the call ends.
  AddField(w, TERRITORY_DIALOG_NAME, 104, y + 36, 329, std::string(t->name, strnlen(t->name, kNameLength)).c_str(),
           kNameLength);
  AddFrame(w, TERRITORY_DIALOG_GOODWILL_FRAME, x + 23, y + 79, 80, 31, kFrameSmall);
  // Stored as percent times 100 and shown in whole percent: 2550 shows 25, while 0 or 99 leaves
  // the field empty.
  const i32 goodwill = t->goodwill / 100;
  AddField(w, TERRITORY_DIALOG_GOODWILL, x + 27, y + 82, 72, goodwill ? Number(goodwill).c_str() : "", kFieldLength,
           GetText(kTextGoodwillHelp));
  AddText(w, TERRITORY_DIALOG_GOODWILL_TEXT, x + 110, y + 79, 240, 30, GetText(kTextGoodwill), 2, 0);
  AddToggle(w, TERRITORY_DIALOG_TOP_LEVEL, x + 39, y + 118, 300, GetText(kTextTopLevel), t->topLevel != 0);
  // A child territory shows its parent and child option instead of the access rights, so switching
  // the top-level toggle changes which controls exist and needs a rebuild.
  if (!t->topLevel) {
    AddFrame(w, TERRITORY_DIALOG_PARENT_FRAME, x + 39, y + 158, 80, 31, kFrameSmall);
    AddField(w, TERRITORY_DIALOG_PARENT, x + 43, y + 161, 72, Number(t->parentId).c_str(), kFieldLength);
    AddText(w, TERRITORY_DIALOG_PARENT_TEXT, x + 124, y + 158, 240, 30, GetText(kTextParent), 2, 0);
    AddToggle(w, TERRITORY_DIALOG_CHILD_OPTION, x + 39, y + 197, 300, GetText(kTextChildOption), t->childOption != 0);
    return;
  }
  const i32 r = y + 158;
  const bool shown = t->rightSettings != 0;
  // Only the first two of the four rights have rows, and only the first while the settings are
  // off. Hidden rights keep their stored values.
  const i32 rows = shown ? 2 : 1;
  auto rowTop = [r](i32 i) { return r + (i == 0 ? 69 : 109); };
  AddToggle(w, TERRITORY_DIALOG_SETTINGS, x + 39, r, 300, GetText(kTextSettings), shown);
  AddText(w, 4409, x, r + 50, width, 16, GetText(kTextSettingsHeading), 0, 0);
  for (i32 i = 0; i < rows; ++i) {
    const i32 grantCaption = shown ? kTextRightName + i : kTextDefaultGrant;
    AddToggle(w, TERRITORY_DIALOG_GRANT + i, x, rowTop(i), 110, GetText(grantCaption), t->defaultGrant[i] != 0);
  }
  for (i32 i = 0; i < rows; ++i)
    AddToggle(w, TERRITORY_DIALOG_OPTION + i, x + 115, rowTop(i), 110, GetText(kTextRightOption),
              t->rightOptions[i] != 0);
  for (i32 i = 0; i < rows; ++i) AddFrame(w, TERRITORY_DIALOG_PRICE_FRAME + i, x + 233, rowTop(i), 80, 31, kFrameSmall);
  for (i32 i = 0; i < rows; ++i) {
    const i16 price = t->rightPrice[i];
    // The multiplication is done in int, so even the largest i16 price fits; a stored 50 shows
    // 50000.
    AddField(w, TERRITORY_DIALOG_PRICE + i, x + 237, rowTop(i) + 3, 72, Number(price * 1000).c_str(), kFieldLength);
  }
  for (i32 i = 0; i < rows; ++i)
    AddText(w, TERRITORY_DIALOG_PRICE_TEXT + i, x + 318, rowTop(i), 60, 30, GetText(kTextPriceUnit), 2, 0);
}

// A whole number as typed: optional blanks and sign, then digits up to the
// first other character; saturates at the i32 range instead of overflowing.
i32 ParseClamped(const char* text) {
  // Null, empty or non-numeric text gives 0, and "12abc" gives 12, so callers cannot tell a typed
  // 0 from no number.
  if (!text) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  i64 value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Holding the value at 2147483648 keeps the i64 from overflowing on long input and still lets
    // the lowest i32 through once negated; the same value without a minus becomes 2147483647 at
    // the end.
    if (value > static_cast<i64>(INT32_MAX) + 1) value = static_cast<i64>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  return value > INT32_MAX ? INT32_MAX : static_cast<i32>(value);
}

// A missing window, a missing control or one of another type reads as empty text. The text belongs
// to the field, so use it before a refresh removes the controls.
const char* FieldText(Window* window, i32 id) {
  const EditField* field = dynamic_cast<const EditField*>(window ? window->FindControl(id) : nullptr);
  return field ? field->text : "";
}

void Refuse(i32 refusal) { MessageBox(GetText(refusal), 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); }

bool HasChildren(const Territory* t) { return CountChildTerritories(t->id) > 0; }

}  // namespace

// Called by the message box to fill its panel; the rectangle is remembered so that
// RefreshTerritoryDialog can build the same panel again.
void BuildTerritoryDialog(Window* window, i32 x, i32 y, i32 width, i32 height) {
  gDialog.window = window;
  gDialog.x = x, gDialog.y = y, gDialog.width = width, gDialog.height = height;
  ++gScreenUpdateLock;
  if (gDialog.territory) BuildPanel();
  --gScreenUpdateLock;
}

void RefreshTerritoryDialog() {
  if (!gDialog.window || !gDialog.territory) return;
  ++gScreenUpdateLock;
  // All panel controls in the id range are removed before BuildPanel runs, otherwise the rebuilt
  // ones would double them.
  gDialog.window->RemoveControls(TERRITORY_DIALOG_NAME, kLastPanelId, nullptr);
  BuildPanel();
  // The panel rectangle is relative to the window, so the window's origin is added for the screen.
  const i32 left = gDialog.window->rec.originX + gDialog.x, top = gDialog.window->rec.originY + gDialog.y;
  InvalidateRect(left, top, left + gDialog.width, top + gDialog.height);
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

int TerritoryDialogProc(Window* window, InputEvent* msg) {
  Territory* t = gDialog.territory;
  if (msg->type != MSG_COMMAND || !t) return 1;
  const i32 id = msg->id;
  // Gives 0, or the text number of a refusal. Accepted changes go straight into the record;
  // cancelling is handled by the copy in EditTerritory.
  const i32 message = [&]() -> i32 {
    switch (id) {
      case TERRITORY_DIALOG_NAME: {
        const char* text = FieldText(window, id);
        // The whole name is zeroed first, so a shorter name leaves no old letters behind and 30
        // characters still end in a zero.
        memset(t->name, 0, sizeof t->name);
        memcpy(t->name, text, strnlen(text, kNameLength));
        return 0;
      }
      case TERRITORY_DIALOG_TOP_LEVEL:
        if (t->topLevel && t->id == 1) return kTextFirstStaysTopLevel;
        // Children must name a top-level parent, so a territory that has any cannot become a child
        // itself.
        if (t->topLevel && HasChildren(t)) return kTextHasChildren;
        t->topLevel = t->topLevel ? 0 : 1;
        RefreshTerritoryDialog();
        return 0;
      case TERRITORY_DIALOG_CHILD_OPTION:
        t->childOption = t->childOption ? 0 : 1;
        return 0;
      case TERRITORY_DIALOG_SETTINGS:
        t->rightSettings = t->rightSettings ? 0 : 1;
        RefreshTerritoryDialog();
        return 0;
      case TERRITORY_DIALOG_PARENT: {
        const i32 c = ParseClamped(FieldText(window, id));
        // The typed id is checked against the pool before GetTerritory is asked for it; 0,
        // negative and unused ids all end in the out-of-range text.
        const Territory* parent = c > 0 && gTerritoryPool && gTerritoryPool->IsUsed(c) ? GetTerritory(c) : nullptr;
        if (!parent || !parent->inUse) return kTextParentOutOfRange;
        if (!parent->topLevel) return kTextParentNotTopLevel;
        t->parentId = static_cast<u8>(c);
        RefreshTerritoryDialog();
        return 0;
      }
      case TERRITORY_DIALOG_GOODWILL: {
        const i32 c = ParseClamped(FieldText(window, id));
        // Typing 25 stores 2500; anything outside 1..100 stores 0, and the refresh then shows an
        // empty field.
        t->goodwill = static_cast<i16>(c >= 1 && c <= 100 ? c * 100 : 0);
        RefreshTerritoryDialog();
        return 0;
      }
      default:
        break;
    }
    if (id >= TERRITORY_DIALOG_GRANT && id < TERRITORY_DIALOG_GRANT + 4) {
      const i32 i = id - TERRITORY_DIALOG_GRANT;
      t->defaultGrant[i] = t->defaultGrant[i] ? 0 : 1;
    } else if (id >= TERRITORY_DIALOG_OPTION && id < TERRITORY_DIALOG_OPTION + 4) {
      const i32 i = id - TERRITORY_DIALOG_OPTION;
      t->rightOptions[i] = t->rightOptions[i] ? 0 : 1;
    } else if (id >= TERRITORY_DIALOG_PRICE && id < TERRITORY_DIALOG_PRICE + 4) {
      // Typed in full and stored in thousands, rounded towards zero: 75500 stores 75 and shows
      // 75000 after the refresh. Negative input becomes 0, and 40000000 is held at 32000.
      const i32 price = ParseClamped(FieldText(window, id)) / 1000;
      t->rightPrice[id - TERRITORY_DIALOG_PRICE] = static_cast<i16>(price < 0 ? 0 : price > kMaxPrice ? kMaxPrice : price);
      RefreshTerritoryDialog();
    }
    return 0;
  }();
  // A refused entry left the record unchanged, so rebuilding after the message puts the old value
  // back in the field or toggle.
  if (message) {
    Refuse(message);
    RefreshTerritoryDialog();
  }
  return id == TERRITORY_DIALOG_NAME ? 0 : 1;
}

// The record is edited in place while the box is open, with a byte copy kept to restore it unless
// the first button closed the box. Returns true only when the edits stay.
bool EditTerritory(Territory* territory) {
  if (!territory) return false;
  // Set before the box opens, because BuildTerritoryDialog adds no controls without a territory.
  gDialog.territory = territory;
  Territory saved;
  memcpy(&saved, territory, sizeof saved);
  const int result = MessageBox(GetText(kTextDialog), 2, -1, -1, nullptr, 0, kPanelHeight, BuildTerritoryDialog,
                                TerritoryDialogProc, 0, 0);
  gDialog.window = nullptr;
  const bool kept = result == MB_BUTTON_FIRST;
  if (!kept) memcpy(territory, &saved, sizeof saved);
  gDialog.territory = nullptr;
  return kept;
}
