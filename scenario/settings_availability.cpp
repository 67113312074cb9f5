/*
 * Builds and runs four list pages on which game features, engine models, managers and
 * personalities are switched on or off. One table row describes each page and the same code serves
 * them all, so the pages differ mostly in data. Building a page adds its list and labels and then
 * refreshes it; the list calls back to make, remove and draw its rows. A changed box or a preset
 * writes the stored flags first and refreshes afterwards, because the boxes and the count are
 * worked out from those flags. Everything goes through the window in gSettingsEditor, and without
 * one the pages do nothing.
 */
#include "scenario/settings_availability.h"

#include <cstdint>

#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "engine/sound.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/list_box.h"
#include "gui/messages.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/settings_dialog.h"
#include "sim/game_state.h"
#include "sim/managers.h"
#include "sim/personalities.h"
#include "sim/rolling_stock.h"
#include "world/scenario_settings.h"

namespace {

// The values index kAvailabilityPages through Page(), so this order and the order of the table
// rows must stay the same.
enum PageKind : i32 { FEATURES, ENGINES, MANAGERS, PERSONALITIES };

// What differs between the four pages.
struct AvailabilityPage {
  PageKind kind;
  i32 list;
  // Item values run from firstValue to firstValue + rows - 1, which for the personalities is 1 to
  // 40.
  i32 rows;
  i32 firstValue;  // the item value of the first row
  // A box's id is toggleBase plus the item value, not the position in the list: personality 1 is
  // control 35401. The bases lie 100 apart, so values up to 99 fit before the ids run into the
  // next page's.
  i32 toggleBase;
  i32 heading;
  i32 countId, countText;
  i32 noteId, noteText;
  i32 presetId;            // 0: no presets
  i32 presetStatus[AVAIL_PRESETS];
  i32 countY;
  // Takes two strings in this order: the label, then the number already turned into text.
  const char* countFormat;
};

constexpr AvailabilityPage kAvailabilityPages[] = {
    {FEATURES, AVAIL_FEATURE_LIST, 28, 0, SCENSET_FEATURE_TOGGLES, 486, 33579, 262, 33580, 487, 0, {0, 0, 0}, 275,
     "{[hjl]%s}{[hjr]%s}"},
    {ENGINES, AVAIL_ENGINE_LIST, 66, 0, SCENSET_ENGINE_TOGGLES, 488, 33582, 263, 33583, 495, AVAIL_ENGINE_PRESET,
     {490, 492, 494}, 310, "{[hjl]%s}{[hjr]%s}"},
    {MANAGERS, AVAIL_MANAGER_LIST, 40, 0, SCENSET_MANAGER_TOGGLES, 496, 33588, 264, 33589, 497, 0, {0, 0, 0}, 260,
     "{[hjl]%s}{[hjr]%s}"},
    {PERSONALITIES, AVAIL_PERSONALITY_LIST, 40, 1, SCENSET_PERSONALITY_TOGGLES, 2306, 33591, 2305, 33592, 2307,
     AVAIL_PERSONALITY_PRESET, {2848, 2849, 2850}, 310, "{[hjl]%s:}{[hjr]%s}"},
};

enum : i32 {
  LIST_X = 30,
  LIST_Y = 53,
  LIST_WIDTH = 329,
  LIST_HEIGHT = 192,
  ROW_HEIGHT = 36,
  TOGGLE_WIDTH = 28,
  TOGGLE_HEIGHT = 30,
  TOGGLE_OFF = 2,
  TOGGLE_ON = 3,
  ROW_TEXT_LEFT = 5,
  ROW_TEXT_SHORTER = 35,
  PRESET_WIDTH = 100,
  PRESET_HEIGHT = 30,
  LIST_FRAME = 13,
};

const AvailabilityPage* PageOfList(i32 listId) {
  for (const AvailabilityPage& p : kAvailabilityPages)
    if (p.list == listId) return &p;
  return nullptr;
}

// Tests the ids a page's boxes can have. The personalities start at value 1, so 35401 to 35440
// belong to them and 35400 to no page.
const AvailabilityPage* PageOfToggle(i32 id) {
  for (const AvailabilityPage& p : kAvailabilityPages)
    if (id >= p.toggleBase + p.firstValue && id < p.toggleBase + p.firstValue + p.rows) return &p;
  return nullptr;
}

const AvailabilityPage& Page(PageKind kind) { return kAvailabilityPages[kind]; }

// The refreshes of the engine, manager and personality lists may be reached
// again while they run (a box's state reports back): their guards.
i32* Guard(PageKind kind) {
  // The features need no guard: their refresh sends no MSG_SET_CHECK, so it sets off no report
  // from a box.
  switch (kind) {
    case ENGINES: return &gSettingsEditor.engineGuard;
    case MANAGERS: return &gSettingsEditor.managerGuard;
    case PERSONALITIES: return &gSettingsEditor.personalityGuard;
    default: return nullptr;
  }
}

// Whether row k's box shows checked: a forbidden feature, an available item.
bool IsChecked(PageKind kind, i32 k) {
  // RuleFlags runs the other way round from the other three tables: 0 there means a checked box.
  // Store must keep the same inversion.
  switch (kind) {
    case FEATURES: return gGameState.RuleFlags[k] == 0;
    case ENGINES: return gGameState.EngineEnabled[k] != 0;
    case MANAGERS: return gGameState.ManagerAvailable[k] != 0;
    case PERSONALITIES: return gSettingsEditor.record && gSettingsEditor.record->personalityAvailable[k] != 0;
  }
  return false;
}

// The counterpart of IsChecked: checking feature 3 puts 0 into RuleFlags[3], while checking engine
// 3 puts 1 into EngineEnabled[3]. Personalities are skipped when no record is being edited.
void Store(PageKind kind, i32 k, bool checked) {
  const u8 on = checked ? 1 : 0;
  switch (kind) {
    case FEATURES: gGameState.RuleFlags[k] = on ? 0 : 1; break;
    case ENGINES: gGameState.EngineEnabled[k] = on; break;
    case MANAGERS: gGameState.ManagerAvailable[k] = on; break;
    case PERSONALITIES:
      if (gSettingsEditor.record) gSettingsEditor.record->personalityAvailable[k] = on;
      break;
  }
}

void Send(i32 type, i32 id, intptr_t a, intptr_t b = 0) {
  if (Window* w = gSettingsEditor.window) w->Send(type, id, a, b);
}

void Refresh(PageKind kind, bool fill) {
  const AvailabilityPage& p = Page(kind);
  Window* w = gSettingsEditor.window;
  if (!w) return;
  i32* guard = Guard(kind);
  // A box set below may report a command, which leads through OnAvailabilityToggle back to here.
  // The nested call leaves before it raises any counter, and the outer call finishes the work.
  if (guard && *guard) return;
  if (guard) ++*guard;
  // Both counters must come down again before the UpdateScreen at the end, so nothing between may
  // return early.
  ++gQuietCount;
  ++gScreenUpdateLock;
  auto* list = dynamic_cast<ListBox*>(w->FindControl(p.list));
  if (fill && list) {
    // Clearing the items loses the selection, so its index is remembered; no selection becomes row
    // 0.
    const i32 kept = list->selection > 0 ? list->selection : 0;
    Send(MSG_CLEAR_ITEMS, p.list, 0);
    // The item value k is what the row callbacks get back, and from it they find the flag, the box
    // id and the name.
    for (i32 k = p.firstValue; k < p.firstValue + p.rows; ++k)
      Send(MSG_ADD_ITEM_QUIET, p.list, reinterpret_cast<intptr_t>(""), k);
    Send(MSG_SELECT, p.list, kept);
    Send(MSG_REFRESH_LIST, p.list, 0);
  }
  // Boxes of rows out of view do not exist and ignore it.
  if (kind != FEATURES)
    for (i32 k = p.firstValue; k < p.firstValue + p.rows; ++k)
      Send(MSG_SET_CHECK, p.toggleBase + k, IsChecked(kind, k) ? 1 : 0);
  // Counted from the stored flags over all rows, since rows out of view have no box to ask. On the
  // features page this is the number of forbidden features.
  i32 count = 0;
  for (i32 k = p.firstValue; k < p.firstValue + p.rows; ++k) count += IsChecked(kind, k);
  char number[32], text[256];
  FormatNumber(number, sizeof number, count, NUMBER_WHOLE, sizeof number - 1, 1);
  FormatText(text, sizeof text, p.countFormat, GetText(p.countText), number);
  SetPageCaption(p.countId, text);
  --gScreenUpdateLock;
  --gQuietCount;
  if (guard) --*guard;
  UpdateScreen(1, 0);
}

void Build(PageKind kind, i32 x, i32 y, i32 width, i32 height) {
  const AvailabilityPage& p = Page(kind);
  Window* w = gSettingsEditor.window;
  if (!w) return;
  AddPageLabel(SCENSET_HEADING, x, y + 15, width, 16, GetText(p.heading));
  AddPicture(w, SCENSET_DECORATION, x + 24, y + 47, "trainbuy.imb", LIST_FRAME, 0, IMAGE_COLOUR_NONE);
  ListBoxLayout list{};
  list.head = ControlAt(p.list, x + LIST_X, y + LIST_Y, LIST_WIDTH, LIST_HEIGHT);
  list.head.type = CTRL_LISTBOX;
  list.head.fontNumber = 2;
  list.head.textColour = 1;
  // 192 / 36 gives 5 whole rows, and half of the 12 pixels left over, 6, is passed on as the
  // margin.
  const i32 rows = LIST_HEIGHT / ROW_HEIGHT;
  SetDialogListRows(&list, rows, (LIST_HEIGHT - rows * ROW_HEIGHT) / 2, ROW_HEIGHT, 0);
  ControlTexts texts;
  texts.bankName = "tbbuillb.imb";
  w->AddControl(new ListBox(list, texts));
  // The callbacks are set before the Refresh at the end adds the items, so the rows have a way to
  // get their boxes and names from the start.
  Send(MSG_SET_ROWCREATE_CALLBACK, p.list, reinterpret_cast<intptr_t>(&CreateAvailabilityToggle));
  Send(MSG_SET_ROWRELEASE_CALLBACK, p.list, reinterpret_cast<intptr_t>(&ReleaseAvailabilityToggle));
  Send(MSG_SET_CALLBACK, p.list, reinterpret_cast<intptr_t>(&DrawAvailabilityRow));
  // Both preset pages use captions 489, 491 and 493; only the status texts differ. Buttons 100
  // wide at steps of 106 leave gaps of 6.
  if (p.presetId)
    for (i32 j = 0; j < AVAIL_PRESETS; ++j)
      AddPageButton(p.presetId + j, 0, x + 40 + 106 * j, y + 260, PRESET_WIDTH, PRESET_HEIGHT, GetText(489 + 2 * j),
                    GetText(p.presetStatus[j]));
  // This label must exist before the Refresh below, which finds it by id to write the count.
  AddPageLabel(p.countId, x + 20, y + p.countY, width - 40, 32, "");
  // The note gets the rest of the page, or height 0 if nothing is left. On the engine page it
  // starts at 310 + 40 = 350, and 55 of the 405 pixels remain.
  const i32 noteTop = p.countY + 40;
  AddPageLabel(p.noteId, x + 10, y + noteTop, width - 20, height > noteTop ? height - noteTop : 0,
               GetText(p.noteText));
  Refresh(kind, true);
}

}  // namespace

