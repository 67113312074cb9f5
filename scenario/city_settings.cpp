// The city settings dialog (declared in scenario/city_settings.h).
#include "scenario/city_settings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "engine/sound.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/button.h"
#include "gui/edit_field.h"
#include "gui/layout_file.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/scroll_bar.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/tool_panels.h"
#include "screens/screen_services.h"
#include "world/building_place.h"
#include "world/city.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

// Runs a modal window that edits one city directly and keeps a byte copy so that cancelling can
// put it back. OpenCitySettings sets the shared city and window pointers, saves the copy and hands
// messages to HandleCitySettings, which writes the changed fields. ShowCityPage swaps pages by
// removing a range of control ids and building new controls, so ids link controls, rows and
// handler. On the buildings page a list row carries a building kind as its value, and its scroll
// bar reports to ShareMoved, which updates the city before the row, the picture and the summary.
City* gCitySettingsCity = nullptr;
Window* gCitySettingsWindow = nullptr;

namespace {

enum : i32 {
  kDialogX = 130,
  kDialogY = 98,
  kPageX = 309,
  kPageY = 44,
  kPageWidth = 389,
  kColumn = kPageWidth - 248,  // 141: the second column of the general page
  kRowTextInset = 10,
  kRecipeSetSecond = 1,
  // KindListed hides this kind unless the scenario's recipe set is kRecipeSetSecond.
  kKindSecondSetOnly = 18,
  kYearsAhead = 30,
  kShareMax = 200,
  kShareNormal = 100,
  kRowBarOffset = 165,
  kRowBarWidth = 130,
  kStyleRowOfFive = 4,  // the style list's last row stands for style 5
  kStyleFive = 5,
  kAreaSettingLow = -2,
  kInitialYear = 1800,
  // Texts.
  kTextPageGeneral = 189,
  kTextPageBuildings = 190,
  kTextNoOtherCity = 370,
  kTextCopyTitle = 397,
  kTextGeneralTitle = 459,
  kTextKindLabel = 460,
  kTextAreaLabel = 461,
  kTextStyleLabel = 462,
  kTextBuildingsTitle = 463,
  kTextButtons = 465,  // captions 465, 467, 469; status texts 466, 468, 470
  kTextSizeLabel = 545,
  kTextSummary = 2316,
  kTextPlaceKindShort = 147,  // 147 a city, 148 a village
};

// Controls of the layout and of the pages.
enum : i32 {
  ID_PAGES = 3401,
  ID_OK = 3405,
  ID_CANCEL = 3406,
  ID_BLANK = 3407,
  ID_FIRST_YEAR = 3409,
  ID_TITLE = 33101,
  ID_NAME_LABEL = 33102,
  ID_NAME = 33103,
  ID_NAME_FRAME = 33104,
  ID_AREA_SETTING = 33105,
  ID_AREA_LABEL = 33110,
  ID_KIND = 33111,
  ID_KIND_LABEL = 33116,
  ID_SIZE = 33117,
  ID_SIZE_LABEL = 33122,
  ID_STYLE = 33123,
  ID_STYLE_LABEL = 33128,
  ID_ICON_FRAME = 33129,
  ID_ICON = 33130,
  ID_LIST_FRAME = 33131,
  ID_KINDS = 33132,
  ID_CARGO = 33136,
  ID_NONE = 33138,
  ID_NORMAL = 33139,
  ID_COPY = 33140,
  ID_SUMMARY = 33141,
  // List item n owns the label 33200 + 4n and the bar 33201 + 4n, so item 3 has 33212 and 33213.
  // ShareMoved reverses this sum to find the item again.
  ID_ROW_LABEL = 33200,  // + 4n
  ID_ROW_BAR = 33201,    // + 4n
  ID_ROW_STEP = 4,
  // ShowCityPage removes this id range when it swaps pages. ID_FIRST_YEAR lies outside it and
  // needs a removal of its own, as would any new page control numbered elsewhere.
  ID_PAGE_FIRST = 33101,
  ID_PAGE_LAST = 33200,
};

// The drop-down lists' row texts.
constexpr i32 kPlaceKindRows[] = {1146, 1147, 1148};
// The row position plus kAreaSettingLow is the stored setting: row 0 is -2 and row 5 is 3.
// Reordering the rows would change what a choice stores.
constexpr i32 kAreaRows[] = {1130, 1131, 1132, 1133, 1134, 3040, 3041, 3042, 3043};  // settings -2..6
constexpr i32 kSizeRows[] = {1152, 1153, 1154, 1155, 1156};
constexpr i32 kStyleRows[] = {1160, 1161, 1162, 1163, 1165};  // the last row is style 5

// The rows of a text table.
std::vector<const char*> Rows(const i32* numbers, size_t count) {
  std::vector<const char*> rows;
  for (size_t i = 0; i < count; ++i) rows.push_back(GetText(numbers[i]));
  return rows;
}

// One buffer is enough because OpenCitySettings refuses to start while a window exists.
u8 gSavedCity[sizeof(City)];
i32 gShownPage = 0;

// Gives 0 without a window, so callers cannot tell that case from a control that answered 0.
i32 Send(i32 type, i32 id, intptr_t a, intptr_t b = 0) {
  return gCitySettingsWindow ? gCitySettingsWindow->Send(type, id, a, b) : 0;
}

// Fills the record part shared by the controls built here. Callers override what differs, as
// AddButton does with the text style.
ControlRecord At(i32 id, i32 type, i32 x, i32 y, i32 w, i32 h) {
  ControlRecord r = ControlAt(id, x, y, w, h);
  r.type = static_cast<u16>(type);
  r.fontNumber = 2;
  r.textColour = 1;
  r.textStyle1 = 2;  // left-justified
  return r;
}

// A line of text: an edit field that cannot be edited.
void AddLabel(i32 id, i32 x, i32 y, i32 w, i32 h, const char* text) {
  EditFieldLayout field{};
  field.head = At(id, CTRL_EDITFIELD, kPageX + x, kPageY + y, w, h);
  field.maxLength = EDIT_MAX_LENGTH;
  gCitySettingsWindow->AddControl(new EditField(field, ControlTexts{}, text));
}

// Takes x and y relative to the page's corner, like the other Add helpers, while At expects window
// coordinates.
void AddPicture(i32 id, i32 x, i32 y, i32 w, i32 h, const char* bank, i32 frame) {
  PictureLayout picture{};
  picture.head = At(id, CTRL_PICTURE, kPageX + x, kPageY + y, w, h);
  picture.frame = static_cast<i16>(frame);
  ControlTexts texts;
  texts.bankName = bank;
  gCitySettingsWindow->AddControl(new Picture(picture, texts));
}

// A drop-down list of the rows' texts, `selected` chosen.
void AddDropDown(i32 id, i32 x, i32 y, const std::vector<const char*>& rows, i32 selected) {
  AddDialogDropDown(gCitySettingsWindow, At(id, CTRL_LISTBOX, kPageX + x, kPageY + y, 228, 33),
                    static_cast<i32>(rows.size()));
  // Each item's value is its position, which is the row number HandleCitySettings converts back
  // into the city's field.
  for (size_t i = 0; i < rows.size(); ++i)
    Send(MSG_ADD_ITEM, id, reinterpret_cast<intptr_t>(rows[i]), static_cast<intptr_t>(i));
  // The first selection merely shows the city's present value, so it is made with the quiet count
  // raised. The count must come down again right after, as it is shared.
  ++gQuietCount;
  Send(MSG_SELECT, id, selected);
  --gQuietCount;
}

// The caption number also fixes the status text, which must be the next number: caption 467 takes
// status text 468.
void AddButton(i32 id, i32 x, i32 y, i32 caption) {
  ButtonLayout button{};
  button.head = At(id, CTRL_BUTTON, kPageX + x, kPageY + y, 100, 28);
  button.head.textStyle1 = 0;
  button.normalFrame = 14;
  button.pressedFrame = 15;
  ControlTexts texts;
  texts.bankName = "trainbuy.imb";
  texts.statusText = GetText(caption + 1);
  gCitySettingsWindow->AddControl(new Button(button, texts, GetText(caption)));
}

// Kind 0 and numbers from CITY_KIND_COUNT up are refused before the settings table is indexed. The
// list and the summary both use this test, so they agree on which kinds count.
bool KindListed(i32 kind) {
  if (kind < 1 || kind >= CITY_KIND_COUNT) return false;
  if (kind == kKindSecondSetOnly && gScenarioSettings.recipeSet != kRecipeSetSecond) return false;
  return gScenarioSettings.kindSettings[kind].disabled == 0;
}

const char* KindName(i32 kind) { return GetBuildingKindName(kind); }

// Reads the two-byte share at its byte offset inside the city: kind 3 lies 6 bytes after the start
// of liking. The kind is not checked here, so callers must pass 0 to CITY_KIND_COUNT - 1.
i32 Share(i32 kind) {
  u16 share = 0;
  memcpy(&share, reinterpret_cast<const u8*>(gCitySettingsCity) + offsetof(City, liking) + 2 * kind, sizeof share);
  return share;
}

// Stores at the offset Share reads, after limiting the value to 0..200, so 250 is kept as 200.
void SetShare(i32 kind, i32 value) {
  const u16 share = static_cast<u16>(std::clamp<i32>(value, 0, kShareMax));
  memcpy(reinterpret_cast<u8*>(gCitySettingsCity) + offsetof(City, liking) + 2 * kind, &share, sizeof share);
}

std::string RowText(i32 kind) {
  char percent[32], text[160];
  // Shares are stored in hundredths, so 150 goes to the percent format as 1.5.
  FormatNumber(percent, sizeof percent, Share(kind) / 100.0, NUMBER_PERCENT, 0, 1);
  FormatText(text, sizeof text, "{[HJL]%s}{[HJR]%s}", KindName(kind), percent);
  return text;
}

// Builds the kind and name rows for every place, then rows that depend on the place kind: an area
// gets its setting, a city gets size and style, and the fixed kind gets neither. A change of kind
// therefore needs the page built again.
void BuildGeneralPage() {
  City& city = *gCitySettingsCity;
  char text[128];
  AddLabel(ID_TITLE, 0, 15, kPageWidth, 16, GetText(kTextGeneralTitle));
  AddLabel(ID_KIND_LABEL, 20, 50, 115, 31, GetText(kTextKindLabel));
  AddDropDown(ID_KIND, kColumn, 50, Rows(kPlaceKindRows, std::size(kPlaceKindRows)), city.placeKind);
  AddLabel(ID_NAME_LABEL, 20, 95, 115, 31, FormatText(text, sizeof text, "%s:", GetText(kTextPlaceKindShort)));
  AddPicture(ID_NAME_FRAME, kColumn, 95, 229, 33, "trainbuy.imb", 11);
  EditFieldLayout name{};
  name.head = At(ID_NAME, CTRL_EDITFIELD, kPageX + 145, kPageY + 98, 221, 27);
  name.editable = 1;
  name.maxLength = CITY_NAME_BYTES - 2;  // 20 characters and the NUL
  char shown[CITY_NAME_BYTES];
  // The shown copy is cut with the same limit the handler uses when it stores the name.
  CopyTextBounded(shown, city.name, CITY_NAME_BYTES - 2);
  gCitySettingsWindow->AddControl(new EditField(name, ControlTexts{}, shown));
  if (city.placeKind == PLACE_KIND_AREA) {
    AddLabel(ID_AREA_LABEL, 20, 140, 115, 31, GetText(kTextAreaLabel));
    // The setting is limited to -2..6 and shifted to a row from 0 to 8, so a growthStep of 1
    // selects row 3. The handler adds kAreaSettingLow to undo the shift.
    AddDropDown(ID_AREA_SETTING, kColumn, 140, Rows(kAreaRows, std::size(kAreaRows)),
                std::clamp<i32>(city.growthStep, kAreaSettingLow, 6) - kAreaSettingLow);
  } else if (city.placeKind == PLACE_KIND_CITY) {
    AddLabel(ID_SIZE_LABEL, 20, 140, 115, 31, FormatText(text, sizeof text, "%s:", GetText(kTextSizeLabel)));
    AddDropDown(ID_SIZE, kColumn, 140, Rows(kSizeRows, std::size(kSizeRows)), std::min<i32>(city.sizeClass, 4));
    AddLabel(ID_STYLE_LABEL, 20, 185, 115, 31, GetText(kTextStyleLabel));
    // Style 5 sits on row 4, so it is tested first. The other styles are capped at row 3, the last
    // row that stands for its own number.
    AddDropDown(ID_STYLE, kColumn, 185, Rows(kStyleRows, std::size(kStyleRows)),
                city.stationStyle == kStyleFive ? kStyleRowOfFive : std::min<i32>(city.stationStyle, 3));
  }
}

// The kinds of the list in their order: by share, high first, then by kind.
std::vector<i32> ListedKinds() {
  std::vector<i32> kinds;
  for (i32 k = 1; k < CITY_KIND_COUNT; ++k)
    if (KindListed(k)) kinds.push_back(k);
  // The comparison looks at shares alone; a stable sort keeps equal ones in the ascending order of
  // the loop. With shares 100, 150 and 100 for kinds 1, 2 and 3 the result is 2, 1, 3.
  std::stable_sort(kinds.begin(), kinds.end(), [](i32 a, i32 b) { return Share(a) > Share(b); });
  return kinds;
}

// A kind outside the table gives year 0, which the summary's comparisons treat as present from the
// start.
i32 FirstYear(i32 kind) { return kind >= 0 && kind < kBuildingKindCount ? gBuildingKinds[kind].firstYear : 0; }

// Puts the kind into the shared cargo variable before asking ID_CARGO to redraw, so its drawing
// callback runs with the new kind in place. When no building type is found for the kind, the
// previous icon frame stays.
void ShowKind(i32 kind) {
  gBuildingCargoKind = kind;
  const i32 type = PickBuildingTypeOfKind(kind, 0);
  if (type >= 0 && type < kBuildingTypeCount) Send(MSG_SET_FRAME, ID_ICON, gBuildingTypes[type].icon);
  Send(MSG_REDRAW, ID_CARGO, 0);
  char year[16];
  Send(MSG_SET_CAPTION, ID_FIRST_YEAR,
       reinterpret_cast<intptr_t>(FormatNumber(year, sizeof year, FirstYear(kind), NUMBER_PLAIN, 0, 0)));
}

// Fits the list's selection callback to ShowKind; the row's value is already the kind.
void SelectKindRow(i32, i32 kind) { ShowKind(kind); }

// Called by the list for a row it creates, and adds that row's label and scroll bar to the window.
// The coordinates come from the list and are used as given, without the page offset the Add
// helpers apply.
void RowCreated(ListBox*, i32 item, i32 kind, i32 x, i32 y, i32, i32 height) {
  EditFieldLayout label{};
  label.head = At(ID_ROW_LABEL + ID_ROW_STEP * item, CTRL_EDITFIELD, x, y, kRowBarOffset - 5, height);
  label.maxLength = EDIT_MAX_LENGTH;
  gCitySettingsWindow->AddControl(new EditField(label, ControlTexts{}, RowText(kind).c_str()));
  ScrollBarLayout bar{};
  bar.head = At(ID_ROW_BAR + ID_ROW_STEP * item, CTRL_SCROLLBAR, x + kRowBarOffset, y + 2, kRowBarWidth, 16);
  // 201 positions give 0 to 200, so a bar position is the share itself and fits the limit in
  // SetShare.
  bar.positionCount = kShareMax + 1;
  bar.pageStep = 10;
  bar.horizontal = 1;
  bar.quiet = 1;
  ControlTexts texts;
  texts.bankName = "horsb_1.imb";
  gCitySettingsWindow->AddControl(new ScrollBar(bar, texts));
  // The bar gets its starting position quietly and before ShareMoved is attached. In the other
  // order, setting up a row could run the code meant for a player's change.
  ++gQuietCount;
  Send(MSG_SELECT, ID_ROW_BAR + ID_ROW_STEP * item, Share(kind));
  --gQuietCount;
  Send(MSG_SET_CHANGE_CALLBACK, ID_ROW_BAR + ID_ROW_STEP * item, reinterpret_cast<intptr_t>(&ShareMoved));
}

// Undoes RowCreated. The label and bar ids are neighbours, so this range holds exactly the two
// controls of the item.
void RowReleased(ListBox*, i32 item, i32) {
  gCitySettingsWindow->RemoveControls(ID_ROW_LABEL + ID_ROW_STEP * item, ID_ROW_BAR + ID_ROW_STEP * item, nullptr);
}

void BuildBuildingsPage() {
  AddLabel(ID_TITLE, 0, 10, kPageWidth, 16, GetText(kTextBuildingsTitle));
  AddLabel(ID_SUMMARY, 0, 28, kPageWidth, 16, "");
  AddPicture(ID_ICON_FRAME, 30, 45, 64, 64, "trainbuy.imb", 12);
  AddPicture(ID_ICON, 33, 48, 58, 58, "bpbuildi.imb", 0);
  AddLabel(ID_FIRST_YEAR, 36, 110, 156, 24, "");
  // Shows 1800 until ShowKind replaces it with the first year of a selected kind.
  char year[16];
  Send(MSG_SET_CAPTION, ID_FIRST_YEAR,
       reinterpret_cast<intptr_t>(FormatNumber(year, sizeof year, kInitialYear, NUMBER_PLAIN, 0, 0)));
  PictureLayout cargo{};
  cargo.head = At(ID_CARGO, CTRL_PICTURE, kPageX + 210, kPageY + 45, 163, 94);
  gCitySettingsWindow->AddControl(new Picture(cargo, ControlTexts{}));
  // Set before the drawing callback is attached. OpenCitySettings returns the mode to
  // BUILDING_CARGO_PANEL when the dialog ends.
  gBuildingCargoMode = BUILDING_CARGO_CITY_SETTINGS;
  Send(MSG_SET_CALLBACK, ID_CARGO, reinterpret_cast<intptr_t>(&DrawBuildingCargo));
  AddPicture(ID_LIST_FRAME, 24, 149, 341, 205, "trainbuy.imb", 13);
  ListBoxLayout list{};
  list.head = At(ID_KINDS, CTRL_LISTBOX, kPageX + 30, kPageY + 155, 329, 193);
  SetDialogListRows(&list, 8, 4, 22, 2);
  ControlTexts listTexts;
  listTexts.bankName = "tbbuillb.imb";
  gCitySettingsWindow->AddControl(new ListBox(list, listTexts));
  // The row callbacks must be in place before the list is filled and refreshed, since RowCreated
  // is what supplies each row's label and bar.
  Send(MSG_SET_ROWCREATE_CALLBACK, ID_KINDS, reinterpret_cast<intptr_t>(&RowCreated));
  Send(MSG_SET_ROWRELEASE_CALLBACK, ID_KINDS, reinterpret_cast<intptr_t>(&RowReleased));
  Send(MSG_SET_SELECT_CALLBACK, ID_KINDS, reinterpret_cast<intptr_t>(&SelectKindRow));
  const std::vector<i32> kinds = ListedKinds();
  // The kind travels as the item value, which is how ShareMoved and SelectKindRow recover it
  // whatever the sort order. The rows are added quietly and the list is refreshed once afterwards.
  for (i32 kind : kinds) Send(MSG_ADD_ITEM_QUIET, ID_KINDS, reinterpret_cast<intptr_t>(""), kind);
  Send(MSG_REFRESH_LIST, ID_KINDS, 0);
  // Row 0 is the kind with the highest share. The test covers a scenario in which no kind is
  // listed.
  if (!kinds.empty()) Send(MSG_SELECT, ID_KINDS, 0);
  AddButton(ID_NONE, 30, 360, kTextButtons);
  AddButton(ID_NORMAL, 150, 360, kTextButtons + 2);
  AddButton(ID_COPY, 270, 360, kTextButtons + 4);
  // Comes after ID_SUMMARY has been added, because the text is sent to that control.
  UpdateCityBuildingSummary();
}

void FillPageList() {
  Send(MSG_CLEAR_ITEMS, ID_PAGES, 0);
  Send(MSG_ADD_ITEM, ID_PAGES, reinterpret_cast<intptr_t>(""), 0);
  // Value 1 exists just for places that have a buildings page. DrawPageRow chooses the title from
  // these values, and ShowCityPage receives them as page numbers.
  if (gCitySettingsCity->placeKind != PLACE_KIND_FIXED) Send(MSG_ADD_ITEM, ID_PAGES, reinterpret_cast<intptr_t>(""), 1);
}

void DrawPageRow(i32 listId, i32, const char*, i32 value, i32 x, i32 y, i32 width, i32 height, i32) {
  if (gMeasureOnly || gAnimationPass) return;
  const Control* list = gCitySettingsWindow ? gCitySettingsWindow->FindControl(listId) : nullptr;
  if (!list) return;
  // The inset is taken off the width too, so the right edge stays put: x 20 and width 200 give
  // left 30, width 190 and a last column of 219.
  const i32 left = x + kRowTextInset, w = width - kRowTextInset;
  const i32 title = value == 0 ? kTextPageGeneral : kTextPageBuildings;
  DrawText(list->font, &gScreen, GetText(title), left, y, w, height,
           list->rec.textColour, TEXT_LEFT, TEXT_VALIGN_CENTRE, 1, left, y, left + w - 1, y + height - 1, 1);
}

// Installed by OpenCitySettings as the draw callback of ID_BLANK, so that callback paints nothing.
void DrawNothing(i32, i32, i32, i32, i32, i32, i32, i32, i32) {}

// The list row's label and bar for a kind whose share changed.
void RewriteRow(i32 kind) {
  ListBox* list = static_cast<ListBox*>(gCitySettingsWindow->FindControl(ID_KINDS));
  if (!list) return;
  // The kind is looked up by value because its row depends on the sort order; a negative answer
  // means it has no row.
  const i32 item = list->FindValue(kind);
  if (item < 0) return;
  Send(MSG_SET_CAPTION, ID_ROW_LABEL + ID_ROW_STEP * item, reinterpret_cast<intptr_t>(RowText(kind).c_str()));
  ++gQuietCount;
  // Moves the selection to the row whose bar was used, quietly, because ShareMoved calls ShowKind
  // itself afterwards.
  list->SelectAndUpdate(item);
  --gQuietCount;
}

}  // namespace

