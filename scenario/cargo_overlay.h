// The cargo overlay of the overview tool's view 0: the player picks which
// cargo types the map marks. Each available base cargo type gets a cell in
// the overview panel (six to a line): its car picture, its label, a frame
// shown while it is in the overlay and a hot spot that toggles it and
// highlights it while the pointer rests there. The flags live in the game
// state's CargoOverlayShown (bit 0 in the overlay, bit 1 highlighted), which
// the map's production labels read; cargo 39 carries its bits to 40, 36 to 41.
#pragma once

#include "fvn_types.h"

enum : i32 {
  CARGO_OVERLAY_ON = 1,
  CARGO_OVERLAY_HIGHLIGHT = 2,
  CARGO_OVERLAY_PER_LINE = 6,
  CARGO_OVERLAY_HOT_SPOT = 3701,  // + cell; car pictures 3801, frames 3901, labels 4001
  CARGO_OVERLAY_PICTURE = 3801,
  CARGO_OVERLAY_FRAME = 3901,
  CARGO_OVERLAY_LABEL = 4001,
};

extern i32 gCargoOverlayCount;      // cells built
extern i32 gCargoOverlayOrder[44];  // the cargo type of each cell
extern i32 gHighlightedCargo;       // the cell under the pointer, -1 none

// Sets or clears a bit of a cargo's flags, and of the cargo it carries to.
void SetCargoOverlayBit(i32 cargo, i32 bit, bool on);
// Lines, line height and vertical offset of a panel of count cells.
void GetCargoOverlayLayout(i32 count, i32* lines, i32* height, i32* offset);
// Whether the cargo may be in the overlay: in use, introduced, its own base type.
bool IsCargoOverlayAvailable(i32 cargo);

// The overview panel's refresh: view 0 clears the flags of unavailable
// cargo types and builds the cells; other views remove them.
void RefreshOverviewPanel();
// Builds the cells of the available cargo types, ordered by name.
void BuildCargoOverlayButtons();
void RemoveCargoOverlayControls();
// Flips bit 0 of the cell's cargo; plays the resource sound.
void ToggleCargoOverlay(i32 cell);
// Frames follow the flags (after all flags were set or cleared).
void RefreshCargoOverlayButtons();
// The hot spots' hover-state callback.
void HoverCargoOverlayButton(i32 id, i32 alreadyHover, i32 entering, i32 x, i32 y, i32 row, i32 column);