void BuildFeaturesPage(i32 x, i32 y, i32 width, i32 height) { Build(FEATURES, x, y, width, height); }
void BuildEnginesPage(i32 x, i32 y, i32 width, i32 height) { Build(ENGINES, x, y, width, height); }
void BuildManagersPage(i32 x, i32 y, i32 width, i32 height) { Build(MANAGERS, x, y, width, height); }
void BuildPersonalitiesPage(i32 x, i32 y, i32 width, i32 height) { Build(PERSONALITIES, x, y, width, height); }
void RefreshFeatureList(i32 fill) { Refresh(FEATURES, fill != 0); }
void RefreshEngineList(i32 fill) { Refresh(ENGINES, fill != 0); }
void RefreshManagerList(i32 fill) { Refresh(MANAGERS, fill != 0); }
void RefreshPersonalityList(i32 fill) { Refresh(PERSONALITIES, fill != 0); }

i32 AvailabilityRowText(i32 listId, i32 k) {
  const AvailabilityPage* p = PageOfList(listId);
  if (!p || k < p->firstValue || k >= p->firstValue + p->rows) return 0;
  switch (p->kind) {
    case FEATURES: {
      static const i32 kLast[3] = {2171, 2842, 2853};
      // The first 25 names are consecutive texts, 1267 to 1291; k from 25 to 27 picks from kLast.
      // One more feature needs an entry there as well as a larger `rows` in the table.
      return k < 25 ? 1267 + k : kLast[k - 25];
    }
    case ENGINES: return gEngineNameTexts[k];
    case MANAGERS: return gManagers[k].nameText;
    case PERSONALITIES: return gPersonalities[k].nameText;
  }
  return 0;
}

