// The map tool state (declared in scenario/map_tool.h).
#include "scenario/map_tool.h"

#include <algorithm>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/sound.h"
#include "gui/control.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "mapview/map_objects.h"
#include "mapview/viewport.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "scenario/tool_panels.h"
#include "screens/info_panel.h"
#include "screens/notice_services.h"
#include "screens/screen_services.h"
#include "sim/availability.h"
#include "sim/company.h"
#include "world/catchment_link.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/tool_highlight.h"
#include "world/track_lay.h"
#include "world/track_pictures.h"
#include "world/world_pools.h"

// Holds which map tool is selected, with its options, and moves the screen from one tool to the
// next. SetMapTool does the work: it turns a group into a kind, fills omitted options from the
// remembered slots, lets LeaveKind undo the old tool's display while gMapTool still describes it,
// then stores the new tool and sets up its panel, movie, highlights and pointer. EraseToolCursor
// and CancelMapTool work on that same gMapTool state, so they act for whichever tool is current.
// The remembered slots and groups outlive a tool change and are filled once at program start.
MapTool gMapTool = {0, 0, 0, 0, 0, -1, -1, 0};
i32 gTrackInfoLabels = 0;
namespace {
// The starting slots {sub-type, parameter, count, extra}.
constexpr i8 kInitialMemory[MAP_TOOL_KINDS][4] = {
    {}, {2, 0, 0, 0}, {}, {}, {1, 0, 1, 0}, {1, 0, 0, 0}, {}, {25, 0, 0, 0}, {}, {1, 6, 0, 0},
    {2, 6, 0, 0}, {}, {}, {}, {8, 0, 8, 0}, {}, {}, {}, {1, 0, 0, 0}, {},
};
}  // namespace

// Four remembered options in the order sub-type, parameter, count, extra. SetMapTool picks the row
// through the kind's slot field, so kinds naming the same slot share their memory. Entries are one
// signed byte, so a larger value is narrowed here although gMapTool keeps it whole.
i8 gToolOptionMemory[MAP_TOOL_KINDS][4];
// The kind last chosen in each tool group; SetMapTool reads it when it is given a group number
// instead of a kind.
i32 gToolGroupMemory[MAP_TOOL_GROUPS];
TrackOptions gTrackOptions = {0, 1, 1, 0};
// -1 stands for no sector.
i32 gToolHoverSector = -1;
i32 gToolCursorShown = 0;
i32 gHoverStationBuilding = 0;
i32 gHoverCity = 0;

