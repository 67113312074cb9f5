/*
 * Switches building kinds on and off and edits the four slots of the scenario's recipe, writing
 * both straight into the record being edited. On the kinds page a selected row sets the current
 * kind, and the enable box then acts on that kind, so a selection has to come first. On the recipe
 * page a command changes a slot's fields and RefreshRecipePage then corrects all four slots and
 * shows them. That refresh therefore writes to the record as well as to the controls. gQuietCount
 * is raised while code, not the user, sets the controls.
 */
#include "scenario/settings_industry.h"

#include <cstdint>
#include <iterator>
#include <string>

#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "engine/sound.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/hot_spot.h"
#include "gui/list_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/settings_dialog.h"
#include "scenario/tool_panels.h"
#include "screens/screen_services.h"
#include "sim/cargo_types.h"
#include "world/building_place.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/world_tables.h"

namespace {

enum : i32 {
  ICON_FRAME = 12,
  ICON_SIZE = 58,
  LIST_FRAME = 16,
  RATE_FRAME = 20,
  RADIO_OFF = 6,
  RADIO_ON = 7,
  KIND_ROW_HEIGHT = 22,
  KIND_ROW_GAP = 2,
  SLOT_TOP = 30,
  SLOT_PITCH = 99,
  DROP_WIDTH = 228,
  DROP_HEIGHT = 33,
  SOURCE_BELOW = 38,
  SPOT_WIDTH = 135,
  SPOT_HEIGHT = 35,
  MODE_COLUMN = 246,
  SOURCE_CARGO_DEFAULT = 7,
};

// The level texts of the kinds list, by the level stored for a kind.
constexpr i32 kLevelTexts[] = {1138, 1139, 1140, 1141, 1142, 1146, 1147, 1148, 1152, 1153};

Window* Dialog() { return gSettingsEditor.window; }
ScenarioSettings* Record() { return gSettingsEditor.record; }

void Send(i32 type, i32 id, intptr_t a, intptr_t b = 0) {
  if (Window* w = Dialog()) w->Send(type, id, a, b);
}

void Show(i32 id, bool shown) { Send(shown ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, id, CTRLF_SHOWN); }

// Cargo j's name with its first letter in upper case, after the prefix text.
std::string CargoItem(i32 prefixText, i32 cargo) {
  // The name is copied because its first letter is changed in place; the language text itself
  // stays as it was.
  char name[128], item[192];
  CopyTextBounded(name, GetText(gCargoNameTexts[cargo]), sizeof name - 1);
  UpperCaseChar(&name[0]);
  FormatText(item, sizeof item, "%s - %s", GetText(prefixText), name);
  return item;
}

// Uses the dialog without a null test, as AddHotSpot does; BuildRecipePage makes that test before
// calling either.
void AddDropDown(i32 id, i32 x, i32 y) {
  ControlRecord head = ControlAt(id, x, y, DROP_WIDTH, DROP_HEIGHT);
  head.fontNumber = 2;
  head.textColour = 1;
  AddDialogDropDown(Dialog(), head, 8);
}

// The spot is sized to cover a radio mark and its label together: the mark starts 4 into it and
// the label runs from 30 to 135. A click on either therefore reports the spot's id.
void AddHotSpot(i32 id, i32 x, i32 y, const char* statusText) {
  HotSpotLayout spot{};
  spot.head = ControlAt(id, x, y, SPOT_WIDTH, SPOT_HEIGHT);
  spot.head.type = CTRL_HOTSPOT;
  Dialog()->AddControl(new HotSpot(spot, ControlTexts{statusText, nullptr, nullptr, nullptr}));
}

// Null while no kind is chosen, so callers must test the result. The settings array is indexed by
// the kind itself, 1..48, and entry 0 is not used here.
BuildingKindSetting* SelectedKind() {
  ScenarioSettings* h = Record();
  const i32 kind = gSettingsEditor.buildingKind;
  return h && kind >= 1 && kind <= KINDS_LISTED ? &h->kindSettings[kind] : nullptr;
}

}  // namespace

