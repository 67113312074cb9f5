// The cargo overlay (declared in scenario/cargo_overlay.h).
#include "scenario/cargo_overlay.h"

#include <algorithm>
#include <string>
#include <strings.h>

#include "engine/image_bank.h"
#include "engine/language.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/text_layout.h"
#include "gui/edit_field.h"
#include "gui/hot_spot.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "include/game_date.h"
#include "scenario/map_tool.h"
#include "scenario/tool_panels.h"
#include "sim/availability.h"
#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "world/shared_banks.h"

// Keeps the overview panel's cargo cells in step with the overlay flags that the map reads.
// RefreshOverviewPanel is the entry point: it clears stale flags, then has the cells rebuilt in
// name order or removed. A cell number is the common key: added to a control range's base it gives
// that cell's hot spot, picture, frame or label, and in gCargoOverlayOrder it gives the cargo.
// Clicks and hovering change the flags through SetCargoOverlayBit and then redraw the main view,
// so the cells must be built before either has an effect.
i32 gCargoOverlayCount = 0;
// Only the first gCargoOverlayCount entries are current; removing the controls leaves the old ones
// in place.
i32 gCargoOverlayOrder[44] = {};
// A cell index, to be turned into a cargo through gCargoOverlayOrder; a rebuild can give the same
// index to another cargo.
i32 gHighlightedCargo = -1;

namespace {

enum : i32 {
  kCargoCount = 44,
  kPanelHeight = 159,
  // Takes effect up to three lines: 159 / 3 is 53, cut to 45, while four lines get 159 / 4 = 39.
  kMaxLineHeight = 45,
  kCellWidth = 64,
  kCellLeft = 5,
  // The middle of a cell in column 0: 5 + 64 / 2.
  kPictureCentre = 37,
  kPictureUp = 18,
  kPictureGap = 1,   // between a car's drawn bottom and its name
  kLabelColour = 0,  // a name's text colour, 1 while highlighted
  kLabelDown = 20,
  kLabelHeight = 9,
  kFrameTop = 3,
  kSideViewBank = 5,          // "side06_5.imb"
  kResourceSound = 93,        // "resou61m.raw"
  kOverlayStatusText = 153,
  kTextCellHelp = 4716,  // a cargo cell's right-click help
  kHoverStyle = 64,
  kMainMapView = 253,
  kCellControlLast = 99,      // each control range holds 99 cells
};

// The cargo that follows a grouped cargo's overlay bits.
i32 CarriedCargo(i32 cargo) { return cargo == 39 ? 40 : cargo == 36 ? 41 : -1; }

std::string CargoName(i32 cargo) { return GetText(gCargoNameTexts[cargo]); }

// Ignores case and settles equal names by cargo number, so the order is strict and the same on
// every build, though std::sort is not stable.
bool NameBefore(i32 a, i32 b) {
  const std::string na = CargoName(a), nb = CargoName(b);
  const int c = strcasecmp(na.c_str(), nb.c_str());
  return c != 0 ? c < 0 : a < b;
}

void RedrawMainView() { SendGuiMessage(MSG_REDRAW, kMainMapView, 0, 0); }

Window* Panel() { return gToolPanelWindow; }

}  // namespace

// The link runs one way: setting a bit on 39 sets it on 40 too, but a call for 40 leaves 39 alone.
// The -1 of a cargo without a follower is skipped by the range test. Other bits keep their value.
void SetCargoOverlayBit(i32 cargo, i32 bit, bool on) {
  for (i32 c : {cargo, CarriedCargo(cargo)}) {
    if (c < 0 || c >= kCargoCount) continue;
    u8& flags = gGameState.CargoOverlayShown[c];
    flags = static_cast<u8>(on ? flags | bit : flags & ~bit);
  }
}

// An empty panel counts as one line.
void GetCargoOverlayLayout(i32 count, i32* lines, i32* height, i32* offset) {
  i32 n = count > 0 ? (count - 1) / CARGO_OVERLAY_PER_LINE + 1 : 1;
  // The number of cells in the last line, 1 to 6. With 22 cells there are 4 lines and 4 cells in
  // the last, so a fifth line is allowed for: height 159 / 5 = 31, offset (31 - 25) / 2 = 3. With
  // 20 cells the last line holds 2, n stays 4 and the height is 39.
  const i32 last = (count + 5) % CARGO_OVERLAY_PER_LINE + 1;
  if (last > 3 && (n == 4 || n == 5)) ++n;
  *lines = n;
  *height = std::min<i32>(kPanelHeight / n, kMaxLineHeight);
  *offset = (*height - 25) / 2;
}