namespace {

enum : i32 {
  kMapViewTypes = 16,         // the map view controls' type bit
  kButtonPressed = 32,        // a tool button's pressed look
  kHighlightShown = 1,
  kStatusPriority = 2,        // the track tool's cost line
  kStationSizeClassTypes = 8, // station types 0-7, 8-15, 16-23
  kCatchmentMargin = 3,
  kFirstTrackRulesVersion = 9005,  // the second track layout and the snap modes
  kCompanyList = 3605,
  kCargoOverlayGroup = 3606,  // groups 3606..3610: views 0..4
  kScrollShapeFirst = 1,
  kScrollShapeLast = 8,
  kBuildCancelShape = 22,
  kTrackCancelShape = 16,
};

// Where a tool button exists: always, only with the editing tools, or only out of the editor.
enum ButtonWhen : u8 { kAlways, kWithTools, kOutOfEditor };

// A button serves several kinds and lights one of two highlight controls, depending on whether the
// editing tools are enabled.
struct ToolButton {
  i32 button;
  u32 kinds;  // bit per kind
  i32 highlightTools, highlightPlay;
  ButtonWhen when;
};

// Builds the bit mask for a button: {1, 2, 3} gives 2 + 4 + 8 = 14. A kind has to stay below 32 to
// fit.
constexpr u32 Kinds(std::initializer_list<i32> kinds) {
  u32 mask = 0;
  for (i32 k : kinds) mask |= 1u << k;
  return mask;
}

// Kind 0 is in no row, so choosing it releases every button. With the editing tools enabled
// outside the editor, buttons 221 and 205 both exist and share highlight 290.
constexpr ToolButton kToolButtons[] = {
    {206, Kinds({4}), 291, 287, kAlways},
    {208, Kinds({14}), 293, 288, kAlways},
    {221, Kinds({17}), 290, 290, kOutOfEditor},
    {207, Kinds({8}), 292, 289, kAlways},
    {201, Kinds({1, 2, 3}), 286, 286, kWithTools},
    {202, Kinds({9, 12}), 287, 287, kWithTools},
    {203, Kinds({10, 11}), 288, 288, kWithTools},
    {204, Kinds({5, 6}), 289, 289, kWithTools},
    {205, Kinds({18}), 290, 290, kWithTools},
    {209, Kinds({7, 13, 15, 16, 19}), 294, 294, kWithTools},
};

constexpr i32 kInitialGroups[MAP_TOOL_GROUPS] = {9, 10, 1, 5};

bool gSettingTool = false;  // SetMapTool's re-entry guard

void Send(i32 type, i32 id, intptr_t a, intptr_t b = 0) { SendGuiMessage(type, id, a, b); }

bool ButtonExists(const ToolButton& b) {
  switch (b.when) {
    case kWithTools: return gToolsEnabled != 0;
    case kOutOfEditor: return gEditorMode == 0;
    default: return true;
  }
}

i32 HighlightOf(const ToolButton& b) { return gToolsEnabled ? b.highlightTools : b.highlightPlay; }

// Null for a kind outside the table; SetMapTool and GetToolBrushRadius depend on this to turn down
// bad numbers.
const MapToolKind* KindRow(i32 kind) { return kind >= 0 && kind < MAP_TOOL_KINDS ? &gMapToolKinds[kind] : nullptr; }

void SetPointerShape(i32 shape) {
  if (gMousePointer) gMousePointer->SetShape(shape);
}

i32 FirstActiveCompany() {
  const Company* c = GetActiveCompany(0);
  return c ? c->id : 0;
}

// The owner is set before the rebuild over the whole map. The quiet count must be lowered again
// after it, so keep the pair together.
void SetTrackDecorationsOwner(i32 owner) {
  gTrackHighlightOwner = owner;
  RedrawMapViews();
  ++gQuietCount;
  RebuildTrackDecorations(0, 0, gMapWidth - 1, gMapHeight - 1, 0);
  --gQuietCount;
}

// Step 10: the old kind lets go of its movie, preview, labels and display.
void LeaveKind(i32 newKind, i32 newSubType) {
  // A reference to the live state, not a copy: this has to run before SetMapTool writes the new
  // tool, or the wrong kind would be left.
  const MapTool& old = gMapTool;
  const MapToolKind* row = KindRow(old.kind);
  switch (old.kind) {
    case 1: case 2: case 3: case 5: case 6: case 8:
      StopPanelMovie(row->movie);
      EraseToolCursor(1);
      break;
    case MAP_TOOL_TRACK:
      DisableViewportLabels();
      gTrackInfoLabels = 0;
      StopPanelMovie(row->movie);
      SetStatusText("", kStatusPriority, 0, 0, 0);
      ClearTrackPreview(1, 1);
      break;
    case MAP_TOOL_BUILDING:
    case MAP_TOOL_STATION:
      StopPanelMovie(row->movie);
      // The tool's building is deleted with the tool; the id is cleared at once so that no later
      // call deletes it a second time.
      if (gMapTool.building) DeleteBuilding(gMapTool.building);
      gMapTool.building = 0;
      EraseToolCursor(1);
      break;
    case MAP_TOOL_OVERVIEW:
      if (old.subType == OVERVIEW_VIEW_CARGO || old.subType == OVERVIEW_VIEW_LABELS) DisableViewportLabels();
      gProductionLabelMode = 0;
      gStationBoardsMode = 0;
      RedrawMapViews();
      // Going from the company view to the company view keeps the list on screen; EnterOverview
      // then only selects the other company and sets its decorations.
      if (old.subType == OVERVIEW_VIEW_COMPANY && !(newKind == MAP_TOOL_OVERVIEW && newSubType == OVERVIEW_VIEW_COMPANY)) {
        Send(MSG_CLEAR_FLAGS, kCompanyList, CTRLF_SHOWN | CTRLF_ENABLED);
        SetTrackDecorationsOwner(0);
      }
      if (old.subType == OVERVIEW_VIEW_TRAFFIC) UpdateHighlightMask(1);
      break;
    case MAP_TOOL_TERRITORY:
      if (newKind != MAP_TOOL_TERRITORY) {
        RedrawMapViews();
        UpdateHighlightMask(1);
      }
      break;
    default:
      EraseToolCursor(1);
      break;
  }
}

// Kind 17's view: its flags, groups and the company list of view 4.
void EnterOverview(i32 view, i32 company) {
  switch (view) {
    case OVERVIEW_VIEW_CARGO:
      gProductionLabelMode = 1;
      EnableViewportLabels();
      break;
    case OVERVIEW_VIEW_STATIONS:
      gStationBoardsMode = 1;
      break;
    case OVERVIEW_VIEW_LABELS:
      EnableViewportLabels();
      break;
    case OVERVIEW_VIEW_TRAFFIC:
      UpdateHighlightMask(0);
      break;
    case OVERVIEW_VIEW_COMPANY:
      Send(MSG_SET_FLAGS, kCompanyList, CTRLF_SHOWN | CTRLF_ENABLED);
      Send(MSG_SELECT_VALUE, kCompanyList, company);
      SetTrackDecorationsOwner(company);
      break;
    default:
      break;
  }
  // Exactly one group is shown for a view from 0 to 4: view 4 shows group 3610 and hides 3606 to
  // 3609.
  for (i32 v = OVERVIEW_VIEW_CARGO; v <= OVERVIEW_VIEW_COMPANY; ++v)
    Send(v == view ? MSG_SHOW_GROUP : MSG_HIDE_GROUP, kCargoOverlayGroup + v, CTRLF_SHOWN | CTRLF_ENABLED);
}

}  // namespace