void ShareMoved(ScrollBar* bar, i32 position) {
  if (!bar || !gCitySettingsCity || !gCitySettingsWindow) return;
  const auto* list = static_cast<const ListBox*>(gCitySettingsWindow->FindControl(ID_KINDS));
  if (!list) return;
  // Bar 33213 gives (33213 - 33201) / 4 = 3, and the value of item 3 is the kind.
  const i32 kind = list->GetValue((bar->rec.id - ID_ROW_BAR) / ID_ROW_STEP);
  // The share is stored first because the row text and the summary read it back from the city. The
  // rows keep their order during a drag; sorting happens when the page is next built.
  SetShare(kind, position);
  RewriteRow(kind);
  ShowKind(kind);
  UpdateCityBuildingSummary();
}

void ShowCityPage(i32 page, i32) {
  if (!gCitySettingsWindow || !gCitySettingsCity) return;
  ++gQuietCount;
  // Holds screen updates while the old controls go and the new ones arrive. Both counters come
  // down before the UpdateScreen call at the end.
  ++gScreenUpdateLock;
  gCitySettingsWindow->RemoveControls(ID_PAGE_FIRST, ID_PAGE_LAST, nullptr);
  // The kind's first year belongs to the buildings page too.
  gCitySettingsWindow->RemoveControls(ID_FIRST_YEAR, ID_FIRST_YEAR, nullptr);
  // Falls back to the general page for any other page number, and for a fixed place even when page
  // 1 is asked for.
  gShownPage = page == 1 && gCitySettingsCity->placeKind != PLACE_KIND_FIXED ? 1 : 0;
  if (gShownPage == 1)
    BuildBuildingsPage();
  else
    BuildGeneralPage();
  gCitySettingsWindow->Invalidate();
  --gScreenUpdateLock;
  --gQuietCount;
  UpdateScreen(1, 0);
}