// The range test must come first, as it guards the table lookups after it. A cargo counts from the
// start of its first year.
bool IsCargoOverlayAvailable(i32 cargo) {
  return cargo >= 0 && cargo < kCargoCount && gGameState.CargoInUse[cargo] &&
         gCargoTypes[cargo].firstYear <= gGameState.Date.year && GetCargoBaseType(cargo) == cargo;
}

void RemoveCargoOverlayControls() {
  // Reset even without a window: a count of 0 makes the toggle and hover handlers refuse every
  // cell.
  gCargoOverlayCount = 0;
  gHighlightedCargo = -1;
  Window* window = Panel();
  if (!window) return;
  for (i32 first : {CARGO_OVERLAY_HOT_SPOT, CARGO_OVERLAY_PICTURE, CARGO_OVERLAY_FRAME, CARGO_OVERLAY_LABEL})
    window->RemoveControls(first, first + kCellControlLast - 1, nullptr);
}

void BuildCargoOverlayButtons() {
  i32 available[kCargoCount], count = 0;
  for (i32 c = 0; c < kCargoCount; ++c)
    if (IsCargoOverlayAvailable(c)) available[count++] = c;
  std::sort(available, available + count, NameBefore);
  i32 lines = 0, h = 0, o = 0;
  GetCargoOverlayLayout(count, &lines, &h, &o);
  Window* window = Panel();
  // Old cells go first, since the new ones reuse the same control ids.
  if (window) RemoveCargoOverlayControls();
  for (i32 k = 0; k < count; ++k) {
    const i32 cargo = available[k];
    gCargoOverlayOrder[k] = cargo;
    // Without a window the order and count are still filled in; only the controls are left out.
    if (!window) continue;
    const i32 column = k % CARGO_OVERLAY_PER_LINE, line = k / CARGO_OVERLAY_PER_LINE;
    const i32 left = kCellWidth * column + kCellLeft, top = line * h;
    const CarType& car = gCarTypes[FindCarTypeForCargo(cargo)];
    ImageEntry* image = gSharedBanks[kSideViewBank] ? gSharedBanks[kSideViewBank]->GetEntry(car.picture) : nullptr;
    // Stays all zero without an image, so the picture's x falls on the cell's centre line.
    ImageBox box = {};
    if (image) GetImageBounds(&box, image, 0);
    // The car stands on its name: its drawn bottom ends just above the label,
    // whatever the depth of the picture below its hot spot.
    const i32 labelTop = top + o + kLabelDown;
    PictureLayout picture = {};
    // Subtracting box.x centres the drawn pixels, not the hot spot: in column 0, a box 40 wide
    // starting at -20 gives x = 37 - 20 + 20 = 37, drawn from 17 to 57.
    picture.head = ControlAt(CARGO_OVERLAY_PICTURE + k, kCellWidth * column + kPictureCentre - box.width / 2 - box.x,
                             image ? labelTop - kPictureGap - (box.y + box.height) : top + o - kPictureUp, 0, 0);
    picture.frame = static_cast<i16>(car.picture);
    window->AddControl(new Picture(picture, ControlTexts{nullptr, nullptr, "side06_5.imb", nullptr}));
    // A text label, in text colour 0 (1 while the pointer rests on the cell).
    EditFieldLayout label = {};
    label.head = ControlAt(CARGO_OVERLAY_LABEL + k, left, labelTop, kCellWidth, kLabelHeight);
    label.head.type = CTRL_EDITFIELD;
    label.head.style = CTRL_STYLE_NO_CLICK | CTRL_STYLE_NO_HOVER;
    label.head.textColour = kLabelColour;
    label.head.textStyle1 = TEXT_CENTRE;
    label.head.textStyle2 = TEXT_VALIGN_TOP;
    window->AddControl(new EditField(label, ControlTexts{}, GetText(GetCargoShortNameText(cargo))));
    PictureLayout frame = {};
    // Frame and hot spot share one rectangle of the full line height, so neighbouring lines meet
    // without a gap.
    frame.head = ControlAt(CARGO_OVERLAY_FRAME + k, left, top + kFrameTop, kCellWidth, h);
    frame.drawMode = PICTURE_PANEL;
    window->AddControl(new Picture(frame, ControlTexts{}));
    char status[256];
    const std::string name = CargoName(cargo);
    FormatText(status, sizeof status, GetText(kOverlayStatusText), name.c_str());
    HotSpotLayout spot = {};
    spot.head = ControlAt(CARGO_OVERLAY_HOT_SPOT + k, left, top + kFrameTop, kCellWidth, h);
    spot.head.type = CTRL_HOTSPOT;
    HotSpot* hot = new HotSpot(spot, ControlTexts{status, GetText(kTextCellHelp), nullptr, nullptr});
    window->AddControl(hot);
    hot->hoverStateCallback = HoverCargoOverlayButton;
  }
  // Set before the refresh, which walks this many cells to show or hide their frames.
  gCargoOverlayCount = count;
  RefreshCargoOverlayButtons();
}