// The sub-type is clamped to the five columns, so 7 reads column 4. An unknown kind has radius 0.
i32 GetToolBrushRadius(i32 kind, i32 subType) {
  const MapToolKind* row = KindRow(kind);
  return row ? gBrushRadii[row->brush][std::clamp(subType, 0, 4)] : 0;
}

void ResetToolMemory() {
  memcpy(gToolOptionMemory, kInitialMemory, sizeof kInitialMemory);
  std::copy(std::begin(kInitialGroups), std::end(kInitialGroups), gToolGroupMemory);
}

namespace {
// The tool starts with the remembered slots' starting contents.
[[maybe_unused]] const bool kMemoriesReady = (ResetToolMemory(), true);
}  // namespace

// Writes the live options and the remembered slot together, because SetMapTool copies the slot
// back over gTrackOptions when the track tool is chosen with -1. The slot order is double track,
// electric, grade.
void ResetTrackOptions() {
  gTrackOptions.electric = gToolOptionMemory[MAP_TOOL_TRACK][1] = 0;
  gTrackOptions.doubleTrack = gToolOptionMemory[MAP_TOOL_TRACK][0] = 1;
  gTrackOptions.grade = gToolOptionMemory[MAP_TOOL_TRACK][2] = 1;
}

void ResetToolHover() {
  gToolHoverSector = -1;
  gTrackDragActive = 0;
}

// Reads the station tool's remembered count, so the answer also holds while another tool is
// selected.
i32 GetMapToolFacingChoice() { return gToolOptionMemory[MAP_TOOL_STATION][2]; }