void UpdateCityBuildingSummary() {
  if (!gCitySettingsCity) return;
  const i32 start = gScenarioSettings.startYear;
  i32 now = 0, later = 0;
  for (i32 k = 1; k < CITY_KIND_COUNT; ++k) {
    if (!KindListed(k) || Share(k) == 0) continue;
    // The two counts overlap. With a start in 1830, a kind from 1820 is in both, one from 1850 is
    // in the later count alone, and one from 1870 is in neither.
    if (FirstYear(k) <= start) ++now;
    if (FirstYear(k) <= start + kYearsAhead) ++later;
  }
  char a[16], b[16], c[16], d[16], text[256];
  FormatNumber(a, sizeof a, start, NUMBER_PLAIN, 0, 0);
  FormatNumber(b, sizeof b, now, NUMBER_PLAIN, 0, 0);
  FormatNumber(c, sizeof c, start + kYearsAhead, NUMBER_PLAIN, 0, 0);
  FormatNumber(d, sizeof d, later, NUMBER_PLAIN, 0, 0);
  Send(MSG_SET_CAPTION, ID_SUMMARY, reinterpret_cast<intptr_t>(FormatText(text, sizeof text, GetText(kTextSummary), a, b, c, d)));
}

void CopyCitySharesFromCity() {
  // Both vectors grow together, so a row's index also finds its city id.
  std::vector<std::string> rows;
  std::vector<i32> ids;
  for (i32 n = 0;; ++n) {
    const City* other = GetCityByIndex(n);
    if (!other) break;
    // Skipping the edited city makes row numbers differ from city indexes: with three cities and
    // the second being edited, row 1 is the third city.
    if (other == gCitySettingsCity) continue;
    char name[CITY_NAME_BYTES], row[128];
    CopyTextBounded(name, other->name, CITY_NAME_BYTES - 1);
    const i32 placeText = other->placeKind == PLACE_KIND_AREA ? kTextPlaceKindShort + 1 : kTextPlaceKindShort;
    FormatText(row, sizeof row, "{[HJL]  %s:}{[HJR]%s  }", GetText(placeText), name);
    rows.push_back(row);
    ids.push_back(other->id);
  }
  if (rows.empty()) {
    MessageBox(GetText(kTextNoOtherCity), 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    return;
  }
  // The pointers are taken once rows has stopped growing, because a reallocation could move the
  // strings and leave earlier pointers dangling.
  std::vector<const char*> texts;
  for (const std::string& r : rows) texts.push_back(r.c_str());
  i32 chosen = 0;
  if (ChooseFromList(GetText(kTextCopyTitle), 2, static_cast<i32>(texts.size()), texts.data(), 0, &chosen, 0) !=
      MB_BUTTON_FIRST)
    return;
  // The index is kept within the list, and the city is fetched by its id.
  const City* source = GetCity(ids[std::clamp<size_t>(chosen, 0, ids.size() - 1)]);
  if (!source) return;
  // Copies the whole share array, including kinds the list does not show.
  memcpy(reinterpret_cast<u8*>(gCitySettingsCity) + offsetof(City, liking),
         reinterpret_cast<const u8*>(source) + offsetof(City, liking), sizeof(u16) * CITY_KIND_COUNT);
  // Building the page again sorts the rows by the copied shares.
  ShowCityPage(1, 0);
}

// Returns 0 for changes it has dealt with and 1 for messages left to the caller, including the OK
// and Cancel clicks it turns into the end of the dialog.
int HandleCitySettings(Window*, InputEvent* msg) {
  if (gGameStepHook) gGameStepHook();
  City* city = gCitySettingsCity;
  if (!city) return 1;
  if (msg->type == MSG_COMMAND) {
    const i32 row = static_cast<i32>(msg->b);
    switch (msg->id) {
      case ID_NAME: {
        InputEvent get{};
        get.type = MSG_GET_TEXT;
        get.id = ID_NAME;
        // The field answers by placing the text pointer in the message's a member. A null pointer
        // leaves the city's name as it was.
        gCitySettingsWindow->Route(&get);
        if (const char* text = reinterpret_cast<const char*>(get.a)) {
          // Clears the full array first so that a shorter name leaves no bytes of the longer one
          // behind it.
          memset(city->name, 0, sizeof city->name);
          CopyTextBounded(city->name, text, CITY_NAME_BYTES - 2);
        }
        return 0;
      }
      case ID_AREA_SETTING:
        city->growthStep = static_cast<i8>(row + kAreaSettingLow);
        return 0;
      case ID_KIND:
        // Row numbers are place kinds here. Choosing the present kind again does nothing, which
        // spares a needless rebuild.
        if (row != city->placeKind && row >= PLACE_KIND_CITY && row <= PLACE_KIND_FIXED) {
          city->placeKind = static_cast<u8>(row);
          ++gQuietCount;
          ++gScreenUpdateLock;
          // The page list is refilled because the buildings page may appear or vanish with the
          // kind, and the general page is rebuilt because its lower rows depend on it.
          FillPageList();
          Send(MSG_SELECT, ID_PAGES, 0);
          ShowCityPage(0, 0);
          --gScreenUpdateLock;
          --gQuietCount;
          UpdateScreen(1, 0);
        }
        return 0;
      case ID_SIZE:
        city->sizeClass = static_cast<u8>(std::clamp(row, 0, 4));
        return 0;
      case ID_STYLE:
        city->stationStyle = static_cast<u8>(row == kStyleRowOfFive ? kStyleFive : std::clamp(row, 0, 3));
        return 0;
      default:
        return 1;
    }
  }
  if (msg->type != MSG_CLICK) return 1;
  switch (msg->id) {
    case ID_CANCEL:
      // Puts back every byte of the city, then falls through to close the window the same way as
      // OK.
      memcpy(city, gSavedCity, sizeof(City));
      [[fallthrough]];
    case ID_OK:
      // This hold outlasts the modal loop. OpenCitySettings releases it after the window is
      // deleted, so the screen is not updated in between.
      ++gScreenUpdateLock;
      msg->type = MSG_END_MODAL;
      return 1;
    case ID_NONE:
    case ID_NORMAL:
      // Runs from kind 0 and sets unlisted kinds as well, unlike the list, which starts at 1.
      for (i32 k = 0; k < CITY_KIND_COUNT; ++k) SetShare(k, msg->id == ID_NONE ? 0 : kShareNormal);
      ShowCityPage(1, 0);
      UpdateCityBuildingSummary();
      return 0;
    case ID_COPY:
      CopyCitySharesFromCity();
      UpdateCityBuildingSummary();
      return 0;
    default:
      return 1;
  }
}

i32 OpenCitySettings(City* city) {
  if (!city || gCitySettingsWindow) return 0;
  gCitySettingsCity = city;
  // Must come before any control can change the city, as Cancel restores this state.
  memcpy(gSavedCity, city, sizeof(City));
  gCitySettingsWindow = new Window(kDialogX, kDialogY, "cityset.win");
  FillPageList();
  Send(MSG_SET_CALLBACK, ID_PAGES, reinterpret_cast<intptr_t>(&DrawPageRow));
  Send(MSG_SET_SELECT_CALLBACK, ID_PAGES, reinterpret_cast<intptr_t>(&ShowCityPage));
  // The first page is selected quietly and then built by the direct call below, so the selection
  // callback is not relied on for it.
  ++gQuietCount;
  Send(MSG_SELECT, ID_PAGES, 0);
  --gQuietCount;
  ShowCityPage(0, 0);
  Send(MSG_SET_DRAW_CALLBACK, ID_BLANK, reinterpret_cast<intptr_t>(&DrawNothing));
  const i32 result = RunModal(gCitySettingsWindow, HandleCitySettings, 1, 0, 0, 0);
  CloseWindow(gCitySettingsWindow);
  delete gCitySettingsWindow;
  // Cleared after the delete so that Send and the guards see no window, and a later
  // OpenCitySettings call can run.
  gCitySettingsWindow = nullptr;
  gCitySettingsCity = nullptr;
  gBuildingCargoMode = BUILDING_CARGO_PANEL;
  // The hold the closing press took.
  if (gScreenUpdateLock > 0) --gScreenUpdateLock;
  UpdateScreen(1, 0);
  // Any result other than ID_CANCEL counts as accepted.
  return result == ID_CANCEL ? 0 : 1;
}
