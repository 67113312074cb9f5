/*
 * Opens the scenario settings window, swaps its pages and routes their events until OK or Cancel
 * ends the modal loop. The page list's selection callback clears the page area and calls the
 * builder that kPages names for the chosen type. Builders in other files put their controls
 * together with the AddPage helpers here, and commands and clicks come back through one procedure
 * that offers them to each page family in turn. All of them share gSettingsEditor, which is filled
 * before the first page is built and emptied after the window is closed.
 */
#include "scenario/settings_dialog.h"

#include <cstdint>
#include <cstring>

#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "engine/sound.h"
#include "engine/strings.h"
#include "engine/text_layout.h"
#include "gui/button.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/settings_availability.h"
#include "scenario/settings_events.h"
#include "scenario/settings_general.h"
#include "scenario/settings_industry.h"
#include "scenario/settings_players.h"
#include "scenario/settings_rules.h"
#include "sim/game_state.h"
#include "sim/scenario_rules.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"

// A non-null window also marks the dialog as open, and the helpers below do nothing without it.
SettingsEditorState gSettingsEditor;

namespace {

constexpr const char* kPageBank = "trainbuy.imb";
constexpr const char* kRadioBank = "trndbut.imb";
enum : i32 {
  CHECK_OFF = 9,
  CHECK_ON = 10,
  RADIO_OFF = 6,
  RADIO_ON = 7,
  BUTTON_UP = 14,
  BUTTON_DOWN = 15,
  PAGE_FONT = 2,
  PAGE_TEXT_COLOUR = 1,
};

typedef void (*PageBuilder)(i32 x, i32 y, i32 width, i32 height);

// The page list in its order: each type, the text of its item and its
// builder.
struct PageEntry {
  // Passed as the item's value and handed back to ShowScenarioSettingsPage. It is not the list
  // position: the second item, Events, has type 2.
  i32 type;
  i32 text;
  PageBuilder build;
};
constexpr PageEntry kPages[] = {
    {SETPAGE_GENERAL, 1308, BuildGeneralPage},
    {SETPAGE_EVENTS, 1310, BuildEventsPage},
    {SETPAGE_PLAYERS, 1311, BuildPlayersPage},
    {SETPAGE_PERSONALITIES, 1319, BuildPersonalitiesPage},
    {SETPAGE_MANAGERS, 1312, BuildManagersPage},
    {SETPAGE_ECONOMY, 1313, BuildEconomyPage},
    {SETPAGE_ENGINES, 1314, BuildEnginesPage},
    {SETPAGE_BUILDING_KINDS, 1315, BuildBuildingKindsPage},
    {SETPAGE_FEATURES, 1316, BuildFeaturesPage},
    {SETPAGE_OPTIONS, 1320, BuildOptionsPage},
    {SETPAGE_RECIPE, 1317, BuildRecipePage},
    {SETPAGE_ROBBERS, 1318, BuildRobbersPage},
    {SETPAGE_RUNNING_COSTS, 2843, BuildRunningCostsPage},
    {SETPAGE_OPPONENTS, 3393, BuildOpponentsPage},
};

Window* DialogWindow() { return gSettingsEditor.window; }

void Send(i32 type, i32 id, intptr_t a, intptr_t b = 0) {
  if (Window* w = DialogWindow()) w->Send(type, id, a, b);
}

// Picture 3507 draws nothing: the page area shows the frame behind it.
void DrawNothing(i32, i32, i32, i32, i32, i32, i32, i32, i32) {}

// Common defaults for page controls. Callers change fields afterwards, as AddPageButton does to
// centre its text.
ControlRecord PageHead(i32 id, u16 type, i32 x, i32 y, i32 width, i32 height) {
  ControlRecord head = ControlAt(id, x, y, width, height);
  head.type = type;
  head.fontNumber = PAGE_FONT;
  head.textColour = PAGE_TEXT_COLOUR;
  head.textStyle1 = TEXT_LEFT;
  return head;
}

// The type is checked before the cast, so an id that belongs to another kind of control gives null
// like a missing one.
EditField* PageField(i32 id) {
  Window* w = DialogWindow();
  Control* c = w ? w->FindControl(id) : nullptr;
  return c && c->rec.type == CTRL_EDITFIELD ? static_cast<EditField*>(c) : nullptr;
}

// The caption starts 6 pixels right of the picture and gets the remaining width: a 24 pixel
// picture in a 200 pixel control gives textX 30 and 170 for the text.
ToggleButtonLayout ToggleRecord(i32 id, i32 x, i32 y, i32 width, i32 height, i32 offFrame, i32 onFrame,
                                i32 imageWidth) {
  ToggleButtonLayout record{};
  record.head = PageHead(id, CTRL_TOGGLE, x, y, width, height);
  record.offFrame = offFrame;
  record.onFrame = onFrame;
  record.textX = imageWidth + 6;
  record.textMaxWidth = width - record.textX;
  record.textMaxHeight = height;
  return record;
}

// The check message is addressed by id through the window, so it can be sent only once the control
// has been added.
void AddToggle(const ToggleButtonLayout& record, const char* bank, const char* caption, const char* statusText,
               bool on) {
  Window* w = DialogWindow();
  if (!w) return;
  ControlTexts texts;
  texts.bankName = bank;
  texts.statusText = statusText;
  w->AddControl(new ToggleButton(record, texts, caption));
  if (on) Send(MSG_SET_CHECK, record.head.id, 1);
}

}  // namespace