// An option of -1 means "keep": the remembered value is used. kind may also be a group number.
// Without force, a call that would change nothing returns early.
void SetMapTool(i32 kind, i32 force, i32 subType, i32 parameter, i32 count, i32 extra) {
  if (kind == MAP_TOOL_TRACK) {
    // Overrides even -1, so a remembered electric choice is also replaced by 0 when the slot is
    // written below.
    if (!IsElectricTrackAvailable()) parameter = 0;
    if (GetRulesVersion() < kFirstTrackRulesVersion || !PackItemExists("bpaddtr2.win")) extra = 0;
  }
  // With the starting groups, MAP_TOOL_GROUP_FIRST + 2 becomes kind 1.
  if (kind >= MAP_TOOL_GROUP_FIRST && kind < MAP_TOOL_GROUP_FIRST + MAP_TOOL_GROUPS)
    kind = gToolGroupMemory[kind - MAP_TOOL_GROUP_FIRST];
  const MapToolKind* row = KindRow(kind);
  if (!row) return;  // no such tool
  const MapTool& now = gMapTool;
  auto same = [](i32 given, i32 current) { return given == -1 || given == current; };
  if (!force && kind == now.kind && same(subType, now.subType) && same(parameter, now.parameter) &&
      same(count, now.count) && same(extra, now.extra))
    return;
  if (gSettingTool) return;
  // From here on every path must reach the end of the function: an early return would leave the
  // guard set and block all later tool changes.
  gSettingTool = true;
  if (kind != 0) {
    ClearStationHoverHighlight();
    ClearCityHoverHighlight();
  }
  if (row->group >= 0) gToolGroupMemory[row->group] = kind;

  i8* slot = gToolOptionMemory[row->slot];
  // Lowers a remembered grade above the present build level to 1. It must come before the filling
  // below, so that a count of -1 picks up the lowered value.
  if (kind == MAP_TOOL_TRACK && slot[2] > GetTrackBuildLevel()) slot[2] = 1;
  i32 values[4] = {subType, parameter, count, extra};
  // With a slot of {2, 6, 0, 0}, a call giving sub-type 3 and -1 for the rest yields {3, 6, 0, 0},
  // and the slot then holds the same.
  for (i32 k = 0; k < 4; ++k) {
    if (values[k] == -1)
      values[k] = slot[k];
    else
      slot[k] = static_cast<i8>(values[k]);
  }
  // The remembered company may be gone by now; the first active one takes its place, or 0 when
  // there is none.
  if (kind == MAP_TOOL_OVERVIEW && values[0] == OVERVIEW_VIEW_COMPANY && !GetLiveCompany(values[1])) {
    values[1] = FirstActiveCompany();
    slot[1] = static_cast<i8>(values[1]);
  }
  if (kind == MAP_TOOL_TRACK) {
    gTrackOptions.doubleTrack = values[0];
    gTrackOptions.electric = values[1];
    gTrackOptions.grade = values[2];
  }

  ++gScreenUpdateLock;
  if (kind != 0) SaveUndoSnapshot();
  for (const ToolButton& b : kToolButtons) {
    if (!ButtonExists(b)) continue;
    // The shift binds before the &: for button 201 (mask 14) and kind 2, 14 >> 2 is 3, whose low
    // bit is set, so it is pressed.
    Send(b.kinds >> kind & 1 ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, b.button, kButtonPressed);
    Send(MSG_CLEAR_FLAGS, HighlightOf(b), kHighlightShown);
  }
  // now refers to gMapTool itself, so the old kind has to be copied before the assignments below
  // overwrite it.
  const i32 oldKind = now.kind;
  LeaveKind(kind, values[0]);
  // Only after LeaveKind, whose cursor erasing needs the old hover position to know which cells to
  // redraw.
  gMapTool.hoverX = gMapTool.hoverY = -1;
  gToolHoverSector = -1;
  gMapTool.kind = kind;
  gMapTool.subType = values[0];
  gMapTool.parameter = values[1];
  gMapTool.count = values[2];
  gMapTool.extra = values[3];

  SelectToolPanel(row->panel);
  if (kind != oldKind && row->movie) PlayPanelMovie(row->movie);
  // A second pass, after all highlights are cleared: where two buttons share a control, the
  // clearing for one would otherwise put out the light just set for the other.
  for (const ToolButton& b : kToolButtons)
    if (ButtonExists(b) && (b.kinds >> kind & 1)) Send(MSG_SET_FLAGS, HighlightOf(b), kHighlightShown);
  SetPointerShape(row->pointer);
  if (kind == MAP_TOOL_TRACK) {
    EnableViewportLabels();
    gTrackInfoLabels = 1;
  }
  if (kind == MAP_TOOL_OVERVIEW) EnterOverview(gMapTool.subType, gMapTool.parameter);
  if (kind == MAP_TOOL_TERRITORY) {
    FillTerritoryList();
    RedrawMapViews();
    UpdateHighlightMask(0);
  }
  // The track and station tools mark the stations' entrances.
  const auto marksEntrances = [](i32 k) { return k == MAP_TOOL_TRACK || k == MAP_TOOL_STATION; };
  // Redraws only when the marks appear or disappear; changing between the track and station tools
  // leaves them as they are.
  if (marksEntrances(kind) != marksEntrances(oldKind)) {
    RedrawMapViews();
    UpdateHighlightMask(0);
  }
  if (gToolPanelWindow) RefreshToolPanel();
  --gScreenUpdateLock;
  gSettingTool = false;
}

