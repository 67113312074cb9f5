// Recording fakes of what surrounds the map tools, for the tests that drive
// the tools on a small real world: a fake view in which cell (x, y) covers
// the screen square (10x..10x+9, 10y..10y+9) and whose sector is west on
// a cell's left half and east on its right, the object pick, posted
// commands, message boxes, status lines, pointer shapes, the view's
// rendered rectangles, screen changes, the main list, building pop-ups,
// sounds, redraws and a clock the test sets. The fakes' definitions come
// first in the test program and win over the game library's.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

class MapView;
class MousePointer;

namespace tool_fakes {

constexpr i32 kCell = 10;

extern std::vector<std::vector<u8>> gCommands;  // every posted command's bytes
extern std::vector<std::string> gBoxes, gStatus;  // message boxes' and status lines' texts
extern std::vector<i32> gShapes, gScreens, gListRows, gBuildingsShown, gHolds;
extern std::vector<std::vector<i32>> gRenders;  // the view's rendered rectangles
extern i32 gPickKindFake, gPickIdFake;           // what the object pick finds
extern u32 gNow;                                 // the clock's tick

// The hold the tools ask the clock for (gStepForRedrawHook).
void RecordHold(i32 ms);
// Forgets every record and resets the pick and the clock (tick 1000).
void ClearToolFakes();
// The tools' start on a world: no tool, the editing tools off, the pointer,
// a main map view of 300 x 200 (the caller deletes it with StopTools), the
// clock's hold recorded, no track drag, the fakes cleared.
MapView* StartTools(MousePointer* pointer);
// Their end: no track preview left, no hook, pointer or view.
void StopTools(MapView* view);

}  // namespace tool_fakes
