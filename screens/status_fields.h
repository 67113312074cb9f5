// The in-game screen's status fields and the main view's size: the date
// (control 266), the money (267), the compass (280 to 284), the game speed
// slider (track 352, knob 353), and the main map view (253) with the frame
// picture (268) that blanks the screen around a smaller view.
//
// The fills are declared in screen_services.h (the simulation and the frame
// step call them when the date, the cash, the speed or the view's rotation
// change); each sends its messages to whichever window holds the controls
// and does nothing without one.
//
// The main view has five sizes, the rows of a table indexed by the
// preferences' view-size word; the view is resized only on a 1024-pixel-wide
// screen, keeping the map point at its centre where it was.
#pragma once

#include "fvn_types.h"
#include "screens/screen_services.h"

enum : i32 {
  MAIN_VIEW_SIZES = 5,
  SPEED_TRACK_CONTROL = 352,
  SPEED_KNOB_CONTROL = 353,
  COMPASS_FIRST = 280,  // the compass's pieces 280..284 show frames rotation x 5 + piece
  COMPASS_PIECES = 5,
};

// A main view size: the screen rectangle, all four edges included.
struct MainViewRect {
  i32 left, top, right, bottom;
};

// Row `size` of the main view sizes; row 0 for a size outside 0..4.
MainViewRect GetMainViewRect(i32 size);
// The top of the speed slider's track: 80 in the editor, 222 with the
// editing tools in play, else 370.
i32 GetSpeedTrackTop();
// The knob's y for a game speed: the track's top + 2 + (10 - speed) x 2.601, truncated.
i32 GetSpeedKnobY(i32 speed);