// Refuses a null record or a second opening while the dialog is up, with the same 0 as Cancel. The
// record stays the caller's; the backup and the window are made and deleted here.
i32 OpenScenarioSettings(ScenarioSettings* record) {
  if (!record || gSettingsEditor.window) return 0;
  gSettingsEditor.record = record;
  // Copied before any page exists, because pages write their changes straight into the record.
  gSettingsEditor.backup = new ScenarioSettings(*record);
  gSettingsEditor.window = new Window(SCENSET_X, SCENSET_Y, "mapset.win");
  for (const PageEntry& page : kPages)
    Send(MSG_ADD_ITEM, SCENSET_PAGE_LIST, reinterpret_cast<intptr_t>(GetText(page.text)), page.type);
  // Set before item 0 is selected, so that this selection builds the first page of kPages,
  // General.
  Send(MSG_SET_SELECT_CALLBACK, SCENSET_PAGE_LIST, reinterpret_cast<intptr_t>(&ShowScenarioSettingsPage));
  ++gQuietCount;
  Send(MSG_SELECT, SCENSET_PAGE_LIST, 0);
  --gQuietCount;
  Send(MSG_SET_CALLBACK, SCENSET_PICTURE, reinterpret_cast<intptr_t>(&DrawNothing));
  // The result is the id that the procedure left in the closing event, SCENSET_OK or
  // SCENSET_CANCEL.
  const i32 result = RunModal(gSettingsEditor.window, HandleScenarioSettingsDialog, 1, 0, 1, 0);
  CloseWindow(gSettingsEditor.window);
  delete gSettingsEditor.window;
  // Cleared at once after the delete, since the helpers take a non-null pointer as an open window.
  gSettingsEditor.window = nullptr;
  // The hold the procedure took when it ended the loop.
  if (gScreenUpdateLock > 0) --gScreenUpdateLock;
  gSettingsEditor.record = nullptr;
  delete gSettingsEditor.backup;
  gSettingsEditor.backup = nullptr;
  // Runs after OK and Cancel alike, when the record already holds its final contents.
  ApplyScenarioRecipes();
  UpdateScreen(1, 0);
  return result == SCENSET_CANCEL ? 0 : 1;
}

void ShowScenarioSettingsPage(i32, i32 pageType) {
  Window* w = DialogWindow();
  if (!w) return;
  ++gQuietCount;
  // Pages reuse ids such as SCENSET_HEADING, so the old controls must go before the new ones come.
  // A new page control needs an id in this range, or it would stay behind when the page changes.
  // The availability boxes lie outside it and are removed through their lists.
  w->RemoveControls(SCENSET_FIRST_PAGE_ID, SCENSET_LAST_PAGE_ID, nullptr);
  // Held while the page is built, so the screen is brought up to date once, by the UpdateScreen
  // below.
  ++gScreenUpdateLock;
  for (const PageEntry& page : kPages)
    if (page.type == pageType && page.build)
      page.build(SCENSET_PAGE_X, SCENSET_PAGE_Y, SCENSET_PAGE_WIDTH, SCENSET_PAGE_HEIGHT);
  w->Invalidate();
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
  --gQuietCount;
}

int HandleScenarioSettingsDialog(Window*, InputEvent* msg) {
  // Comes before the early returns, so the frame step runs for each event that reaches the
  // procedure.
  if (gGameStepHook) gGameStepHook();
  if (!gSettingsEditor.record) return 0;
  const i32 id = msg->id;
  if (msg->type == MSG_COMMAND) {
    // For a command, a carries the control's new state and b an item's value. The handlers are
    // asked in turn and the first to return true ends the chain; the players page comes last, so
    // its answer is not needed.
    const i32 state = static_cast<i32>(msg->a);
    if (!OnAvailabilityToggle(id, state) && !OnGeneralPagesCommand(id) && !OnRulesPagesCommand(id, state) &&
        !OnIndustryPagesCommand(id, state, static_cast<i32>(msg->b)) &&
        !OnEventsPageCommand(id, static_cast<i32>(msg->b)))
      OnPlayersPageCommand(id, state);
    return 0;
  }
  if (msg->type != MSG_CLICK) return 0;
  if (id != SCENSET_OK && id != SCENSET_CANCEL) {
    if (!OnAvailabilityPreset(id) && !OnEventsPageClick(id)) OnPlayersPageClick(id);
    return 0;
  }
  // The restore comes before ResetScenarioRuleFlags so that the flags are worked out after the old
  // header is back. It copies raw bytes, so ScenarioSettings must stay a plain block of data: a
  // member owning heap memory would break here.
  if (id == SCENSET_CANCEL && gSettingsEditor.backup)
    memcpy(static_cast<void*>(gSettingsEditor.record), gSettingsEditor.backup, sizeof(ScenarioSettings));
  ResetScenarioRuleFlags();
  // This hold outlives the procedure: OpenScenarioSettings releases it after the window has been
  // closed and deleted.
  ++gScreenUpdateLock;
  // The event itself is turned into the end message, with the button's id as the result of
  // RunModal.
  msg->type = MSG_END_MODAL;
  msg->id = static_cast<u16>(id);
  return 1;
}

