// Recording fakes of everything the frame step calls: the clock, the command
// queue, the window manager, the screens, the map display, the sound mixer
// and the world's records. Reset() puts every value back.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

namespace stepfakes {

struct PlayedSound {
  std::string name;
  int volume;
};

struct Log {
  std::vector<u32> clockAdvances;         // AdvanceGameClock minutes, summed over each step
  std::vector<u32> clockSlices;           // AdvanceGameClock arguments
  std::vector<PlayedSound> sounds;        // PlaySound calls
  std::vector<std::vector<i32>> invalidated;  // InvalidateRect calls
  std::vector<std::string> debugTexts;    // SetDebugText calls
  std::vector<std::vector<i32>> panelModes;  // SetInfoPanelMode calls
  std::vector<std::vector<i32>> origins;  // setViewportOrigin hook calls (x, y)
  int repaints = 0;                       // RepaintAllWindows calls
  int mapRedraws = 0;                     // RedrawMapViews calls
  int calendarWalks = 0;                  // ProcessCalendarEvents calls
  int screenUpdates = 0;                  // UpdateScreen calls
};
extern Log gLog;

// The control ids FindControl finds (an opaque non-null pointer each).
extern std::vector<i32> gPresentControls;
// Humans in the session (CountHumanPlayers), the grant (GetGrantedMinute).
extern i32 gHumans;
extern i32 gGrant;
// The zoom of the main map view; no main view when negative.
extern i32 gMainZoom;
// An animated image drawn by RepaintAllWindows: its frame is tick / period;
// with `animated` false it is still. Drawn in the box at (x, y, x + 9, y + 9).
struct FakeImage {
  bool animated;
  i32 period;
  i32 x, y;
};
extern std::vector<FakeImage> gImages;
// Whether PressWaits answers yes: before the step's clock slice of that
// index (0 the first; -1 never).
extern i32 gPressBeforeSlice;

void Reset();

}  // namespace stepfakes