// The box takes its state from the stored flag when it is made, so a row that scrolls back into
// view shows the current value. The list is its parent, which ReleaseAvailabilityToggle relies on
// to remove it.
void CreateAvailabilityToggle(ListBox* list, i32, i32 value, i32 x, i32 y, i32 width, i32 height) {
  const AvailabilityPage* p = list ? PageOfList(list->rec.id) : nullptr;
  if (!p || !list->window || value < p->firstValue || value >= p->firstValue + p->rows) return;
  ToggleButtonLayout record{};
  // The box sits at the row's right edge, centred in height: 3 pixels down in a 36 pixel row.
  record.head = ControlAt(p->toggleBase + value, x + width - TOGGLE_WIDTH, y + (height - TOGGLE_HEIGHT) / 2,
                          TOGGLE_WIDTH, TOGGLE_HEIGHT);
  record.head.type = CTRL_TOGGLE;
  record.imageX = 3;
  record.imageY = 4;
  record.offFrame = TOGGLE_OFF;
  record.onFrame = TOGGLE_ON;
  record.isOn = IsChecked(p->kind, value) ? 1 : 0;
  ControlTexts texts;
  texts.bankName = "eventset.imb";
  texts.parent = list;
  list->window->AddControl(new ToggleButton(record, texts, ""));
}