void BuildBuildingKindsPage(i32 x, i32 y, i32 width, i32) {
  Window* w = Dialog();
  if (!w || !Record()) return;
  AddPageLabel(SCENSET_HEADING, x, y + 15, width, 16, GetText(464));
  AddPicture(w, KINDS_ICON_FRAME, x + 30, y + 45, "trainbuy.imb", ICON_FRAME, 0, IMAGE_COLOUR_NONE);
  // The icon keeps to the inside of its frame.
  PictureLayout icon{};
  icon.head = ControlAt(KINDS_ICON, x + 33, y + 48, ICON_SIZE, ICON_SIZE);
  icon.head.type = CTRL_PICTURE;
  ControlTexts iconTexts;
  iconTexts.bankName = "bpbuildi.imb";
  w->AddControl(new Picture(icon, iconTexts));
  AddPageLabel(KINDS_FIRST_YEAR, x + 36, y + 110, 156, 24, "");
  // Kind 0 stands for no selection until the first row is selected at the end of this function.
  gSettingsEditor.buildingKind = 0;
  gBuildingCargoKind = 0;
  gBuildingCargoMode = BUILDING_CARGO_SCENARIO_SETTINGS;
  PictureLayout cargo{};
  cargo.head = ControlAt(KINDS_CARGO, x + 210, y + 45, 163, 94);
  cargo.head.type = CTRL_PICTURE;
  w->AddControl(new Picture(cargo, ControlTexts{}));
  Send(MSG_SET_CALLBACK, KINDS_CARGO, reinterpret_cast<intptr_t>(&DrawBuildingCargo));
  AddPageCheckBox(KINDS_ENABLED, x + 24, y + 155, 340, 31, GetText(509), nullptr, false);
  AddPicture(w, KINDS_LIST_FRAME, x + 24, y + 216, "trainbuy.imb", LIST_FRAME, 0, IMAGE_COLOUR_NONE);
  ListBoxLayout list{};
  list.head = ControlAt(KINDS_LIST, x + 30, y + 222, 329, 97);
  list.head.type = CTRL_LISTBOX;
  list.head.fontNumber = 2;
  list.head.textColour = 1;
  // A row and its gap take 22 + 2 = 24, so 97 / 24 gives four visible rows.
  SetDialogListRows(&list, 97 / (KIND_ROW_HEIGHT + KIND_ROW_GAP), 1, KIND_ROW_HEIGHT, KIND_ROW_GAP);
  ControlTexts texts;
  texts.bankName = "tbmaplb.imb";
  w->AddControl(new ListBox(list, texts));
  // Both callbacks are set before the first row is selected, so that this selection can reach
  // OnBuildingKindSelected and fill the icon, year and box.
  Send(MSG_SET_CALLBACK, KINDS_LIST, reinterpret_cast<intptr_t>(&DrawBuildingKindRow));
  Send(MSG_SET_SELECT_CALLBACK, KINDS_LIST, reinterpret_cast<intptr_t>(&OnBuildingKindSelected));
  // The rows carry no text because DrawBuildingKindRow composes it from the record when drawing; a
  // changed setting needs a redraw, not new items. Row 0 is kind 1.
  for (i32 kind = 1; kind <= KINDS_LISTED; ++kind)
    Send(MSG_ADD_ITEM_QUIET, KINDS_LIST, reinterpret_cast<intptr_t>(""), kind);
  // The rows were added quietly, so one refresh serves all 48.
  Send(MSG_REFRESH_LIST, KINDS_LIST, 0);
  Send(MSG_SELECT, KINDS_LIST, 0);
}