// A label is an edit field with `editable` left at 0, so SetPageCaption can change its text later.
void AddPageLabel(i32 id, i32 x, i32 y, i32 width, i32 height, const char* text, i32 justification) {
  Window* w = DialogWindow();
  if (!w) return;
  EditFieldLayout record{};
  record.head = PageHead(id, CTRL_EDITFIELD, x, y, width, height);
  record.head.textStyle1 = static_cast<u8>(justification);
  record.maxLength = EDIT_MAX_LENGTH;
  w->AddControl(new EditField(record, ControlTexts{}, text));
}

// The frame picture is added first and the field after it, as a separate control with its own id.
void AddPageEntry(i32 id, i32 frameId, i32 frame, i32 frameX, i32 frameY, i32 x, i32 y, i32 width, i32 height,
                  i32 maxLength, const char* text, const char* statusText) {
  Window* w = DialogWindow();
  if (!w) return;
  AddPicture(w, frameId, frameX, frameY, kPageBank, frame, 0, IMAGE_COLOUR_NONE);
  EditFieldLayout record{};
  record.head = PageHead(id, CTRL_EDITFIELD, x, y, width, height);
  record.editable = 1;
  record.keepText = 1;
  record.maxLength = maxLength;
  ControlTexts texts;
  texts.statusText = statusText;
  w->AddControl(new EditField(record, texts, text));
}

void AddPageCheckBox(i32 id, i32 x, i32 y, i32 width, i32 height, const char* caption, const char* statusText,
                     bool on, PageCheckLook look) {
  if (look == PAGE_CHECK_SMALL) {
    ToggleButtonLayout record = ToggleRecord(id, x, y, width, height, CHECK_BOX_OFF_FRAME, CHECK_BOX_ON_FRAME, 24);
    // Centres a picture 22 pixels high: in a 30 pixel control it starts 4 pixels down.
    record.imageY = (height - 22) / 2;
    AddToggle(record, kCheckBoxBank, caption, statusText, on);
    return;
  }
  ToggleButtonLayout record = ToggleRecord(id, x, y, width, height, CHECK_OFF, CHECK_ON, 0);
  // The frames are the box's whole face: the caption sits on it.
  record.textX = 10;
  // Leaves 10 pixels free on each side of the caption.
  record.textMaxWidth = width - 20;
  AddToggle(record, kPageBank, caption, statusText, on);
}

void AddPageRadio(i32 id, i32 group, i32 x, i32 y, i32 width, i32 height, const char* caption,
                  const char* statusText, bool on, i32 captionX) {
  ToggleButtonLayout record = ToggleRecord(id, x, y, width, height, RADIO_OFF, RADIO_ON, 20);
  // An explicit captionX replaces the default of 26. With 40 in a 150 pixel control, 110 pixels
  // remain for the text.
  if (captionX >= 0) {
    record.textX = captionX;
    record.textMaxWidth = width - captionX;
  }
  record.toggleGroup = group;
  AddToggle(record, kRadioBank, caption, statusText, on);
}

void AddPageButton(i32 id, i32 group, i32 x, i32 y, i32 width, i32 height, const char* caption,
                   const char* statusText) {
  Window* w = DialogWindow();
  if (!w) return;
  ButtonLayout record{};
  record.head = PageHead(id, CTRL_BUTTON, x, y, width, height);
  record.head.group = static_cast<u16>(group);
  record.head.textStyle1 = TEXT_CENTRE;
  record.head.pressSound = SOUND_BUTTON_PRESS;
  record.normalFrame = BUTTON_UP;
  record.pressedFrame = BUTTON_DOWN;
  ControlTexts texts;
  texts.bankName = kPageBank;
  texts.statusText = statusText;
  w->AddControl(new Button(record, texts, caption));
}

void SetPageCaption(i32 id, const char* text) { Send(MSG_SET_CAPTION, id, reinterpret_cast<intptr_t>(text)); }

// The result points into the field's own text, so use or copy it before the page is rebuilt or the
// field changes.
const char* GetPageEntryText(i32 id) {
  const EditField* field = PageField(id);
  return field && field->text ? field->text : "";
}

// With limits 5 and 100, "250" gives 100 and "abc" gives 5.
i64 ReadPageEntry(i32 id, i64 low, i64 high) { return ParseClampedInteger(GetPageEntryText(id), low, high); }

void ShowPageRefusal(const char* text) { MessageBox(text, 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); }