void ReleaseAvailabilityToggle(ListBox* list, i32, i32 value) {
  const AvailabilityPage* p = list ? PageOfList(list->rec.id) : nullptr;
  if (!p || !list->window) return;
  list->window->RemoveControls(p->toggleBase + value, p->toggleBase + value, list);
}

void DrawAvailabilityRow(i32 listId, i32, const char*, i32 value, i32 x, i32 y, i32 width, i32 height, i32) {
  if (gMeasureOnly || gAnimationPass) return;
  Window* w = gSettingsEditor.window;
  const Control* list = w ? w->FindControl(listId) : nullptr;
  const i32 rowText = AvailabilityRowText(listId, value);
  if (!list || !rowText) return;
  // The text starts 5 pixels in and is 35 narrower than the row, so it ends 30 pixels before the
  // right edge, 2 short of the 28 pixel box.
  const i32 left = x + ROW_TEXT_LEFT, textWidth = width - ROW_TEXT_SHORTER;
  DrawText(list->font, &gScreen, GetText(rowText), left, y, textWidth, height, list->rec.textColour, TEXT_LEFT,
           TEXT_VALIGN_CENTRE, 1, left, y, left + textWidth - 1, y + height - 1, 1);
}

bool OnAvailabilityToggle(i32 id, i32 state) {
  const AvailabilityPage* p = PageOfToggle(id);
  if (!p) return false;
  // Taking off the base gives the item value again: 35103 is feature 3.
  Store(p->kind, id - p->toggleBase, state != 0);
  Refresh(p->kind, false);
  return true;
}

// A preset replaces the choice instead of adding to it: items it does not include are switched
// off.
bool OnAvailabilityPreset(i32 id) {
  if (id >= AVAIL_ENGINE_PRESET && id < AVAIL_ENGINE_PRESET + AVAIL_PRESETS) {
    const i32 preset = id - AVAIL_ENGINE_PRESET;
    for (i32 k = 0; k < kEngineModelCount; ++k) {
      Store(ENGINES, k, gEngineModels[k].presetFlags[preset] != 0);
      Refresh(ENGINES, false);
    }
    return true;
  }
  if (id >= AVAIL_PERSONALITY_PRESET && id < AVAIL_PERSONALITY_PRESET + AVAIL_PRESETS) {
    const i32 preset = id - AVAIL_PERSONALITY_PRESET;
    // Personality 0, the plain player, is never listed nor changed.
    for (i32 k = 1; k <= SCENARIO_PERSONALITIES; ++k) {
      // Button 33595 is preset 2, so the personalities of category 2 become available and the
      // others in the loop do not.
      Store(PERSONALITIES, k, gPersonalities[k].category == preset);
      Refresh(PERSONALITIES, false);
    }
    return true;
  }
  return false;
}