void RefreshOverviewPanel() {
  // A counter, not a switch: the nested refresh raises and lowers it again without ending this
  // hold.
  ++gScreenUpdateLock;
  const bool cargoView = gMapTool.kind == MAP_TOOL_OVERVIEW && gMapTool.subType == OVERVIEW_VIEW_CARGO;
  if (!cargoView) {
    // The overlay flags stay as they are, so the player's choice outlasts a change of view.
    RemoveCargoOverlayControls();
  } else {
    // Must precede the build, which sets the frames from these flags.
    for (i32 c = 0; c < kCargoCount; ++c)
      if (!gGameState.CargoInUse[c] || gCargoTypes[c].firstYear >= gGameState.Date.year || GetCargoBaseType(c) != c)
        gGameState.CargoOverlayShown[c] = 0;
    BuildCargoOverlayButtons();
  }
  SendGuiMessage(cargoView ? MSG_SHOW_GROUP : MSG_HIDE_GROUP, 3606, CTRLF_SHOWN | CTRLF_ENABLED, 0);
  --gScreenUpdateLock;
}

void ToggleCargoOverlay(i32 cell) {
  if (cell < 0 || cell >= gCargoOverlayCount) return;
  const i32 cargo = gCargoOverlayOrder[cell];
  // Tests the overlay bit alone, so a highlighted cell toggles properly: flags 2 become 3 on the
  // first click and 2 again on the next.
  const bool on = !(gGameState.CargoOverlayShown[cargo] & CARGO_OVERLAY_ON);
  SetCargoOverlayBit(cargo, CARGO_OVERLAY_ON, on);
  SendGuiMessage(on ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, CARGO_OVERLAY_FRAME + cell, CTRLF_SHOWN, 0);
  PlaySound(&gSoundTable[kResourceSound], 0, 100, 0, 0);
  RedrawMainView();
}

void RefreshCargoOverlayButtons() {
  ++gScreenUpdateLock;
  for (i32 k = 0; k < gCargoOverlayCount; ++k)
    SendGuiMessage(gGameState.CargoOverlayShown[gCargoOverlayOrder[k]] ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS,
                   CARGO_OVERLAY_FRAME + k, CTRLF_SHOWN, 0);
  RedrawMainView();
  --gScreenUpdateLock;
}

void HoverCargoOverlayButton(i32 id, i32, i32 entering, i32, i32, i32, i32) {
  const i32 cell = id - CARGO_OVERLAY_HOT_SPOT;
  if (cell < 0 || cell >= gCargoOverlayCount) return;
  // Repeated enter calls for the highlighted cell end here, sparing a redraw of the map.
  if (entering && cell == gHighlightedCargo) return;
  if (Window* window = Panel())
    if (Control* spot = window->FindControl(id)) spot->Invalidate();
  auto look = [](i32 k, bool lit) {
    if (k < 0 || k >= gCargoOverlayCount) return;
    if (Window* window = Panel()) {
      if (Control* picture = window->FindControl(CARGO_OVERLAY_PICTURE + k))
        picture->rec.style = lit ? picture->rec.style | kHoverStyle : picture->rec.style & ~kHoverStyle;
    }
    SendGuiMessage(MSG_SET_TEXT_COLOUR, CARGO_OVERLAY_LABEL + k, lit ? 1 : 0, 0);
  };
  // Entering a cell also puts out the previous one, so the calls may come in either order: a late
  // leave for the old cell no longer matches gHighlightedCargo and changes no flags.
  if (entering) {
    look(cell, true);
    if (gHighlightedCargo >= 0) {
      look(gHighlightedCargo, false);
      // Cleared before the new bit is set, because the two cells may share a cargo: going from 39
      // to 40 in the reverse order would wipe the bit just set on 40.
      SetCargoOverlayBit(gCargoOverlayOrder[gHighlightedCargo], CARGO_OVERLAY_HIGHLIGHT, false);
    }
    gHighlightedCargo = cell;
    SetCargoOverlayBit(gCargoOverlayOrder[cell], CARGO_OVERLAY_HIGHLIGHT, true);
  } else if (cell == gHighlightedCargo) {
    look(cell, false);
    SetCargoOverlayBit(gCargoOverlayOrder[cell], CARGO_OVERLAY_HIGHLIGHT, false);
    gHighlightedCargo = -1;
  }
  RedrawMainView();
  gRedrawPending[1] = 1;
}