// Uses gMapTool's kind, sub-type and hover cell to find the area to redraw, so call it before
// changing them. Its argument is ignored, and it does nothing when no cursor is shown.
void EraseToolCursor(i32) {
  if (!gToolCursorShown) return;
  const i32 kind = gMapTool.kind;
  i32 radius = GetToolBrushRadius(kind, gMapTool.subType);
  // A station's cursor covers its catchment, which depends on the size class: type 10 is class 10
  // / 8 = 1, whose reach plus 3 is the radius.
  if (kind == MAP_TOOL_STATION)
    radius = GetCatchmentReachOfSizeClass(gMapTool.subType / kStationSizeClassTypes) + kCatchmentMargin;
  if (kind == 10 || kind == 11) {
    UpdateHighlightMask(1);
    RedrawMapViews();
  }
  const i32 x = gMapTool.hoverX, y = gMapTool.hoverY;
  // A negative x means no hover cell. The area is cut to the map: x 2 with radius 5 starts at
  // column 0.
  if (x >= 0 && gMapWidth > 0 && gMapHeight > 0)
    RedrawControlsOfType(kMapViewTypes, std::max(0, x - radius), std::max(0, y - radius),
                         std::min(gMapWidth - 1, x + radius), std::min(gMapHeight - 1, y + radius));
  gMapTool.hoverX = gMapTool.hoverY = -1;
  gToolCursorShown = 0;
  UpdateHighlightMask(0);
}

// The id is cleared before the mask is updated, and without a highlighted station the update is
// skipped.
void ClearStationHoverHighlight() {
  if (!gHoverStationBuilding) return;
  gHoverStationBuilding = 0;
  UpdateHighlightMask(1);
}

void ClearCityHoverHighlight() {
  if (!gHoverCity) return;
  gHoverCity = 0;
  UpdateHighlightMask(1);
}

// Drops the preview, the cursor and the tool's building, but leaves the kind and its options
// selected.
void CancelMapTool() {
  ClearStationHoverHighlight();
  ClearCityHoverHighlight();
  // A scroll arrow at the view's edge keeps its shape over what is set below.
  const bool scrolling = (gMousePointer && gMousePointer->shape >= kScrollShapeFirst &&
                          gMousePointer->shape <= kScrollShapeLast) ||
                         (gPendingPointerShape >= kScrollShapeFirst && gPendingPointerShape <= kScrollShapeLast);
  // Sets the pointer only when no scroll arrow is showing or pending.
  auto shape = [scrolling](i32 s) {
    if (!scrolling) SetPointerShape(s);
  };
  switch (gMapTool.kind) {
    case MAP_TOOL_TRACK:
      ClearTrackPreview(1, 1);
      shape(kTrackCancelShape);
      ExpireStatusText(1);
      break;
    case MAP_TOOL_BUILDING:
    case MAP_TOOL_STATION:
      shape(kBuildCancelShape);
      if (gMapTool.building) DeleteBuilding(gMapTool.building);
      gMapTool.building = 0;
      EraseToolCursor(1);
      break;
    case 1: case 2: case 3: case 5: case 8: case 9: case 10: case 11: case 12: case 13: case 16: case 18:
      EraseToolCursor(1);
      break;
    default:
      break;
  }
}

// A period-date scenario tells its days by the calendar; the era stories and
// the engine announcements would read as out of place there.
i32 AreCalendarAnnouncementsOff() { return gScenarioSettings.staticWorld != 0; }
