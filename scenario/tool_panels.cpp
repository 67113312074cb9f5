// The tool panels (declared in scenario/tool_panels.h).
#include "scenario/tool_panels.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "net/session.h"
#include "scenario/cargo_overlay.h"
#include "scenario/map_tool.h"
#include "screens/main_lists.h"
#include "screens/screen_services.h"
#include "sim/availability.h"
#include "sim/cost_modifier.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/scenario_rules.h"
#include "world/building.h"
#include "world/ground_cover.h"
#include "world/production_recipes.h"
#include "world/shared_banks.h"
#include "world/territory.h"
#include "world/territory_dialog.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

// The number of the panel on show, 0 for none. SelectToolPanel changes it together with the
// window.
i32 gToolPanel = 0;
// Owned here: SelectToolPanel creates and deletes it. Null while no panel shows, in which case
// Send drops its messages.
Window* gToolPanelWindow = nullptr;
// Tells DrawBuildingCargo where to take the building kind from: the map tool in panel mode,
// otherwise gBuildingCargoKind. RefreshBuildPanel puts it back to panel mode.
i32 gBuildingCargoMode = BUILDING_CARGO_PANEL;
i32 gBuildingCargoKind = 0;

namespace {

// The panel numbers index kPanelLayouts, so the two must change together. Controls that belong to
// one choice have consecutive or evenly spaced ids, and the code below turns an id into a choice
// by subtraction; renumbering one breaks that arithmetic.
enum : i32 {
  kVisible = CTRLF_SHOWN | CTRLF_ENABLED,
  kListSizeButton = 222,
  kListSizeHidden = 2,        // control 222's flag while a panel shows
  kStationPanel = 1,
  kBuildPanel = 2,
  kTreePanel = 3,
  kTerritoryPanel = 4,
  kLandPanel = 5,
  kPaintPanel = 6,
  kTrackPanel = 7,
  kBulldozePanel = 8,
  kFillPanel = 9,
  kOverviewPanel = 11,
  kOptionValues = 7,          // indicators 2001..2007
  kFacingChoices = 9,         // facings 0..7 and automatic
  kStationSizeIndicator = 1810,
  kStationSizeCaption = 1804,
  kStationSizeButton = 1813,
  kStationStylePicture = 1816,
  kStationSizeClasses = 3,
  kStationTypesPerClass = 8,
  kStationCostIndex = 8,      // the cost modifier of stations
  kTextStationSize = 154,
  kFirstBuildingType = 24,
  kBuildingTypesListed = 98,
  kTreeIndicator = 2100,
  kTreeButtonFirst = 2108,
  kPlantIndicator = 2118,
  kCutIndicators = 2119,      // 2119 and 2120
  kPlantButton = 2116,
  kCutButton = 2117,
  kLandIndicator = 2301,
  kLandButton = 2304,
  kPaintIndicator = 2454,
  kScatterIndicator = 2455,
  kPaintButton = 2456,
  kScatterButton = 2457,
  kFillGlobalIndicator = 2500,
  kFillBucketIndicator = 2501,
  kFillGlobalButton = 2502,
  kFillBucketButton = 2503,
  kFillModeIndicator = 2504,
  kFillModeButton = 2507,
  kClassRowHeight = 54,
  kClassTop = 3,
  kClassHeight = 50,
  kClassesPerRow = 6,
  kScatterMixes = 16,         // buttons 16 and 17 show only for the scatter tool
  kTrackDoubleButton = 2201,
  kTrackSingleButton = 2203,
  kTrackPlainButton = 2205,
  kTrackElectricButton = 2207,
  kTrackGradeButton = 2209,   // 2209, 2211, 2213
  kSnapIndicator = 2222,
  kSnapButton = 2228,
  kSnapModes = 6,
  kTextSnapFree = 2908,
  kTextSnapLine = 2909,
  kTextSnapStep = 2910,
  kTerritoryLimit = 30,       // a new one only while at most this many exist
  kTextTerritoryLimit = 2269,
  kTextNewTerritory = 2264,
  kTextScatterClass = 158,
  kTextCargoIn = 151,
  kTextCargoOut = 152,
  kRadioSound = 37,           // "radio61m.raw"
  kResourceSound = 93,        // "resou61m.raw"
  kSideViewBank = 5,          // "side06_5.imb"
  kCargoColumn = 50,
  kPaletteSlot = 16,
  kImageLayers = 3,
  kPictureOverviewSandbox = 8,
  kOverviewSandboxButton = 2012,
};

// Indexed by panel number. A null entry (0 and 10) means there is no such panel, and
// SelectToolPanel then treats the request as 0.
const char* const kPanelLayouts[TOOL_PANEL_COUNT + 1] = {
    nullptr,        "bpaddstn.win", "bpaddbui.win", "bpaddtre.win", "bpterrit.win", "bpraisea.win",
    "bppaintt.win", "bpaddtra.win", "bpbulldz.win", "bpfillte.win", nullptr,        "bpovervw.win",
};

// The tree kinds of the indicators 2100..2107 in order.
constexpr i32 kTreeKinds[] = {1, 2, 4, 5, 6, 7, 8, 9};

void Send(i32 type, i32 id, intptr_t a, intptr_t b = 0) {
  if (gToolPanelWindow) gToolPanelWindow->Send(type, id, a, b);
}
// Changes the shown flag alone and is used for indicators; ShowFully also switches the enabled
// flag, as a button needs.
void Show(i32 id, bool on) { Send(on ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, id, CTRLF_SHOWN); }
void ShowFully(i32 id, bool on) { Send(on ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, id, kVisible); }

void PlayPanelSound(i32 row) { PlaySound(&gSoundTable[row], 0, 100, 0, 0); }

const char* LayoutOf(i32 panel) {
  // The range test lets callers pass any number; null tells them that no window can be made for
  // it.
  if (panel < 1 || panel > TOOL_PANEL_COUNT) return nullptr;
  if (panel == kTrackPanel && UsesSecondTrackLayout()) return "bpaddtr2.win";
  return kPanelLayouts[panel];
}

// The text with its first letter in upper case.
std::string Capitalised(const char* text) {
  std::string s = text ? text : "";
  // The cast matters: toupper is undefined for negative values, which accented letters have where
  // char is signed.
  if (!s.empty()) s[0] = static_cast<char>(toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// ---- station panel ----

void RefreshStationPanel() {
  // A station subtype packs two values, size class x 8 + type within the class: 19 is class 2,
  // type 3.
  const i32 sizeClass = gMapTool.subType / kStationTypesPerClass;
  for (i32 i = 0; i < kStationSizeClasses; ++i) Show(kStationSizeIndicator + i, i == sizeClass);
  const f32 modifier = GetCostModifier(kStationCostIndex, gLocalCompanyId > 0 ? gLocalCompanyId : 0, 0, 0);
  for (i32 i = 0; i < kStationSizeClasses; ++i) {
    char price[64], caption[256];
    // The first type of each class (0, 8 and 16) gives the price shown for the whole class, after
    // the company's cost modifier.
    FormatMoney(price, sizeof price, static_cast<f64>(gBuildingTypes[kStationTypesPerClass * i].cost) * modifier,
                MONEY_WHOLE, 20);
    FormatText(caption, sizeof caption, "%s: %s", GetText(kTextStationSize), price);
    Send(MSG_SET_CAPTION, kStationSizeCaption + i, reinterpret_cast<intptr_t>(caption));
  }
  RefreshOptionButtons();
  // Parameter 0 names no style of its own, so the picture follows the tool's preview building:
  // style 2 shows frame 3. Without a preview it is frame 0.
  i32 frame = gMapTool.parameter;
  if (frame == 0) {
    const Building* preview = gMapTool.building ? GetBuilding(gMapTool.building) : nullptr;
    frame = preview ? preview->style + 1 : 0;
  }
  Send(MSG_SET_FRAME, kStationStylePicture, frame);
}

// ---- build panel ----

struct BuildRow {
  std::string name;
  i32 type;
};

void FillBuildList() {
  ListBox* list = gToolPanelWindow ? dynamic_cast<ListBox*>(gToolPanelWindow->FindControl(BUILD_LIST)) : nullptr;
  // RefreshBuildPanel calls this on each refresh, so a list that already has rows is left alone. A
  // newly opened panel has a new list and is filled once.
  if (!list || list->itemCount > 0) return;
  auto add = [](const char* text, i32 value) {
    Send(MSG_ADD_ITEM, BUILD_LIST, reinterpret_cast<intptr_t>(text), value);
  };
  // With the tools option set, the three rows -1 to -3 and the reserve row are left out. Row
  // values are the contract with SelectBuildRow and BuildRowOfTool, so a new row needs a case in
  // both.
  const bool sandbox = gGameState.ToolsOption != 0;
  if (!sandbox) {
    add(GetText(536), -1);
    add(GetText(537), -2);
    add(GetText(538), -3);
  }
  add(GetText(539), BUILD_ROW_RIVER);
  add(GetText(3321), BUILD_ROW_ROAD);
  if (!sandbox) add(GetText(540), BUILD_ROW_RESERVE);
  std::vector<BuildRow> rows;
  for (i32 t = kFirstBuildingType; t < kFirstBuildingType + kBuildingTypesListed && t < kBuildingTypeCount; ++t)
    rows.push_back({GetBuildingKindName(gBuildingTypes[t].kind), t});
  // strcasecmp ignores case, so capitalising the names afterwards does not disturb the order.
  // Equal names fall back to the type number, which keeps the order fixed.
  std::stable_sort(rows.begin(), rows.end(), [](const BuildRow& a, const BuildRow& b) {
    const int c = strcasecmp(a.name.c_str(), b.name.c_str());
    return c != 0 ? c < 0 : a.type < b.type;
  });
  // Building rows carry the type minus 24, so type 24 is value 0 and the negative values stay free
  // for special rows.
  for (const BuildRow& r : rows) add(Capitalised(r.name.c_str()).c_str(), r.type - kFirstBuildingType);
}

i32 BuildRowOfTool() {
  // Turns the tool back into the row value that SelectBuildRow would have taken: kind 13 with
  // subtype 2 gives -3, building type 30 gives 6.
  switch (gMapTool.kind) {
    case MAP_TOOL_BUILDING: return gMapTool.subType - kFirstBuildingType;
    case 13: return -(gMapTool.subType + 1);
    case 15: return BUILD_ROW_RIVER;
    case 16: return BUILD_ROW_RESERVE;
    case 19: return BUILD_ROW_ROAD;
    default: return -1;
  }
}

void RefreshBuildPanel() {
  const i32 type = gMapTool.subType;
  // The subtype means something else for other tools and may be out of range, so both are checked
  // before it indexes the building table.
  const bool building = gMapTool.kind == MAP_TOOL_BUILDING && type >= 0 && type < kBuildingTypeCount;
  Send(MSG_SET_FRAME, BUILD_PICTURE, building ? gBuildingTypes[type].icon : 0);
  gBuildingCargoMode = BUILDING_CARGO_PANEL;
  Send(MSG_SET_CALLBACK, BUILD_CARGO_PICTURE, reinterpret_cast<intptr_t>(&DrawBuildingCargo));
  Send(MSG_REDRAW, BUILD_CARGO_PICTURE, 0);
  Send(MSG_SET_SELECT_CALLBACK, BUILD_LIST, reinterpret_cast<intptr_t>(&SelectBuildRow));
  FillBuildList();
  // This selection follows the tool instead of choosing one, so it is made with the quiet count
  // raised. It is a counter, so each increment needs its decrement.
  ++gQuietCount;
  Send(MSG_SELECT_VALUE, BUILD_LIST, BuildRowOfTool());
  --gQuietCount;
}

// ---- paint and fill panels ----

void RefreshClassButtons(i32 pictureFrame) {
  const i32 kind = gMapTool.kind;
  // The same buttons serve two value sets: ground mixes for the scatter tool, with pictures from
  // frame 20, and terrain classes for the other tools, with pictures from frame 2. Switching tools
  // therefore has to reset pictures, marks and status texts.
  const bool scatter = kind == 12;
  Send(MSG_SET_FRAME, PANEL_PICTURE, pictureFrame);
  for (i32 i = 0; i < PANEL_CLASS_COUNT; ++i) {
    const i32 button = PANEL_CLASS_BUTTON + i, picture = PANEL_CLASS_PICTURE + i, indicator = PANEL_CLASS_INDICATOR + i;
    const bool exists = i < kScatterMixes || scatter;
    ShowFully(button, exists);
    ShowFully(picture, exists);
    Send(MSG_SET_FRAME, picture, scatter ? i + 20 : i + 2);
    // Compares the button's value, not its index: when painting, parameter 13 marks button 10.
    Show(indicator, exists && GetClassButtonValue(kind, i) == gMapTool.parameter);
    const std::string status =
        scatter ? std::string(GetText(kTextScatterClass)) : Capitalised(GetTerrainClassName(GetClassButtonValue(kind, i)));
    Send(MSG_SET_STATUS_TEXT, button, reinterpret_cast<intptr_t>(status.c_str()));
    // Six buttons to a row: button 13 is in row 2, so y = 2 x 54 + 3 = 111.
    const i32 y = i / kClassesPerRow * kClassRowHeight + kClassTop;
    for (i32 id : {button, picture, indicator}) {
      Send(MSG_SET_Y, id, y);
      Send(MSG_SET_HEIGHT, id, kClassHeight);
    }
  }
}

// ---- track panel ----

void RefreshTrackPanel() {
  Show(2200, gTrackOptions.doubleTrack != 0);
  Show(2202, gTrackOptions.doubleTrack == 0);
  // Where electric track is not available, its two indicators stay as LayoutTrackPanel left them;
  // the same goes for the grade indicators at build level 1.
  if (IsElectricTrackAvailable()) {
    Show(2206, gTrackOptions.electric != 0);
    Show(2204, gTrackOptions.electric == 0);
  }
  // Grades 1 to 3 light 2208, 2210 and 2212; the odd ids between them are the buttons.
  if (GetTrackBuildLevel() > 1)
    for (i32 g = 1; g <= 3; ++g) Show(2208 + 2 * (g - 1), gTrackOptions.grade == g);
  for (i32 m = 0; m < kSnapModes; ++m) Show(kSnapIndicator + m, gMapTool.extra == m);
}

// ---- overview panel ----

void SetUpOverviewPanel() {
  if (gGameState.ToolsOption) {
    Send(MSG_SET_FRAME, PANEL_PICTURE, kPictureOverviewSandbox);
    Send(MSG_CLEAR_FLAGS, kOverviewSandboxButton, kVisible);
  }
  // The rows are added with empty text because DrawCompanyListRow paints them; the company id
  // travels as the row value. The list starts hidden.
  Send(MSG_SET_CALLBACK, OVERVIEW_COMPANY_LIST, reinterpret_cast<intptr_t>(&DrawCompanyListRow));
  Send(MSG_SET_SELECT_CALLBACK, OVERVIEW_COMPANY_LIST, reinterpret_cast<intptr_t>(&SelectOverviewCompany));
  Send(MSG_CLEAR_FLAGS, OVERVIEW_COMPANY_LIST, CTRLF_SHOWN);
  const i32 n = CountActiveCompanies();
  for (i32 k = 0; k < n; ++k)
    if (const Company* c = GetActiveCompany(k)) Send(MSG_ADD_ITEM, OVERVIEW_COMPANY_LIST, reinterpret_cast<intptr_t>(""), c->id);
}

// ---- the panel's buttons ----

// SetMapTool with the current kind and one value changed.
void SetToolValue(i32 force, i32 subType, i32 parameter, i32 count, i32 extra) {
  // An argument of -1 leaves that value of the tool as it is, so callers pass one real value and
  // -1 for the rest.
  SetMapTool(gMapTool.kind, force, subType, parameter, count, extra);
}

// Runs `change` when `changed`, then plays the row's sound; the event is consumed either way.
template <typename F>
void IfChanged(bool changed, i32 sound, F change) {
  // Pressing the choice already in force neither sets the tool again nor plays a sound.
  if (!changed) return;
  change();
  PlayPanelSound(sound);
}

i32 TerritoryCount() { return gTerritoryPool ? gTerritoryPool->GetCount() : 0; }

}  // namespace

// ---- track layout ----

bool UsesSecondTrackLayout() { return GetRulesVersion() > 9004 && PackItemExists("bpaddtr2.win"); }

i32 GetTrackPanelConfig() {
  const i32 level = std::clamp<i32>(GetTrackBuildLevel(), 1, 3);
  // Numbers the layouts 0 to 11: second layout, electric track and level 2 give 6 + 3 + 1 = 10.
  // Clamping the level to 1..3 keeps the index inside its group of three.
  return (UsesSecondTrackLayout() ? 6 : 0) + (IsElectricTrackAvailable() ? 3 : 0) + level - 1;
}

void LayoutTrackPanel(Window* window) {
  const i32 config = GetTrackPanelConfig();
  for (const TrackPanelRow& row : gTrackPanelLayouts[config]) {
    // A table row places two controls with neighbouring ids on the same rectangle, in the way that
    // indicator 2200 and button 2201 are numbered.
    for (i32 id : {static_cast<i32>(row.id), row.id + 1}) {
      if (!window) continue;
      // The table holds screen positions; taking off the panel's origin makes them relative to the
      // window.
      window->Send(MSG_MOVE_TO, id, row.x - TOOL_PANEL_X, row.y - TOOL_PANEL_Y);
      window->Send(MSG_RESIZE, id, row.width, row.height);
      window->Send(row.shown ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, id, kVisible, 0);
    }
  }
  const i32 electric = IsElectricTrackAvailable() ? 1 : 0, level = std::clamp<i32>(GetTrackBuildLevel(), 1, 3);
  // The window may be null: then nothing is laid out, but the track options below are still
  // brought within what is available.
  if (window) {
    // Frames 2 to 4 are the plain levels and 5 to 7 the electric ones: electric at level 2 gives 3
    // + 2 + 1 = 6.
    window->Send(MSG_SET_FRAME, PANEL_PICTURE, 3 * electric + level + 1, 0);
    const std::string free = GetText(kTextSnapFree), line = GetText(kTextSnapLine), step = GetText(kTextSnapStep);
    window->Send(MSG_SET_STATUS_TEXT, kSnapButton, reinterpret_cast<intptr_t>(free.c_str()), 0);
    window->Send(MSG_SET_STATUS_TEXT, kSnapButton + 1, reinterpret_cast<intptr_t>(line.c_str()), 0);
    for (i32 id = kSnapButton + 2; id < kSnapButton + kSnapModes; ++id)
      window->Send(MSG_SET_STATUS_TEXT, id, reinterpret_cast<intptr_t>(step.c_str()), 0);
  }
  // An option left over from earlier must not outlive its availability, since the panel may no
  // longer offer a way to switch it off.
  if (!electric) gTrackOptions.electric = 0;
  if (level == 1) gTrackOptions.grade = 1;
}

// ---- showing and refreshing ----

void SelectToolPanel(i32 panel) {
  if (!LayoutOf(panel)) panel = 0;
  // Asking for the current panel does nothing, provided the window agrees with the number. If the
  // number is set but the window is gone, the code goes on and builds it again.
  if (panel == gToolPanel && (panel == 0) == (gToolPanelWindow == nullptr)) return;
  ++gScreenUpdateLock;
  if (gToolPanelWindow) {
    // Tests the number of the outgoing panel, so it must run before gToolPanel takes the new one,
    // and while the old window still exists.
    if (gToolPanel == kOverviewPanel) RemoveCargoOverlayControls();
    CloseWindow(gToolPanelWindow);
    delete gToolPanelWindow;
    // Cleared at once so that a Send before the new window exists is dropped instead of reaching a
    // deleted one.
    gToolPanelWindow = nullptr;
  }
  gToolPanel = panel;
  if (panel) {
    gToolPanelWindow = new Window(TOOL_PANEL_X, TOOL_PANEL_Y, LayoutOf(panel));
    ShowWindow(gToolPanelWindow, 0, 1, 0);
    // Both set-up calls send messages to controls, so they need the window created and stored
    // first.
    if (panel == kTrackPanel) LayoutTrackPanel(gToolPanelWindow);
    if (panel == kOverviewPanel) SetUpOverviewPanel();
    SetMainListSize(0);
    SendGuiMessage(MSG_CLEAR_FLAGS, kListSizeButton, kListSizeHidden, 0);
  } else {
    SendGuiMessage(MSG_SET_FLAGS, kListSizeButton, kListSizeHidden, 0);
  }
  // The list's page hides under a panel and shows again when it goes.
  ShowMainListPage(gMainListMode);
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void RefreshOptionButtons() {
  // The station panel uses the option buttons for its style, kept in parameter, because subType
  // already holds size and type. The other panels keep the option in subType.
  // HandleToolPanelButton makes the same distinction.
  const i32 value = gToolPanel == kStationPanel ? gMapTool.parameter : gMapTool.subType;
  for (i32 v = 0; v < kOptionValues; ++v) Show(PANEL_OPTION_INDICATOR + v, v == value);
  if (gToolPanel == kStationPanel)
    for (i32 c = 0; c < kFacingChoices; ++c) Show(PANEL_FACING_INDICATOR + c, c == gMapTool.count);
}

// Outside the scatter tool the values 9 to 11 have no button: button 8 is 8, button 9 is 12 and
// button 15 is 18. Marking and pressing both go through here, so they cannot disagree.
i32 GetClassButtonValue(i32 kind, i32 i) { return kind == 12 || i < 9 ? i : i + 3; }

void RefreshToolPanel() {
  // Copies the state of the tool into the controls; it neither opens a panel nor changes the tool.
  // Called without a window it returns before touching the lock.
  if (!gToolPanelWindow) return;
  ++gScreenUpdateLock;
  const i32 kind = gMapTool.kind;
  switch (gToolPanel) {
    case kStationPanel:
      RefreshStationPanel();
      break;
    case kBuildPanel:
      RefreshBuildPanel();
      break;
    case kTreePanel:
      Show(kPlantIndicator, kind == 5);
      Show(kCutIndicators, kind == 6);
      Show(kCutIndicators + 1, kind == 6);
      // Kinds are looked up in the table because they skip 3: indicator 2102 stands for kind 4.
      for (i32 k = 0; k < static_cast<i32>(std::size(kTreeKinds)); ++k)
        Show(kTreeIndicator + k, kTreeKinds[k] == gCoverPaintKind);
      RefreshOptionButtons();
      break;
    case kTerritoryPanel:
    case kBulldozePanel:
      RefreshOptionButtons();
      break;
    case kLandPanel:
      RefreshOptionButtons();
      for (i32 k = 0; k < 3; ++k) Show(kLandIndicator + k, kind == k + 1);
      break;
    case kPaintPanel:
      RefreshOptionButtons();
      Show(kPaintIndicator, kind == 9);
      Show(kScatterIndicator, kind == 12);
      RefreshClassButtons(1);
      break;
    case kTrackPanel:
      RefreshTrackPanel();
      break;
    case kFillPanel:
      Show(kFillGlobalIndicator, kind == 11);
      Show(kFillBucketIndicator, kind == 10);
      // Indicators 2504..2506 stand for fill modes 2, 0, 1.
      for (i32 k = 0; k < 3; ++k) Show(kFillModeIndicator + k, gMapTool.subType == (k + 2) % 3);
      RefreshClassButtons(0);
      break;
    case kOverviewPanel:
      RefreshOptionButtons();
      RefreshOverviewPanel();
      break;
    default:
      break;
  }
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

// ---- presses ----

int HandleToolPanelButton(InputEvent* msg) {
  // Returns 0 when the press belonged to a panel control, even if it changed nothing, and 1 for
  // the rest. The close button also returns 1, after dropping the tool.
  const i32 id = msg->id;
  if (msg->type == MSG_CLICK && id == PANEL_CLOSE_BUTTON) {
    SetMapTool(0, 0, -1, -1, -1, -1);
    return 1;
  }
  if (msg->type != MSG_COMMAND) return 1;
  const MapTool& t = gMapTool;
  if (id >= kStationSizeButton && id < kStationSizeButton + kStationSizeClasses) {
    const i32 sizeClass = id - kStationSizeButton;
    // Changing the size keeps the type within the class: from subtype 11 (class 1, type 3), class
    // 2 leads to 16 + 3 = 19.
    IfChanged(t.subType / kStationTypesPerClass != sizeClass, kResourceSound, [&] {
      SetMapTool(MAP_TOOL_STATION, 1, kStationTypesPerClass * sizeClass + t.subType % kStationTypesPerClass, -1, -1, -1);
    });
  } else if (id >= PANEL_OPTION_BUTTON && id - PANEL_OPTION_BUTTON < kOptionValues) {
    const i32 v = id - PANEL_OPTION_BUTTON;
    if (gToolPanel == kStationPanel)
      IfChanged(t.parameter != v, kRadioSound, [&] { SetToolValue(1, -1, v, -1, -1); });
    else
      IfChanged(t.subType != v, kRadioSound, [&] { SetToolValue(1, v, -1, -1, -1); });
  } else if (id >= PANEL_FACING_BUTTON && id - PANEL_FACING_BUTTON < kFacingChoices) {
    // A facing has meaning for stations alone; on other panels count holds something else, such as
    // the track grade.
    if (gToolPanel != kStationPanel) return 1;
    const i32 c = id - PANEL_FACING_BUTTON;
    IfChanged(t.count != c, kRadioSound, [&] { SetToolValue(1, -1, -1, c, -1); });
  } else if (id >= kTreeButtonFirst && id < kTreeButtonFirst + 8) {
    // Skips kind 3 as kTreeKinds does: 2108 and 2109 give 1 and 2, 2110 to 2115 give 4 to 9. Table
    // and formula must change together.
    const i32 tree = id <= kTreeButtonFirst + 1 ? id - 2107 : id - 2106;
    IfChanged(gCoverPaintKind != tree, kResourceSound, [&] {
      // The kind is not one of the tool's own values. It is stored first so that anything
      // SetMapTool refreshes already sees it; choosing a different tree also switches from cutting
      // to planting.
      gCoverPaintKind = tree;
      SetMapTool(5, 1, -1, -1, -1, -1);
    });
  } else if (id == kPlantButton || id == kCutButton) {
    const i32 kind = id == kPlantButton ? 5 : 6;
    IfChanged(t.kind != kind, kRadioSound, [&] { SetMapTool(kind, 0, -1, -1, -1, -1); });
  } else if (id == kTrackDoubleButton || id == kTrackSingleButton) {
    const i32 on = id == kTrackDoubleButton;
    // For the track tool, subType is 1 for double track, parameter 1 for electric, count the grade
    // and extra the snap mode.
    IfChanged(t.subType != on, kResourceSound, [&] { SetToolValue(1, on, -1, -1, -1); });
  } else if (id == kTrackPlainButton || id == kTrackElectricButton) {
    const i32 on = id == kTrackElectricButton;
    IfChanged(t.parameter != on, kRadioSound, [&] { SetToolValue(1, -1, on, -1, -1); });
  } else if (id == kTrackGradeButton || id == kTrackGradeButton + 2 || id == kTrackGradeButton + 4) {
    // Grade buttons are two ids apart: 2209, 2211 and 2213 give 1, 2 and 3.
    const i32 grade = (id - kTrackGradeButton) / 2 + 1;
    IfChanged(t.count != grade, kRadioSound, [&] { SetToolValue(1, -1, -1, grade, -1); });
  } else if (id >= kSnapButton && id < kSnapButton + kSnapModes) {
    const i32 mode = id - kSnapButton;
    IfChanged(t.extra != mode, kRadioSound, [&] { SetToolValue(1, -1, -1, -1, mode); });
  } else if (id >= kLandButton && id < kLandButton + 3) {
    const i32 kind = id - kLandButton + 1;
    IfChanged(t.kind != kind, kResourceSound, [&] { SetMapTool(kind, 1, -1, -1, -1, -1); });
  } else if (id >= PANEL_CLASS_BUTTON && id < PANEL_CLASS_BUTTON + PANEL_CLASS_COUNT) {
    const i32 value = GetClassButtonValue(t.kind, id - PANEL_CLASS_BUTTON);
    IfChanged(t.parameter != value, kResourceSound, [&] { SetToolValue(0, -1, value, -1, -1); });
  } else if (id == kPaintButton || id == kScatterButton) {
    const i32 kind = id == kPaintButton ? 9 : 12;
    IfChanged(t.kind != kind, kRadioSound, [&] { SetMapTool(kind, 0, -1, -1, -1, -1); });
  } else if (id == kFillGlobalButton || id == kFillBucketButton) {
    const i32 kind = id == kFillGlobalButton ? 11 : 10;
    IfChanged(t.kind != kind, kRadioSound, [&] { SetMapTool(kind, 0, -1, -1, -1, -1); });
  } else if (id >= kFillModeButton && id < kFillModeButton + 3) {
    // The buttons stand in the order of modes 2, 0, 1, the same rotation as their indicators: 2508
    // gives (1 + 2) % 3 = 0.
    const i32 mode = (id - kFillModeButton + 2) % 3;
    IfChanged(t.subType != mode, kRadioSound, [&] { SetToolValue(0, mode, -1, -1, -1); });
  } else if (id == TERRITORY_LIST) {
    // A double click on a row: its territory, or a new one on the last row.
    if (!gToolPanelWindow || !gToolPanelWindow->FindControl(TERRITORY_LIST)) return 1;
    // The b value of the message is the row's value: a territory id, or -1 for the row that makes
    // a new one.
    HandleTerritoryListCommand(msg->b);
  } else if (id != BUILD_LIST) {
    // A command from the build list counts as handled but does nothing here, since SelectBuildRow
    // acts when a row is selected.
    return 1;
  }
  return 0;
}

void SelectBuildRow(i32, i32 value) {
  Send(MSG_REDRAW, BUILD_CARGO_PICTURE, 0);
  // Values from 0 up are building types less 24; the cases below replace this for the special
  // rows.
  i32 kind = MAP_TOOL_BUILDING, subType = value + kFirstBuildingType;
  switch (value) {
    case BUILD_ROW_RESERVE: kind = 16, subType = 0; break;
    case BUILD_ROW_ROAD: kind = 19, subType = 0; break;
    case BUILD_ROW_RIVER: kind = 15, subType = 0; break;
    // Rows -1, -2 and -3 become subtypes 0, 1 and 2 of kind 13.
    case -3: case -2: case -1: kind = 13, subType = -value - 1; break;
    default:
      // A negative value without a case of its own is no row, so the tool stays unchanged.
      if (value < 0) return;
      break;
  }
  SetMapTool(kind, 0, subType, -1, -1, -1);
}

void DrawBuildingCargo(i32, i32, i32, i32, i32 left, i32 top, i32 width, i32 height, i32) {
  i32 kind = -1, slots = 4;
  if (gBuildingCargoMode == BUILDING_CARGO_PANEL) {
    // In panel mode without a valid building tool nothing is drawn, not even the two headings. A
    // kind without a recipe still gets its headings.
    if (gMapTool.kind != MAP_TOOL_BUILDING || gMapTool.subType < 0 || gMapTool.subType >= kBuildingTypeCount) return;
    kind = gBuildingTypes[gMapTool.subType].kind;
    slots = 3;
  } else {
    kind = gBuildingCargoKind;
  }
  const KindRecipe* recipe = GetClimateRecipe(kind);
  const i32 half = width / 2, right = left + width - 1, bottom = top + height - 1;
  Font* font = gUseFonts[0] ? gUseFonts[0] : gUseFonts[1];
  const i32 titleHeight = 14;
  if (font) {
    DrawText(font, &gScreen, GetText(kTextCargoIn), left, top, half, titleHeight, 1, TEXT_CENTRE, 0, 1, left, top, right,
             bottom, 0);
    DrawText(font, &gScreen, GetText(kTextCargoOut), left + half, top, half, titleHeight, 1, TEXT_CENTRE, 0, 1, left,
             top, right, bottom, 0);
  }
  if (!recipe) return;
  ImageBank* bank = gSharedBanks[kSideViewBank];
  // The space under the headings is shared by the slots: a height of 104 with three slots gives
  // rows of 30.
  const i32 rowHeight = slots > 0 ? (height - titleHeight) / slots : 0;
  auto drawCar = [&](i32 cargo, i32 columnLeft, i32 y) {
    const i32 carType = FindCarTypeForCargo(cargo);
    if (carType <= 0 || carType >= kCarTypeCount || !bank) return;
    ImageEntry* image = bank->GetEntry(gCarTypes[carType].picture);
    if (!image) return;
    const i32 w = GetImageRight(image, 0);
    // Centres the car in a 50 wide column that is itself centred in its half: with a half of 90
    // and a car 30 wide the offset is 20 + 10 = 30. Drawing is clipped to the control.
    DrawImage(image, &gScreen, columnLeft + (half - kCargoColumn) / 2 + (kCargoColumn - w) / 2, y, 1, left, top, right,
              bottom, kPaletteSlot, 0, kImageLayers, ALPHA_NONE);
  };
  std::vector<i32> drawn;
  for (i32 e = 0; e < slots; ++e) {
    const i32 y = top + titleHeight + e * rowHeight;
    const i32 in = recipe->slotCargo[e];
    // An input named in several slots is drawn once, in the first of them; the later place stays
    // empty and the rows below do not move up. Products are drawn without this test.
    if (in != kRecipeNone && std::find(drawn.begin(), drawn.end(), in) == drawn.end()) {
      drawn.push_back(in);
      drawCar(in, left, y);
    }
    const i32 out = recipe->rows[e].product;
    if (out != kRecipeNone) drawCar(out, left + half, y);
  }
}

// ---- territories ----

void FillTerritoryList() {
  ++gQuietCount;
  Send(MSG_CLEAR_ITEMS, TERRITORY_LIST, 0);
  // Stops at the first index with no territory; entries not in use are passed over and get no row.
  for (i32 n = 0; const Territory* t = GetTerritoryByIndex(n); ++n) {
    if (!t->inUse) continue;
    char name[TERRITORY_NAME_CAPACITY + 1], row[TERRITORY_NAME_CAPACITY + 32], id[16];
    CopyTextBounded(name, t->name, TERRITORY_NAME_CAPACITY);
    snprintf(id, sizeof id, "%d", t->id);
    FormatText(row, sizeof row, "%s) %s", id, name);
    Send(MSG_ADD_ITEM, TERRITORY_LIST, reinterpret_cast<intptr_t>(row), t->id);
  }
  Send(MSG_ADD_ITEM, TERRITORY_LIST, reinterpret_cast<intptr_t>(GetText(kTextNewTerritory)), -1);
  // The tool's parameter is a row number here. The count itself is still valid, being the row for
  // a new territory; anything beyond goes back to row 0.
  if (gMapTool.parameter > TerritoryCount()) gMapTool.parameter = 0;
  Send(MSG_SELECT, TERRITORY_LIST, gMapTool.parameter);
  Send(MSG_SET_SELECT_CALLBACK, TERRITORY_LIST, reinterpret_cast<intptr_t>(&SelectTerritoryRow));
  --gQuietCount;
}

void SelectTerritoryRow(i32 item, i32) {
  // The last row, whose number equals the count, is not a territory, so selecting it leaves the
  // tool alone; HandleTerritoryListCommand acts on it instead.
  if (item >= 0 && item < TerritoryCount()) SetMapTool(MAP_TOOL_TERRITORY, 0, -1, item, -1, -1);
}

void HandleTerritoryListCommand(i32 value) {
  if (value == -1) {
    // With 30 territories one more may be made; with 31 the message appears, which is why the text
    // is given 31.
    if (TerritoryCount() > kTerritoryLimit) {
      char text[256];
      FormatText(text, sizeof text, GetText(kTextTerritoryLimit), "31");
      MessageBox(text, 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
      return;
    }
    // A new territory is edited as a local copy, so cancelling the dialog leaves the pool
    // untouched.
    Territory edited = {};
    InitTerritory(&edited, 0);
    if (!EditTerritory(&edited)) return;
    // A full pool gives no id: nothing is made or selected.
    const i32 id = CreateTerritory();
    Territory* made = id ? GetTerritory(id) : nullptr;
    if (!made) return;
    // The whole record is copied over the new one below, so the values CreateTerritory gave it are
    // carried into the copy first.
    edited.id = id;
    edited.landCells = made->landCells;
    // Parent 0 means no other territory was chosen, and the new one becomes its own parent. This
    // has to wait until here because the id was unknown during editing.
    if (edited.parentId == 0) edited.parentId = static_cast<u8>(id);
    *made = edited;
    // Set before the list is refilled, because FillTerritoryList selects the row held in the
    // tool's parameter.
    SetMapTool(MAP_TOOL_TERRITORY, 0, -1, TerritoryCount() - 1, -1, -1);
    FillTerritoryList();
    return;
  }
  Territory* territory = GetTerritory(value);
  // An existing territory is edited in place; once accepted, the list is rebuilt so that its row
  // shows the current name.
  if (territory && EditTerritory(territory)) FillTerritoryList();
}