void OnBuildingKindSelected(i32 item, i32) {
  if (!Dialog() || item < 0 || item >= KINDS_LISTED) return;
  ++gScreenUpdateLock;
  const i32 kind = item + 1;
  gSettingsEditor.buildingKind = kind;
  // The cargo picture's kind is set before the redraw sent to that picture below.
  gBuildingCargoKind = kind;
  const i32 type = PickBuildingTypeOfKind(kind, 0);
  // The type indexes gBuildingTypes, so one outside the table is skipped and the previous icon
  // stays.
  if (type >= 0 && type < kBuildingTypeCount) Send(MSG_SET_FRAME, KINDS_ICON, gBuildingTypes[type].icon);
  Send(MSG_REDRAW, KINDS_CARGO, 0);
  char year[16];
  // A listed kind beyond the kinds table shows the year 0 instead of reading past its end.
  FormatNumber(year, sizeof year, kind < kBuildingKindCount ? gBuildingKinds[kind].firstYear : 0, NUMBER_PLAIN, 0,
               0);
  SetPageCaption(KINDS_FIRST_YEAR, year);
  const BuildingKindSetting* setting = SelectedKind();
  ++gQuietCount;
  // The record stores the opposite of what the box shows: disabled 0 is a checked box.
  Send(MSG_SET_CHECK, KINDS_ENABLED, setting && !setting->disabled ? 1 : 0);
  --gQuietCount;
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void DrawBuildingKindRow(i32 listId, i32 item, const char*, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  // The row has nothing to measure or animate, so it is drawn in neither of those passes.
  if (gMeasureOnly || gAnimationPass) return;
  const ScenarioSettings* h = Record();
  Window* w = Dialog();
  const Control* list = w ? w->FindControl(listId) : nullptr;
  if (!h || !list || item < 0 || item >= KINDS_LISTED) return;
  const BuildingKindSetting& setting = h->kindSettings[item + 1];
  // A level outside the table (a damaged file) shows none.
  const i32 level = setting.level;
  const bool known = level >= 0 && level < static_cast<i32>(std::size(kLevelTexts));
  const char* levelText = known ? GetText(kLevelTexts[level]) : "";
  char row[512];
  FormatText(row, sizeof row, "{[HJL]%s%s}{[HJR]%s}", GetBuildingKindName(item + 1),
             setting.disabled ? GetText(478) : "", levelText);
  // Leaves 5 pixels free on each side: a row 300 wide gets 290 for its text. The right edge passed
  // for drawing is the last pixel inside, hence the - 1.
  const i32 left = x + 5, rowWidth = width - 10;
  DrawText(list->font, &gScreen, row, left, y, rowWidth, height, list->rec.textColour, TEXT_LEFT, TEXT_VALIGN_CENTRE,
           1, left, y, left + rowWidth - 1, y + height - 1, 1);
}

void BuildRecipePage(i32 x, i32 y, i32 width, i32) {
  Window* w = Dialog();
  if (!w || !Record()) return;
  AddPageLabel(RECIPE_HEADING, x, y + 9, width, 16, GetText(510));
  for (i32 i = 0; i < RECIPE_SLOTS; ++i) {
    // Slot tops lie 99 apart, at 30, 129, 228 and 327 below y. A control's id is its base plus the
    // slot, so slot 2's rate entry is 33629 + 2 = 33631.
    const i32 top = y + SLOT_TOP + SLOT_PITCH * i;
    AddDropDown(RECIPE_CARGO + i, x + 10, top);
    // The entry for no cargo comes first, which moves cargo j to item j + 1; RefreshRecipePage
    // counts on that. The source list has no such entry, so there cargo j is item j.
    Send(MSG_ADD_ITEM, RECIPE_CARGO + i, reinterpret_cast<intptr_t>(GetText(188)), kRecipeNone);
    for (i32 j = 0; j < RECIPE_CARGOES; ++j)
      Send(MSG_ADD_ITEM, RECIPE_CARGO + i, reinterpret_cast<intptr_t>(CargoItem(2308, j).c_str()), j);
    AddDropDown(RECIPE_SOURCE + i, x + 10, top + SOURCE_BELOW);
    for (i32 j = 0; j < RECIPE_CARGOES; ++j)
      Send(MSG_ADD_ITEM, RECIPE_SOURCE + i, reinterpret_cast<intptr_t>(CargoItem(193, j).c_str()), j);
    const i32 column = x + MODE_COLUMN;
    AddPicture(w, RECIPE_RATE_MARK + i, column + 4, top + 6, "trndbut.imb", RADIO_ON, 0, IMAGE_COLOUR_NONE);
    AddPageLabel(RECIPE_RATE_LABEL + i, column + 30, top + 8, SPOT_WIDTH - 30, 20, GetText(511));
    AddHotSpot(RECIPE_RATE_SPOT + i, column, top, GetText(512));
    AddPicture(w, RECIPE_SOURCE_MARK + i, column + 4, top + SOURCE_BELOW + 6, "trndbut.imb", RADIO_OFF, 0,
               IMAGE_COLOUR_NONE);
    AddPageLabel(RECIPE_SOURCE_LABEL + i, column + 30, top + SOURCE_BELOW + 8, SPOT_WIDTH - 30, 20, GetText(513));
    AddHotSpot(RECIPE_SOURCE_SPOT + i, column, top + SOURCE_BELOW, GetText(514));
    // The rate text and entry share their place with the source drop-down. RefreshRecipePage shows
    // at most one of the two, and also replaces the entry's first text.
    AddPageLabel(RECIPE_RATE_TEXT + i, x + 14, top + SOURCE_BELOW + 8, 120, 20, GetText(515));
    AddPageEntry(RECIPE_RATE + i, RECIPE_RATE_FRAME + i, RATE_FRAME, x + 140, top + SOURCE_BELOW, x + 144,
                 top + SOURCE_BELOW + 3, 60, 25, 5, "123", GetText(516));
  }
  RefreshRecipePage();
}

void RefreshRecipePage() {
  ScenarioSettings* h = Record();
  if (!h || !Dialog()) return;
  ++gScreenUpdateLock;
  ++gQuietCount;
  for (i32 i = 0; i < RECIPE_SLOTS; ++i) {
    RecipeRow& slot = h->recipe.rows[i];
    // A slot uses one input at most, so the fields of the second are cleared on every refresh,
    // whatever was loaded.
    slot.in2Cargo = kRecipeNone;
    slot.in2Need = 0;
    slot.in2Timed = 0;
    slot.in2Slot = 0;
    slot.in2Amount = 0;
    const bool byRate = slot.mode != 0;
    Send(MSG_SET_FRAME, RECIPE_RATE_MARK + i, byRate ? RADIO_ON : RADIO_OFF);
    Send(MSG_SET_FRAME, RECIPE_SOURCE_MARK + i, byRate ? RADIO_OFF : RADIO_ON);
    // With no product chosen there is nothing to give a rate for, so the rate controls stay hidden
    // even in rate mode.
    const bool rateShown = byRate && slot.product != kRecipeNone;
    for (i32 id : {RECIPE_RATE_FRAME, RECIPE_RATE, RECIPE_RATE_TEXT}) Show(id + i, rateShown);
    Show(RECIPE_SOURCE + i, !byRate);
    if (byRate) {
      // A rate that is no number (a damaged file) is the lowest.
      constexpr f32 lowest = RECIPE_LOWEST_RATE, highest = RECIPE_HIGHEST_RATE;
      // Only a NaN differs from itself. It must be replaced here because it would pass both
      // comparisons below and then reach the cast to i32. Typed values are limited here too: 1000
      // becomes 7 and 0 becomes 1.
      const f32 rate = slot.rate == slot.rate ? slot.rate : lowest;
      slot.rate = rate < lowest ? lowest : rate > highest ? highest : rate;
      slot.in1Need = 0;
    } else {
      // Source mode resets the rate, so a slot switched to a source and back starts again at 1.
      slot.rate = 1.0f;
      slot.in1Need = 1;
    }
    const bool cargoKnown = slot.product < RECIPE_CARGOES;
    // Product 10 selects item 11; no product, or one outside 0..44, selects item 0.
    Send(MSG_SELECT, RECIPE_CARGO + i, cargoKnown ? slot.product + 1 : 0);
    Send(MSG_SELECT, RECIPE_SOURCE + i, slot.in1Cargo < RECIPE_CARGOES ? slot.in1Cargo : 0);
    char number[32];
    FormatNumber(number, sizeof number, static_cast<i32>(slot.rate), NUMBER_WHOLE, sizeof number - 1, 1);
    SetPageCaption(RECIPE_RATE + i, number);
  }
  --gQuietCount;
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

// State is read for the enable box and value for the drop-downs. True means that the id was one of
// these pages', even if nothing was stored.
bool OnIndustryPagesCommand(i32 id, i32 state, i32 value) {
  ScenarioSettings* h = Record();
  if (!h) return false;
  if (id == KINDS_ENABLED) {
    if (BuildingKindSetting* setting = SelectedKind()) setting->disabled = state ? 0 : 1;
    // The row text includes the mark for a disabled kind, so the list is drawn again.
    Send(MSG_REDRAW, KINDS_LIST, 0);
    return true;
  }
  // Gives the slot 0..3 when the id lies in the block starting at first, otherwise -1. Id 33631
  // against RECIPE_RATE gives 2.
  const auto slotOf = [id](i32 first) { return id >= first && id < first + RECIPE_SLOTS ? id - first : -1; };
  i32 i;
  if ((i = slotOf(RECIPE_RATE_SPOT)) >= 0) {
    h->recipe.rows[i].mode = 1;
    h->recipe.rows[i].in1Cargo = kRecipeNone;
  } else if ((i = slotOf(RECIPE_SOURCE_SPOT)) >= 0) {
    h->recipe.rows[i].mode = 0;
    // A source already chosen is kept; the default is used only where the slot has none, as after
    // rate mode.
    if (h->recipe.rows[i].in1Cargo == kRecipeNone) h->recipe.rows[i].in1Cargo = SOURCE_CARGO_DEFAULT;
  } else if ((i = slotOf(RECIPE_RATE)) >= 0) {
    // Read clamped: a long digit string must not overflow before the limits.
    h->recipe.rows[i].rate = static_cast<f32>(ReadPageEntry(RECIPE_RATE + i, 0, 1000));
  } else if ((i = slotOf(RECIPE_CARGO)) >= 0) {
    // Checked before the cast to u8, which would turn 256 into cargo 0. A value out of range
    // counts as handled but changes nothing.
    if (value != kRecipeNone && (value < 0 || value >= RECIPE_CARGOES)) return true;
    h->recipe.rows[i].product = static_cast<u8>(value);
  } else if ((i = slotOf(RECIPE_SOURCE)) >= 0) {
    if (value < 0 || value >= RECIPE_CARGOES) return true;
    h->recipe.rows[i].in1Cargo = static_cast<u8>(value);
  } else {
    return false;
  }
  // Reached after each accepted recipe change, so the limits and the dependent fields are put
  // right before the slot is shown.
  RefreshRecipePage();
  return true;
}
